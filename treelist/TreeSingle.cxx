/*
 * Draws a tree of items as rows and lets the user select, open, rename and drag them. Row
 * positions are not stored: walkrows computes them anew for drawing and for each hit test, in
 * unscrolled content coordinates, and hands the rows to a visitor. It relies on rh_, so rowheight
 * must have run before. A push selects or toggles through leftpush, drags record the pointer and
 * redraw, and release performs the move under the same zone rules as the drawn mark. The
 * remembered item pointers can outlive their items, which is why forgetmissing checks them against
 * the tree.
 */
#include "TreeSingle.h"

#include "TreeIcons.h"
#include "TreeInput.h"
#include "TreeMove.h"

#include "widgets/paint/XpmImage.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{

const int BW = 9; // plus and minus boxes
const int BH = 9;

// Seconds of the last left push on any tree: a push within a second of it on the current item is a
// second click.
time_t lastpush = 0;

// Pairs a reason with the bit of reasonmask_ that lets it reach the callback; -1 ends the list.
// The bits do not follow the numbers: reason 5 has 0x4, reason 3 has 0x8. A reason without a pair
// is not reported, as reasonallowed returns 0 for it.
const int REASONS[][2] = {{1, 0x1},     {2, 0x2},     {5, 0x4},    {3, 0x8},     {4, 0x10},
                          {6, 0x20},    {7, 0x40},    {100, 0x80}, {101, 0x100}, {102, 0x200},
                          {103, 0x400}, {104, 0x800}, {-1, 0}};

} // namespace

// A walk over the rows in display order; each visitor sees exactly the rows that are drawn.
struct Fl_Tree_Single::RowVisitor {
    virtual ~RowVisitor() = default;
    // One row at content x and top y; non-zero stops the walk.
    virtual int row(Fl_Tree_Item *item, int x, int y) = 0;
    // A vertical connector line at content x from ya to yb.
    virtual void line(int, int, int) {}
};

struct Fl_Tree_Single::DrawVisitor : RowVisitor {
    Fl_Tree_Single *tree;
    explicit DrawVisitor(Fl_Tree_Single *t) : tree(t) {}
    int row(Fl_Tree_Item *item, int x, int y) override
    {
        tree->drawrow(item, x, y);
        return 0;
    }
    void line(int x, int ya, int yb) override
    {
        if (yb <= ya) return;
        int ox = tree->x() - tree->xposition(), oy = tree->y() - tree->yposition();
        fl_color(tree->textcolor_);
        fl_line_style(tree->linestyle_);
        fl_line(ox + x, oy + ya, ox + x, oy + yb);
        fl_line_style(0);
    }
};

// Finds the row by height alone, so a push far right of the label still hits. With toggle it also
// opens or closes a folder when the point is around the box, from x - 10 to x + 19, or anywhere on
// the row with clicktoggles_. A fixed root stays open but still gives the OPENED reason. Changing
// the kind does not disturb the walk: row() returns 1, and walkitem stops before it reads the
// kind.
struct Fl_Tree_Single::HitVisitor : RowVisitor {
    Fl_Tree_Single *tree;
    int mx, my, toggle;
    Fl_Tree_Item *found = nullptr;
    int foundx = 0, foundy = 0;
    HitVisitor(Fl_Tree_Single *t, int x, int y, int tg) : tree(t), mx(x), my(y), toggle(tg) {}
    int row(Fl_Tree_Item *item, int x, int y) override
    {
        if (my < y || my >= y + tree->rh_) return 0;
        found = item;
        foundx = x;
        foundy = y;
        if (toggle && item->isfolder() &&
            ((tree->showexpanders_ && mx >= x - 10 && mx < x + 20) || tree->clicktoggles_)) {
            if (item->kind() == 2) {
                tree->change([item] { item->kind(1); });
                tree->reason_ = FL_TREE_REASON_OPENED;
            } else if (item->isroot() && tree->fixedroot_) {
                tree->reason_ = FL_TREE_REASON_OPENED;
            } else {
                tree->change([item] { item->kind(2); });
                tree->reason_ = FL_TREE_REASON_CLOSED;
            }
            tree->notoggle_ = 0;
        }
        return 1;
    }
};

