// The "Vista" theme: registers its painters in the theme registry so that applytheme("Vista")
// gives every themed widget its look.
#pragma once

// Registers the "Vista" painters (a second call changes nothing: the first registration wins) and
// the input box type with FLTK.
void setupvistatheme();

// The Vista default background colour, rgb(242, 249, 252), as an FLTK colour.
unsigned int vistabgcolor();
