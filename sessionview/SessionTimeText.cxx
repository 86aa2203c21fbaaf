/*
 * Fixes the fill and outline colours of the time text in two functions, which the drawing call
 * passes to drawoutlinedtext.
 */
#include "SessionTimeText.h"

#include "widgets/paint/OutlinedText.h"

#include <FL/fl_draw.H>

Fl_Color sessiontimecolor()
{
    return fl_rgb_color(255, 255, 128);
}

Fl_Color sessiontimeoutline()
{
    return fl_rgb_color(40, 36, 0);
}

void drawsessiontime(const char *text, int x, int y, int w, int h, Fl_Align align)
{
    drawoutlinedtext(text, x, y, w, h, align, sessiontimecolor(), sessiontimeoutline());
}