Fl_Tree_Single::Fl_Tree_Single(int x, int y, int w, int h, const char *label)
    : Fl_Single_Widget(x, y, w, h, label), root_("root", nullptr, 1, 0, nullptr, nullptr),
      altcolor_(fl_rgb_color(242, 249, 252))
{
    root_.parent(&root_);
    root_.icon2(2); // the root can be closed by a click when it is not fixed
    box(FL_FLAT_BOX);
    defaults_[0] = xpmimage(treecomputerxpm);
    defaults_[1] = xpmimage(treefolderxpm);
    defaults_[2] = xpmimage(treefolderxpm);
    defaults_[3] = xpmimage(treeballxpm);
    empty_ = new Fl_RGB_Image(nullptr, 0, 0, 4);
    // An item's icon number is an index into this list: 0 root, 1 open folder, 2 closed folder, 3
    // the empty picture, 4 leaf.
    icons_ = {defaults_[0], defaults_[1], defaults_[2], empty_, defaults_[3]};
    plus_ = xpmimage(treeplusxpm);
    minus_ = xpmimage(treeminusxpm);
    // makerenamer puts the editor window into parent(), which may not be set yet while the
    // constructor runs, so the work waits for the event loop.
    Fl::add_timeout(0.01, makerenamer_cb, this);
}

Fl_Tree_Single::~Fl_Tree_Single()
{
    // Deleting the editor moves the focus, possibly to us: no callback may reach the owner now.
    reasonmask_ = 0;
    Fl::remove_timeout(makerenamer_cb, this);
    Fl::remove_timeout(autoscroll_cb, this);
    Fl::remove_timeout(relayout_cb, this);
    for (Fl_RGB_Image *img : defaults_)
        delete img;
    delete empty_;
    delete plus_;
    delete minus_;
    icons_.clear();
    // Back to the built-in root, so that clear() deletes the items below that one and an external
    // tree is left to its owner.
    rootp_ = &root_;
    clear();
    if (renamerwatch_) {
        // The watch is null when the window was never made or has already been deleted, for
        // instance by its parent group. A window that still exists is taken out of its parent and
        // deleted, and the input inside goes with it.
        Fl::release_widget_pointer(renamerwatch_);
        if (renamerwatch_) {
            if (renamerwin_->parent()) renamerwin_->parent()->remove(renamerwin_);
            delete renamerwin_;
        }
    }
}

Fl_RGB_Image *Fl_Tree_Single::xpmimage(const char *const *xpm)
{
    return xpm2rgba(xpm);
}

void Fl_Tree_Single::root(Fl_Tree_Item *external)
{
    rootp_ = external ? external : &root_;
    current_ = lastcurrent_ = dropitem_ = nullptr;
    moving_.clear();
    redraw();
}

void Fl_Tree_Single::clear()
{
    for (int i = 0; i < rootp_->children(); i++) {
        Fl_Tree_Item *item = rootp_->child(i);
        // With a callback, clear() reports the descendants and then item itself, so it has to come
        // before the delete. Until the child list is emptied after the loop, the root still holds
        // pointers to deleted items, so freecallback_ must not walk the tree. The root is reported
        // last, although it lives on.
        item->clear(freecallback_);
        delete item;
    }
    rootp_->childlist().clear();
    if (freecallback_) freecallback_(rootp_);
    current_ = lastcurrent_ = dropitem_ = nullptr;
}

// ---- state -------------------------------------------------------------------------------------

int Fl_Tree_Single::contains(const Fl_Tree_Item *item) const
{
    if (!item) return 0;
    // Only addresses are compared and item itself is not read, so the pointer may belong to an
    // item that has been deleted.
    std::vector<const Fl_Tree_Item *> stack{rootp_};
    while (!stack.empty()) {
        const Fl_Tree_Item *p = stack.back();
        stack.pop_back();
        if (p == item) return 1;
        for (int i = 0; i < p->children(); i++)
            stack.push_back(p->child(i));
    }
    return 0;
}

void Fl_Tree_Single::forgetmissing()
{
    // One walk for all three remembered items; whoever deleted one of them did not have to tell us.
    int c = !current_, l = !lastcurrent_, d = !dropitem_;
    // A null pointer counts as found from the start, and the walk ends early once all three are
    // settled. A pointer still not found after the whole tree is no longer part of it and becomes
    // null without having been read.
    std::vector<const Fl_Tree_Item *> stack{rootp_};
    while (!stack.empty() && !(c && l && d)) {
        const Fl_Tree_Item *p = stack.back();
        stack.pop_back();
        c |= p == current_;
        l |= p == lastcurrent_;
        d |= p == dropitem_;
        for (int i = 0; i < p->children(); i++)
            stack.push_back(p->child(i));
    }
    if (!c) current_ = nullptr;
    if (!l) lastcurrent_ = nullptr;
    if (!d) dropitem_ = nullptr;
}

Fl_Tree_Item *Fl_Tree_Single::current()
{
    forgetmissing();
    return current_;
}

Fl_Tree_Item *Fl_Tree_Single::lastcurrent()
{
    forgetmissing();
    return lastcurrent_;
}

Fl_Tree_Item *Fl_Tree_Single::dropitem()
{
    forgetmissing();
    return dropitem_;
}

