// Shows one picture centred in its rectangle (cropped when larger); nothing without a picture.
// The picture belongs to the caller.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Image;

class Fl_Simple_Image : public Fl_Widget
{
  public:
    Fl_Simple_Image(int x, int y, int w, int h, const char *label = nullptr);

    void image(Fl_Image *img) { picture_ = img; }
    Fl_Image *image() const { return picture_; }

  protected:
    void draw() override;

  private:
    Fl_Image *picture_ = nullptr;
};
