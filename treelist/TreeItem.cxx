/*
 * Builds and tears down a tree of named items. Each item owns the children in its list and points
 * back to its parent. Deleting an item deletes its whole subtree, while unlinking or erasing only
 * drops the pointer and leaves the item alive.
 */
#include "TreeItem.h"

#include <cstring>

Fl_Tree_Item::Fl_Tree_Item(const char *name, Fl_Tree_Item *parent, int kind, int icon, void *data,
                           Fl_Widget *widget)
    : parent_(parent), name_(name ? name : ""), data_(data), widget_(widget), kind_(kind), icon_(icon)
{
}

// The parent's list is not updated here, so unlink a child before deleting it directly.
Fl_Tree_Item::~Fl_Tree_Item()
{
    clear();
}

Fl_Tree_Item *Fl_Tree_Item::addchild(const char *name, int kind, int icon, void *data, Fl_Widget *widget)
{
    auto *item = new Fl_Tree_Item(name, this, kind, icon, data, widget);
    // Either value stores the same pair: icon 2 also gives icon_ 1 and icon2_ 2.
    if (icon == 1 || icon == 2) {
        item->icon_ = 1;
        item->icon2_ = 2;
    }
    children_.push_back(item);
    return item;
}

Fl_Tree_Item *Fl_Tree_Item::additem(const char *name, int icon, void *data, Fl_Widget *widget)
{
    return addchild(name, 3, icon, data, widget);
}

Fl_Tree_Item *Fl_Tree_Item::addfolder(const char *name, int icon, int kind, void *data, Fl_Widget *widget)
{
    return addchild(name, kind, icon, data, widget);
}

int Fl_Tree_Item::attach(Fl_Tree_Item *item)
{
    // The former parent's list keeps its entry, so unlink first or both parents would delete the
    // item.
    children_.push_back(item);
    item->parent_ = this;
    return 1;
}

void Fl_Tree_Item::unlink()
{
    // parent_ stays set afterwards; a repeated call gets index -1 and does nothing.
    if (!parent_ || parent_ == this) return;
    int index = parent_->indexof(this);
    if (index >= 0) parent_->erase(index);
}

void Fl_Tree_Item::erase(int index)
{
    if (index >= 0 && index < children()) children_.erase(children_.begin() + index);
}

void Fl_Tree_Item::clear()
{
    clear(nullptr);
}

void Fl_Tree_Item::clear(void (*fn)(Fl_Tree_Item *))
{
    for (Fl_Tree_Item *item : children_) {
        item->clear(fn);
        delete item;
    }
    // Emptied before the call, so the function never sees the deleted children.
    children_.clear();
    if (fn) fn(this);
}

int Fl_Tree_Item::indexof(const Fl_Tree_Item *item) const
{
    for (size_t i = 0; i < children_.size(); i++)
        if (children_[i] == item) return (int)i;
    return -1;
}

void Fl_Tree_Item::findall(const char *name, std::vector<Fl_Tree_Item *> &result)
{
    // Parents precede their descendants in the result; a null name matches nothing.
    if (name && name_ == name) result.push_back(this);
    for (Fl_Tree_Item *item : children_)
        item->findall(name, result);
}