int Fl_Tree_Single::reasonallowed() const
{
    for (int i = 0; REASONS[i][0] != -1; i++)
        if (REASONS[i][0] == reason_) return (reasonmask_ & REASONS[i][1]) ? 1 : 0;
    return 0;
}

void Fl_Tree_Single::docallback(int r)
{
    reason_ = r;
    if (reasonallowed()) do_callback();
}

void Fl_Tree_Single::selectitem(Fl_Tree_Item *item, int flag)
{
    // Mode 0 allows no selection, mode 1 clears the others first, and other modes add to what is
    // selected. The item becomes current even with flag 0, and a null item leaves no current one.
    // Neither a callback nor a redraw happens here.
    if (selectmode_ == 0) return;
    if (selectmode_ == 1) deselectall();
    if (item) item->selected(flag ? 1 : 0);
    current_ = item;
    dragging_ = 0;
}

void Fl_Tree_Single::gotoitem(Fl_Tree_Item *item, int how)
{
    if (selectmode_ == 0 || !item) return;
    if (selectmode_ == 1) deselectall();
    selectitem(item, 1);
    std::vector<Fl_Tree_Item *> closed;
    // Closed ancestors are collected first and then opened together in one change() call. The root
    // test comes after the kind test, so a closed root is opened as well.
    for (Fl_Tree_Item *p = item->parent(); p; p = p->parent()) {
        if (p->kind() == 2) closed.push_back(p);
        if (p->isroot()) break;
    }
    if (!closed.empty())
        change([&closed] {
            for (Fl_Tree_Item *p : closed)
                p->kind(1);
        });
    if (how) docallback(1);
    if (how == 2) redraw();
}

void Fl_Tree_Single::selectonly(Fl_Tree_Item *item, int how)
{
    deselectall();
    gotoitem(item, how);
}

void Fl_Tree_Single::deselect(Fl_Tree_Item *item)
{
    item->deselect();
    for (int i = 0; i < item->children(); i++)
        deselect(item->child(i));
}

void Fl_Tree_Single::deselectall()
{
    deselect(rootp_);
}

// Appends in pre-order and enters closed folders too, so a move also takes selected items that
// have no row at the moment.
static void collectselected(Fl_Tree_Item *item, std::vector<Fl_Tree_Item *> &list)
{
    if (item->selected()) list.push_back(item);
    for (int i = 0; i < item->children(); i++)
        collectselected(item->child(i), list);
}

void Fl_Tree_Single::selecteditems(std::vector<Fl_Tree_Item *> &list)
{
    collectselected(rootp_, list);
}

int Fl_Tree_Single::depth(const Fl_Tree_Item *item) const
{
    int d = 0;
    for (const Fl_Tree_Item *p = item; p && !p->isroot(); p = p->parent())
        d++;
    return d;
}

void Fl_Tree_Single::attachwidget(Fl_Tree_Item *item, Fl_Widget *widget)
{
    if (parent()) parent()->add(widget);
    item->data2(widget);
}

Fl_Image *Fl_Tree_Single::icon(int index) const
{
    return index >= 0 && index < (int)icons_.size() ? icons_[index] : nullptr;
}

void Fl_Tree_Single::seticons(Fl_Image *root, Fl_Image *open, Fl_Image *closed, Fl_Image *leaf)
{
    icons_[0] = root;
    icons_[1] = open;
    icons_[2] = closed;
    icons_[4] = leaf;
}

// ---- layout ------------------------------------------------------------------------------------

int Fl_Tree_Single::rowheight()
{
    fl_font(textfont_, textsize_);
    fh_ = fl_height();
    int tallest = 0;
    for (Fl_Image *img : icons_)
        if (img && img->h() > tallest) tallest = img->h();
    // One height serves all rows: a font 16 high, a tallest picture of 18 and a spacing of 2 give
    // 20.
    rh_ = std::max(tallest, fh_) + rowspacing_;
    if (rh_ < 1) rh_ = 1;
    return rh_;
}

int Fl_Tree_Single::originx() const
{
    if (!showroot_) return 10;
    // A fixed root is shifted left until its box is out of sight. With BW 9 the box spans -10 -
    // indent_ to -1 - indent_, while picturex, with expanders shown, puts the picture at -10 -
    // indent_ + 9 + indent_ + 9 = 8.
    return fixedroot_ ? -10 - indent_ : 3;
}

int Fl_Tree_Single::childx(const Fl_Tree_Item *folder, int x) const
{
    Fl_Image *img = icon(folder->icon());
    int iw = img ? img->w() : 0;
    // Puts the children's connector about under the middle of the folder's picture. With x 10,
    // indent_ 5 and a picture 16 wide this is 10 + 5 + 9 + 8 + 4 = 36; for a folder below the
    // root, with expanders shown, that picture runs from 29 to 45.
    return x + indent_ + BW + iw / 2 + BW / 2;
}

