// The "Vista" painters of push, default, check and round buttons and the handle hooks that track
// the mouse for them. Hook signatures as in ThemeRecord.h.
#pragma once

class Fl_Widget;

void vistabuttondraw(int w, int h, Fl_Widget *widget);
void vistareturndraw(int w, int h, Fl_Widget *widget);
void vistacheckdraw(int w, int h, Fl_Widget *widget);
void vistarounddraw(int w, int h, Fl_Widget *widget);
// The 13 x 13 box of a check button at (x, y); state 0 normal, 1 hover, 2 pressed.
void vistaboxdraw(int x, int y, int state, int checked, Fl_Widget *widget);

int vistabuttonhandle(int event, Fl_Widget *widget);
int vistareturnhandle(int event, Fl_Widget *widget);

// The face a push or default button paints and the look it keeps, worked out from the look kept
// at the last draw and the last event the widget saw. hoverok says whether an enter may turn the
// button hover (its own active flag, or active_r() for the default button).
enum { FACE_NORMAL = 0, FACE_HOVER = 1, FACE_PRESSED = 2 };
struct sButtonLook {
    int face;      // what the face shows
    int drawstate; // the look the frame is drawn with and that is stored back
};
sButtonLook buttonlook(int lastevent, int lookstate, bool hoverok);

// The look of a check box: enter (when hoverok) gives 1, leave 0, move 1, anything else keeps it.
int checklook(int lastevent, int lookstate, bool hoverok);

// The check mark: (dx, dy) pairs ended by a negative coordinate, and a colour index (0..2) each.
extern const signed char g_checkmarkpoints[];
extern const unsigned char g_checkmarkcolors[];
