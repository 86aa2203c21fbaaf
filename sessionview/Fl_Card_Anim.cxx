/*
 * Shows a card with two faces over a tiled background and animates turning it or sliding in
 * another. flip() and slide() put motion_ into a moving state and start a timer; the timer only
 * asks for a redraw, and draw() itself advances the motion by one step and paints it. When the
 * steps run out, draw() calls finish(), which reports the rest state and paints once more. The
 * tiled pictures come from caches, so a frame is mostly copying.
 */
#include "Fl_Card_Anim.h"

#include "SessionImages.h"
#include "common/FrameBuffer.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdint>

void tileimage(const CFrameBuffer *img, int x, int y, int w, int h)
{
    // A zero width or height would keep the loops below from ever advancing.
    if (!img || !img->data() || img->width <= 0 || img->height <= 0) return;
    fl_push_clip(x, y, w, h);
    // A 64 px wide picture over 150 px is drawn at offsets 0, 64 and 128, and the clip cuts the
    // last tile at 150.
    for (int ty = y; ty < y + h; ty += img->height)
        for (int tx = x; tx < x + w; tx += img->width)
            fl_draw_image(img->data(), tx, ty, img->width, img->height, img->bpp);
    fl_pop_clip();
}

// A tiled picture kept on the display server, made again when the size grows or the picture
// changes: a frame then copies it instead of sending every tile's pixels again.
struct Fl_Card_Anim::TileCache {
    Fl_Offscreen pixmap = 0;
    int w = 0, h = 0;
    const CFrameBuffer *img = nullptr;
    void paint(const CFrameBuffer *img, int x, int y, int w, int h);
    void drop();
};

void Fl_Card_Anim::TileCache::drop()
{
    if (pixmap) fl_delete_offscreen(pixmap);
    pixmap = 0;
    img = nullptr;
}

void Fl_Card_Anim::TileCache::paint(const CFrameBuffer *picture, int x, int y, int width, int height)
{
    if (!picture || !picture->data() || width <= 0 || height <= 0) return;
    // Smaller requests copy the top-left part of what is there: a 300x200 cache serves 120x200 as
    // it is, while 320x200 rebuilds it. Pictures are compared by address only, so new pixels
    // behind the same pointer need drop() first.
    if (!pixmap || picture != img || width > w || height > h) {
        drop();
        w = width;
        h = height;
        img = picture;
        pixmap = fl_create_offscreen(w, h);
        fl_begin_offscreen(pixmap);
        tileimage(picture, 0, 0, w, h);
        fl_end_offscreen();
    }
    fl_copy_offscreen(x, y, width, height, pixmap, 0, 0);
}

// Takes the pointer by reference to null it, so a second call on the same field does nothing.
static void freeframe(CFrameBuffer *&fb)
{
    if (!fb) return;
    fb->release();
    delete fb;
    fb = nullptr;
}

Fl_Card_Anim::Fl_Card_Anim(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label), bgcache_(new TileCache), bodycache_(new TileCache)
{
    cardframeimages(bgimage_, bodyimage_, leftimage_, rightimage_);
    motion_.layout(w, h);
    // The group constructor makes this the current group; end() stops widgets created later from
    // landing in it.
    end();
}

Fl_Card_Anim::~Fl_Card_Anim()
{
    // A pending timeout holds this pointer and would otherwise fire on a destroyed view.
    Fl::remove_timeout(tick, this);
    bgcache_->drop();
    bodycache_->drop();
    delete bgcache_;
    delete bodycache_;
    freeframe(bgimage_);
    freeframe(bodyimage_);
    freeframe(leftimage_);
    freeframe(rightimage_);
}

// Takes ownership of bg, which must come from new because freeframe() deletes it. Passing the
// current picture again keeps it but still rebuilds its tiles.
void Fl_Card_Anim::background(CFrameBuffer *bg)
{
    bgcache_->drop();
    if (bg != bgimage_) freeframe(bgimage_);
    bgimage_ = bg;
    redraw();
}

void Fl_Card_Anim::faces(Fl_Widget *front, Fl_Widget *back)
{
    // Removing only detaches the old faces and does not delete them; those still attached when the
    // view is destroyed go with it.
    while (children())
        remove(child(children() - 1));
    current_ = front_ = front;
    back_ = back;
    if (front) add(front);
    if (back) add(back);
}

void Fl_Card_Anim::incoming(Fl_Widget *w)
{
    incoming_ = w;
    if (w) add(w);
}

void Fl_Card_Anim::flip(bool notify)
{
    // Fired before the swap, while current_ is still the face being turned away.
    if (notify) fire(CARD_FLIP);
    current_ = current_ == back_ ? front_ : back_;
    motion_.startflip();
    startanimation();
}

