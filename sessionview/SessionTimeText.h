// The session band's time text: pale yellow, (255, 255, 128), as the displays have always shown it,
// over a dark outline so that it reads on the band's light picture as well as on a dark one.
#pragma once

#include <FL/Enumerations.H>

// The colours of the time text.
Fl_Color sessiontimecolor();
Fl_Color sessiontimeoutline();

// Draws the text in the box with the current font, in the time colour over its outline.
void drawsessiontime(const char *text, int x, int y, int w, int h, Fl_Align align);