Fl_Image *Fl_Tree_Single::picture(const Fl_Tree_Item *item) const
{
    return icon(item->kind() == 2 ? item->icon2() : item->icon());
}

int Fl_Tree_Single::picturex(const Fl_Tree_Item *item, int x) const
{
    if (showexpanders_ && item->isfolder()) {
        int boxx = item->isroot() ? x : x - BW / 2;
        return boxx + BW + indent_ + BW;
    }
    return x + indent_ + BW;
}

int Fl_Tree_Single::walkrows(RowVisitor &v)
{
    // The result is the height of all rows when the walk runs to its end, or the top of the row
    // that stopped it. With the root hidden, its children are walked even if the root is closed.
    int y = 0;
    if (showroot_)
        walkitem(rootp_, originx(), y, v);
    else
        for (int i = 0; i < rootp_->children(); i++)
            if (walkitem(rootp_->child(i), originx(), y, v)) break;
    return y;
}

int Fl_Tree_Single::walkitem(Fl_Tree_Item *item, int x, int &y, RowVisitor &v)
{
    // A leaf that is not shown leaves y unchanged, which tells walkchildren that no row was made.
    if (item->isitem() && !showleaves_) return 0;
    if (v.row(item, x, y)) return 1;
    y += rh_;
    // The kind is read after row(): a closed folder that drawrow has just opened under a drag
    // shows its children in the same drawing.
    if (item->isopen()) return walkchildren(item, x, y, v, linestyle_ != 0);
    return 0;
}

int Fl_Tree_Single::walkchildren(Fl_Tree_Item *folder, int x, int &y, RowVisitor &v, int lines)
{
    int cx = childx(folder, x);
    int lastrow = -1;
    for (int i = 0; i < folder->children(); i++)
        if (showleaves_ || !folder->child(i)->isitem()) lastrow = i;
    if (lines && lastrow >= 0) {
        Fl_Image *img = picture(folder);
        // y is already the bottom of the folder's row. With rh_ 20 and a picture 16 high, a row
        // from 0 to 20 gets a line from 20 - 10 + 8 = 18 to 20.
        v.line(cx, y - rh_ / 2 + (img ? img->h() : 0) / 2, y);
    }
    for (int i = 0; i < folder->children(); i++) {
        Fl_Tree_Item *child = folder->child(i);
        int top = y;
        if (walkitem(child, cx, y, v)) return 1;
        if (y == top || !lines) continue;
        // The connector comes after the child's subtree, because only then does y tell how far
        // down it must reach. With rh_ 20, a folder at top 20 with two rows below it leaves y at
        // 80: the line runs from 20 to 26 and from 34 to 80, with a gap for the box around the
        // middle at 30. The last row gets the upper part alone.
        int cy = top + rh_ / 2, half = child->isitem() ? 0 : BH / 2;
        v.line(cx, top, cy - half);
        if (i != lastrow) v.line(cx, cy + half, y);
    }
    return 0;
}

Fl_Tree_Item *Fl_Tree_Single::finditem(int mx, int my, int toggle, int *rowx, int *rowy)
{
    HitVisitor hit(this, mx, my, toggle);
    walkrows(hit);
    if (rowx) *rowx = hit.foundx;
    if (rowy) *rowy = hit.foundy;
    return hit.found;
}

// ---- drawing -----------------------------------------------------------------------------------

void Fl_Tree_Single::draw()
{
    forgetmissing();
    fl_push_clip(x(), y(), w(), h());
    fl_color(bgcolor_);
    fl_rectf(x(), y(), w(), h());
    Fl_Font oldfont = fl_font();
    Fl_Fontsize oldsize = fl_size();
    stripecount_ = 0;
    widest_ = 0;
    rowheight();
    moving_.clear();
    if (dragging_ && !dnd_) selecteditems(moving_);
    // Hiding comes first and drawrow then shows the widgets of rows it reaches, so those in closed
    // folders or above the view stay hidden.
    hideallwidgets(rootp_);
    DrawVisitor v(this);
    totalh_ = walkrows(v);
    if (Fl::focus() == this) draw_focus(FL_FLAT_BOX, x(), y(), w(), h()); // where the keys go
    fl_pop_clip();
    fl_font(oldfont, oldsize);
    if (totalh_ != contenth() || widest_ != contentw()) {
        contenth(totalh_);
        contentw(widest_);
        // The container lays out its scrollbars before drawing us: let it do so again with the new
        // size once this drawing is done.
        if (!Fl::has_timeout(relayout_cb, this)) Fl::add_timeout(0.0, relayout_cb, this);
    }
}

