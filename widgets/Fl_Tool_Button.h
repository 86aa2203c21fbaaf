#ifndef TESSARIN_WIDGETS_FL_TOOL_BUTTON_H
#define TESSARIN_WIDGETS_FL_TOOL_BUTTON_H

#include <FL/Fl_Widget.H>

class CFrameBuffer;
class Fl_Image;
class Fl_RGB_Image;

// A tool-bar picture button: its picture is blended into whatever is painted behind it; a raised
// frame shows under the pointer and a sunken one while it is pressed or switched on. Its label is
// not drawn; the band's overflow menu shows it. Widget type 200.
class Fl_Tool_Button : public Fl_Widget
{
  public:
    enum { TYPE = 200 };

    Fl_Tool_Button(int x, int y, int w, int h, const char *label = nullptr, Fl_Image *image = nullptr);
    ~Fl_Tool_Button() override;

    // The picture stays the caller's; the greyed copy shown while disabled is the button's own.
    void image(Fl_Image *img);
    Fl_Image *image() const { return normal_; }
    Fl_Image *currentimage() const { return current_; }
    Fl_RGB_Image *inactiveimage() const { return inactive_; }
    void freeimages();

    // 0 push button, 1 toggle button that starts off.
    void toggle(int t) { togglestate_ = t; }
    int togglestate() const { return togglestate_; }
    void value(int v);
    int value() const { return togglestate_ == 2 ? 1 : 0; }

    // These swap the picture as well as FLTK's active state.
    void activate();
    void deactivate();
    int enabled() const { return enabled_; }

    int look() const { return look_; }

    void grabbg(CFrameBuffer *fb);
    static void blend(CFrameBuffer *fb, Fl_Image *img, int dx, int dy);

    int handle(int event) override;

  protected:
    void draw() override;
    int look_ = 0;

  private:
    Fl_Image *current_ = nullptr;
    Fl_Image *normal_ = nullptr;
    Fl_RGB_Image *inactive_ = nullptr;
    int togglestate_ = 0;
    int enabled_ = 1;
};

#endif
