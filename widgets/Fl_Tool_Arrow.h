#ifndef TESSARIN_WIDGETS_FL_TOOL_ARROW_H
#define TESSARIN_WIDGETS_FL_TOOL_ARROW_H

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

struct Fl_Menu_Item;
class Fl_Tool_Button;

// The overflow arrow at a tool band's right end. A push opens a menu of the band's tool buttons that
// are hidden for lack of room; choosing one acts as a click on that button.
class Fl_Tool_Arrow : public Fl_Widget
{
  public:
    Fl_Tool_Arrow(int x, int y, int w, int h, const char *label = nullptr);

    // The overflow menu's entries, built from the parent band's hidden tool buttons: texts holds
    // the entry texts (escaped so that they show as given), items the zero-terminated menu.
    void overflowmenu(std::vector<std::string> &texts, std::vector<Fl_Menu_Item> &items) const;
    // What choosing an entry does: a toggle button takes the entry's check mark, then the button's
    // callback runs as for a click.
    static void choose(const Fl_Menu_Item *item);

    int look() const { return look_; }
    int handle(int event) override;

  protected:
    void draw() override;

  private:
    void popupmenu();
    int look_ = 0;
};

#endif