void Fl_Tree_Single::relayout_cb(void *data)
{
    auto *self = static_cast<Fl_Tree_Single *>(data);
    if (self->parent()) self->parent()->redraw();
}

void Fl_Tree_Single::hideallwidgets(Fl_Tree_Item *item)
{
    if (item->data2()) item->data2()->hide();
    for (int i = 0; i < item->children(); i++)
        hideallwidgets(item->child(i));
}

void Fl_Tree_Single::drawrow(Fl_Tree_Item *item, int x, int y0)
{
    Fl_Color rowbg = bgcolor_;
    // Stripes are counted before rows above the view are skipped, so that a row keeps its colour
    // while the tree scrolls.
    if (stripes_) {
        if (stripecount_ & 1) {
            rowbg = altcolor_;
            stripecount_ = 0;
        } else {
            stripecount_++;
        }
    }
    int hovered = 0;
    if (dragging_ && selectmode_ && mousey_ >= y0 && mousey_ < y0 + rh_) {
        hovered = 1;
        if (item != current_) {
            // Drawing is what finds the row under a drag. Over the current item dropitem_ is left
            // as it was.
            dropitem_ = item;
            // Hovering over a closed folder's box opens it, so that a drag can go deeper.
            if (item->kind() == 2 && mousex_ >= x - 10 && mousex_ < x + BW + 10) {
                change([item] { item->kind(1); });
                hoveropened_.push_back(item);
            }
        }
    }
    // Rows above the view do not count for widest_, while those below it do.
    if (y0 + rh_ < yposition()) return;

    int ox = this->x() - xposition(), oy = this->y() - yposition();
    int sy = oy + y0;
    fl_color(rowbg);
    fl_rectf(this->x() - xposition(), sy, w(), rh_);
    if (linestyle_) {
        fl_color(textcolor_);
        fl_line_style(linestyle_);
        fl_line(ox + x, sy + rh_ / 2, ox + x + indent_ + BW, sy + rh_ / 2);
        fl_line_style(0);
    }
    if (showexpanders_ && item->isfolder() && item->children() > 0) {
        Fl_RGB_Image *box = item->isopen() ? minus_ : plus_;
        int bx = item->isroot() ? x : x - BW / 2;
        if (box) box->draw(ox + bx, sy + (rh_ - BH) / 2);
    }
    Fl_Image *img = picture(item);
    int px = picturex(item, x);
    if (img && img->w() > 0 && img->h() > 0) img->draw(ox + px, sy + (rh_ - img->h()) / 2);

    // The zone mark belongs to the tree's own drags. A drag arriving through the drag-and-drop
    // events gets the box around the label instead, on the row in dropitem_.
    int zone = hovered && !dnd_ ? dropzoneat(item, mousey_ - y0, moving_) : TREE_DROP_NONE;
    if (!treedropmarked(item, current_, mousey_ - y0, rh_)) zone = TREE_DROP_NONE;
    int intobox = zone == TREE_DROP_INTO || (hovered && dnd_ && item == dropitem_);
    int selected = item->selected() && selectmode_;
    fl_font(boldfolders_ && item->isfolder() ? textfont_ | FL_BOLD : textfont_, textsize_);
    int lx = px + (img ? img->w() : 0) + icongap_;
    int baseline = y0 + (rh_ - fh_) / 2 + (3 * fh_) / 4;
    int tw = (int)fl_width(item->name());
    Fl_Widget *wd = item->data2();
    if (selected || intobox) {
        fl_color(selbgcolor_);
        fl_rectf(ox + lx - 5, oy + baseline - fh_, tw + 10 + (wd ? wd->w() : 0), fh_ * 3 / 2);
    }
    fl_color(selected ? seltextcolor_ : active_r() ? textcolor_ : inactivecolor_);
    fl_draw(item->name(), ox + lx, oy + baseline);
    fl_font(textfont_, textsize_);
    int runx = lx + tw + 5;
    if (wd) {
        if (sy < this->y() + h()) wd->show();
        if (active_r())
            wd->activate();
        else
            wd->deactivate();
        wd->position(ox + runx, sy + (rh_ - wd->h()) / 2);
        wd->redraw();
        runx += wd->w();
    }
    widest_ = std::max(widest_, runx);

    if (zone == TREE_DROP_NONE || zone == TREE_DROP_INTO) return;
    int start;
    if (zone == TREE_DROP_OUT) {
        Fl_Image *pimg = icon(item->parent()->icon());
        // Undoes most of the step made by childx, so the line starts near the folder's own
        // connector: a child at 36, with indent_ 5 and a folder picture 16 wide, gives 36 - (5 + 9
        // + 8) = 14, where the folder's x is 10.
        start = x - (indent_ + BW + (pimg ? pimg->w() : 0) / 2);
    } else {
        start = treeislast(item) ? x : x + indent_ + BW + (img ? img->w() : 0);
    }
    fl_color(FL_RED);
    fl_rectf(ox + start, sy + rh_ - 2, runx - start, 2);
}

