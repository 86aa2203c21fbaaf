/*
 * Keeps a grabbed screen twice, as it is and dimmed, and paints the first over the second wherever
 * the user has dragged. setpixels() fills both images; handle() records the press, the drag point
 * and the toggles and asks for a redraw, and draw() paints from that state and the current pointer
 * position. A left release goes through crop() to the callback, while the right button and Escape
 * reach the same callback through cancel(), so its receiver has to test cancelled().
 */
#include "Fl_Screen.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

namespace
{

const char *const helplines[] = {
    "select: drag mouse with LEFT mouse button pressed", "magnifying glass:  press m to show/hide",
    "quit:  press Escape or click RIGHT mouse button", "help:  press F1 to show/hide help"};

} // namespace

// Raises both sizes to at least 1, so that an empty widget still gets a valid image, and
// zero-fills the pixels. alloc_array hands the array to the image, which then frees it in its
// destructor.
Fl_RGB_Image *Fl_Screen::newimage(int w, int h, int depth)
{
    w = std::max(w, 1), h = std::max(h, 1);
    unsigned char *px = new unsigned char[size_t(w) * h * depth]();
    Fl_RGB_Image *img = new Fl_RGB_Image(px, w, h, depth);
    img->alloc_array = 1;
    return img;
}

Fl_Screen::Fl_Screen(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
    screen_ = newimage(w, h, 3);
    dimmed_ = newimage(w, h, 3);
}

Fl_Screen::~Fl_Screen()
{
    delete screen_;
    delete dimmed_;
    delete selection_;
}

// rows has to hold 4 bytes for each pixel of screen_, whose size was fixed in the constructor and
// does not follow a later resize.
void Fl_Screen::setpixels(const unsigned char *rows)
{
    unsigned char bg[3];
    Fl::get_color(FL_BACKGROUND_COLOR, bg[0], bg[1], bg[2]);
    unsigned char *s = (unsigned char *)screen_->array, *d = (unsigned char *)dimmed_->array;
    size_t n = size_t(screen_->w()) * screen_->h();
    for (size_t i = 0; i < n; i++, rows += 4, s += 3, d += 3) {
        s[0] = rows[2], s[1] = rows[1], s[2] = rows[0];
        for (int c = 0; c < 3; c++)
            d[c] = dimchannel(s[c], bg[c]);
    }
    // FLTK keeps a drawn image in a cached form; without this the next draw would show the old
    // pixels.
    screen_->uncache();
    dimmed_->uncache();
    cancelled_ = 0;
    redraw();
}

// sel_ is in window coordinates, so the widget's origin is taken off first: with x() at 10, a left
// edge of 60 becomes image column 50. When the crop is empty, selection_ stays null.
void Fl_Screen::crop()
{
    delete selection_;
    selection_ = nullptr;
    std::vector<unsigned char> px;
    sCapRect r = sel_;
    r.x -= x(), r.y -= y();
    sCapRect c = croppixels(screen_->array, screen_->w(), screen_->h(), 3, r, px);
    if (c.w < 1 || c.h < 1) return;
    selection_ = newimage(c.w, c.h, 3);
    std::copy(px.begin(), px.end(), (unsigned char *)selection_->array);
}

void Fl_Screen::setcursor(Fl_Cursor c)
{
    if (Fl_Window *w = Fl::first_window()) w->cursor(c, FL_BLACK, FL_WHITE);
}

// The flag is set before the callback because the receiver tests it, and it stays set until the
// next setpixels().
void Fl_Screen::cancel()
{
    if (Fl_Window *win = top_window()) {
        win->resize(10, 10, 500, 300);
        win->hide();
    }
    Fl::flush();
    cancelled_ = 1;
    do_callback();
}

// bx, by is the box's corner in window coordinates; cx, cy is the pointer in image coordinates.
// The 32 x 32 pixels around the pointer become z x z blocks, so its own pixel lands 16 z from the
// corner: 64 when z is 4. Positions outside the image stay black.
void Fl_Screen::drawmagnifier(int bx, int by, int cx, int cy)
{
    const int z = MAGNIFIER_ZOOM, half = 16;
    fl_rectf(bx, by, MAGNIFIER_SIZE, MAGNIFIER_SIZE, FL_BLACK);
    const unsigned char *px = screen_->array;
    int iw = screen_->w(), ih = screen_->h();
    auto inside = [&](int px_, int py_) { return px_ >= 0 && py_ >= 0 && px_ < iw && py_ < ih; };
    for (int i = -half; i < half; i++)
        for (int j = -half; j < half; j++) {
            if (!inside(cx + j, cy + i)) continue;
            const unsigned char *p = px + (size_t(cy + i) * iw + (cx + j)) * 3;
            fl_rectf(bx + z * (j + half), by + z * (i + half), z, z, p[0], p[1], p[2]);
        }
    fl_color(FL_YELLOW);
    fl_line_style(FL_SOLID, 4);
    fl_line(bx + 65, by, bx + 65, by + 128);
    fl_line(bx, by + 65, bx + 128, by + 65);
    fl_line_style(FL_SOLID, 1);
    // The yellow cross has covered the centre, so the pointer's pixel is drawn again on top.
    if (inside(cx, cy)) {
        const unsigned char *p = px + (size_t(cy) * iw + cx) * 3;
        fl_rectf(bx + 64, by + 64, z, z, p[0], p[1], p[2]);
    }
}

