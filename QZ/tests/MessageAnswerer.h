// Answers every message box shown while it lives, as the user would: a click on its OK button (or
// on its first button, for a question), or on the button given (0 the right one, 1 the middle one,
// 2 the left one); the texts shown are kept. A box is pressed once: it stays shown until its
// question loop sees the answer, and on a busy machine a late tick and the next one can both come
// before that.
#pragma once

#include "testsupport/SyntheticEvents.h"
#include "widgets/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>
#include <vector>

struct MessageAnswerer {
    std::vector<std::string> texts;
    bool pressed = false; // answered the box that is still shown: press once only
    // Called with each box before it is answered (a test may keep its picture).
    std::function<void(const sMsgForm &)> seen;
    int which = -1; // the button that answers; -1 the OK button or a question's first one
    explicit MessageAnswerer(int button = -1) : which(button) { Fl::add_timeout(0.05, tick, this); }
    ~MessageAnswerer() { Fl::remove_timeout(tick, this); }
    MessageAnswerer(const MessageAnswerer &) = delete;
    MessageAnswerer &operator=(const MessageAnswerer &) = delete;
    static void tick(void *data)
    {
        auto *self = static_cast<MessageAnswerer *>(data);
        sMsgForm parts = msgformparts();
        // A box that follows another at once (a message after a question) may find the form still
        // shown: its other text tells it apart. The text is read only while a box shows it: the
        // label of a box that has closed points at its caller's string, which may be gone.
        if (!parts.form->shown()) {
            self->pressed = false;
        } else if (!self->pressed ||
                   (!self->texts.empty() &&
                    std::string(parts.text->label() ? parts.text->label() : "") != self->texts.back())) {
            self->pressed = true;
            self->texts.push_back(parts.text->label() ? parts.text->label() : "");
            if (self->seen) self->seen(parts);
            Fl_Button *b = self->which == 0   ? parts.right
                           : self->which == 1 ? parts.middle
                           : self->which == 2 ? parts.left
                                              : nullptr;
            // A box without that button (a message after a question) is answered by its own.
            if (!b || !b->visible()) b = parts.middle->visible() ? parts.middle : parts.right;
            synth::click(parts.form, b->x() + b->w() / 2, b->y() + b->h() / 2);
        }
        Fl::repeat_timeout(0.05, tick, data);
    }
};