// ---- events ------------------------------------------------------------------------------------

void Fl_Tree_Single::recordmouse()
{
    mousex_ = Fl::event_x() - x() + xposition();
    mousey_ = Fl::event_y() - y() + yposition();
}

int Fl_Tree_Single::mouseinside() const
{
    int wx = mousex_ - xposition(), wy = mousey_ - yposition();
    return wx >= 0 && wx < w() && wy >= 0 && wy < h();
}

int Fl_Tree_Single::dropzoneat(Fl_Tree_Item *target, int t, const std::vector<Fl_Tree_Item *> &moving)
{
    // Adds refusals of its own to treedropzone: no current item, a pointer outside the visible
    // part, a pinned item among those moving, which stops the whole move, or a destination inside
    // a moved subtree. Both drawrow and movedropped ask here, so a change of the rules reaches
    // mark and move together.
    if (!current_ || !mouseinside()) return TREE_DROP_NONE;
    if (pinned_)
        for (const Fl_Tree_Item *item : moving)
            if (pinned_(item)) return TREE_DROP_NONE;
    int zone = treedropzone(target, current_, t, rh_);
    if (zone != TREE_DROP_NONE && !treecanmoveinto(moving, treedropparent(target, zone)))
        return TREE_DROP_NONE;
    return zone;
}

void Fl_Tree_Single::scrollto(int ypos)
{
    yposition(ypos);
    updatescrollbars();
}

void Fl_Tree_Single::autoscroll()
{
    recordmouse();
    int ey = Fl::event_y() - y();
    int scrolled = 0;
    // Within one row height of the upper or lower edge the view moves by one row: with h() 200 and
    // rh_ 20, when the pointer is above 20 or below 180. The total height is the one measured by
    // the last drawing.
    if (ey < rh_ && yposition() > 0) {
        scrollto(std::max(0, yposition() - rh_));
        scrolled = 1;
    }
    if (ey > h() - rh_ && yposition() + h() < totalh_) {
        scrollto(std::min(totalh_, yposition() + rh_));
        redraw();
        return;
    }
    if (scrolled) redraw();
}

void Fl_Tree_Single::autoscroll_cb(void *data)
{
    static_cast<Fl_Tree_Single *>(data)->autoscroll();
    Fl::repeat_timeout(0.1, autoscroll_cb, data);
}

void Fl_Tree_Single::startautoscroll()
{
    // Removing first means that a second start leaves a single timer. One step is taken at once,
    // the next after 0.3 seconds, and then one every 0.1 seconds until stopautoscroll.
    Fl::remove_timeout(autoscroll_cb, this);
    Fl::add_timeout(0.3, autoscroll_cb, this);
    autoscrolling_ = 1;
    autoscroll();
}

void Fl_Tree_Single::stopautoscroll()
{
    if (autoscrolling_) Fl::remove_timeout(autoscroll_cb, this);
    autoscrolling_ = 0;
}

int Fl_Tree_Single::handle(int event)
{
    int hadkeys = 0;
    switch (event) {
    case FL_PUSH:
        dragging_ = 0;
        dnd_ = 0;
        hoveropened_.clear();
        hadkeys = Fl::focus() == this;
        // A push anywhere on the rows ends a rename that is still open, keeping the old name: the
        // editor is a window of its own and would not lose the focus to us otherwise.
        if (renamer_ && renamerwin_->visible()) renamer_->cancel();
        // A click gives us the keys, as it does to a list: left where they were (an editor of what
        // the click is about to replace), they would change what the click has put there.
        // Only gaining the focus is reported, not every push.
        if (!hadkeys || Fl::focus() != this) take_focus();
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            leftpush();
        } else if (Fl::event_button() == FL_RIGHT_MOUSE) {
            docallback(FL_TREE_REASON_RIGHT);
            redraw();
        }
        return 1;
    case FL_DRAG:
        dragging_ = 1;
        // The mark follows the pointer itself, not only the auto-scroll steps.
        recordmouse();
        docallback(FL_DRAG);
        redraw();
        return 1;
    case FL_RELEASE:
        return release();
    case FL_FOCUS:
    case FL_UNFOCUS:
        redraw(); // the focus mark comes or goes
        docallback(event);
        return 1;
    case FL_ENTER:
        docallback(event);
        return 1;
    case FL_LEAVE:
        fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
        dragging_ = 0;
        docallback(FL_LEAVE);
        return 1;
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
        return dndevent(event);
    default:
        // Keys, the wheel, plain moves: the tree has no handling of its own.
        Fl_Single_Widget::handle(event);
        return 0;
    }
}

