#include "WindowFocus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct Kept {
    Fl_Window *window;
    std::unique_ptr<Fl_Widget_Tracker> widget;
};
std::vector<Kept> kept;

Kept *keptfor(Fl_Window *window)
{
    for (Kept &k : kept)
        if (k.window == window) return &k;
    return nullptr;
}

void remember()
{
    Fl_Widget *f = Fl::focus();
    Fl_Window *top = f ? f->top_window() : nullptr;
    if (!top) return;
    Kept *k = keptfor(top);
    if (k && k->widget->widget() == f) return;
    // a window deleted since leaves an entry whose widget has gone with it
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept &e) { return !e.widget->exists(); }),
               kept.end());
    k = keptfor(top);
    if (k)
        k->widget = std::make_unique<Fl_Widget_Tracker>(f);
    else
        kept.push_back({top, std::make_unique<Fl_Widget_Tracker>(f)});
}

// Gives the focus back once FLTK has taken the window as the one with the focus: a focus moved
// to another window before that asks the window manager to bring that window to the front, and a
// late focus event of the main window would then lift it over a dialog just opened.
void giveback(Fl_Window *window)
{
    Fl_Window *top = window ? window->top_window() : nullptr;
    if (!top || Fl::grab() || (Fl::modal() && Fl::modal() != top)) return;
    Kept *k = keptfor(top);
    Fl_Widget *w = k ? k->widget->widget() : nullptr;
    if (!w || w == Fl::focus() || !top->contains(w) || !w->visible_r() || !w->active_r()) return;
    w->take_focus();
}
} // namespace

int handlekeepingfocus(int event, Fl_Window *window)
{
    remember();
    const int used = Fl::handle_(event, window);
    if (event == FL_FOCUS) giveback(window);
    remember();
    return used;
}
