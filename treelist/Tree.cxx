#include "Tree.h"

Fl_Tree::Fl_Tree(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Single_Scroll(x, y, w, h, label), tree(x, y, w - 20, h)
{
    setwidget(&tree);
    end();
}

// The member tree goes first (taking its rename editor with it), then the group and its scrollbars.
Fl_Tree::~Fl_Tree() = default;
