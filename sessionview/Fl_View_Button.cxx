/*
 * Keeps a two-state switch and shows the icon of its state. A click reaches cbToggle(), which
 * finds the button in the user data; toggle() then changes the state, showstate() swaps the icon
 * and the action runs last, so it reads the new value().
 */
#include "Fl_View_Button.h"

#include <FL/Fl_Image.H>

Fl_View_Button::Fl_View_Button(int x, int y, int w, int h, const char *) : Fl_Img_Button(x, y, w, h, "")
{
    clear_visible_focus();
    user_data(this);
    callback(cbToggle);
    value(0);
}

void Fl_View_Button::cbToggle(Fl_Widget *w, void *data)
{
    if (w && data) static_cast<Fl_View_Button *>(data)->toggle();
}

void Fl_View_Button::toggle()
{
    state_ = state_ == 0 ? 1 : 0;
    showstate();
    if (action_) action_(this, nullptr);
}

void Fl_View_Button::value(int state)
{
    state_ = state;
    showstate();
}

void Fl_View_Button::showstate()
{
    // The normal picture doubles as the focus background; any non-zero state shows icon1_.
    Fl_Img_Button::images(normal_, hover_, normal_, state_ ? icon1_ : icon0_);
    redraw();
}

void Fl_View_Button::images(Fl_RGB_Image *normal, Fl_RGB_Image *hover, Fl_RGB_Image *icon0,
                            Fl_RGB_Image *icon1)
{
    normal_ = normal;
    hover_ = hover;
    icon0_ = icon0;
    icon1_ = icon1;
    Fl_Img_Button::images(normal, hover, normal, icon0);
}
