/*
 * Moves a tool band between a docking rebar and a small window of its own, driven by push, drag
 * and release events. A push records where the band was grabbed; dragging out of the grip calls
 * tearoff(), which builds the window with a second, floating grip that takes over the drag. That
 * grip then moves its window, and on release dock() hands the band to the rebar that
 * Fl_Rebar::findat() reports, if there is one. Without one the band stays afloat.
 */
#include "Fl_Drag_Bar.h"

#include "Fl_Rebar.h"
#include "Fl_Rebar_Band.h"
#include "Fl_Tool_Arrow.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

namespace
{

void setcursor(Fl_Cursor c)
{
    fl_cursor(c, FL_BLACK, FL_WHITE);
}

} // namespace

Fl_Drag_Bar::Fl_Drag_Bar(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}

void Fl_Drag_Bar::draw()
{
    int X = x(), Y = y(), H = h();
    fl_color(fl_rgb_color(180, 180, 180));
    fl_line(X, Y + 3, X, Y + H - 5);
    fl_line(X + 3, Y + 3, X + 3, Y + H - 5);
    fl_color(fl_rgb_color(230, 230, 230));
    fl_line(X + 1, Y + 4, X + 1, Y + H - 4);
    fl_line(X + 4, Y + 4, X + 4, Y + H - 4);
}

void Fl_Drag_Bar::tearoff()
{
    // The casts are unchecked: a docked grip must sit directly in a band, and that band, if it has
    // a parent, in a rebar.
    Fl_Rebar_Band *band = static_cast<Fl_Rebar_Band *>(parent());
    Fl_Rebar *old = static_cast<Fl_Rebar *>(band->parent());
    int cw = band->contentwidth();

    // Created while an event is handled: no group may be left current, nor adopt these.
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    // Double-buffered: its tool buttons read back the background painted behind them, which a
    // window partly off the screen or covered would not give.
    Fl_Window *win = new Fl_Double_Window(0, 0, cw + 30, band->h(), "float");
    win->box(FL_FLAT_BOX);
    win->end();
    win->border(0);
    Fl_Drag_Bar *grip = new Fl_Drag_Bar(0, 0, 5, h());
    grip->floating_ = true;
    grip->pressed_ = 1;
    // The docked offset was measured from the band's corner and the floating one is measured from
    // the window's, so it carries over unchanged.
    grip->grabx_ = grabx_;
    grip->graby_ = graby_;
    win->add(grip);

    band->grip()->hide();
    band->arrow()->hide();
    band->resize(0, 0, band->w(), band->h());
    band->layout();

    Fl_Rebar *floatrebar = new Fl_Rebar(5, 0, cw + 25, h(), nullptr, 0);
    floatrebar->end();
    // Adding the band to a group takes it out of its old rebar, so it never has two parents.
    floatrebar->add(band);
    if (old) floatrebar->copycolors(old);
    win->add(floatrebar);
    Fl_Group::current(saved);

    win->position(Fl::event_x_root(), Fl::event_y_root());
    if (old) old->redraw();
    win->show();
    // The mouse button went down on the docked grip; this sends the following drag and release
    // events to the new one instead.
    Fl::pushed(grip);
    pressed_ = 0;
}

void Fl_Drag_Bar::dock(Fl_Window *win, Fl_Rebar *target)
{
    Fl_Rebar *floatrebar = nullptr;
    for (int i = 0; i < win->children() && !floatrebar; i++)
        floatrebar = dynamic_cast<Fl_Rebar *>(win->child(i));
    // Without a band to hand over, the window is left as it is.
    if (!floatrebar || floatrebar->children() < 1) return;
    Fl_Rebar_Band *band = static_cast<Fl_Rebar_Band *>(floatrebar->child(0));
    band->grip()->show();
    Fl_Window *twin = target->window();
    // Turns the screen position into the target window's coordinates: a float at 300 over a window
    // at 100 lands at x 200. Vertically the band is centred by the float's height.
    band->resize(win->x() - twin->x(), target->y() + (target->h() - win->h()) / 2, band->w(), band->h());
    // This also takes the band out of the floating window, which would otherwise delete it along
    // with its other children.
    target->add(band);
    band->layout();
    target->resize(target->x(), target->y(), target->w(), target->h());
    target->redraw();
    Fl::flush();
    target->redraw();
    win->hide();
    // This grip is handling the release: the window goes once the event is done.
    Fl::delete_widget(win);
}

int Fl_Drag_Bar::handle(int event)
{
    int ex = Fl::event_x(), ey = Fl::event_y();
    // Window moves use screen coordinates, because positions relative to the window shift as the
    // window itself moves.
    int exr = Fl::event_x_root(), eyr = Fl::event_y_root();
    Fl_Window *win = window();
    switch (event) {
    case FL_ENTER:
        setcursor(FL_CURSOR_MOVE);
        return 1;
    case FL_LEAVE:
        setcursor(FL_CURSOR_DEFAULT);
        return 1;
    case FL_FOCUS:
        return 1;
    case FL_PUSH:
        if (!(x() < ex && ex < x() + 7 && y() < ey && ey < y() + h()) || !win) return 0;
        pressed_ = 1;
        if (floating_) {
            grabx_ = exr - win->x();
            graby_ = eyr - win->y();
        } else {
            // With the window at 100, the band at 40 and the pointer at 143, the offset is 3.
            grabx_ = exr - win->x() - parent()->x();
            graby_ = eyr - win->y() - parent()->y();
        }
        return 1;
    case FL_DRAG:
        if (!pressed_ || !win) return 0;
        if (floating_) {
            // The cursor tells whether the band is over a rebar that would take it.
            setcursor(Fl_Rebar::findat(win, grabx_, graby_) ? FL_CURSOR_MOVE : FL_CURSOR_DEFAULT);
            win->position(exr - grabx_, eyr - graby_);
            Fl::flush();
            return 1;
        }
        // Inside the grip's box nothing happens yet, so a plain click with a slight movement does
        // not tear the band off.
        if (x() <= ex && ex <= x() + w() && y() <= ey && ey <= y() + h()) return 0;
        tearoff();
        return 1;
    case FL_RELEASE: {
        pressed_ = 0;
        setcursor(FL_CURSOR_DEFAULT);
        Fl::flush();
        if (!floating_ || !win) return 1;
        Fl_Rebar *target = Fl_Rebar::findat(win, grabx_, graby_);
        if (target) dock(win, target);
        return 1;
    }
    default:
        return Fl_Box::handle(event);
    }
}
