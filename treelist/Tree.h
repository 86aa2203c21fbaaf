// Fl_Tree: the container the application places for a tree: a scroll group holding one
// Fl_Tree_Single, which callers reach as the member `tree`.
#pragma once

#include "TreeSingle.h"

#include "widgets/Fl_Vista_Single_Scroll.h"

// The toolkit's shared library has internal classes of this name; ours live in namespace qz so
// that neither program nor library ever calls the other's members by mistake.
namespace qz
{
class Fl_Tree : public Fl_Vista_Single_Scroll
{
  public:
    Fl_Tree(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Tree() override;
    Fl_Tree(const Fl_Tree &) = delete;
    Fl_Tree &operator=(const Fl_Tree &) = delete;
    int handle(int event) override;

    Fl_Tree_Single tree;
};
} // namespace qz
using qz::Fl_Tree;
