#ifndef TESSARIN_WIDGETS_FL_DRAG_BAR_H
#define TESSARIN_WIDGETS_FL_DRAG_BAR_H

#include <FL/Fl_Box.H>

class Fl_Rebar;
class Fl_Window;

// The grip of a tool band. Dragging a docked grip out of its box tears the band off into a small
// borderless floating window; releasing a floating grip over a docking rebar docks the band there.
class Fl_Drag_Bar : public Fl_Box
{
  public:
    Fl_Drag_Bar(int x, int y, int w, int h);

    bool floating() const { return floating_; }
    int pressed() const { return pressed_; }

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    void tearoff();
    void dock(Fl_Window *win, Fl_Rebar *target);

    bool floating_ = false;
    int pressed_ = 0;
    int grabx_ = 0;
    int graby_ = 0;
};

#endif
