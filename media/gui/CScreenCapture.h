// Copies what the screen shows into an Fl_Screen selection widget and, for a screenshot, shows
// that widget in a borderless window over the whole primary screen, kept above other windows, so
// that the user can select a part of it. The object owns the capture window, its scroll group and
// the current selection widget; each capture or grab replaces the previous widget.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Double_Window;
class Fl_Scroll;
class Fl_Screen;
class Fl_Window;

class CScreenCapture
{
  public:
    CScreenCapture() = default;
    ~CScreenCapture();
    CScreenCapture(const CScreenCapture &) = delete;
    CScreenCapture &operator=(const CScreenCapture &) = delete;

    // Hides hide (when given) while the whole primary screen is grabbed after delayms, then shows
    // the capture window full screen; done becomes the selection widget's callback.
    void capture(int delayms, Fl_Window *hide, Fl_Callback *done, void *data = nullptr);
    // Grabs a rectangle of the screen into a new selection widget without showing anything.
    void grabrect(int x, int y, int w, int h, int delayms, Fl_Window *hide);
    Fl_Screen *screen() const { return screen_; }
    void fullscreen();
    void hidewindow();
    void clear();
    Fl_Double_Window *window() const { return window_; }

  private:
    Fl_Double_Window *window_ = nullptr;
    Fl_Scroll *scroll_ = nullptr;
    Fl_Screen *screen_ = nullptr;

    void createwindow();
    static void grabdesktop(Fl_Screen *s, int x, int y, int w, int h);
};

// Runs the event loop for ms milliseconds, so that windows uncovered by a hidden one repaint
// before the screen is read.
void capturewait(int ms);
