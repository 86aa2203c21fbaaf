#include "Fl_Scroll_Image.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <thread>

Fl_Scroll_Image::Fl_Scroll_Image(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
}

// A full-size picture is hundreds of megabytes: its pixels are given back beside the window's
// thread, which would otherwise wait for the memory to be unmapped.
static void letgo(Fl_Image *picture)
{
    auto *rgb = dynamic_cast<Fl_RGB_Image *>(picture);
    if (rgb && rgb->alloc_array && rgb->array && size_t(rgb->w()) * size_t(rgb->h()) >= (size_t(1) << 20)) {
        const unsigned char *pixels = rgb->array;
        rgb->alloc_array = 0;
        std::thread([pixels] { delete[] pixels; }).detach();
    }
    delete picture;
}

Fl_Scroll_Image::~Fl_Scroll_Image()
{
    letgo(picture_);
}

void Fl_Scroll_Image::setimage(Fl_Image *picture)
{
    letgo(picture_);
    picture_ = picture;
    if (picture_ && picture_->w() <= 4 && picture_->h() <= 4) {
        letgo(picture_);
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
        // Only the part the scrolling group shows is drawn: a picture of thousands of pixels a
        // side would otherwise go to the display whole at every redraw.
        int X, Y, W, H;
        fl_clip_box(x(), y(), w(), h(), X, Y, W, H);
        const char *const *data = picture_->data();
        const int d = picture_->d();
        if (picture_->count() == 1 && data && data[0] && d == 3) {
            const int ld = picture_->ld() ? picture_->ld() : picture_->w() * d;
            const auto *pixels = reinterpret_cast<const unsigned char *>(data[0]);
            if (W > 0 && H > 0)
                fl_draw_image(pixels + size_t(Y - y()) * size_t(ld) + size_t(X - x()) * size_t(d), X, Y, W, H,
                              d, ld);
        } else {
            picture_->draw(x(), y());
        }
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
