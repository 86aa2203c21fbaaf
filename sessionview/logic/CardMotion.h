// The arithmetic of the card view: the card's size in a view, and the slide and flip animations
// step by step, without any drawing. The card view widget keeps one CCardMotion and paints the
// positions it gives.
//
// Steps are computed as this view has always computed them: the step integer times the factor
// held in single precision, the product taken in double and truncated. A slide of an 8-pixel start
// thus moves 8, 14, 25, 44, 79, 142, 255, 458 pixels (a float product would give 45 after 25), and a
// flip of a 353-pixel card shows the widths 105, 31, 9, 2, 1, 3, 9, 29, 96, 353.
//
//     CCardMotion m;
//     m.layout(1060, 660);   // card 353 x 353, resting at (353, 153)
//     m.startslide();
//     while (m.running()) { m.slidestep(); paint(m.xpos, m.incomingx()); }
//     m.finish();
#pragma once

class CCardMotion
{
  public:
    enum { STATIC = 1, SLIDE = 2, FLIP = 3 };

    int state = STATIC;
    int xpos = 0, ypos = 0; // the card's offset from the view's top-left corner while animating
    int cardw = 100, cardh = 100;
    int step = 8;            // slide: the next step in pixels; flip: the card's current width
    float flipfactor = 0.3f; // 0.3 while narrowing, its inverse while widening
    float accel = 1.8f;
    int slidestart = 8;
    int vieww = 0, viewh = 0;

    // Card size for a view of w x h: a third of the width, at least 100, at most one pixel less
    // than the view (the upper bound wins); the height follows the width within the same bounds.
    static void cardsize(int w, int h, int &cw, int &ch);
    // Takes the view's size and sizes the card for it.
    void layout(int w, int h);

    // The resting offsets of the card in the view.
    int centerx() const { return (vieww - cardw) / 2; }
    int centery() const { return (viewh - cardh) / 2; }
    // Where the incoming card of a slide stands: right behind the outgoing one, never left of the
    // resting place.
    int incomingx() const;
    // The left edge of the card during a flip, centred by its current width.
    int flipx() const { return (vieww - step) / 2; }

    void startslide();
    void startflip();
    // One step of the running animation (the state decides which).
    void slidestep();
    void flipstep();
    // Slide: some of the outgoing card is still in the view. Flip: not yet back at full width.
    // Static: never.
    int running() const;
    // Puts the ended animation's positions back as at its start and makes the view static.
    void finish();

    // The next slide step and the next flip width, as pure functions of the one before.
    static int nextslide(int step, float accel);
    // Returns the new width; factor turns to its inverse when the card has narrowed to nothing.
    static int nextflip(int width, float &factor, int cardw);
};
