#include "Fl_Vista_Choice.h"

#include "widgets/paint/VistaChoiceParts.h"

#include <FL/Fl.H>

Fl_Vista_Choice::Fl_Vista_Choice(int x, int y, int w, int h, const char *label)
    : Fl_Menu_Button(x, y, w, h, label), hover(0)
{
    box(FL_BORDER_BOX);
    selection_color(vistachoiceselection());
    color(FL_WHITE);
}

int Fl_Vista_Choice::value(int i)
{
    if (!menu() || i < 0 || i >= size() - 1) return 0; // no such entry: the choice stays as it is
    const int changed = Fl_Menu_::value(i);
    redraw();
    return changed;
}

int Fl_Vista_Choice::handle(int event)
{
    return vistamenubuttonhandle(this, event, hover);
}

void Fl_Vista_Choice::draw()
{
    Fl_Menu_Button::draw();
    const Fl_Menu_Item *chosen = mvalue();
    drawchoicefield(this, hover != 0, FL_BLACK, chosen ? chosen->label() : "", textfont(), textsize());
    // an owner's selection colour lasts only until the next draw
    selection_color(vistachoiceselection());
    draw_label();
}
