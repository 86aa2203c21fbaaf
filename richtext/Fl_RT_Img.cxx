/*
 * Gives a picture object its view and keeps the object's size in step with it. A loaded picture
 * first takes its own size; a fitting mode then shrinks it, again at each measure, against the
 * container's current size. A copy carries the mode and path but has no view until it is painted.
 */
#include "Fl_RT_Img.h"

#include "Fl_RT_Shared.h"

#include <FL/Fl_Group.H>

#include <algorithm>

Fl_RT_Img::Fl_RT_Img(const char *path, Fl_Group *container)
{
    makewidget(path, container);
}

Fl_RT_Img *Fl_RT_Img::detachedcopy(const Fl_RT_Img &src)
{
    Fl_RT_Img *c = new Fl_RT_Img();
    *c = src;
    // The destructors of both objects would otherwise delete the same view.
    c->clearwidget();
    return c;
}

void Fl_RT_Img::makewidget(const char *path, Fl_Group *container)
{
    makeview(IMAGE, path, container);
    scale(0);
}

void Fl_RT_Img::afterload()
{
    widget_->fitsize();
}

void Fl_RT_Img::readonly(int flag)
{
    if (widget_) widget_->readonly(flag);
}

// A container of 20 pixels or less has no room to fit a picture into: its limit never triggers.
static float fitratio(int pixels, int limit)
{
    return limit > 0 ? float(pixels) / float(limit) : 0.0f;
}

// The ratio says how many times the picture exceeds its limit, and both sides are divided by it:
// in mode 1, 800 x 600 in a container 420 wide gives 800 / 400 = 2, so 400 x 300.
void Fl_RT_Img::scale(int mode)
{
    if (widget_) widget_->readonly(1);
    if (widget_ && widget_->haspicture()) {
        int lw = container_ ? container_->w() - 20 : 0;
        int lh = container_ ? container_->h() - 20 : 0;
        int iw = widget_->picturew(), ih = widget_->pictureh();
        bool wide = lw > 0 && iw > lw, high = lh > 0 && ih > lh;
        float r = 0;
        if (mode == 1 && wide) r = fitratio(iw, lw);
        if (mode == 2 && high) r = fitratio(ih, lh);
        if (mode == 3 && (wide || high)) r = std::max(fitratio(ih, lh), fitratio(iw, lw));
        if (r > 0) {
            w_ = int(iw / r);
            h_ = int(ih / r);
            widget_->setsize(w_, h_);
        }
        if (mode == 0) widget_->readonly(0);
    } else if (widget_ && mode == 0) {
        widget_->readonly(0);
    }
    scale_ = mode;
}

void Fl_RT_Img::measure()
{
    if (scale_ >= 1 && scale_ <= 3) scale(scale_);
    Fl_RT_Media_Obj::measure();
}

void Fl_RT_Img::paint(int x, int y, int dx, int h, int ox, int oy)
{
    if (!widget_) { // a copy: its view is made now, in the mode the copy carries
        // Making the view sets the mode back to 0, so it is saved first.
        int mode = scale_;
        makewidget(file_.c_str(), container_);
        scale(mode);
    }
    if (widget_) widget_->selected(inrthighlight(x + dx + ox, y - h + oy));
    Fl_RT_Media_Obj::paint(x, y, dx, h, ox, oy);
}
