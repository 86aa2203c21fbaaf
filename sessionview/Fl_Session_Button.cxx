/*
 * Gives an image button the session panel's grey and fits it to its background picture before
 * passing the pictures on; a 45 by 45 picture makes it 46 by 46.
 */
#include "Fl_Session_Button.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>

Fl_Session_Button::Fl_Session_Button(int x, int y, int w, int h) : Fl_Img_Button(x, y, w, h, "")
{
    color(fl_rgb_color(243, 243, 243));
}

void Fl_Session_Button::images(Fl_RGB_Image *normal, Fl_RGB_Image *hover, Fl_RGB_Image *focus,
                               Fl_RGB_Image *icon)
{
    // Without a normal picture the size stays as it is.
    if (normal) size(normal->w() + 1, normal->h() + 1);
    Fl_Img_Button::images(normal, hover, focus, icon);
}
