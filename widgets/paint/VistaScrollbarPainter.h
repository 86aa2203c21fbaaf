// The "Vista" scrollbar: track, thumb and arrows that follow the mouse, painted for a scrollbar 16
// pixels thick. Scrolling itself stays FLTK's.
#pragma once

class Fl_Widget;
class Fl_Scrollbar;

void vistascrollbardraw(int w, int h, Fl_Widget *widget);
int vistascrollbarhandle(int event, Fl_Widget *widget);

// The thumb rectangle inside the track (x, y, w, h), FLTK's slider geometry.
void vistascrollbarpart(Fl_Scrollbar *sb, int x, int y, int w, int h, int &xs, int &ys, int &ws, int &hs);

// The same from plain numbers, for the layout code and its tests.
struct sRect {
    int x, y, w, h;
};
sRect scrollthumbrect(bool horizontal, double value, double minimum, double maximum, float slidersize,
                      sRect track);

// Where the parts of a scrollbar lie: the track, whether there are arrow boxes, and the drawn thumb
// (left, top, right and bottom pixel columns and rows).
struct sScrollLayout {
    bool arrows;
    sRect track;
    int tx, ty, rx, by; // drawn thumb, both ends included
    int tw, th;         // drawn thumb's length along the bar (the other side is 15)
};
sScrollLayout scrolllayout(bool horizontal, sRect bar, double value, double minimum, double maximum,
                           float slidersize);

enum { THUMB_NORMAL = 0, THUMB_HOVER = 1, THUMB_PRESSED = 2 };
// The thumb's look for a pointer at (ex, ey) with the left button held or not.
int scrollthumbstate(const sScrollLayout &l, sRect bar, int ex, int ey, bool button1);

enum { ARROW_NORMAL = 0, ARROW_HIGH = 1, ARROW_HOVER = 2, ARROW_PRESSED = 3 };
// The look of the first (0) or second (1) arrow for a pointer at (ex, ey).
int scrollarrowstate(bool horizontal, sRect bar, int which, int ex, int ey, int thumbstate);
