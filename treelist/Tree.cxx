#include "Tree.h"

#include <FL/Fl.H>

Fl_Tree::Fl_Tree(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Single_Scroll(x, y, w, h, label), tree(x, y, w - 20, h)
{
    setwidget(&tree);
    end();
}

// The member tree goes first (taking its rename editor with it), then the group and its scrollbars.
Fl_Tree::~Fl_Tree() = default;

// The wheel over the tree is the tree's, also when it has nothing to scroll: passed on, it would
// scroll whatever other view takes it (the card editors).
int Fl_Tree::handle(int event)
{
    const int used = Fl_Vista_Single_Scroll::handle(event);
    return event == FL_MOUSEWHEEL && Fl::event_inside(this) ? 1 : used;
}
