/*
 * Computes card geometry and advances the animations, one step per call. Call layout first, since
 * the start functions take the resting place and card width from it. State selects what running
 * tests and finish resets, while step means pixels in a slide and width in a flip.
 */
#include "CardMotion.h"

void CCardMotion::cardsize(int w, int h, int &cw, int &ch)
{
    cw = w / 3;
    if (cw < 100) cw = 100;
    if (cw > w - 1) cw = w - 1;
    ch = cw;
    if (ch < 100) ch = 100;
    if (ch > h - 1) ch = h - 1;
}

void CCardMotion::layout(int w, int h)
{
    vieww = w;
    viewh = h;
    cardsize(w, h, cardw, cardh);
}

int CCardMotion::incomingx() const
{
    // In a 1060-pixel view this runs from 1059 at the start down to 353, reached when xpos is
    // -353.
    int x = centerx() + xpos + cardw;
    return x > centerx() ? x : centerx();
}

void CCardMotion::startslide()
{
    state = SLIDE;
    xpos = centerx();
    ypos = centery();
    step = slidestart;
}

void CCardMotion::startflip()
{
    state = FLIP;
    xpos = centerx();
    ypos = centery();
    step = cardw;
    if (flipfactor > 1.0f) flipfactor = 1.0f / flipfactor;
}

int CCardMotion::nextslide(int step, float accel)
{
    return int(double(step) * double(accel));
}

int CCardMotion::nextflip(int width, float &factor, int cardw)
{
    width = int(double(width) * double(factor));
    if (width == 0) {
        width = 1;
        factor = 1.0f / factor;
    }
    // Snaps to full width when one more step would overshoot: 96 grows to 320, which becomes 353.
    if (float(double(width) * double(factor)) > float(cardw)) width = cardw;
    return width;
}

void CCardMotion::slidestep()
{
    xpos -= step;
    step = nextslide(step, accel);
}

void CCardMotion::flipstep()
{
    step = nextflip(step, flipfactor, cardw);
}

int CCardMotion::running() const
{
    switch (state) {
    case SLIDE:
        return xpos + cardw > 0;
    case FLIP:
        // The width is also full at the start, so the factor must have turned as well.
        return !(flipfactor > 1.0f && step == cardw);
    default:
        return 0;
    }
}

void CCardMotion::finish()
{
    if (state == SLIDE) {
        xpos = centerx();
        ypos = centery();
        step = slidestart;
    } else if (state == FLIP) {
        xpos = centerx();
        ypos = centery();
        step = cardw;
        if (flipfactor > 1.0f) flipfactor = 1.0f / flipfactor;
    }
    state = STATIC;
}