void Fl_Tree_Single::leftpush()
{
    forgetmissing();
    int mx = Fl::event_x() - x() + xposition();
    int my = Fl::event_y() - y() + yposition();
    // 1 stands for a plain push until something more exact is known. finditem may replace it with
    // OPENED or CLOSED, and the test for 1 below keeps SELECTED from overwriting those; notoggle_,
    // cleared by the same toggle, keeps SECOND from doing so.
    reason_ = 1;
    Fl_Tree_Item *old = current_;
    notoggle_ = 1;
    rowheight();
    int rowx = 0, rowy = 0;
    Fl_Tree_Item *hit = finditem(mx, my, 1, &rowx, &rowy);
    int nosecond = 0;
    if (!hit) {
        if (selectmode_ != 1) current_ = nullptr;
    } else if (selectmode_ == 1 || selectmode_ == 2) {
        int ctrl = Fl::event_state() & FL_CTRL;
        // The rest stays selected only in mode 2 with Ctrl held. Ctrl does not deselect an item
        // that is already selected.
        if (selectmode_ == 1 || !ctrl) deselectall();
        hit->selected(1);
        if (hit != old && reason_ == 1) reason_ = FL_TREE_REASON_SELECTED;
        // time() counts whole seconds: pushes at 10.1 and 11.9 make a second click, pushes at 10.9
        // and 12.0 do not.
        int second = time(nullptr) - lastpush <= 1 && hit == old && !ctrl;
        if (second && notoggle_) reason_ = FL_TREE_REASON_SECOND;
        // A second push on a folder's box also counts here: it lies left of the label, so the push
        // after it starts no second click either.
        if (second && clickrename_) {
            const int reason = reason_;
            if (!openrenamer(hit, mx, rowx, rowy)) nosecond = 1;
            // The editor took the focus from us, which was reported with a reason of its own.
            reason_ = reason;
        }
        lastcurrent_ = old;
        current_ = hit;
    }
    // A push on the label of the current item within a second of this one is a second click, also
    // after a push that opened or closed a folder; one left of the label that was a second click
    // starts none.
    lastpush = nosecond ? 0 : time(nullptr);
    // This comes after the hit test, since its first step may already scroll the rows away from
    // under the pointer.
    startautoscroll();
    docallback(reason_);
    redraw();
}

int Fl_Tree_Single::openrenamer(Fl_Tree_Item *item, int mx, int rowx, int rowy)
{
    Fl_Image *img = icon(item->icon());
    int iw = img ? img->w() : 0;
    // A push on the box, the connector or the picture is not on the label.
    if (mx < rowx + indent_ + BW + iw) return 0;
    if (!renamerwin_) makerenamer();
    Fl_Widget *p = parent() ? static_cast<Fl_Widget *>(parent()) : this;
    int ex = p->x() + rowx + indent_ + BW + iw + (item->isfolder() ? BW / 2 : 0) - xposition();
    int ey = p->y() + rowy - yposition();
    int ew = 200;
    // The editor ends 17 pixels short of the right edge: ex 150 and an edge at 300 give 300 - 150
    // - 17 = 133. The width does not drop below 1.
    if (ex + 200 > p->x() + p->w() - 17) ew = std::max(1, p->x() + p->w() - ex - 17);
    renamerwin_->resize(ex, ey, ew, rh_);
    renamer_->resize(0, 0, ew, rh_);
    renamer_->edit(item, top_window());
    renamer_->value(item->name());
    renamer_->position(0, renamer_->size());
    renamer_->textfont(textfont_);
    renamer_->textsize(textsize_);
    renamerwin_->show();
    renamer_->take_focus();
    return 1;
}

void Fl_Tree_Single::makerenamer()
{
    if (renamerwin_) return;
    Fl_Group *saved = Fl_Group::current();
    // With no current group, the new window does not join whatever group is being built. The
    // window then makes itself current, so the input created next becomes its child.
    Fl_Group::current(nullptr);
    Fl_Widget *p = parent() ? static_cast<Fl_Widget *>(parent()) : this;
    renamerwin_ = new Fl_Window(p->x(), p->y(), 100, 10);
    renamerwin_->border(0);
    renamer_ = new Fl_Tree_Input(0, 0, 100, 10);
    renamer_->tree(this);
    renamerwin_->end();
    Fl_Group::current(saved);
    // A subwindow of the tree's container, so that its coordinates are the container's.
    if (parent()) parent()->add(renamerwin_);
    renamerwin_->hide();
    renamerwatch_ = renamerwin_;
    // FLTK sets renamerwatch_ to null when the window is deleted elsewhere. It keeps the address
    // of this variable, so the destructor has to release the watch.
    Fl::watch_widget_pointer(renamerwatch_);
}

