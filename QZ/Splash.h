// The splash window: a frameless window the size of the splash picture in the middle of the work
// area. It first shows the desktop that lay under it, fades the picture in over the first half of
// its time while a bar along the bottom fills, then hides itself and runs the completion.
//
// The completion runs from a timeout of its own after the last tick, never inside the splash's
// tick, so the start-up chain may delete the splash; deleting it removes its timer.
#pragma once

class Fl_Blend_Box;
class Fl_Double_Window;
class Fl_Image;
class Fl_Progress_Theme;
class Fl_RGB_Image;

class CSplash
{
  public:
    using Done = int (*)();

    CSplash() = default;
    ~CSplash();
    CSplash(const CSplash &) = delete;
    CSplash &operator=(const CSplash &) = delete;

    // Builds and shows the window for the picture and runs it for the given time; done runs when
    // it is over. The bar lies at (bx, by, bw, bh) in the window.
    void start(Fl_Image *picture, float seconds, int bx, int by, int bw, int bh, Done done);
    void tick();
    // Deletes the window with its children and the desktop copy.
    void clear();

    Fl_Double_Window *window = nullptr;
    Fl_Progress_Theme *bar = nullptr;
    Fl_Blend_Box *blendbox = nullptr;
    Fl_Image *picture = nullptr;
    Fl_RGB_Image *desktop = nullptr;
    int remaining = 0;
    int total = 0;
    Done done = nullptr;

  private:
    unsigned char *desktoppixels_ = nullptr;
};

void splashtimer(void *splash);
// Makes and starts the splash (splashwindow, splashimage); returns at once.
void dosplash();

extern CSplash *splashwindow;
extern Fl_Image *splashimage;
