// Label drawing for painters, which work on a widget from outside its class.
#pragma once

#include <FL/Enumerations.H>

class Fl_Widget;

// Draws the widget's label (text, label type, image) in the rectangle with the given alignment,
// dimmed when the widget is inactive, as FLTK's own label drawing does.
void drawwidgetlabel(const Fl_Widget *w, int x, int y, int wd, int ht, Fl_Align align);

// A label type that draws its text exactly as it stands: no '@' symbols and no '&' shortcuts.
// Used for texts that come from outside the program (file names in messages).
Fl_Labeltype rawlabeltype();
