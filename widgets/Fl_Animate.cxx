/*
 * Plays the frames through an FLTK timeout that renews itself. start() queues cbStep() at once,
 * which calls step(); step() moves index_ on and queues the next call after delay_ seconds, until
 * stop() or the destructor removes it. draw() changes none of this state and only picks what to
 * paint from it.
 */
#include "Fl_Animate.h"

#include "common/helpers.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Animate::Fl_Animate(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
    color(panelcolor());
}

Fl_Animate::~Fl_Animate()
{
    Fl::remove_timeout(cbStep, this);
}

Fl_Image *Fl_Animate::frame(int i) const
{
    return i < 0 || i >= frames() ? nullptr : frames_[size_t(i)];
}

void Fl_Animate::start()
{
    if (running_) return;
    running_ = 1;
    Fl::repeat_timeout(0.0, cbStep, this);
    redraw();
}

void Fl_Animate::stop()
{
    if (!running_) return;
    // index_ is kept, so a later start() goes on from the same place.
    running_ = 0;
    Fl::remove_timeout(cbStep, this);
    redraw();
}

void Fl_Animate::step()
{
    // Without frames the timer still goes on, so pictures added while running begin to play.
    if (frames() > 0) {
        if (++index_ > frames()) index_ = 0;
        redraw();
    }
    Fl::add_timeout(delay_, cbStep, this);
}

Fl_Image *Fl_Animate::current() const
{
    if (index_ >= 0 && index_ < frames()) return frames_[size_t(index_)];
    return still_;
}

void Fl_Animate::cbStep(void *data)
{
    static_cast<Fl_Animate *>(data)->step();
}

void Fl_Animate::clearbg()
{
    fl_color(color());
    fl_rectf(x(), y(), w(), h());
}

void Fl_Animate::paint(Fl_Image *img, int clear)
{
    fl_push_clip(x(), y(), w(), h());
    if (img && img->w() >= w() && img->h() >= h()) {
        img->draw(x(), y());
    } else {
        if (clear) clearbg();
        if (img) img->draw(x(), y());
    }
    fl_pop_clip();
}

void Fl_Animate::draw()
{
    if (!running_) {
        paint(still_, 1);
    } else if (overlay_) {
        clearbg();
        paint(still_, 1);
        // No clearing here, or a frame smaller than the widget would wipe the still picture around
        // it.
        paint(current(), 0);
    } else {
        paint(current(), 1);
    }
}
