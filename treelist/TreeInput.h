// Fl_Tree_Input: the tree's in-place rename editor, a themed one-line input in a small borderless
// window laid over the item's label.
//
// Enter or Tab commits: the item gets exactly the typed text. Escape, a click elsewhere (losing the
// focus), leaving it with a button held, or a move of the main window cancels and keeps the name.
#pragma once

#include "widgets/Fl_Input_Theme.h"

namespace qz
{
class Fl_Tree_Item;
}
using qz::Fl_Tree_Item;
class Fl_Tree_Single;
class Fl_Window;

class Fl_Tree_Input : public Fl_Input_Theme
{
  public:
    Fl_Tree_Input(int x, int y, int w, int h, const char *label = nullptr);

    // Remembers the item being renamed, and the main window with its present position.
    void edit(Fl_Tree_Item *item, Fl_Window *window);
    Fl_Tree_Item *item() const { return item_; }
    // The tree the item belongs to; a commit renames the item only while it is still in that tree.
    void tree(Fl_Tree_Single *tree) { tree_ = tree; }
    static void commit_cb(Fl_Widget *w, void *data);
    void cancel();

    int handle(int event) override;

  private:
    Fl_Tree_Item *item_ = nullptr;
    Fl_Window *window_ = nullptr;
    int windowx_ = 0, windowy_ = 0;
    Fl_Tree_Single *tree_ = nullptr;
};
