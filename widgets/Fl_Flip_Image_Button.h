#ifndef TESSARIN_WIDGETS_FL_FLIP_IMAGE_BUTTON_H
#define TESSARIN_WIDGETS_FL_FLIP_IMAGE_BUTTON_H

#include "Fl_Button_Theme.h"

class Fl_Image;

// A themed push button showing one of two pictures centred on its face, chosen by a two-valued
// state its owner flips (record/stop, play/stop). The pictures stay the caller's.
class Fl_Flip_Image_Button : public Fl_Button_Theme
{
  public:
    Fl_Flip_Image_Button(int x, int y, int w, int h, const char *label = nullptr);

    void images(Fl_Image *state0, Fl_Image *state1);
    void state(int s);
    int state() const { return state_; }
    void flip();
    // The picture the face shows now, or null while either picture is missing.
    Fl_Image *shownimage() const;

  protected:
    void draw() override;

  private:
    Fl_Image *pic0_ = nullptr;
    Fl_Image *pic1_ = nullptr;
    int state_ = 0;
};

#endif
