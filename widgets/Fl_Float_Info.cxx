/*
 * Slides a panel by moving it a little on each timeout. show() puts it at step 0 and queues
 * cbAnimate(), which calls step() and queues itself again while frames_ is below steps(); then the
 * panel is hidden and cbDone() is queued. place() applies the position that slideposition() works
 * out from the step count alone.
 */
#include "Fl_Float_Info.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

Fl_Float_Info::Fl_Float_Info(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
{
    end();
    type(FLOAT_BOTTOM);
}

Fl_Float_Info::~Fl_Float_Info()
{
    Fl::remove_timeout(cbAnimate, this);
    Fl::remove_timeout(cbDone, this);
}

int Fl_Float_Info::steps() const
{
    // Whole steps only: 2000 ms at 20 per second gives 40.
    return duration_ * rate_ / 1000;
}

void Fl_Float_Info::parentarea(int &X, int &Y, int &W, int &H) const
{
    Fl_Group *p = parent();
    X = Y = W = H = 0;
    if (!p) return;
    // FLTK places children relative to their window, so a parent that is the window itself has its
    // origin at 0, 0.
    if (p != window()) {
        X = p->x();
        Y = p->y();
    }
    W = p->w();
    H = p->h();
}

void Fl_Float_Info::slideposition(int edge, float offset, int frames, int steps, int X, int Y, int W, int H,
                                  int w, int h, int &x, int &y)
{
    // The first fifth of the run slides in and the last fifth out. At step 4 of 40, p is 0.1 and d
    // 0.5, so 25 pixels of a panel 50 high show. With no steps p is 1 and the panel lies fully
    // outside.
    const float p = steps > 0 ? float(frames) / float(steps) : 1.0f;
    float d;
    if (p < 0.2f)
        d = p / 0.2f;
    else if (p < 1.0f - 0.2f)
        d = 1.0f;
    else
        d = (1.0f - p) / 0.2f;
    const int vh = int(h * d), vw = int(w * d);
    // Along the edge a panel wider (or taller) than its parent starts at the parent's near end, so
    // that none of it lies before the parent.
    const float across = W > w ? offset : 0.0f, down = H > h ? offset : 0.0f;
    offset = edge == FLOAT_TOP || edge == FLOAT_BOTTOM ? across : down;
    switch (edge) {
    case FLOAT_TOP:
        x = X + int((W - w) * offset), y = Y - h + vh;
        break;
    case FLOAT_BOTTOM:
        x = X + int((W - w) * offset), y = Y + H - vh;
        break;
    case FLOAT_LEFT:
        x = X - w + vw, y = Y + int((H - h) * offset);
        break;
    case FLOAT_RIGHT:
        x = X + W - vw, y = Y + int((H - h) * offset);
        break;
    default:
        break;
    }
}

void Fl_Float_Info::place(int frames)
{
    int X, Y, W, H;
    parentarea(X, Y, W, H);
    int nx = x(), ny = y();
    slideposition(type(), offset_, frames, steps(), X, Y, W, H, w(), h(), nx, ny);
    position(nx, ny);
    // The whole parent area is repainted, or the panel would leave traces where it lay before.
    if (parent()) parent()->damage(FL_DAMAGE_ALL, X, Y, W, H);
}

void Fl_Float_Info::show()
{
    frames_ = 0;
    place(0);
    Fl::repeat_timeout(rate_ > 0 ? 1.0 / rate_ : 0.05, cbAnimate, this);
    Fl_Group::show();
}

void Fl_Float_Info::step()
{
    place(frames_);
    // Counted after placing, so a run of 40 places steps 0 to 39 and then hides.
    ++frames_;
    if (!running()) hide();
}

void Fl_Float_Info::cbAnimate(void *data)
{
    Fl_Float_Info *fi = static_cast<Fl_Float_Info *>(data);
    fi->step();
    if (fi->running())
        Fl::repeat_timeout(fi->rate_ > 0 ? 1.0 / fi->rate_ : 0.05, cbAnimate, fi);
    else
        Fl::add_timeout(5.0, cbDone, fi);
}

void Fl_Float_Info::cbDone(void *data)
{
    // done() may delete the panel, as Fl_Float_Message does, so nothing may use it after this
    // call.
    static_cast<Fl_Float_Info *>(data)->done();
}
