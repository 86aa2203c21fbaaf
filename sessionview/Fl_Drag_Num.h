// A number changed by dragging sideways (two pixels per unit), drawn as "%ds" in its label font
// without any background. Its callback fires when the button goes down and again when it goes up.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Drag_Num : public Fl_Widget
{
  public:
    Fl_Drag_Num(int x, int y, int w, int h, const char *label = nullptr);
    // Drops a pending redraw request of the band behind it.
    ~Fl_Drag_Num() override;

    // Clamps v to the range, stores it and redraws, and on the next pass of the event loop the
    // grandparent too (the number draws no background).
    void value(int v);
    int value() const { return value_; }
    void range(int lo, int hi)
    {
        minimum_ = lo;
        maximum_ = hi;
    }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // 1 between the press and the release of the mouse button on the number.
    int held() const { return held_; }

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    static void redrawgrandparent(void *self);

    int value_ = 0;
    int minimum_ = -32767;
    int maximum_ = 32767;
    int held_ = 0;
    static int startvalue_; // value and pointer position at the last press
    static int startx_;
};
