// The switch between the card view (state 0) and the classic view (state 1): an image toggle whose
// icon shows the state. Each click toggles it and then calls its action; value() alone changes
// only the state and the icon.
//
//     Fl_View_Button *b = new Fl_View_Button(6, 743, 35, 35);
//     b->images(normal, hover, cardicon, classicicon);
//     b->action(cbView);   // called with the button after every toggle
#pragma once

#include "widgets/Fl_Img_Button.h"

class Fl_RGB_Image;

class Fl_View_Button : public Fl_Img_Button
{
  public:
    typedef void (*Action)(Fl_View_Button *button, void *data);

    Fl_View_Button(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_View_Button() override = default;

    // The button's FLTK callback: toggles the button held in the user data.
    static void cbToggle(Fl_Widget *w, void *data);
    // Flips the state, shows its icon, then calls the action (with a null data pointer).
    void toggle();
    void value(int state);
    int value() const { return state_; }
    void showstate();
    // Keeps the two icons; the current state's icon shows from the next value() or toggle() on.
    void images(Fl_RGB_Image *normal, Fl_RGB_Image *hover, Fl_RGB_Image *icon0, Fl_RGB_Image *icon1);
    void action(Action a) { action_ = a; }
    Action action() const { return action_; }

  private:
    int state_ = 0;
    Fl_RGB_Image *normal_ = nullptr;
    Fl_RGB_Image *hover_ = nullptr;
    Fl_RGB_Image *icon0_ = nullptr;
    Fl_RGB_Image *icon1_ = nullptr;
    Action action_ = nullptr;
};
