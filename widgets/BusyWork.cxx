#include "BusyWork.h"

#include "Fl_Button_Theme.h"
#include "Fl_Progress_Theme.h"
#include "ThemeRecord.h"
#include "WindowPlace.h"

#include "common/helpers.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

void (*busypainter)(int, int, Fl_Widget *) = nullptr;

// The flag the box's Cancel sets while a cancellable work runs.
std::atomic<bool> *cancelflag = nullptr;

void cancelwork(Fl_Widget *, void *)
{
    if (!cancelflag) return; // closing the box would not stop the work: nothing happens
    cancelflag->store(true);
}

// A key typed while the box is up: the user goes on typing into what they worked in.
struct sTypedKey {
    int key, state;
    std::string text;
};
std::vector<sTypedKey> typed;
// The modal window that was up when the box came (null: none): a window shown after the box took
// the keys would be answered by them, so they wait until it has gone.
Fl_Widget_Tracker *typedunder = nullptr;
// The widget that had the keyboard focus when the box came: the keys were typed for it.
Fl_Widget_Tracker *typedfor = nullptr;

// Holds the box's keyboard focus, so that no key presses a button of the box or becomes a shortcut
// of another window: Escape cancels (where the work can be cancelled), and the keys that type
// something are kept for the widget that gets the focus back. Keys with Ctrl, Alt or Meta are
// commands and are dropped.
class KeyKeeper : public Fl_Widget
{
  public:
    KeyKeeper() : Fl_Widget(0, 0, 1, 1) {}
    void draw() override {}
    int handle(int event) override
    {
        switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
            return 1;
        case FL_KEYBOARD:
            if (Fl::event_key() == FL_Escape) {
                cancelwork(this, nullptr);
                return 1;
            }
            if (Fl::event_length() > 0 && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))
                typed.push_back(
                    {Fl::event_key(), Fl::event_state(), std::string(Fl::event_text(), Fl::event_length())});
            return 1;
        default:
            return 0;
        }
    }
};

// Types the kept keys into the widget with the focus, in order, once the caller has done what
// follows the work (an insert, say) and no window has come up over it.
void typekept(void *)
{
    Fl_Window *modal = Fl::modal();
    if (modal && !(typedunder && typedunder->widget() == modal)) {
        Fl::repeat_timeout(0.05, typekept);
        return;
    }
    std::vector<sTypedKey> keys;
    keys.swap(typed);
    delete typedunder;
    typedunder = nullptr;
    // The window system's word that a window lost the focus can come after the box has gone and
    // the focus was given back, and leave no widget with it: the keys then go to the widget they
    // were typed for, while it is shown.
    Fl_Widget *wanted = typedfor ? typedfor->widget() : nullptr;
    delete typedfor;
    typedfor = nullptr;
    if (!Fl::focus() && wanted && wanted->visible_r()) wanted->take_focus();
    const int savedkey = Fl::e_keysym, savedstate = Fl::e_state, savedlength = Fl::e_length;
    char *savedtext = Fl::e_text;
    for (const sTypedKey &k : keys) {
        Fl_Widget *focus = Fl::focus();
        Fl_Window *top = focus ? focus->top_window() : nullptr;
        if (!top) break; // nothing to type into: the keys are dropped
        std::vector<char> text(k.text.begin(), k.text.end());
        text.push_back('\0');
        Fl::e_keysym = k.key;
        Fl::e_state = k.state;
        Fl::e_text = text.data();
        Fl::e_length = int(k.text.size());
        Fl::handle(FL_KEYBOARD, top);
    }
    Fl::e_keysym = savedkey;
    Fl::e_state = savedstate;
    Fl::e_text = savedtext;
    Fl::e_length = savedlength;
}

struct sBusyBox {
    sProgressBox box;
    Fl_Button *cancel = nullptr;
    KeyKeeper *keys = nullptr;
};

