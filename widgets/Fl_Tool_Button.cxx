/*
 * Draws a picture by copying the background behind it into a frame buffer, blending the picture in
 * and painting the result back. look_ selects the frame (0 none, 1 raised, 2 sunken) and
 * togglestate_ the kind and state of the button (0 push, 1 off, 2 on); handle() and value() set
 * look_ to match. activate() and deactivate() choose between the caller's picture and the grey
 * copy that image() prepares.
 */
#include "Fl_Tool_Button.h"

#include "common/FrameBuffer.h"
#include "widgets/paint/PictureBlend.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Tool_Button::Fl_Tool_Button(int x, int y, int w, int h, const char *label, Fl_Image *img)
    : Fl_Widget(x, y, w, h, label)
{
    image(img);
    type(TYPE);
}

Fl_Tool_Button::~Fl_Tool_Button()
{
    freeimages();
}

// Only a picture of depth 3 or 4 with pixel data gets a grey copy; for others inactive_ stays null
// and deactivate() leaves no picture to draw.
void Fl_Tool_Button::image(Fl_Image *img)
{
    freeimages();
    current_ = img;
    normal_ = img;
    if (img && (img->d() == 3 || img->d() == 4) && img->count() > 0 && img->data() && img->data()[0]) {
        inactive_ =
            new Fl_RGB_Image(reinterpret_cast<const uchar *>(img->data()[0]), img->w(), img->h(), img->d());
        // Greying allocates pixels of the copy's own, so the caller's picture is left as it was.
        inactive_->color_average(FL_GRAY, 0.33f);
    }
}

void Fl_Tool_Button::freeimages()
{
    // current_ may point at the copy about to be deleted, so it moves back to the normal picture
    // first.
    if (current_ == inactive_) current_ = normal_;
    delete inactive_;
    inactive_ = nullptr;
}

// Sets the state without running the callback; a push button stays at 0.
void Fl_Tool_Button::value(int v)
{
    if (togglestate_ != 0) togglestate_ = v ? 2 : 1;
    look_ = togglestate_ == 2 ? 2 : 0;
    redraw();
}

void Fl_Tool_Button::activate()
{
    current_ = normal_;
    Fl_Widget::activate();
    enabled_ = 1;
}

void Fl_Tool_Button::deactivate()
{
    current_ = inactive_;
    Fl_Widget::deactivate();
    enabled_ = 0;
}

void Fl_Tool_Button::grabbg(CFrameBuffer *fb)
{
    grabbackground(fb, x(), y(), w(), h());
}

void Fl_Tool_Button::blend(CFrameBuffer *fb, Fl_Image *img, int dx, int dy)
{
    blendpicture(fb, img, dx, dy);
}

void Fl_Tool_Button::draw()
{
    int X = x(), Y = y(), W = w(), H = h();
    fl_push_clip(X, Y, W, H);
    int ex = Fl::event_x(), ey = Fl::event_y();
    // Drops a raised frame when the pointer is already elsewhere, even if no FL_LEAVE has come.
    if (look_ == 1 && !(X <= ex && ex < X + W && Y <= ey && ey < Y + H)) look_ = 0;
    if (current_) {
        CFrameBuffer *fb = new CFrameBuffer;
        grabbg(fb);
        blend(fb, current_, (W - current_->w()) / 2, (H - current_->h()) / 2);
        paintframebuffer(fb, X, Y);
        fb->release();
        delete fb;
    }
    fl_pop_clip();
    if (!active_r() || !enabled_ || look_ == 0) return;
    Fl_Color light = fl_rgb_color(220, 220, 220);
    Fl_Color dark = fl_rgb_color(70, 70, 70);
    // Raised: light top and left, dark bottom and right; sunken swaps them.
    fl_color(look_ == 1 ? light : dark);
    fl_line(X + 2, Y, X + W - 3, Y);
    fl_line(X, Y + 2, X, Y + H - 3);
    fl_point(X + 1, Y + 1);
    fl_point(X + W - 2, Y + 1);
    fl_color(look_ == 1 ? dark : light);
    fl_line(X + 2, Y + H - 1, X + W - 3, Y + H - 1);
    fl_line(X + W - 1, Y + 2, X + W - 1, Y + H - 3);
    fl_point(X + 1, Y + H - 2);
    fl_point(X + W - 2, Y + H - 2);
}

int Fl_Tool_Button::handle(int event)
{
    if (!enabled_) return Fl_Widget::handle(event);
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            look_ = 2;
            redraw();
        }
        return 1; // other buttons are taken and ignored
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_inside(this)) {
            // The state is flipped before the callback, which therefore reads the new value(); a
            // release outside the button changes no state.
            if (togglestate_ != 0) togglestate_ = togglestate_ == 1 ? 2 : 1;
            look_ = togglestate_ == 2 ? 2 : 1;
            redraw();
            do_callback();
        }
        return 1;
    case FL_ENTER:
        look_ = togglestate_ == 2 ? 2 : 1;
        redraw();
        return 1;
    case FL_LEAVE:
        look_ = togglestate_ == 2 ? 2 : 0;
        redraw();
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}
