// The 48 x 48 icons of the message and question boxes: a blue information disc and a yellow warning
// triangle (the defaults), and a red error disc. Built on first use and kept until the program ends.
#pragma once

class Fl_Pixmap;

Fl_Pixmap *infoicon();
Fl_Pixmap *warningicon();
Fl_Pixmap *erroricon();
