// Fl_Tree_Item: one folder or leaf of the tree widget.
//
// Items form an ordinary owning tree: every item owns its children, and deleting an item deletes its
// whole subtree. The item never looks at its data pointer or its attached widget; their owners free
// them (Fl_Tree_Item::clear with a function is the hook for that). The root item is the one whose
// parent field points at itself.
//
// Kinds: 1 open folder, 2 closed folder, 3 leaf. Only an open folder shows its children; a leaf may
// hold children in memory but they are neither drawn nor saved.
#pragma once

#include <string>
#include <vector>

class Fl_Widget;

// The toolkit's shared library has internal classes of this name; ours live in namespace qz so
// that neither program nor library ever calls the other's members by mistake.
namespace qz
{
class Fl_Tree_Item
{
  public:
    Fl_Tree_Item(const char *name, Fl_Tree_Item *parent, int kind, int icon, void *data, Fl_Widget *widget);
    ~Fl_Tree_Item();
    Fl_Tree_Item(const Fl_Tree_Item &) = delete;
    Fl_Tree_Item &operator=(const Fl_Tree_Item &) = delete;

    // New child appended last. Icons 1 and 2 (the folder pictures) give icon 1 and closed icon 2
    // whatever the kind; any other icon is kept as it is.
    Fl_Tree_Item *addchild(const char *name, int kind, int icon, void *data, Fl_Widget *widget);
    Fl_Tree_Item *additem(const char *name, int icon, void *data, Fl_Widget *widget);
    // Note the order: icon before kind here, after it in addchild.
    Fl_Tree_Item *addfolder(const char *name, int icon, int kind, void *data, Fl_Widget *widget);
    // Appends an existing item and makes this its parent. It is not taken out of a former parent:
    // callers unlink it first.
    int attach(Fl_Tree_Item *item);

    // Takes this item out of its parent's children (first occurrence); the parent field stays.
    void unlink();
    // Takes the child at index out of the children without deleting it.
    void erase(int index);
    // Deletes every descendant. With a function, it is called once for every node of the subtree in
    // post-order, this item last (after its children are gone, while it still exists).
    void clear();
    void clear(void (*fn)(Fl_Tree_Item *));

    int children() const { return (int)children_.size(); }
    Fl_Tree_Item *child(int index) const { return children_[index]; }
    int indexof(const Fl_Tree_Item *item) const;
    // Pre-order walk of the subtree, this item included; appends every exact (bytewise) name match.
    void findall(const char *name, std::vector<Fl_Tree_Item *> &result);

    // Children in display order, for code that inserts at a position (moves).
    std::vector<Fl_Tree_Item *> &childlist() { return children_; }

    void name(const char *value) { name_ = value ? value : ""; }
    const char *name() const { return name_.c_str(); }
    void data(void *value) { data_ = value; }
    void *data() const { return data_; }
    void data2(Fl_Widget *value) { widget_ = value; }
    Fl_Widget *data2() const { return widget_; }
    void kind(int value) { kind_ = value; }
    int kind() const { return kind_; }
    void icon(int value) { icon_ = value; }
    int icon() const { return icon_; }
    void icon2(int value) { icon2_ = value; }
    // The picture of the closed folder; an item that never got one shows its ordinary icon.
    int icon2() const { return icon2_ >= 0 ? icon2_ : icon_; }
    void parent(Fl_Tree_Item *value) { parent_ = value; }
    Fl_Tree_Item *parent() const { return parent_; }
    void selected(int flag) { selected_ = (unsigned char)(flag & 0xff); }
    int selected() const { return selected_; }
    void deselect() { selected_ = 0; }

    int isopen() const { return kind_ == 1; }
    int isitem() const { return kind_ == 3; }
    int isfolder() const { return kind_ != 3; }
    int isroot() const { return parent_ == this; }

  private:
    std::vector<Fl_Tree_Item *> children_;
    Fl_Tree_Item *parent_;
    std::string name_;
    void *data_;
    Fl_Widget *widget_;
    unsigned char selected_ = 0;
    int kind_;
    int icon_;
    int icon2_ = -1;
};
} // namespace qz
using qz::Fl_Tree_Item;
