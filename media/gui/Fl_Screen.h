// The full-screen selection widget of a screenshot: it shows a captured screen dimmed, lets the
// user drag out a rectangle that shows undimmed in a red frame, draws a yellow cross-hair in place
// of the pointer, a magnifier (m key) and a help box (F1). A release over a rectangle of at least
// 1 x 1 copies it into the selection image and runs the callback; the right button or Escape hide
// the window, set the cancelled flag and run the callback. The widget owns its three images.
#pragma once

#include "media/CaptureLogic.h"

#include <FL/Fl_Widget.H>

class Fl_RGB_Image;

class Fl_Screen : public Fl_Widget
{
  public:
    Fl_Screen(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Screen() override;

    // w() x h() pixels of 4 bytes (blue, green, red, ignored), top row first.
    void setpixels(const unsigned char *rows);
    Fl_RGB_Image *image() const { return screen_; }
    Fl_RGB_Image *dimmed() const { return dimmed_; }
    Fl_RGB_Image *selection() const { return selection_; }
    int cancelled() const { return cancelled_; }
    int magnifiershown() const { return magnifier_; }
    int helpshown() const { return help_; }
    // The rectangle of the press and the last drag point, in window coordinates.
    sCapRect selected() const { return sel_; }

    void draw() override;
    int handle(int event) override;
    // What the right button and Escape do: hides the window, sets the cancelled flag and runs the
    // callback.
    void cancel();

  private:
    int pressx_ = -1, pressy_ = -1, dragx_ = -1, dragy_ = -1;
    int magnifier_ = 0, help_ = 0, cancelled_ = 0;
    sCapRect sel_;
    Fl_RGB_Image *screen_ = nullptr, *dimmed_ = nullptr, *selection_ = nullptr;

    void crop();
    void drawmagnifier(int bx, int by, int cx, int cy);
    void setcursor(Fl_Cursor c);
    static Fl_RGB_Image *newimage(int w, int h, int depth);
};
