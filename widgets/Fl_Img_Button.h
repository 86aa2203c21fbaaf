#ifndef TESSARIN_WIDGETS_FL_IMG_BUTTON_H
#define TESSARIN_WIDGETS_FL_IMG_BUTTON_H

#include <FL/Fl_Button.H>

class CFrameBuffer;
class Fl_Image;

// A button whose face is composed from pictures over whatever is painted behind it: a background
// picture chosen by state (resting, pointer over it, keyboard focus), an optional icon on top, both
// moved by one pixel while held down, the whole faded toward the background colour while inactive.
// The pictures stay the caller's. Without all three background pictures it draws as an Fl_Button.
class Fl_Img_Button : public Fl_Button
{
  public:
    Fl_Img_Button(int x, int y, int w, int h, const char *label = nullptr);

    void images(Fl_Image *normal, Fl_Image *hover, Fl_Image *focus, Fl_Image *overlay);
    void hover(int h) { hover_ = h; }
    int hover() const { return hover_; }
    void pushshift(int s) { pushshift_ = s; }
    int pushshift() const { return pushshift_; }
    Fl_Image *normalimage() const { return normal_; }
    Fl_Image *overlayimage() const { return overlay_; }

    void grabbg(CFrameBuffer *fb);
    static void blend(CFrameBuffer *fb, Fl_Image *picture, int dx, int dy);
    void fade(CFrameBuffer *fb);

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    int hover_ = 0;
    int left_ = 0;
    int pushshift_ = 1;
    Fl_Image *normal_ = nullptr;
    Fl_Image *hoverpic_ = nullptr;
    Fl_Image *focus_ = nullptr;
    Fl_Image *overlay_ = nullptr;
};

#endif
