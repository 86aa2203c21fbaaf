// The themed text fields of a window as they are drawn: each shown field must carry the themed
// frame (its four edges in their fixed colours), whatever box its builder gave it.
#pragma once

#include "widgets/Fl_Input_Theme.h"

#include "testsupport/SyntheticEvents.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>
#include <vector>

struct sInputFrames {
    int fields = 0;                 // themed fields shown
    std::vector<std::string> wrong; // those drawn without the themed frame, by label
};

inline void collectinputs(Fl_Group *g, std::vector<Fl_Input_Theme *> &out)
{
    for (int i = 0; i < g->children(); i++) {
        Fl_Widget *c = g->child(i);
        if (auto *in = dynamic_cast<Fl_Input_Theme *>(c))
            out.push_back(in);
        else if (Fl_Group *sub = c->as_group(); sub && !sub->as_window())
            collectinputs(sub, out);
    }
}

inline sInputFrames inputframes(Fl_Window *win)
{
    std::vector<Fl_Input_Theme *> inputs;
    collectinputs(win, inputs);
    const synth::Snapshot s = synth::snapshot(win);
    auto is = [&](int x, int y, int r, int g, int b) {
        const unsigned char *p = s.at(x, y);
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    sInputFrames out;
    for (Fl_Input_Theme *in : inputs) {
        if (!in->visible_r() || in->input_type() == FL_HIDDEN_INPUT) continue;
        out.fields++;
        const int x = in->x(), y = in->y(), w = in->w(), h = in->h();
        if (!is(x + w / 2, y, 61, 123, 173) || !is(x + w / 2, y + h - 1, 183, 217, 237) ||
            !is(x, y + h / 2, 181, 207, 231) || !is(x + w - 1, y + h / 2, 164, 201, 227))
            out.wrong.push_back(in->label() && *in->label() ? in->label() : "(no label)");
    }
    return out;
}
