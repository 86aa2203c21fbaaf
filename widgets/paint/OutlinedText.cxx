/*
 * Draws the text eight times in the outline colour, shifted one pixel each way, then once on top
 * in its own colour.
 */
#include "OutlinedText.h"

#include <FL/fl_draw.H>

void drawoutlinedtext(const char *text, int x, int y, int w, int h, Fl_Align align, Fl_Color color,
                      Fl_Color outline)
{
    fl_color(outline);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) fl_draw(text, x + dx, y + dy, w, h, align, nullptr, 1);
    fl_color(color);
    fl_draw(text, x, y, w, h, align, nullptr, 1);
}
