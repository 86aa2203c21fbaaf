#include "Fl_Scroll_Image.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Scroll_Image::Fl_Scroll_Image(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
}

Fl_Scroll_Image::~Fl_Scroll_Image()
{
    delete picture_;
}

void Fl_Scroll_Image::setimage(Fl_Image *picture)
{
    delete picture_;
    picture_ = picture;
    if (picture_ && picture_->w() <= 4 && picture_->h() <= 4) {
        delete picture_;
        picture_ = nullptr;
    }
    if (picture_)
        size(picture_->w(), picture_->h());
    else
        size(150, 150);
    redraw();
    if (parent()) parent()->redraw();
}

void Fl_Scroll_Image::draw()
{
    fl_push_clip(x(), y(), w(), h());
    if (picture_ && picture_->w() > 5 && picture_->h() > 5) {
        picture_->draw(x(), y());
    } else {
        fl_color(FL_WHITE);
        fl_rectf(x(), y(), h(), h());
        fl_color(FL_BLACK);
        fl_rect(x(), y(), h(), h());
        fl_line(x(), y(), x() + h() - 1, y() + h() - 1);
        fl_line(x(), y() + h() - 1, x() + h() - 1, y());
        fl_font(FL_HELVETICA, 16);
        fl_color(FL_BACKGROUND_COLOR);
        const char *text = "Download failed";
        fl_draw(text, x() + w() / 2 - int(fl_width(text)) / 2, y() + h() / 2 - 10);
    }
    fl_pop_clip();
}
