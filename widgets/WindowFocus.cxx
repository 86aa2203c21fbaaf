#include "WindowFocus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
FocusShown shownby = nullptr;

std::uintptr_t shows(Fl_Widget *w)
{
    return shownby ? shownby(w) : 0;
}

struct Kept {
    Fl_Window *window;
    std::unique_ptr<Fl_Widget_Tracker> widget;
    std::uintptr_t shown;
};
std::vector<Kept> kept, aside;

// The top-level window that holds the keyboard focus, as the server's focus events passing the
// dispatch tell it: none while another program has it. Unknown until the first of them (no
// dispatch of ours, or no event yet): the focus is then given as asked.
bool focusknown = false;
std::unique_ptr<Fl_Widget_Tracker> focuswindow;

void notefocus(int event, Fl_Window *window)
{
    if (!window || (event != FL_FOCUS && event != FL_UNFOCUS)) return;
    focusknown = true;
    focuswindow = std::make_unique<Fl_Widget_Tracker>(event == FL_FOCUS ? window->top_window() : nullptr);
}

// Whether the widget's window holds the keyboard focus (or nothing is known of it), or a window of
// the program that had it has just been closed, which hands it back. A widget of another window
// takes the focus through FLTK by asking the window manager to activate its window, which raises
// it, brings it back from minimised and takes the keys from the window the user works in.
bool windowholdsfocus(const Fl_Widget *widget)
{
    if (!focusknown) return true;
    Fl_Window *holder = static_cast<Fl_Window *>(focuswindow->widget());
    return holder && (holder == widget->top_window() || !holder->shown());
}

Kept *keptfor(std::vector<Kept> &in, Fl_Window *window)
{
    for (Kept &k : in)
        if (k.window == window) return &k;
    return nullptr;
}

void drop(std::vector<Kept> &in, Fl_Window *window)
{
    in.erase(std::remove_if(in.begin(), in.end(), [window](const Kept &e) { return e.window == window; }),
             in.end());
}

void keep(Fl_Window *top, Fl_Widget *f)
{
    Kept *k = keptfor(kept, top);
    if (k && k->widget->widget() == f) {
        // the user stays in the widget and sees what it shows now
        k->shown = shows(f);
        return;
    }
    // a window deleted since leaves an entry whose widget has gone with it
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept &e) { return !e.widget->exists(); }),
               kept.end());
    k = keptfor(kept, top);
    if (k) {
        k->widget = std::make_unique<Fl_Widget_Tracker>(f);
        k->shown = shows(f);
    } else {
        kept.push_back({top, std::make_unique<Fl_Widget_Tracker>(f), shows(f)});
    }
}

void remember()
{
    Fl_Widget *f = Fl::focus();
    Fl_Window *top = f ? f->top_window() : nullptr;
    if (top) keep(top, f);
}

// Gives the focus back once FLTK has taken the window as the one with the focus: a focus moved
// to another window before that asks the window manager to bring that window to the front, and a
// late focus event of the main window would then lift it over a dialog just opened.
void giveback(Fl_Window *window)
{
    Fl_Window *top = window ? window->top_window() : nullptr;
    if (!top || Fl::grab() || (Fl::modal() && Fl::modal() != top)) return;
    givebackfocus(top);
}
} // namespace

int handlekeepingfocus(int event, Fl_Window *window)
{
    notefocus(event, window);
    remember();
    const int used = Fl::handle_(event, window);
    if (event == FL_FOCUS) giveback(window);
    remember();
    return used;
}

Fl_Window *focusedwindow()
{
    if (!focusknown || !focuswindow) return nullptr;
    return static_cast<Fl_Window *>(focuswindow->widget());
}

void focusshown(FocusShown shown)
{
    shownby = shown;
}

bool mayfocus(const Fl_Widget *widget)
{
    if (!widget || Fl::grab() || !windowholdsfocus(widget)) return false;
    Fl_Window *modal = Fl::modal();
    return !modal || modal == widget->top_window();
}

int givefocus(Fl_Widget *widget)
{
    if (mayfocus(widget))
        widget->take_focus();
    else if (widget && !windowholdsfocus(widget))
        keepfocus(widget); // its window gives it the focus when the user comes back to it
    return widget && Fl::focus() == widget;
}

void forgetwindowfocus()
{
    focusknown = false;
    focuswindow.reset();
}

void forgetfocus(Fl_Window *window)
{
    drop(kept, window);
}

void setasidefocus(Fl_Window *window)
{
    drop(aside, window);
    if (Kept *k = keptfor(kept, window)) {
        aside.push_back(std::move(*k));
        drop(kept, window);
    }
}

void restorefocus(Fl_Window *window)
{
    drop(kept, window);
    if (Kept *k = keptfor(aside, window)) {
        kept.push_back(std::move(*k));
        drop(aside, window);
    }
}

void keepfocus(Fl_Widget *widget)
{
    Fl_Window *top = widget ? widget->top_window() : nullptr;
    if (top) keep(top, widget);
}

Fl_Widget *keptfocus(Fl_Window *window)
{
    Fl_Window *top = window ? window->top_window() : nullptr;
    Kept *k = top ? keptfor(kept, top) : nullptr;
    Fl_Widget *w = k ? k->widget->widget() : nullptr;
    if (!w || !top->contains(w) || !w->visible_r() || !w->active_r() || shows(w) != k->shown) return nullptr;
    return w;
}

int givebackfocus(Fl_Window *window)
{
    Fl_Widget *w = keptfocus(window);
    if (!w) return 0;
    return w == Fl::focus() ? 1 : givefocus(w);
}
