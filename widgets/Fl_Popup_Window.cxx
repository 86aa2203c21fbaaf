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
    // Past the window manager, as the menus are: a managed window would take the keyboard focus
    // from the window it opens over, and that loss of focus would close it at once.
    set_override();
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
    // The keys go back where they went before once the window has closed.
    Fl_Widget_Tracker hadfocus(Fl::focus());
    hovered_ = nullptr;
    show();
    // Unmanaged, the window gets pointer and keys only through a grab: Escape and a press outside
    // then reach it, and nothing else of the program does while it is up.
    Fl_Window *outergrab = Fl::grab();
    Fl::grab(this);
    if (Fl::event_state(FL_BUTTON1)) Fl::pushed(this);
    while (shown() && visible())
        Fl::wait();
    Fl::grab(outergrab);
    Fl_Widget *back = hadfocus.widget();
    if (back && back != Fl::focus() && back->visible_r()) Fl::focus(back);
    return 0;
}

void Fl_Popup_Window::trackhover(int event)
{
    if (event != FL_ENTER && event != FL_MOVE && event != FL_LEAVE && event != FL_DRAG) return;
    Fl_Widget *now = nullptr;
    if (event != FL_LEAVE && containsroot(Fl::event_x_root(), Fl::event_y_root()))
        for (int i = children(); i-- > 0 && !now;)
            if (child(i)->visible() && Fl::event_inside(child(i))) now = child(i);
    Fl_Widget *left = hovered_;
    hovered_ = now;
    if (left && left != now) left->handle(FL_LEAVE);
}

int Fl_Popup_Window::handle(int event)
{
    trackhover(event);
    const bool inside = containsroot(Fl::event_x_root(), Fl::event_y_root());
    if (event == FL_FOCUS) return 1;
    const bool held = Fl::event_state(FL_BUTTON1) != 0;
    const bool dragout = (event == FL_LEAVE || (event == FL_DRAG && g_draggedinside)) && held && !inside;
    const bool lostfocus = !Fl::focus() && !inside;
    const bool shortcutaway = g_lastevent == FL_SHORTCUT && event == FL_UNFOCUS && !Fl::focus();
    const bool pressoutside = event == FL_PUSH && !inside;
    // Under the grab the toolkit's closing of a modal window on Escape does not happen.
    const bool escape = (event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape;
    if (dragout || lostfocus || shortcutaway || pressoutside || escape) {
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
        // Cleared first: under the grab the click below comes back to this window.
        g_dragging = g_draggedinside = false;
        // Pressed elsewhere, dragged in and let go: click the child under the pointer.
        for (int i = 0; i < children(); ++i) {
            if (Fl::event_inside(child(i))) {
                Fl::handle(FL_PUSH, this);
                Fl::handle(FL_RELEASE, this);
                break;
            }
        }
        return 1;
    default:
        break;
    }
    g_lastevent = event;
    return Fl_Window::handle(event);
}
