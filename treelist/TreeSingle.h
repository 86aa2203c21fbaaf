// Fl_Tree_Single: the tree widget. Shows a tree of Fl_Tree_Item folders and leaves as indented rows
// with connector lines, plus and minus boxes, icons and labels, inside its scroll container Fl_Tree.
//
// The user selects rows, opens and closes folders, renames an item by clicking it a second time and
// moves the selected items by dragging them onto another row. The owner hears of it through the
// ordinary FLTK callback: before calling it the widget stores a reason (reason()), and the owner's
// reason mask decides which reasons call at all.
//
// Setters only store their value; callers redraw after changing settings or items. Items are plain
// pointers: the widget forgets a current, last current or drop item as soon as it is no longer in
// the tree, so deleting items never leaves the widget pointing at freed memory.
//
// The XML load and save (loadxml, savexml) make no toolkit call and may run on a worker thread while
// the GUI only polls loadline(); nothing else may touch the widget meanwhile.
#pragma once

#include "TreeItem.h"
#include "TreeXml.h"

#include "widgets/Fl_Single_Widget.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <vector>

class Fl_Image;
class Fl_RGB_Image;
class Fl_Tree_Input;
class Fl_Window;
class Fl_Tree_Single;

typedef void (*Fl_Tree_Drop_Callback)(Fl_Tree_Single *tree, int length, const char *text);
typedef void (*Fl_Tree_Free_Callback)(Fl_Tree_Item *item);
typedef void (*Fl_Tree_Lock_Callback)(int on);
typedef int (*Fl_Tree_Pinned_Callback)(const Fl_Tree_Item *item);

// Callback reasons, in addition to the FLTK event numbers 1 to 7 (push, release, enter, leave, drag,
// focus, unfocus) that the widget reports as they are.
enum {
    FL_TREE_REASON_SELECTED = 100, // left push on another item than the current one
    FL_TREE_REASON_OPENED = 101,   // a folder opened by a click
    FL_TREE_REASON_CLOSED = 102,   // a folder closed by a click
    FL_TREE_REASON_SECOND = 103,   // second click on the current item
    FL_TREE_REASON_RIGHT = 104,    // right push
};

