#include "Fl_Vista_Input_Choice.h"

#include "widgets/menu/MenuPulldown.h"
#include "widgets/paint/VistaChoiceParts.h"

#include <FL/Fl.H>

Fl_Vista_Input_Choice::Fl_Vista_Input_Choice(int x, int y, int w, int h, const char *label)
    : Fl_Input_Choice(x, y, w, h, label), hover(0)
{
}

int Fl_Vista_Input_Choice::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        hover = active_r() ? 1 : 0;
        redraw();
        return 1;
    case FL_LEAVE:
        hover = 0;
        redraw();
        return 1;
    case FL_PUSH:
        if (Fl::event_inside(x() + w() - 20, y(), 20, h())) {
            Fl_Menu_Button *mb = menubutton();
            Fl_Widget_Tracker alive(this);
            const Fl_Menu_Item *m = menupulldown(mb->menu(), x(), y(), w(), h(), nullptr, mb);
            if (alive.exists()) {
                mb->picked(m); // the inner button's callback copies the text and reports the change
                if (alive.exists()) redraw();
            }
            return 1;
        }
        return Fl_Group::handle(event); // a press on the field goes to the input
    default:
        return Fl_Group::handle(event);
    }
}

void Fl_Vista_Input_Choice::draw()
{
    const Fl_Color fg = active_r() ? FL_BLACK : FL_BACKGROUND_COLOR;
    // an input choice made inactive under the pointer drops its hover face
    drawchoicefield(this, hover && active_r(), fg, input()->value(), input()->textfont(),
                    input()->textsize());
    selection_color(vistachoiceselection());
    draw_label();
}
