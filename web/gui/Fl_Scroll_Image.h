// The full-size view of a downloaded picture, inside a scrolling group. Without a usable picture
// it shows a crossed white box and "Download failed".
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Image;

class Fl_Scroll_Image : public Fl_Widget
{
  public:
    Fl_Scroll_Image(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Scroll_Image();

    // Takes the picture (owned; the previous one is deleted). A picture of at most 4 x 4 pixels
    // is deleted too and none kept. The widget takes the picture's size, 150 x 150 without one.
    void setimage(Fl_Image *picture);
    Fl_Image *image() const { return picture_; }

    void draw() override;

  private:
    Fl_Image *picture_ = nullptr;
};
