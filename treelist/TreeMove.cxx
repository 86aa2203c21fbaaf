/*
 * Decides where dragged tree items land and relinks them there. treedropzone turns the pointer's
 * height within a row into a zone, treedropparent names the folder that receives the items,
 * treecanmoveinto vets it, and treemoveitems then unlinks all items before inserting them. Items
 * are neither created nor deleted here, so between removal and insertion the caller's list is what
 * keeps hold of them.
 */
#include "TreeMove.h"

#include "TreeItem.h"

#include <algorithm>

int treeislast(const Fl_Tree_Item *item)
{
    if (!item || item->isroot()) return 0;
    const Fl_Tree_Item *parent = item->parent();
    return parent->children() > 0 && parent->child(parent->children() - 1) == item;
}

int treedropzone(const Fl_Tree_Item *target, const Fl_Tree_Item *current, int t, int rh)
{
    if (!target || rh <= 0) return TREE_DROP_NONE;
    int last = treeislast(target);
    // The dragged row itself can only be moved out of its folder, from below the middle of the last row.
    if (target == current) return last && t > rh / 2 ? TREE_DROP_OUT : TREE_DROP_NONE;
    if (target->selected() && !last) return TREE_DROP_NONE;
    if (target->isitem()) {
        if (!last || t < rh / 2) return TREE_DROP_AFTER;
        return TREE_DROP_OUT;
    }
    // In an 18-pixel row the thirds end at 6 and 12. A folder that is not last takes t = 8 as
    // INTO, and t = 15 as FIRST when open or AFTER when closed. A last folder takes t = 4, 8 and
    // 15 as INTO, AFTER and OUT.
    if (!last) {
        if (t < 2 * rh / 3) return TREE_DROP_INTO;
        return target->isopen() ? TREE_DROP_FIRST : TREE_DROP_AFTER;
    }
    if (t < rh / 3) return TREE_DROP_INTO;
    // The line between the upper and the middle third belongs to the lower one.
    if (t > rh / 3 && t < 2 * rh / 3) return TREE_DROP_AFTER;
    return TREE_DROP_OUT;
}

int treedropmarked(const Fl_Tree_Item *target, const Fl_Tree_Item *current, int t, int rh)
{
    if (!target || target == current || target->isitem()) return 1;
    if (t == 2 * rh / 3) return 0;
    return !(treeislast(target) && t == rh / 3);
}

Fl_Tree_Item *treedropparent(Fl_Tree_Item *target, int zone)
{
    if (!target) return nullptr;
    switch (zone) {
    case TREE_DROP_INTO:
    case TREE_DROP_FIRST:
        return target;
    case TREE_DROP_AFTER:
        return target->parent();
    case TREE_DROP_OUT:
        // OUT is given only for a last child, so target is not the root. If its folder is the
        // root, the root's parent is the root again and the items stay at the top level.
        return target->parent()->parent();
    default:
        return nullptr;
    }
}

int treecanmoveinto(const std::vector<Fl_Tree_Item *> &items, const Fl_Tree_Item *parent)
{
    if (!parent) return 0;
    // Climbs from the destination upwards; the root is its own parent, so without the break the
    // loop would not end.
    for (const Fl_Tree_Item *p = parent; p; p = p->parent()) {
        if (std::find(items.begin(), items.end(), p) != items.end()) return 0;
        if (p->isroot()) break;
    }
    return 1;
}

int treemoveitems(const std::vector<Fl_Tree_Item *> &items, Fl_Tree_Item *target, int zone)
{
    Fl_Tree_Item *parent = treedropparent(target, zone);
    if (!parent || items.empty() || !treecanmoveinto(items, parent)) return 0;
    // Positions are looked up after the removal, so no index goes stale. A selected child of a
    // selected folder is unlinked too and ends up beside that folder.
    treeremoveitems(items);
    switch (zone) {
    case TREE_DROP_INTO:
        treeappendinto(target, items);
        break;
    case TREE_DROP_FIRST:
        treeprependinto(target, items);
        break;
    case TREE_DROP_AFTER:
        treeinsertafter(parent, target, items);
        break;
    case TREE_DROP_OUT:
        treeinsertafter(parent, target->parent(), items);
        break;
    }
    return 1;
}

void treeremoveitems(const std::vector<Fl_Tree_Item *> &items)
{
    for (Fl_Tree_Item *item : items)
        item->unlink();
}

void treeappendinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &items)
{
    for (Fl_Tree_Item *item : items)
        folder->attach(item);
}

static void insertat(Fl_Tree_Item *parent, size_t at, const std::vector<Fl_Tree_Item *> &items)
{
    std::vector<Fl_Tree_Item *> &list = parent->childlist();
    list.insert(list.begin() + at, items.begin(), items.end());
    for (Fl_Tree_Item *item : items)
        item->parent(parent);
}

void treeprependinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &items)
{
    insertat(folder, 0, items);
}

void treeinsertafter(Fl_Tree_Item *parent, const Fl_Tree_Item *after,
                     const std::vector<Fl_Tree_Item *> &items)
{
    int index = parent->indexof(after);
    insertat(parent, index < 0 ? parent->childlist().size() : (size_t)index + 1, items);
}
