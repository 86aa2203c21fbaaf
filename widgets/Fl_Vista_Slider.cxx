/*
 * Paints a slider from back to front: background, track, thumb, then a shadow beside a horizontal
 * thumb. draw() clips to the widget and passes the area inside the box borders to drawslider(),
 * which turns the value into a thumb rectangle and draws everything relative to it. Nothing is
 * stored between draws.
 */
#include "Fl_Vista_Slider.h"

#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Fl_Vista_Slider::Fl_Vista_Slider(int x, int y, int w, int h, const char *label) : Fl_Slider(x, y, w, h, label)
{
}

void Fl_Vista_Slider::drawslider(int X, int Y, int W, int H)
{
    // FLTK's horizontal slider types are the odd ones.
    const bool horizontal = (type() & 1) != 0;
    double fraction = 0.5;
    // An empty range would divide by zero, so its thumb sits in the middle. A reversed range
    // works: from 100 to 0, the value 25 gives -75 / -100 = 0.75.
    if (minimum() != maximum()) {
        fraction = (value() - minimum()) / (maximum() - minimum());
        fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    }
    // the thumb sizes Fl_Slider's own handling uses, so pointer and thumb agree
    const int L = horizontal ? W : H;
    // A size of 0.08 on a length of 200 gives a 16-pixel thumb; on a length of 100 it gives 8,
    // which a height of 20 raises to the minimum of 11.
    int S = int(slider_size() * L + 0.5);
    const int least = horizontal ? H / 2 + 1 : W / 2 + 1;
    if (S < least) S = least;
    // The thumb travels over L - S, so at fraction 1 it ends exactly at the far edge. For 200 and
    // 16, the middle is at 92.
    const int o = int((L - S) * fraction + 0.5);
    const int xs = horizontal ? X + o : X, ys = horizontal ? Y : Y + o;
    // A horizontal thumb is one pixel short of the full height, which leaves the bottom row for
    // its shadow.
    const int ws = horizontal ? S : W, hs = horizontal ? H - 1 : S;

    fl_color(color());
    fl_rectf(X, Y, W, H);

    const int cy = Y + H / 2 - 1, cx = X + W / 2 - 1;
    if (horizontal) {
        setcolor(rgbc(176, 176, 176));
        fl_xyline(X, cy, X + W - 1);
        setcolor(rgbc(234, 234, 234));
        fl_xyline(X, cy + 1, X + W - 1);
        fl_xyline(X, cy + 2, X + W - 1);
        setcolor(rgbc(155, 155, 155));
        fl_point(X, cy);
    } else {
        setcolor(rgbc(176, 176, 176));
        fl_yxline(cx, Y, Y + H - 1);
        setcolor(rgbc(234, 234, 234));
        fl_yxline(cx + 1, Y, Y + H - 1);
        fl_yxline(cx + 2, Y, Y + H - 1);
        setcolor(rgbc(155, 155, 155));
        fl_point(cx, Y);
    }

    const int half = (hs - 4) / 2;
    gradvbox(xs + 2, ys + 2, ws - 3, half, rgbc(243, 243, 243), rgbc(235, 235, 235));
    // The lower half takes the odd row. A horizontal thumb with hs 19 has half 7 and n 8: 15 rows,
    // which is 19 less two border rows at top and bottom.
    const int n = half + (half % 2) + (horizontal ? 0 : 1);
    gradvbox(xs + 2, ys + 2 + half, ws - 3, n, rgbc(219, 219, 219), rgbc(208, 208, 208));

    setcolor(rgbc(112, 112, 112));
    fl_rect(xs, ys, ws, hs);
    // Lighter corner pixels over the dark outline, with mid-grey neighbours further down, make the
    // thumb look rounded.
    setcolor(rgbc(203, 203, 203));
    fl_point(xs, ys);
    fl_point(xs, ys + hs - 1);
    fl_point(xs + ws - 1, ys);
    fl_point(xs + ws - 1, ys + hs - 1);
    setcolor(rgbc(221, 221, 221));
    fl_point(xs + 1, ys + 1);
    fl_point(xs + ws - 2, ys + 1);
    setcolor(rgbc(214, 214, 214));
    fl_point(xs + 1, ys + hs - 2);
    fl_point(xs + ws - 2, ys + hs - 2);
    setcolor(rgbc(144, 144, 144));
    fl_point(xs + 1, ys);
    fl_point(xs + 1, ys + hs - 1);
    fl_point(xs + ws - 2, ys);
    fl_point(xs + ws - 2, ys + hs - 1);
    fl_point(xs, ys + 1);
    fl_point(xs, ys + hs - 2);
    fl_point(xs + ws - 1, ys + 1);
    fl_point(xs + ws - 1, ys + hs - 2);

    gradframe(xs + 1, ys + 1, ws - 2, hs - 2, rgbc(252, 252, 252), rgbc(252, 252, 252), rgbc(243, 243, 243),
              rgbc(243, 243, 243));

    // The shadow needs a free column to the right of the thumb, so it is left out when the thumb
    // reaches the right end.
    if (horizontal && xs + ws < X + W - 1) {
        setcolor(rgbc(207, 207, 207));
        fl_yxline(xs + ws, ys + 2, ys + hs);
        setcolor(rgbc(224, 224, 224));
        fl_xyline(xs + 2, ys + hs, xs + ws);
        fl_color(color());
        fl_point(xs + ws, ys + hs);
        // The shadow column crosses the track, so the three track rows are painted again there in
        // darker greys.
        setcolor(rgbc(143, 143, 143));
        fl_point(xs + ws, cy);
        setcolor(rgbc(190, 190, 190));
        fl_point(xs + ws, cy + 1);
        fl_point(xs + ws, cy + 2);
    }
}

void Fl_Vista_Slider::draw()
{
    fl_push_clip(x(), y(), w(), h());
    drawslider(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()),
               h() - Fl::box_dh(box()));
    fl_pop_clip();
}
