/*
 * Draws the themed button first and then centres the picture for the current state on top;
 * changing the state asks for a redraw, while images() does not.
 */
#include "Fl_Flip_Image_Button.h"

#include <FL/Fl_Image.H>

Fl_Flip_Image_Button::Fl_Flip_Image_Button(int x, int y, int w, int h, const char *label)
    : Fl_Button_Theme(x, y, w, h, label)
{
}

void Fl_Flip_Image_Button::images(Fl_Image *state0, Fl_Image *state1)
{
    pic0_ = state0;
    pic1_ = state1;
}

void Fl_Flip_Image_Button::state(int s)
{
    state_ = s;
    redraw();
}

void Fl_Flip_Image_Button::flip()
{
    // Any non-zero state flips to 0.
    state_ = state_ == 0 ? 1 : 0;
    redraw();
}

Fl_Image *Fl_Flip_Image_Button::shownimage() const
{
    if (!pic0_ || !pic1_) return nullptr;
    return state_ ? pic1_ : pic0_;
}

void Fl_Flip_Image_Button::draw()
{
    Fl_Button_Theme::draw();
    if (Fl_Image *pic = shownimage()) pic->draw(x() + (w() - pic->w()) / 2, y() + (h() - pic->h()) / 2);
}
