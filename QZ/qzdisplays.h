// The session band's time and progress displays: their painters, their tooltips and the progress
// that the session window sets.
#pragma once

class Fl_Widget;
class Fl_Widget_Theme;

// Draws a time text in the session band's font and colour.
void drawtime(const char *text, int x, int y, int w, int h, int align);
// Painters of the time display (rdTime) and the progress display (rdProgress).
void timerep(int w, int h, Fl_Widget_Theme *display);
void timedrill(int w, int h, Fl_Widget_Theme *display);
void timelearn(int w, int h, Fl_Widget_Theme *display);
void timetotal(int w, int h, Fl_Widget_Theme *display);
void timenothing(int w, int h, Fl_Widget_Theme *display);
void drawprogress(int w, int h, Fl_Widget_Theme *display);
// A session phase of count cards begins; remaining cards are still to do.
void progressrange(int count);
void progressvalue(int remaining);
// Tooltip builders, run when the pointer enters a display.
void timetooltip(Fl_Widget *display);
void progresstooltip(Fl_Widget *display);
