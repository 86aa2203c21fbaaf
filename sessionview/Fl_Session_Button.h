// A button of the session panel: an image button that shares its backgrounds with the other
// session buttons and differs by its icon. Its size follows the normal background picture.
#pragma once

#include "widgets/Fl_Img_Button.h"

class Fl_RGB_Image;

class Fl_Session_Button : public Fl_Img_Button
{
  public:
    Fl_Session_Button(int x, int y, int w, int h);
    ~Fl_Session_Button() override = default;

    // Resizes the button (keeping x and y) to the normal picture's size plus one pixel each way,
    // then hands the four pictures on. The pictures stay the caller's.
    void images(Fl_RGB_Image *normal, Fl_RGB_Image *hover, Fl_RGB_Image *focus, Fl_RGB_Image *icon);
};
