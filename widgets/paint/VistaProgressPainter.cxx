/*
 * Paints two progress bars, one in fixed blue and one that shifts from red through yellow to
 * green, and the frame of a text input. Both bars reduce their value to a fraction from 0 to 1,
 * turn it into a fill width in whole pixels, paint filled and empty parts as two stacked gradients
 * each, and then lay the frame over the edges. The coloured bar also writes a percentage or a
 * caption across the middle.
 */
#include "VistaProgressPainter.h"

#include "widgets/ThemeRecord.h"

#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>

#include <cstdio>

// Value 30 in a range of 20 to 60 gives 10 / 40 = 0.25. Equal limits would divide by zero, so the
// range becomes 1 then; values outside the limits are held at 0 or 1. A range that runs downwards
// works too, as both differences change sign.
double progressfraction(double value, double minimum, double maximum)
{
    double range = maximum - minimum;
    if (range == 0.0) range = 1.0;
    double f = (value - minimum) / range;
    return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

namespace
{
sTriple stops(double f, sTriple red, sTriple yellow, sTriple green)
{
    // Each half of the range is stretched to a full 0 to 1 mix: 0.25 is halfway from red to
    // yellow, 0.75 halfway from yellow to green. At 0.5 the second mix starts at yellow, so the
    // colours meet without a jump.
    return f < 0.5 ? colormix(red, yellow, 2.0 * f) : colormix(yellow, green, 2.0 * f - 1.0);
}

void hline(int x0, int x1, int y)
{
    fl_line(x0, y, x1, y);
}

// Frame shared by both bars: light top, dark bottom, graded sides, corners in the parent's colour.
void barframe(Fl_Widget *wd, int x, int y, int w, int h)
{
    // The graded sides start and end in the colours of the top and bottom lines; the corner pixels
    // go last because the lines run through them.
    setcolor(rgbc(178, 178, 178));
    hline(x, x + w - 1, y);
    setcolor(rgbc(140, 140, 140));
    hline(x, x + w - 1, y + h - 1);
    gradvline(x, y, y + h - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    gradvline(x + w - 1, y, y + h - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    fl_color(parentcolor(wd));
    fl_point(x, y);
    fl_point(x + w - 1, y);
    fl_point(x, y + h - 1);
    fl_point(x + w - 1, y + h - 1);
}
} // namespace

// The t pair is the gradient of the upper half of the fill, the b pair that of the lower half.
sColProgressColors colprogresscolors(double f)
{
    return sColProgressColors{
        stops(f, rgbc(244, 210, 209), rgbc(230, 230, 205), rgbc(185, 228, 185)),
        stops(f, rgbc(255, 148, 148), rgbc(230, 230, 130), rgbc(124, 236, 126)),
        stops(f, rgbc(168, 5, 6), rgbc(210, 210, 0), rgbc(25, 174, 30)),
        stops(f, rgbc(222, 0, 0), rgbc(210, 210, 150), rgbc(83, 187, 88)),
    };
}

std::string colprogresstext(int type, double f, const char *caption)
{
    // A null caption becomes an empty text, since a std::string cannot be built from a null
    // pointer.
    if (type != 0) return caption ? caption : "";
    char buf[16];
    // The fraction is cut, not rounded: 0.999 shows 99%, so 100% means the bar is full.
    snprintf(buf, sizeof buf, "%d%%", int(f * 100.0));
    return buf;
}

void vistaprogressdraw(int w, int h, Fl_Widget *wd)
{
    Fl_Progress *bar = static_cast<Fl_Progress *>(wd);
    const int x = wd->x(), y = wd->y();
    wd->labelfont(FL_HELVETICA);
    wd->labelsize(12);
    const double p = progressfraction(bar->value(), bar->minimum(), bar->maximum()) * w;
    // The filled part ends and the empty part begins at x + fw; a quarter of a 200 pixel bar gives
    // 50. With an odd height the frame's bottom line covers the row that the two halves leave.
    const int fw = int(p);
    const int k = h / 2;
    gradvbox(x, y, fw, k, rgbc(91, 212, 241), rgbc(46, 164, 200));
    gradvbox(x, y + k, fw, k, rgbc(1, 81, 103), rgbc(1, 93, 127));
    gradvbox(x + fw, y, w - fw, k, rgbc(252, 252, 252), rgbc(212, 212, 212));
    gradvbox(x + fw, y + k, w - fw, k, rgbc(191, 191, 191), rgbc(199, 199, 199));
    barframe(wd, x, y, w, h);
    setcolor(rgbc(218, 218, 218));
    for (auto pt : {std::make_pair(x + 1, y),
                    {x + w - 2, y},
                    {x, y + 1},
                    {x + w - 1, y + 1},
                    {x + 1, y + 1},
                    {x + w - 2, y + 1}})
        fl_point(pt.first, pt.second);
    setcolor(rgbc(160, 160, 160));
    fl_point(x + 1, y + h - 2);
    fl_point(x + w - 2, y + h - 2);
    setcolor(rgbc(159, 159, 159));
    for (auto pt :
         {std::make_pair(x + 1, y + h - 1), {x + w - 2, y + h - 1}, {x, y + h - 2}, {x + w - 1, y + h - 2}})
        fl_point(pt.first, pt.second);
    setcolor(rgbc(234, 234, 234));
    hline(x + 3, x + w - 3, y + h - 2);
    setcolor(rgbc(243, 243, 243));
    hline(x + 3, x + w - 3, y + 1);
    // Highlights along the filled part; a fill too narrow to hold them gets none rather than
    // lines that would run backwards over the frame.
    const int e = std::min(int(p - 2), w - 4);
    // At 200 pixels wide and a quarter full, p is 50 and the lines end at x + 48; when full, the
    // limit w - 4 stops them at x + 196, short of the right corner points.
    if (e >= 2) {
        setcolor(rgbc(15, 136, 165));
        hline(x + 2, x + e, y + h - 2);
        setcolor(rgbc(96, 217, 246));
        hline(x + 2, x + e, y + 1);
    }
}

void vistacolprogressdraw(int w, int h, Fl_Widget *wd)
{
    Fl_Progress *bar = static_cast<Fl_Progress *>(wd);
    const int x = wd->x(), y = wd->y();
    // Set before the text is measured, because fl_width and fl_height use the current font.
    fl_font(wd->labelfont(), wd->labelsize());
    const double f = progressfraction(bar->value(), bar->minimum(), bar->maximum());
    // The fill below is one column wider than fw. The empty part paints over that column, but on a
    // full bar it lies at x + w, outside the widget, and the clip cuts it off.
    fl_push_clip(x, y, w, h);
    const sColProgressColors c = colprogresscolors(f);
    const int fw = int(w * f);
    const int k = h / 2;
    gradvbox(x, y, fw + 1, k, c.t0, c.t1);
    gradvbox(x, y + k, fw + 1, k, c.b0, c.b1);
    gradvbox(x + fw, y, w - fw, k, rgbc(214, 214, 214), rgbc(227, 227, 227));
    gradvbox(x + fw, y + k, w - fw, k, rgbc(202, 202, 202), rgbc(226, 226, 226));
    barframe(wd, x, y, w, h);
    // The record's userptr is read as a zero-terminated string when type() is not 0, so it must
    // point to one or be null then.
    const std::string text = colprogresstext(wd->type(), f, static_cast<const char *>(themerec(wd)->userptr));
    const int tw = int(fl_width(text.c_str()));
    const int fh = fl_height();
    fl_color(FL_BLACK);
    // fl_draw takes the baseline, not the top. With h 30 and fh 14 it lies at y + 14 + (30 - 21) /
    // 2 = y + 18.
    fl_draw(text.c_str(), x + (w - tw) / 2, y + fh + (h - (3 * fh) / 2) / 2);
    fl_pop_clip();
}

// Refuses every event, so the bar takes no mouse or keyboard input.
int vistacolprogresshandle(int, Fl_Widget *)
{
    return 0;
}

// The edges go over the white fill, and the corner points over the ends of the edges, so the order
// shapes the rounding.
void vistainputbox(int x, int y, int w, int h)
{
    fl_color(FL_WHITE);
    fl_rectf(x, y, w, h);
    setcolor(rgbc(61, 123, 173));
    hline(x, x + w - 1, y);
    setcolor(rgbc(183, 217, 237));
    hline(x, x + w - 1, y + h - 1);
    setcolor(rgbc(181, 207, 231));
    fl_line(x, y, x, y + h - 1);
    setcolor(rgbc(164, 201, 227));
    fl_line(x + w - 1, y, x + w - 1, y + h - 1);
    setcolor(rgbc(175, 198, 217));
    fl_point(x, y);
    fl_point(x + w - 1, y);
    setcolor(rgbc(92, 147, 188));
    fl_point(x + 1, y);
    fl_point(x + w - 2, y);
    setcolor(rgbc(198, 222, 238));
    fl_point(x + 1, y + 1);
    fl_point(x + 1, y + h - 2);
    fl_point(x + w - 2, y + 1);
    fl_point(x + w - 2, y + h - 2);
    setcolor(rgbc(220, 230, 239));
    fl_point(x, y + h - 1);
    fl_point(x + w - 1, y + h - 1);
}
