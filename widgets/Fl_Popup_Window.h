// A borderless modal window that runs its own wait loop and closes itself when a drag leaves it or
// the program loses the focus while the pointer is outside.
#pragma once

#include <FL/Fl_Window.H>

class Fl_Popup_Window : public Fl_Window
{
  public:
    Fl_Popup_Window(int w, int h);

    // Shows the window with its corner at (x, y) in screen coordinates (a negative value: at the
    // pointer) and waits until it is hidden. Always 0.
    int popup(int x, int y);
    int handle(int event) override;

    // Whether a screen point lies in the window, both edges included.
    bool containsroot(int px, int py) const;

  private:
    // The child the pointer was last over. Under the window's grab FLTK keeps no track of it (the
    // widget below the mouse stands still), so the child it leaves is told here.
    Fl_Widget *hovered_ = nullptr;
    void trackhover(int event);
};
