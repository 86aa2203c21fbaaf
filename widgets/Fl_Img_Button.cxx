/*
 * Composes the button's face in a frame buffer before putting it on the screen. draw() starts from
 * the pixels already painted behind the button, so the parent has to paint its background first;
 * pictures are then blended on top and the result is painted back. handle() just asks for a redraw
 * when the pointer enters or leaves, and draw() works out the hover state itself.
 */
#include "Fl_Img_Button.h"

#include "common/FrameBuffer.h"
#include "widgets/paint/PictureBlend.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>

Fl_Img_Button::Fl_Img_Button(int x, int y, int w, int h, const char *label) : Fl_Button(x, y, w, h, label) {}

void Fl_Img_Button::images(Fl_Image *normal, Fl_Image *hover, Fl_Image *focus, Fl_Image *overlay)
{
    normal_ = normal;
    hoverpic_ = hover;
    focus_ = focus;
    overlay_ = overlay;
}

void Fl_Img_Button::grabbg(CFrameBuffer *fb)
{
    grabbackground(fb, x(), y(), w(), h());
}

void Fl_Img_Button::blend(CFrameBuffer *fb, Fl_Image *picture, int dx, int dy)
{
    blendpicture(fb, picture, dx, dy);
}

void Fl_Img_Button::fade(CFrameBuffer *fb)
{
    uchar br, bgc, bb, kr, kg, kb;
    Fl::get_color(FL_BACKGROUND_COLOR, br, bgc, bb);
    Fl::get_color(color(), kr, kg, kb);
    const int bgv[3] = {br, bgc, bb};
    unsigned char *p = fb->data();
    for (size_t i = 0; i < fb->bytes(); i += 3) {
        // The button's own colour marks the parts of its face that stay as they are.
        if (p[i] == kr && p[i + 1] == kg && p[i + 2] == kb) continue;
        // Keeps a third of each channel's distance from the background: background 240 and pixel
        // 120 give 240 - 40 = 200. The result lies between the two values, so the cast cannot
        // overflow.
        for (int c = 0; c < 3; c++)
            p[i + c] = static_cast<unsigned char>(bgv[c] + (p[i + c] - bgv[c]) / 3);
    }
}

void Fl_Img_Button::draw()
{
    CFrameBuffer fb;
    // left_ overrides the position test for the one redraw that follows a leave event.
    hover_ = (Fl::event_inside(this) && !left_) ? 1 : 0;
    grabbg(&fb);
    if (!normal_ || !hoverpic_ || !focus_) {
        fb.release();
        Fl_Button::draw();
        return;
    }
    Fl_Image *bg = normal_;
    if (active_r() && hover_)
        bg = hoverpic_;
    else if (Fl::focus() == this)
        bg = focus_;
    int shift = (value() && pushshift_) ? 1 : 0;
    blend(&fb, bg, shift, shift);
    if (overlay_) blend(&fb, overlay_, shift, shift);
    if (!active_r()) fade(&fb);
    paintframebuffer(&fb, x(), y());
    fb.release();
    left_ = 0;
}

int Fl_Img_Button::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        redraw();
        return 1; // become the below-mouse widget, so the matching leave arrives
    case FL_LEAVE:
        left_ = 1;
        redraw();
        return 1;
    default:
        return Fl_Button::handle(event);
    }
}
