// The two 48 x 48 default icons of the message and question boxes: a blue information disc and a
// yellow warning triangle. Built on first use and kept until the program ends.
#pragma once

class Fl_Pixmap;

Fl_Pixmap *infoicon();
Fl_Pixmap *warningicon();
