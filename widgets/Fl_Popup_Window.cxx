#include "Fl_Popup_Window.h"

#include <FL/Fl.H>

namespace
{
// Shared by every popup window: the last event passed on, and whether a drag is under way.
int g_lastevent = 0;
bool g_dragging = false;
// Whether the current drag has been over the window. A window that holds the pushed widget gets
// no leave event while the button is down, so leaving is seen as a drag outside after one inside.
bool g_draggedinside = false;
} // namespace

Fl_Popup_Window::Fl_Popup_Window(int w, int h) : Fl_Window(w, h)
{
    set_modal();
    clear_border();
}

bool Fl_Popup_Window::containsroot(int px, int py) const
{
    return px >= x() && px <= x() + w() && py >= y() && py <= y() + h();
}

int Fl_Popup_Window::popup(int px, int py)
{
    if (px < 0) px = Fl::event_x_root();
    if (py < 0) py = Fl::event_y_root();
    position(px, py);
    show();
    if (Fl::event_state(FL_BUTTON1)) Fl::pushed(this);
    while (shown() && visible())
        Fl::wait();
    return 0;
}

int Fl_Popup_Window::handle(int event)
{
    const bool inside = containsroot(Fl::event_x_root(), Fl::event_y_root());
    if (event == FL_FOCUS) return 1;
    const bool held = Fl::event_state(FL_BUTTON1) != 0;
    const bool dragout = (event == FL_LEAVE || (event == FL_DRAG && g_draggedinside)) && held && !inside;
    const bool lostfocus = !Fl::focus() && !inside;
    const bool shortcutaway = g_lastevent == FL_SHORTCUT && event == FL_UNFOCUS && !Fl::focus();
    if (dragout || lostfocus || shortcutaway) {
        g_lastevent = 0;
        g_dragging = g_draggedinside = false;
        hide();
        return 1;
    }
    switch (event) {
    case FL_DRAG:
        g_dragging = true;
        g_draggedinside = g_draggedinside || inside;
        return 1;
    case FL_RELEASE:
        if (!g_dragging) break;
        // Pressed elsewhere, dragged in and let go: click the child under the pointer.
        for (int i = 0; i < children(); ++i) {
            if (Fl::event_inside(child(i))) {
                Fl::handle(FL_PUSH, this);
                Fl::handle(FL_RELEASE, this);
                break;
            }
        }
        g_dragging = g_draggedinside = false;
        return 1;
    default:
        break;
    }
    g_lastevent = event;
    return Fl_Window::handle(event);
}
