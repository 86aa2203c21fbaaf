/*
 * Centres the picture; a larger one gets a negative offset, 40 wide in 30 starting 5 to the left,
 * and is clipped.
 */
#include "Fl_Simple_Image.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Simple_Image::Fl_Simple_Image(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
}

void Fl_Simple_Image::draw()
{
    if (!picture_) return;
    fl_push_clip(x(), y(), w(), h());
    picture_->draw(x() + (w() - picture_->w()) / 2, y() + (h() - picture_->h()) / 2);
    fl_pop_clip();
}
