#include "Fl_RT_Image.h"

#include "Fl_RT_Img.h"
#include "Fl_RT_Shared.h"
#include "Fl_Rich_Text_Single.h"
#include "PictureFile.h"
#include "PictureJob.h"

#include "common/FrameBuffer.h"
#include "common/PictureHeader.h"
#include "common/TraceLog.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

Fl_RT_Image::Fl_RT_Image(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label) {}

Fl_RT_Image::~Fl_RT_Image()
{
    freeimage();
    path_.clear();
}

void Fl_RT_Image::freeimage()
{
    Fl::remove_timeout(jobpoll, this);
    if (job_) {
        job_->abandon();
        job_.reset();
    }
    if (!image_) return;
    image_->release();
    delete image_;
    image_ = nullptr;
}

std::string Fl_RT_Image::nativename(const char *path)
{
    std::string p = path ? path : "";
    for (char &c : p)
        if (c == '\\') c = '/';
    return p;
}

int Fl_RT_Image::picturew() const
{
    return image_ ? image_->w() : job_ ? statedw_ : 0;
}

int Fl_RT_Image::pictureh() const
{
    return image_ ? image_->h() : job_ ? statedh_ : 0;
}

int Fl_RT_Image::load(const char *path, int force)
{
    std::string p = nativename(path);
    if (p == path_ && !force) return 1;
    // The paints of a card load their pictures again: a file the picture thread refused would be
    // read again at each one, and the card laid out again after each, for ever. Only a forced load
    // (the card shown anew) reads it again.
    if (p == refused_ && !force) return 0;
    freeimage();
    refused_.clear();
    path_ = p;
    // Only the trace log hears of it: a picture is loaded again at every redraw of its card.
    QZ_TRACE(("loadfile " + path_).c_str());
    long long sw = 0, sh = 0;
    // The sides one at a time before their product: a header may state two sides of four billion.
    if (picturestatedsize(path_, sw, sh) && sw <= PICTURE_MAX_PIXELS && sh <= PICTURE_MAX_PIXELS &&
        sw * sh > PICTURE_SYNC_PIXELS && sw * sh <= PICTURE_MAX_PIXELS) {
        statedw_ = int(sw);
        statedh_ = int(sh);
        job_ = CPictureJob::start(path_, "");
        Fl::add_timeout(0.05, jobpoll, this);
        copy_tooltip(path_.c_str());
        return 1;
    }
    image_ = readpicturefile(path_);
    if (!image_) {
        path_.clear();
        copy_tooltip(nullptr);
        return 0;
    }
    copy_tooltip(path_.c_str());
    return 1;
}

void Fl_RT_Image::jobpoll(void *self)
{
    Fl_RT_Image *me = static_cast<Fl_RT_Image *>(self);
    if (!me->job_) return;
    if (!me->job_->done()) {
        Fl::repeat_timeout(0.05, jobpoll, self);
        return;
    }
    Fl::remove_timeout(jobpoll, self);
    me->image_ = me->job_->take();
    me->job_.reset();
    if (!me->image_)
        me->refusedlate();
    else if (me->image_->w() != me->statedw_ || me->image_->h() != me->statedh_)
        me->relayout(); // a GIF's first picture may be smaller than its screen
    me->redraw();
}

// The picture thread refused the file: the widget becomes what a picture refused at once is (no
// path, no tooltip, 10 x 10), and the card around it, laid out for the size the header stated, is
// laid out again.
void Fl_RT_Image::refusedlate()
{
    QZ_TRACE(("picture refused " + path_).c_str());
    refused_ = path_;
    path_.clear();
    copy_tooltip(nullptr);
    relayout();
}

// The widget takes the size of what it now shows, and the card around it, laid out for the size
// the header stated, is laid out again.
void Fl_RT_Image::relayout()
{
    fitsize();
    if (Fl_Group *card = parent())
        for (int i = 0; i < card->children(); i++)
            if (Fl_Rich_Text_Single *editor = dynamic_cast<Fl_Rich_Text_Single *>(card->child(i)))
                editor->relayout();
}

void Fl_RT_Image::waitloaded()
{
    if (!job_) return;
    CPictureJob::drain();
    jobpoll(this);
}

void Fl_RT_Image::fitsize()
{
    if (image_ || job_)
        size(picturew(), pictureh());
    else
        size(10, 10);
}

void Fl_RT_Image::scaleline(void *self, int x, int y, int w, unsigned char *buf)
{
    Fl_RT_Image *me = static_cast<Fl_RT_Image *>(self);
    const CFrameBuffer *fb = me->image_;
    int pw = fb->w(), ph = fb->h();
    int row = int(ph * (y / float(me->h())));
    if (row >= ph) row = ph - 1;
    const unsigned char *src = fb->data() + (long)row * pw * 3;
    for (int i = 0; i < w; i++, buf += 3) {
        int col = int((x + i) * (pw / float(me->w())));
        if (col >= pw) col = pw - 1;
        buf[0] = src[col * 3], buf[1] = src[col * 3 + 1], buf[2] = src[col * 3 + 2];
    }
}

void Fl_RT_Image::draw()
{
    if (image_ && w() > 0 && h() > 0) {
        fl_push_clip(x(), y(), w(), h());
        fl_draw_image(scaleline, this, x(), y(), w(), h(), 3);
        fl_pop_clip();
    } else if (job_) {
        // The placeholder of a picture on its way.
        fl_rectf(x(), y(), w(), h(), fl_rgb_color(232, 232, 232));
        fl_color(fl_rgb_color(160, 160, 160));
        fl_rect(x(), y(), w(), h());
    } else if (!image_) {
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
        fl_line(x(), y(), x() + w() - 1, y() + h() - 1);
        fl_line(x(), y() + h() - 1, x() + w() - 1, y() - 1);
    }
    fl_color(FL_BLACK);
    if (selected_) {
        fl_line_style(FL_SOLID, 2);
        fl_rect(x(), y(), w(), h());
        fl_line_style(0);
    }
}

int Fl_RT_Image::handle(int event)
{
    if (readonly_) {
        Fl_Widget::handle(event);
        return 0;
    }
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() && getrtimagecallback())
            getrtimagecallback()(this, nullptr);
        return 1;
    case FL_RELEASE:
        if (owner_) owner_->setsize(w(), h());
        if (parent()) parent()->redraw();
        Fl::flush();
        return 1;
    case FL_ENTER:
        selected_ = 1;
        Fl_Widget::redraw();
        QZ_TRACE(("enter " + path_).c_str());
        return 1;
    case FL_LEAVE:
        selected_ = 0;
        fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
        Fl_Widget::redraw();
        return 1;
    case FL_DRAG:
    case FL_MOVE:
        return 1;
    }
    return Fl_Widget::handle(event);
}
