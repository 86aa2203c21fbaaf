// Text that stays readable on any background: drawn in its colour over a one-pixel outline in a
// dark colour (the session band's time display, pale yellow on a light band picture).
#pragma once

#include <FL/Enumerations.H>

// fl_draw's text in a box, in `color` over an outline of `outline` one pixel around every glyph.
// Uses the current font.
void drawoutlinedtext(const char *text, int x, int y, int w, int h, Fl_Align align, Fl_Color color,
                      Fl_Color outline);
