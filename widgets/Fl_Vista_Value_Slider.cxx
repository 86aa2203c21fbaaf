/*
 * Shows a slider next to a box with its value as text. The split between the two is worked out
 * afresh from the widget's current size for each drawing and each event, so the part that is drawn
 * as the slider is the part that answers the mouse.
 */
#include "Fl_Vista_Value_Slider.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Fl_Vista_Value_Slider::Fl_Vista_Value_Slider(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Slider(x, y, w, h, label), valuefont(0), valuesize(10), valuecolor(FL_FOREGROUND_COLOR)
{
    // A step of 1/100, from which format() also takes its two decimals.
    step(1, 100);
}

void Fl_Vista_Value_Slider::split(int &sx, int &sy, int &sw, int &sh, int &bx, int &by, int &bw,
                                  int &bh) const
{
    bx = sx = x();
    by = sy = y();
    bw = sw = w();
    bh = sh = h();
    // At x 10 and width 200 the box covers 10 to 45 and the slider gets 165 pixels from 45.
    if (type() & 1) { // horizontal
        bw = 35;
        sx += 35;
        sw -= 35;
    } else {
        bh = 25;
        sy += 25;
        sh -= 25;
    }
    // Only the slider part loses the frame's thickness; the box keeps its full rectangle, as
    // draw() frames it there.
    sx += Fl::box_dx(box());
    sy += Fl::box_dy(box());
    sw -= Fl::box_dw(box());
    sh -= Fl::box_dh(box());
}

void Fl_Vista_Value_Slider::draw()
{
    int sx, sy, sw, sh, bx, by, bw, bh;
    split(sx, sy, sw, sh, bx, by, bw, bh);
    drawslider(sx, sy, sw, sh);
    draw_box(box(), bx, by, bw, bh, color());
    char buf[128];
    format(buf);
    fl_font(valuefont, valuesize);
    fl_color(active_r() ? valuecolor : fl_inactive(valuecolor));
    fl_draw(buf, bx, by, bw, bh, FL_ALIGN_CLIP);
}

int Fl_Vista_Value_Slider::handle(int event)
{
    if (event == FL_PUSH && Fl::visible_focus()) {
        Fl::focus(this);
        redraw();
    }
    int sx, sy, sw, sh, bx, by, bw, bh;
    split(sx, sy, sw, sh, bx, by, bw, bh);
    return Fl_Slider::handle(event, sx, sy, sw, sh);
}