void Fl_Card_Anim::slide()
{
    fire(CARD_SLIDE);
    motion_.startslide();
    startanimation();
}

void Fl_Card_Anim::startanimation()
{
    Fl::add_timeout(0.01, tick, this);
}

void Fl_Card_Anim::tick(void *view)
{
    Fl_Card_Anim *v = static_cast<Fl_Card_Anim *>(view);
    v->redraw();
    // Draws at once, so the state tested next already includes this frame's step, and the timer
    // ends with the motion.
    Fl::flush();
    if (v->motion_.state != CCardMotion::STATIC) Fl::repeat_timeout(0.05, tick, view);
}

void Fl_Card_Anim::finish()
{
    motion_.finish();
    // Fired ahead of the last draw(), so a face changed by the handler appears in that painting.
    fire(CARD_STATIC);
    draw();
}

void Fl_Card_Anim::drawcard(int x, int y, int w, int h, Fl_Widget *face)
{
    bodycache_->paint(bodyimage_, x, y, w, h);
    // The side strips lie outside the card's own rectangle, so they are drawn before the clip is
    // narrowed to it.
    if (leftimage_) tileimage(leftimage_, x - leftimage_->width, y, leftimage_->width, h);
    if (rightimage_) tileimage(rightimage_, x + w, y, rightimage_->width, h);
    fl_push_clip(x, y, w, h);
    if (face) {
        // The face keeps the full card width even when w is a flip's narrower step: at 40 of 200
        // px the clip shows its left 40 px instead of squeezing its layout.
        face->resize(x, y + 10, motion_.cardw, h - 20);
        if (face->visible()) {
            face->damage(FL_DAMAGE_ALL);
            draw_child(*face);
        }
    }
    fl_pop_clip();
}

void Fl_Card_Anim::draw()
{
    const int X = x(), Y = y(), W = w(), H = h();
    const int cw = motion_.cardw, ch = motion_.cardh;
    fl_push_clip(X, Y, W, H);
    bgcache_->paint(bgimage_, X, Y, W, H);
    switch (motion_.state) {
    case CCardMotion::SLIDE:
        if (!motion_.running()) {
            finish();
            break;
        }
        motion_.slidestep();
        drawcard(X + motion_.xpos, Y + motion_.centery(), cw, ch, current_);
        drawcard(X + motion_.incomingx(), Y + motion_.ypos, cw, ch, incoming_);
        // Tested again after the step so that the last frame goes straight on to the rest state;
        // CARD_SLID comes before the CARD_STATIC that finish() fires.
        if (!motion_.running()) {
            fire(CARD_SLID);
            finish();
        }
        break;
    case CCardMotion::FLIP:
        if (!motion_.running()) {
            finish();
            break;
        }
        motion_.flipstep();
        // current_ was swapped when the flip began, so the newly chosen face is the one seen
        // throughout.
        drawcard(X + motion_.flipx(), Y + motion_.ypos, motion_.step, ch, current_);
        if (!motion_.running()) finish();
        break;
    default:
        drawcard(X + motion_.centerx(), Y + motion_.centery(), cw, ch, current_);
        break;
    }
    fl_pop_clip();
}

int Fl_Card_Anim::handle(int event)
{
    switch (event) {
    case FL_HIDE:
        // A hidden view takes no steps; its timer stops with it and starts again when it shows.
        Fl::remove_timeout(tick, this);
        return Fl_Group::handle(event);
    case FL_SHOW:
        // Adding a timeout does not replace a pending one, so removing it first keeps a single
        // timer running.
        Fl::remove_timeout(tick, this);
        if (motion_.state != CCardMotion::STATIC) startanimation();
        return Fl_Group::handle(event);
    default:
        break;
    }
    // The faces get the event first; only what they leave unused reaches the card.
    if (int r = Fl_Group::handle(event)) return r;
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_LEFT_MOUSE) fire(CARD_CLICK);
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT: {
        int key = Fl::event_key();
        // Space counts as Up, and Up and Down both turn the card the same way.
        if (Fl::event_text() && Fl::event_text()[0] == ' ') key = FL_Up;
        if (key != FL_Up && key != FL_Down) return 0; // the menus' and the window's keys go on
        // No turning while the card moves: the key is taken and does nothing.
        if (motion_.state == CCardMotion::STATIC) flip(true);
        return 1;
    }
    default:
        return 0;
    }
}

void Fl_Card_Anim::resize(int x, int y, int w, int h)
{
    // Skips Fl_Group::resize(), which would rescale the children; drawcard() places the faces on
    // each frame.
    Fl_Widget::resize(x, y, w, h);
    motion_.layout(w, h);
}
