// The small window that shows the label of an open menu: laid over a menu bar's title while that
// title's menu is open, or above a popup that has a title.
#pragma once

#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Menu_Window.H>

class Fl_Menu_;

// The toolkit's shared library has internal classes of this name; ours live in namespace qz so
// that neither program nor library ever calls the other's members by mistake.
namespace qz
{
class menutitle : public Fl_Menu_Window
{
  public:
    menutitle(int X, int Y, int W, int H, const Fl_Menu_Item *item);
    ~menutitle() override;
    menutitle(const menutitle &) = delete;
    menutitle &operator=(const menutitle &) = delete;

    const Fl_Menu_Item *menu;

  protected:
    // Paints the label as an open title (selected 2) for the pulldown's menu widget.
    void draw() override;

  private:
    const Fl_Menu_ *button;
    Fl_Widget *buttonwatch; // cleared by FLTK when the menu widget is deleted
};
} // namespace qz
using qz::menutitle;
