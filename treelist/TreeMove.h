// Moving tree items by drag and drop, without any drawing: where a drop lands and the move itself.
//
// The zone under the pointer is decided in one place (treedropzone) for both the mark the tree draws
// while dragging and the move done on release, so what the user sees is what happens; only on the
// exact lines between a folder row's thirds is no mark drawn (treedropmarked). A move takes
// every item out of its old place before inserting it at the new one, and refuses a destination that
// lies inside the subtree of a moved item (which would cut that subtree out of the tree).
#pragma once

#include <vector>

namespace qz
{
class Fl_Tree_Item;
}
using qz::Fl_Tree_Item;

enum TreeDropZone {
    TREE_DROP_NONE = 0, // nothing moves, no mark
    TREE_DROP_INTO,     // last children of the target folder (into-box)
    TREE_DROP_FIRST,    // first children of the target, an open folder (line under its row)
    TREE_DROP_AFTER,    // right after the target, in its folder (line under its row)
    TREE_DROP_OUT,      // one level up, right after the target's folder (line reaching out)
};

// 1 when the item is the last child of its parent. The root is nobody's child and never last.
int treeislast(const Fl_Tree_Item *item);

// The zone of a drop on target, with t the pointer's offset from the row top and rh the row height.
// current is the tree's current item (the one the drag started from).
int treedropzone(const Fl_Tree_Item *target, const Fl_Tree_Item *current, int t, int rh);

// 0 where a drop on target moves the items without a mark to show where: on a folder row, exactly
// at 2*rh/3, and exactly at rh/3 when the folder is the last child; 1 everywhere else.
int treedropmarked(const Fl_Tree_Item *target, const Fl_Tree_Item *current, int t, int rh);

// The folder that receives the items for a zone, null for TREE_DROP_NONE.
Fl_Tree_Item *treedropparent(Fl_Tree_Item *target, int zone);

// 1 when the items may go into parent: parent is neither one of them nor below one of them.
int treecanmoveinto(const std::vector<Fl_Tree_Item *> &items, const Fl_Tree_Item *parent);

// Moves the items (pre-order, as the selection gives them) to the zone of target. 1 when they moved;
// 0 when the zone is none or the destination is refused, with the tree unchanged.
int treemoveitems(const std::vector<Fl_Tree_Item *> &items, Fl_Tree_Item *target, int zone);

// The single steps. Removing leaves parent fields as they are; the inserting steps set them.
void treeremoveitems(const std::vector<Fl_Tree_Item *> &items);
void treeappendinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &items);
void treeprependinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &items);
// Right after the child `after` of parent, or at the end when `after` is not among its children.
void treeinsertafter(Fl_Tree_Item *parent, const Fl_Tree_Item *after,
                     const std::vector<Fl_Tree_Item *> &items);