void Fl_Screen::draw()
{
    dimmed_->draw(x(), y());
    int mx = Fl::event_x(), my = Fl::event_y();
    if (!Fl::event_inside(this)) return;
    fl_color(FL_RED);
    fl_line_style(FL_SOLID, 2);
    if (pressx_ >= 0 && dragx_ >= 0) {
        sCapRect r = normrect(pressx_, pressy_, dragx_, dragy_);
        screen_->draw(r.x, r.y, r.w, r.h, r.x - x(), r.y - y());
        sel_ = r;
        fl_color(FL_RED);
        fl_line_style(FL_SOLID, 2);
        fl_rect(r.x, r.y, r.w, r.h);
    }
    fl_color(FL_YELLOW);
    fl_line_style(FL_SOLID, 2);
    fl_circle(mx, my, 20);
    fl_line_style(FL_SOLID, 1);
    fl_line(mx - 20, my, mx + 20, my);
    fl_line(mx, my - 20, mx, my + 20);
    if (magnifier_) {
        int bx = magnifieredge(mx, x()), by = magnifieredge(my, y());
        drawmagnifier(bx, by, mx - x(), my - y());
        fl_color(FL_BACKGROUND_COLOR);
        fl_line_style(FL_SOLID, 1);
        fl_rect(bx, by, MAGNIFIER_SIZE, MAGNIFIER_SIZE);
        // From here on the hint below is placed by the magnifier's corner instead of the pointer.
        mx = bx, my = by;
    }
    fl_font(FL_HELVETICA_BOLD, 30);
    if (help_) {
        int t = int(fl_width(helplines[0]));
        int left = x() + std::max(0, (w() - t) / 2), top = y() + std::max(0, (h() - 200) / 2);
        fl_rectf(left - 20, top - 30, t + 40, 210, 120, 120, 120);
        fl_color(fl_rgb_color(250, 250, 250));
        for (int i = 0; i < 4; i++)
            fl_draw(helplines[i], left, top + 50 * i);
    } else {
        fl_color(fl_rgb_color(250, 250, 250));
        // The hint moves to the top while the pointer or magnifier is at the bottom left. In a
        // widget at 0, 0 and 1080 high, my = 1000 is past 980, so the baseline is 50 instead of
        // 1030.
        int base = (mx <= 299 && my > h() - 100) ? y() + 50 : y() + h() - 50;
        fl_draw("Press F1 for help", x() + 20, base);
    }
    fl_line_style(0);
}

int Fl_Screen::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_RIGHT_MOUSE) {
            cancel();
            return 1;
        }
        take_focus();
        pressx_ = dragx_ = Fl::event_x();
        pressy_ = dragy_ = Fl::event_y();
        sel_ = normrect(pressx_, pressy_, dragx_, dragy_);
        help_ = 0;
        redraw();
        return 1;
    case FL_DRAG:
        dragx_ = Fl::event_x();
        dragy_ = Fl::event_y();
        if (pressx_ >= 0) sel_ = normrect(pressx_, pressy_, dragx_, dragy_);
        help_ = 0;
        redraw();
        return 1;
    case FL_RELEASE:
        // The press has already cancelled; going on could crop the rectangle of an earlier drag
        // and run the callback again.
        if (Fl::event_button() == FL_RIGHT_MOUSE) return 1;
        if (sel_.w < 1 || sel_.h < 1) return 1;
        // The crop comes before the callback, whose receiver takes the picture from selection().
        crop();
        do_callback();
        help_ = 0;
        redraw();
        return 1;
    case FL_ENTER:
        setcursor(FL_CURSOR_NONE);
        help_ = 0;
        redraw();
        return 1;
    case FL_LEAVE:
        setcursor(FL_CURSOR_DEFAULT);
        help_ = 0;
        redraw();
        return 1;
    // Accepting the focus is what lets the key events below arrive.
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;
    case FL_KEYDOWN:
        if (Fl::event_key() == FL_Escape) {
            cancel();
            return 1;
        }
        if (Fl::event_key() == FL_F + 1) {
            help_ = !help_;
            redraw();
            return 1;
        }
        if (Fl::event_text() && Fl::event_text()[0] == 'm') {
            magnifier_ = !magnifier_;
            redraw();
            return 1;
        }
        return 0;
    case FL_MOVE:
        redraw();
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}