void Fl_Tree_Single::makerenamer_cb(void *data)
{
    static_cast<Fl_Tree_Single *>(data)->makerenamer();
}

int Fl_Tree_Single::release()
{
    // Finishes the drawing of the last drag step. Drawing can open a hovered folder and so shift
    // the rows, which must happen before the release is matched to a row.
    Fl::flush();
    stopautoscroll();
    if (selectmode_ && dragging_ && !dnd_) {
        if (!movedropped()) return 1; // released on no row: the drag stays open until the next push or leave
    }
    dragging_ = 0;
    fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    docallback(FL_RELEASE);
    redraw();
    return 1;
}

int Fl_Tree_Single::movedropped()
{
    forgetmissing();
    std::vector<Fl_Tree_Item *> list;
    selecteditems(list);
    // Without a current item nothing is moved; returning 1 lets release() end the drag as usual.
    if (!current_) return 1;
    recordmouse();
    rowheight();
    int rowx = 0, rowy = 0;
    // The release acts as a click: on a folder's box it opens or closes the folder, and the move
    // follows from the kind the folder has then. A folder this drag's hover has opened counts as
    // the closed folder it was: the release opens it, so it stays open.
    Fl_Tree_Item *target = finditem(mousex_, mousey_, 0, &rowx, &rowy);
    if (target && std::find(hoveropened_.begin(), hoveropened_.end(), target) == hoveropened_.end())
        target = finditem(mousex_, mousey_, 1, &rowx, &rowy);
    if (!target) return 0;
    dropitem_ = target;
    int zone = dropzoneat(target, mousey_ - rowy, list);
    if (zone != TREE_DROP_NONE) change([&] { treemoveitems(list, target, zone); });
    return 1;
}

int Fl_Tree_Single::dndevent(int event)
{
    if (!acceptdrop_) return 0;
    switch (event) {
    case FL_PASTE: {
        Fl_Widget *p = parent() ? static_cast<Fl_Widget *>(parent()) : this;
        int ex = Fl::event_x(), ey = Fl::event_y();
        if (dropcallback_ && ex >= p->x() && ex <= p->x() + p->w() && ey >= p->y() && ey <= p->y() + p->h()) {
            forgetmissing();
            dropcallback_(this, Fl::event_length(), Fl::event_text());
        }
        return 1;
    }
    case FL_DND_ENTER:
        startautoscroll();
        dragging_ = 1;
        dnd_ = 1;
        dropitem_ = nullptr;
        break;
    case FL_DND_DRAG:
        dragging_ = 1;
        dnd_ = 1;
        // Cleared here and found again by the flush below, which draws at once and lets drawrow
        // set the row under the pointer. The callback for this step runs in between and sees no
        // drop item.
        dropitem_ = nullptr;
        recordmouse();
        docallback(FL_DRAG);
        break;
    case FL_DND_LEAVE:
        stopautoscroll();
        dropitem_ = nullptr;
        dragging_ = 0;
        dnd_ = 0;
        break;
    case FL_DND_RELEASE:
        // dropitem_ is kept here, unlike on leaving: the dropped text arrives afterwards with
        // FL_PASTE, and dropcallback_ may ask where it fell.
        stopautoscroll();
        dragging_ = 0;
        dnd_ = 0;
        break;
    }
    redraw();
    Fl::flush();
    return acceptdrop_;
}

// ---- moves -------------------------------------------------------------------------------------

void Fl_Tree_Single::removeselected(const std::vector<Fl_Tree_Item *> &list)
{
    // Call this before the inserting functions below. They do not take an item out of its former
    // folder, and an item in two child lists would be deleted twice. Nor do they refuse a
    // destination inside a moved subtree, as treemoveitems does, so the caller has to rule that
    // out.
    change([&] { treeremoveitems(list); });
}

void Fl_Tree_Single::appendinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &list)
{
    change([&] { treeappendinto(folder, list); });
}

void Fl_Tree_Single::prependinto(Fl_Tree_Item *folder, const std::vector<Fl_Tree_Item *> &list)
{
    change([&] { treeprependinto(folder, list); });
}

void Fl_Tree_Single::insertafter(Fl_Tree_Item *parent, Fl_Tree_Item *after,
                                 const std::vector<Fl_Tree_Item *> &list)
{
    change([&] { treeinsertafter(parent, after, list); });
}