class Fl_Tree_Single : public Fl_Single_Widget
{
  public:
    Fl_Tree_Single(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Tree_Single() override;
    Fl_Tree_Single(const Fl_Tree_Single &) = delete;
    Fl_Tree_Single &operator=(const Fl_Tree_Single &) = delete;

    // Settings.
    void showroot(int v) { showroot_ = v; }
    int showroot() const { return showroot_; }
    void fixedroot(int v) { fixedroot_ = v; }
    int fixedroot() const { return fixedroot_; }
    void showexpanders(int v) { showexpanders_ = v; }
    int showexpanders() const { return showexpanders_; }
    void clicktoggles(int v) { clicktoggles_ = v; }
    int clicktoggles() const { return clicktoggles_; }
    void showleaves(int v) { showleaves_ = v; }
    int showleaves() const { return showleaves_; }
    void linestyle(int v) { linestyle_ = v; }
    int linestyle() const { return linestyle_; }
    void stripes(int v) { stripes_ = v; }
    int stripes() const { return stripes_; }
    void boldfolders(int v) { boldfolders_ = v; }
    int boldfolders() const { return boldfolders_; }
    void textfont(Fl_Font v) { textfont_ = v; }
    Fl_Font textfont() const { return textfont_; }
    void textsize(int v) { textsize_ = v; }
    int textsize() const { return textsize_; }
    void rowspacing(int v) { rowspacing_ = v; }
    int rowspacing() const { return rowspacing_; }
    void indent(int v) { indent_ = v; }
    int indent() const { return indent_; }
    void icongap(int v) { icongap_ = v; }
    int icongap() const { return icongap_; }
    void textcolor(Fl_Color v) { textcolor_ = v; }
    Fl_Color textcolor() const { return textcolor_; }
    void inactivecolor(Fl_Color v) { inactivecolor_ = v; }
    Fl_Color inactivecolor() const { return inactivecolor_; }
    void bgcolors(Fl_Color background, Fl_Color alternate)
    {
        bgcolor_ = background;
        altcolor_ = alternate;
    }
    Fl_Color bgcolor(int alternate) const { return alternate ? altcolor_ : bgcolor_; }
    void selbgcolor(Fl_Color v) { selbgcolor_ = v; }
    Fl_Color selbgcolor() const { return selbgcolor_; }
    void seltextcolor(Fl_Color v) { seltextcolor_ = v; }
    Fl_Color seltextcolor() const { return seltextcolor_; }
    // 0 no selection, 1 single, 2 multiple with the Ctrl key.
    void selectmode(int v) { selectmode_ = v; }
    int selectmode() const { return selectmode_; }
    void reasonmask(int v) { reasonmask_ = v; }
    int reasonmask() const { return reasonmask_; }
    void clickrename(int v) { clickrename_ = v; }
    int clickrename() const { return clickrename_; }
    void acceptdrop(int v) { acceptdrop_ = v; }
    int acceptdrop() const { return acceptdrop_; }
    void dropcallback(Fl_Tree_Drop_Callback v) { dropcallback_ = v; }
    Fl_Tree_Drop_Callback dropcallback() const { return dropcallback_; }
    void freecallback(Fl_Tree_Free_Callback v) { freecallback_ = v; }
    Fl_Tree_Free_Callback freecallback() const { return freecallback_; }
    // Called with 1 before and with 0 after every change the widget makes to the items itself (a
    // drag's move, a folder opened or closed, a rename), so that an owner whose items another
    // thread reads can hold them still meanwhile. The calls may nest.
    void changelock(Fl_Tree_Lock_Callback v) { changelock_ = v; }
    Fl_Tree_Lock_Callback changelock() const { return changelock_; }
    // Items that stay where they are: a drag that holds one shows no mark and moves nothing.
    void pinnedcallback(Fl_Tree_Pinned_Callback v) { pinned_ = v; }
    Fl_Tree_Pinned_Callback pinnedcallback() const { return pinned_; }
    // Runs a change of the items between the two calls of the change lock.
    template <class Fn> void change(Fn fn)
    {
        if (changelock_) changelock_(1);
        fn();
        if (changelock_) changelock_(0);
    }

    // Items, selection and state.
    Fl_Tree_Item *root() { return rootp_; }
    // Shows a tree that lives elsewhere (the library's root) instead of the widget's own; null goes
    // back to the own root. The widget never deletes a root it was given: clear() still empties
    // whatever root is shown, the destructor only the widget's own. Forgets current and drop items.
    void root(Fl_Tree_Item *external);
    // Deletes every item below the root, calling the free callback for each (the root last).
    void clear();
    Fl_Tree_Item *current();
    Fl_Tree_Item *lastcurrent();
    void lastcurrent(Fl_Tree_Item *item) { lastcurrent_ = item; }
    int reason() const { return reason_; }
    void setreason(int r) { reason_ = r; }
    int reasonallowed() const;
    // Stores the reason and calls the callback when the mask lets it through.
    void docallback(int r);
    void selectitem(Fl_Tree_Item *item, int flag);
    // Selects the item, opens every closed folder above it; a non-zero how calls back with reason 1,
    // how 2 also redraws. The item must not be null.
    void gotoitem(Fl_Tree_Item *item, int how);
    void selectonly(Fl_Tree_Item *item, int how);
    void deselectall();
    // Clears the selected flag of the item and of all its descendants.
    void deselect(Fl_Tree_Item *item);
    int isselected(const Fl_Tree_Item *item) const { return item ? item->selected() : 0; }
    // Appends every selected item in pre-order, the root included.
    void selecteditems(std::vector<Fl_Tree_Item *> &list);
    int depth(const Fl_Tree_Item *item) const;
    int dragging() const { return dragging_; }
    void dragging(int flag) { dragging_ = flag; }
    void attachwidget(Fl_Tree_Item *item, Fl_Widget *widget);
    Fl_Widget *itemwidget(const Fl_Tree_Item *item) const { return item ? item->data2() : nullptr; }
    // 1 when item hangs somewhere below the root (or is the root).
    int contains(const Fl_Tree_Item *item) const;

    // Icons. Slot 0 root, 1 open folder, 2 closed folder, 3 empty, 4 leaf; addicon appends.
    void addicon(Fl_Image *picture) { icons_.push_back(picture); }
    Fl_Image *icon(int index) const;
    int iconcount() const { return (int)icons_.size(); }
    void rooticon(Fl_Image *picture) { icons_[0] = picture; }
    Fl_Image *rooticon() const { return icons_[0]; }
    void foldericons(Fl_Image *open, Fl_Image *closed)
    {
        icons_[1] = open;
        icons_[2] = closed;
    }
    Fl_Image *foldericon(int index) const { return index == 1 || index == 2 ? icons_[index] : nullptr; }
    void itemicon(Fl_Image *picture) { icons_[4] = picture; }
    Fl_Image *itemicon() const { return icons_[4]; }
    void seticons(Fl_Image *root, Fl_Image *open, Fl_Image *closed, Fl_Image *leaf);
    static Fl_RGB_Image *xpmimage(const char *const *xpm);

    // Layout, as the drawing pass and the hit test use it.
    int rowheight();
    int originx() const;
    int childx(const Fl_Tree_Item *folder, int x) const;
    // Hit test from the root: the item whose row holds content point (mx, my), null for none. With
    // toggle, a click on a folder's box zone opens or closes it and sets the reason to 101 or 102.
    // rowx and rowy receive the row's x and top.
    Fl_Tree_Item *finditem(int mx, int my, int toggle, int *rowx = nullptr, int *rowy = nullptr);
    void autoscroll();
    static void autoscroll_cb(void *data);

    // Rename editor.
    void makerenamer();
    static void makerenamer_cb(void *data);
    Fl_Tree_Input *renamer() const { return renamer_; }
    Fl_Window *renamerwindow() const { return renamerwin_; }

    // Drag and drop.
    Fl_Tree_Item *dropitem();
    void cleardropitem() { dropitem_ = nullptr; }
    void removeselected(const std::vector<Fl_Tree_Item *> &list);
    void appendinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &list);
    void prependinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &list);
    void insertafter(Fl_Tree_Item *parent, Fl_Tree_Item *after, const std::vector<Fl_Tree_Item *> &list);

    // XML persistence of the folder-and-leaf skeleton; a null parent or item means the root.
    int loadxml(const char *path, Fl_Tree_Xml_Callback cb, int siblings, Fl_Tree_Item *parent = nullptr);
    int loadxml(const char *path, Fl_Tree_Xml_Callback cb);
    void readxml(Xml_Node *element, Fl_Tree_Xml_Callback cb, int siblings, Fl_Tree_Item *parent = nullptr);
    void readxml(Xml_Node *element, Fl_Tree_Xml_Callback cb, Fl_Tree_Item *parent = nullptr);
    void xmltoitem(Xml_Node *element, Fl_Tree_Item *parent, Fl_Tree_Xml_Callback cb);
    int savexml(const char *path, const char *roottag, Fl_Tree_Xml_Callback cb, int siblings,
                Fl_Tree_Item *item = nullptr);
    int savexml(const char *path, const char *roottag, Fl_Tree_Xml_Callback cb, Fl_Tree_Item *item = nullptr);
    void itemtoxml(Xml_Node *parent, Fl_Tree_Item *item, Fl_Tree_Xml_Callback cb);
    int loadline() const { return xml_.loadline(); }

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    struct RowVisitor;
    struct DrawVisitor;
    struct HitVisitor;
    int walkrows(RowVisitor &v);
    int walkitem(Fl_Tree_Item *item, int x, int &y, RowVisitor &v);
    int walkchildren(Fl_Tree_Item *folder, int x, int &y, RowVisitor &v, int lines);

    Fl_Image *picture(const Fl_Tree_Item *item) const;
    int picturex(const Fl_Tree_Item *item, int x) const;
    void drawrow(Fl_Tree_Item *item, int x, int y0);
    void hideallwidgets(Fl_Tree_Item *item);
    static void relayout_cb(void *data);
    void forgetmissing();
    void scrollto(int y);
    void recordmouse();
    int mouseinside() const;
    void startautoscroll();
    void stopautoscroll();

    void leftpush();
    int openrenamer(Fl_Tree_Item *item, int mx, int rowx, int rowy);
    int release();
    int movedropped();
    int dropzoneat(Fl_Tree_Item *target, int t, const std::vector<Fl_Tree_Item *> &moving);
    int dndevent(int event);

    Fl_Tree_Item root_;
    Fl_Tree_Item *rootp_ = &root_; // the root shown: root_ or one given with root()
    int showroot_ = 1, fixedroot_ = 0, showexpanders_ = 1, clicktoggles_ = 0, showleaves_ = 1;
    int linestyle_ = FL_DOT, stripes_ = 0, boldfolders_ = 0;
    Fl_Font textfont_ = FL_HELVETICA;
    int textsize_ = 12, rowspacing_ = 0, indent_ = 5, icongap_ = 5;
    Fl_Color textcolor_ = FL_BLACK, inactivecolor_ = FL_BACKGROUND_COLOR;
    Fl_Color bgcolor_ = FL_WHITE, altcolor_;
    Fl_Color selbgcolor_ = FL_BLUE, seltextcolor_ = FL_WHITE;
    int selectmode_ = 0, reasonmask_ = 0, clickrename_ = 1, acceptdrop_ = 0;
    Fl_Tree_Drop_Callback dropcallback_ = nullptr;
    Fl_Tree_Free_Callback freecallback_ = nullptr;
    Fl_Tree_Lock_Callback changelock_ = nullptr;
    Fl_Tree_Pinned_Callback pinned_ = nullptr;

    std::vector<Fl_Image *> icons_;
    Fl_RGB_Image *defaults_[4] = {}; // computer, open and closed folder, ball
    Fl_RGB_Image *empty_ = nullptr;  // slot 3: a picture of no pixels
    Fl_RGB_Image *plus_ = nullptr, *minus_ = nullptr;

    Fl_Tree_Item *current_ = nullptr, *lastcurrent_ = nullptr, *dropitem_ = nullptr;
    int dragging_ = 0, dnd_ = 0, reason_ = 0;
    int mousex_ = 0, mousey_ = 0;
    int autoscrolling_ = 0, notoggle_ = 0, stripecount_ = 0;
    int rh_ = 20, widest_ = 0, totalh_ = 0, fh_ = 0;
    std::vector<Fl_Tree_Item *> moving_;            // selection of the running drag, for its marks
    std::vector<const Fl_Tree_Item *> hoveropened_; // closed folders this drag opened; only compared

    Fl_Tree_Input *renamer_ = nullptr;
    Fl_Window *renamerwin_ = nullptr;
    Fl_Widget *renamerwatch_ = nullptr; // cleared by the toolkit if a group deletes the window first
    CTreeXml xml_;
};
