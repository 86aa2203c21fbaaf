// The card view of a session: a picture-tiled area with one framed card in its middle that shows
// one face of the card at a time. It animates a flip (the card narrows to a sliver and widens again
// with its other face) and a slide (the card leaves to the left while the next one enters from the
// right), one step per draw, driven by a timer.
//
// The view reports through its FLTK callback, with the code as the data argument:
//   CARD_STATIC  (1) an animation has ended and the view is static again
//   CARD_SLIDE   (2) a slide starts
//   CARD_FLIP    (3) a flip starts (flip(true) only)
//   CARD_SLID    (5) a slide has reached its end; give the view its new faces now
//   CARD_CLICK   (6) the left button was pressed on the view and no face took it
//
// The faces are the caller's widgets; faces() makes them children of the view, which lays them
// out as it draws. The arithmetic lives in CCardMotion.
#pragma once

#include "logic/CardMotion.h"

#include <FL/Fl_Group.H>

#include <cstdint>

class CFrameBuffer;

enum { CARD_STATIC = 1, CARD_SLIDE = 2, CARD_FLIP = 3, CARD_SLID = 5, CARD_CLICK = 6 };

class Fl_Card_Anim : public Fl_Group
{
  public:
    Fl_Card_Anim(int x, int y, int w, int h, const char *label = nullptr);
    // Stops the animation timer and frees the frame pictures.
    ~Fl_Card_Anim() override;

    // Takes ownership of the buffer (deleting the one before) and redraws.
    void background(CFrameBuffer *bg);
    // Removes every child (without deleting it) and shows front; back is the other face.
    void faces(Fl_Widget *front, Fl_Widget *back);
    void incoming(Fl_Widget *w);
    Fl_Widget *incoming() const { return incoming_; }
    Fl_Widget *current() const { return current_; }
    Fl_Widget *front() const { return front_; }
    Fl_Widget *back() const { return back_; }

    // Turns the card to its other face, firing CARD_FLIP first when notify is set.
    void flip(bool notify);
    // Fires CARD_SLIDE and lets the incoming face slide in.
    void slide();
    void visiblefocus(bool on)
    {
        if (on)
            set_visible_focus();
        else
            clear_visible_focus();
    }

    int cardw() const { return motion_.cardw; }
    int cardh() const { return motion_.cardh; }
    int state() const { return motion_.state; }
    const CCardMotion &motion() const { return motion_; }

    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

    static void tick(void *view);

  private:
    void startanimation();
    void finish();
    void drawcard(int x, int y, int w, int h, Fl_Widget *face);
    void fire(int code) { do_callback(this, reinterpret_cast<void *>(intptr_t(code))); }

    CCardMotion motion_;
    // The tiled background and card body kept on the display server (see the source).
    struct TileCache;
    TileCache *bgcache_;
    TileCache *bodycache_;
    CFrameBuffer *bgimage_ = nullptr;
    CFrameBuffer *bodyimage_ = nullptr;
    CFrameBuffer *leftimage_ = nullptr;
    CFrameBuffer *rightimage_ = nullptr;
    Fl_Widget *current_ = nullptr;
    Fl_Widget *incoming_ = nullptr;
    Fl_Widget *front_ = nullptr;
    Fl_Widget *back_ = nullptr;
};

// Tiles a picture over a rectangle from its top-left corner, clipped to it; nothing for a
// missing or empty picture.
void tileimage(const CFrameBuffer *img, int x, int y, int w, int h);