sBusyBox &busybox()
{
    static sBusyBox busy = [] {
        sBusyBox b;
        b.box = makeprogressbox("Please wait", "");
        b.box.window->callback(cancelwork); // the close box and Escape
        b.box.window->begin();
        b.cancel = new Fl_Button_Theme(230, 76, 75, 25, "Cancel");
        b.cancel->callback(cancelwork);
        // Escape reaches the button before any handler of the program's that takes it. The button
        // never takes the keyboard focus: a space or Return typed on meanwhile never presses it.
        b.cancel->shortcut(FL_Escape);
        b.cancel->clear_visible_focus();
        b.cancel->hide();
        b.keys = new KeyKeeper();
        b.box.window->end();
        return b;
    }();
    return busy;
}

} // namespace

sProgressBox makeprogressbox(const char *title, const char *status)
{
    sProgressBox b;
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    b.window = new Fl_Double_Window(320, 90, title);
    b.progress = new Fl_Progress_Theme(15, 41, 276, 25);
    b.progress->minimum(0);
    b.progress->maximum(100);
    b.status = new Fl_Box(15, 18, 280, 17, status);
    b.status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b.window->end();
    b.window->color(Fl_Color(panelcolor()));
    b.window->set_modal();
    // The box goes when its work is done, not by its close box, Alt+F4 or Escape: the work goes
    // on, and would end unseen.
    b.window->callback([](Fl_Widget *, void *) {});
    Fl_Group::current(saved);
    return b;
}

void busyworkprogresspainter(void (*painter)(int w, int h, Fl_Widget *bar))
{
    busypainter = painter;
}

Fl_Window *busyworkwindow()
{
    Fl_Window *w = busybox().box.window;
    return w->shown() ? w : nullptr;
}

void runbusywork(const std::string &text, const std::function<void()> &work,
                 const std::function<int()> &percent, Fl_Window *over, std::atomic<bool> *cancel)
{
    sBusyBox &busy = busybox();
    sProgressBox &box = busy.box;
    const bool nested = box.window->shown();
    std::atomic<bool> *outercancel = cancelflag;
    // The widget the user works in gets the keys again once the box has gone.
    Fl_Widget_Tracker before(Fl::focus());
    if (!nested) {
        // Keys kept by a box just gone wait for this one too, and come first.
        Fl::remove_timeout(typekept);
        if (typed.empty()) {
            delete typedunder;
            typedunder = Fl::modal() ? new Fl_Widget_Tracker(Fl::modal()) : nullptr;
            delete typedfor;
            typedfor = Fl::focus() ? new Fl_Widget_Tracker(Fl::focus()) : nullptr;
        }
        box.status->copy_label(text.c_str());
        box.progress->value(0);
        if (busypainter) themerec(box.progress)->set(busypainter, nullptr);
        // The box grows by the button's row when the work can be cancelled.
        box.window->size(320, cancel ? 112 : 90);
        if (cancel) {
            busy.cancel->activate();
            busy.cancel->show();
        } else {
            busy.cancel->hide();
        }
        cancelflag = cancel;
        placewindow(box.window, over ? over : Fl::first_window());
        box.window->show();
        busy.keys->take_focus();
    }
    box.window->cursor(FL_CURSOR_WAIT);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    bool told = false;
    while (!done.load()) {
        if (percent && !nested) {
            const int p = percent();
            if (int(box.progress->value()) != p) box.progress->value(float(p));
        }
        if (cancel && !nested && !told && cancel->load()) {
            told = true;
            box.status->copy_label("Cancelling ...");
            busy.cancel->deactivate();
            box.window->redraw();
        }
        Fl::wait(0.05);
    }
    worker.join();
    box.window->cursor(FL_CURSOR_DEFAULT);
    if (!nested) {
        cancelflag = outercancel;
        box.window->hide();
        if (before.widget() && before.widget()->visible_r() &&
            (!Fl::focus() || box.window->contains(Fl::focus())))
            before.widget()->take_focus();
        // The keys typed meanwhile follow what the caller does with the work's result.
        Fl::remove_timeout(typekept);
        if (!typed.empty()) Fl::add_timeout(0.0, typekept);
    }
}
