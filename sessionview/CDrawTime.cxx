/*
 * Paints an icon and a time onto a widget that is in the middle of being drawn. set() must supply
 * the target first, as draw() does nothing without one. The icon is composed off screen on a copy
 * of what lies beneath it, and the text follows to its right.
 */
#include "CDrawTime.h"
#include "SessionTimeText.h"

#include "common/FrameBuffer.h"
#include "common/TraceLog.h"
#include "library/SessionTimer.h"
#include "logic/SessionTexts.h"
#include "widgets/paint/PictureBlend.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

void CDrawTime::set(Fl_Widget *target, CSessionTimer *watch, Fl_RGB_Image *icon)
{
    target_ = target;
    watch_ = watch;
    icon_ = icon;
}

void CDrawTime::draw(time_t seconds)
{
    QZ_TRACE("");
    if (!target_) return;
    int X = target_->x(), Y = target_->y(), W = target_->w(), H = target_->h();
    if (icon_) {
        CFrameBuffer fb;
        // The pixels beneath must be in the buffer before blend(), because transparent parts of
        // the icon mix with them.
        fill(&fb, X, Y, icon_->w(), icon_->h());
        blend(&fb, icon_, 0, 0);
        paintframebuffer(&fb, X, Y);
        // With X at 100 and a 32 px icon the text starts at 142; without an icon it starts at 100.
        X += icon_->w() + 10;
        fb.release();
    }
    int t = watch_ ? watch_->total() : int(seconds);
    drawtime(timetext(t), X, Y, W, H, Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP));
}

void CDrawTime::fill(CFrameBuffer *buffer, int x, int y, int w, int h)
{
    QZ_TRACE("");
    grabbackground(buffer, x, y, w, h);
}

void CDrawTime::blend(CFrameBuffer *buffer, Fl_RGB_Image *image, int x, int y)
{
    QZ_TRACE("");
    blendpicture(buffer, image, x, y);
}

void CDrawTime::drawtime(const char *text, int x, int y, int w, int h, Fl_Align align)
{
    QZ_TRACE("");
    fl_font(FL_HELVETICA_BOLD, 20);
    drawsessiontime(text, x, y, w, h, align);
}
