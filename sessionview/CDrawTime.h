// Draws a time page of the session band: an icon at the target's top-left corner, laid over what
// the band has already painted there, and the time as "HH:MM:SS" in large bold light-yellow text
// 10 px right of it. The time is the stop watch's total when one is set, else the value passed to
// draw(). Nothing it points to is owned.
//
//     static CDrawTime drawrep;
//     void timerep(int, int, Fl_Widget_Theme *display)
//     {
//         drawrep.set(display, &curdb()->stats.reptimer, qz_img(21));
//         drawrep.draw(-1);
//     }
#pragma once

#include <FL/Enumerations.H>

#include <ctime>

class CFrameBuffer;
class CSessionTimer;
class Fl_RGB_Image;
class Fl_Widget;

class CDrawTime
{
  public:
    CDrawTime() = default;

    void set(Fl_Widget *target, CSessionTimer *watch, Fl_RGB_Image *icon);
    void draw(time_t seconds);
    // Reads what is painted now at (x, y, w, h) of the window being drawn into the buffer (RGB).
    void fill(CFrameBuffer *buffer, int x, int y, int w, int h);
    // Mixes the image into the buffer at (x, y): RGB copied, RGBA blended by alpha.
    void blend(CFrameBuffer *buffer, Fl_RGB_Image *image, int x, int y);
    void drawtime(const char *text, int x, int y, int w, int h, Fl_Align align);

    Fl_Widget *target() const { return target_; }
    CSessionTimer *watch() const { return watch_; }
    Fl_RGB_Image *icon() const { return icon_; }

  private:
    Fl_RGB_Image *icon_ = nullptr;
    CSessionTimer *watch_ = nullptr;
    Fl_Widget *target_ = nullptr;
};
