#include <gtest/gtest.h>

#include "TreeEvents.h"
#include "TreeIcons.h"
#include "TreeInput.h"
#include "TreeMove.h"

#include "widgets/paint/XpmImage.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

TEST(TreeWidget, DefaultLayout)
{
    TreeWindow w("a");
    EXPECT_EQ(w.tree.rowheight(), 20);
    EXPECT_EQ(w.tree.originx(), 3);
    EXPECT_EQ(w.tree.childx(w.tree.root(), 3), 31);
    w.tree.fixedroot(1);
    EXPECT_EQ(w.tree.originx(), -15);
    EXPECT_EQ(w.tree.iconcount(), 5);
    // Slot 3 is a real picture without pixels, so callers may ask any default slot for its size.
    ASSERT_NE(w.tree.icon(3), nullptr);
    EXPECT_EQ(w.tree.icon(3)->w(), 0);
    EXPECT_EQ(w.tree.icon(3)->h(), 0);
    // A row with it draws no picture: its label follows the box and the gap directly.
    Fl_Tree_Item *leaf = w.tree.root()->child(0);
    w.tree.fixedroot(0);
    leaf->name("a leaf whose label makes the widest row");
    leaf->icon(3);
    w.tree.redraw();
    w.settle();
    fl_font(w.tree.textfont(), w.tree.textsize());
    EXPECT_EQ(w.tree.contentw(), 31 + 5 + 9 + 5 + (int)fl_width(leaf->name()) + 5);
}

// The plus and minus boxes: transparent corners, a blue-grey frame, an inside shaded from white at
// the top to a warm grey that darkens to the right along the bottom row, and black bars of five.
TEST(TreeWidget, BoxPictures)
{
    for (const char *const *xpm : {treeplusxpm, treeminusxpm}) {
        std::unique_ptr<Fl_RGB_Image> img(Fl_Tree_Single::xpmimage(xpm));
        ASSERT_EQ(img->w(), 9);
        ASSERT_EQ(img->h(), 9);
        const unsigned char *px = rgbdata(img.get());
        auto at = [&](int x, int y) {
            const unsigned char *p = px + 4 * (y * 9 + x);
            return p[3] ? (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2] : 0xFF000000u;
        };
        const bool plus = xpm == treeplusxpm;
        EXPECT_EQ(at(0, 0), 0xFF000000u) << "transparent corner";
        EXPECT_EQ(at(8, 8), 0xFF000000u);
        EXPECT_EQ(at(4, 0), 0x7898B5u);
        EXPECT_EQ(at(0, 4), 0x7898B5u);
        EXPECT_EQ(at(1, 1), 0xFFFFFFu) << "white top row";
        EXPECT_EQ(at(1, 7), 0xD2CCBFu) << "bottom row, left";
        EXPECT_EQ(at(7, 7), 0xC3BAAAu) << "bottom row, right";
        for (int i = 2; i <= 6; i++) {
            EXPECT_EQ(at(i, 4), 0u) << "middle row bar";
            if (i != 4) {
                EXPECT_EQ(at(4, i) == 0u, plus) << "middle column bar only on the plus box";
            }
        }
        EXPECT_NE(at(1, 4), 0u);
        EXPECT_NE(at(7, 4), 0u);
    }
}

TEST(TreeWidget, SelectionReasons)
{
    TreeWindow w("F-(x) a b");
    Fl_Tree_Item *f = w["F"], *a = w["a"], *b = w["b"];

    w.click(a);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_SELECTED);
    EXPECT_EQ(w.reasons.back(), FL_RELEASE);
    EXPECT_EQ(w.tree.current(), a);
    w.click(b);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_SELECTED);
    EXPECT_EQ(w.tree.lastcurrent(), a);
    EXPECT_TRUE(b->selected() && !a->selected());

    // The box zone of a closed folder opens it, also as current; again within the second: closes, never 103.
    w.push(f, 0, 10);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_OPENED); // then the release, 2
    EXPECT_EQ(f->kind(), 1);
    EXPECT_EQ(w.tree.current(), f);
    w.push(f, 0, 10);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_CLOSED);

    // Right push: 104, current unchanged even on another row.
    w.push(a, 36, 10, 3);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_RIGHT);
    EXPECT_EQ(w.tree.current(), f);

    // Below the last row: mode 1 keeps the current item, mode 2 drops it but keeps the flags.
    int wx = 0, wy = 0;
    w.rowpoint(b, 36, 10, wx, wy);
    w.mouse(FL_PUSH, wx, wy + 100);
    w.mouse(FL_RELEASE, wx, wy + 100);
    EXPECT_EQ(w.tree.current(), f);
    w.tree.selectmode(2);
    w.click(a);
    w.click(b, FL_CTRL);
    w.click(f, FL_CTRL);
    std::vector<Fl_Tree_Item *> sel;
    w.tree.selecteditems(sel);
    EXPECT_EQ(sel, (std::vector<Fl_Tree_Item *>{f, a, b}));
    w.mouse(FL_PUSH, wx, wy + 100);
    w.mouse(FL_RELEASE, wx, wy + 100);
    EXPECT_EQ(w.tree.current(), nullptr);
    EXPECT_TRUE(a->selected() && b->selected());
    w.click(a);
    sel.clear();
    w.tree.selecteditems(sel);
    EXPECT_EQ(sel, (std::vector<Fl_Tree_Item *>{a}));

    // A mask of selection changes only: a push on the current item calls nothing.
    w.tree.reasonmask(0x80);
    w.reasons.clear();
    w.tree.clickrename(0);
    w.click(a);
    EXPECT_TRUE(w.reasons.empty());
    w.click(b);
    EXPECT_EQ(w.reasons, (std::vector<int>{FL_TREE_REASON_SELECTED}));
    w.reasons.clear();
}

// A push with any button, on a row or below the rows, gives the tree the keyboard focus, which it
// reports; the keys then typed are not the tree's and change nothing in it.
TEST(TreeWidget, APushTakesTheKeyboardFocus)
{
    TreeWindow w("F+(a) b");
    // No rename editor: closed as the focus leaves it, it would hand the focus back to the tree.
    w.tree.clickrename(0);
    Fl_Tree_Item *a = w["a"], *b = w["b"];
    int wx = 0, wy = 0;
    w.rowpoint(b, 36, 10, wx, wy);
    struct Case {
        const char *name;
        int button, dy;
    } cases[] = {{"left on a row", 1, 0}, {"right on a row", 3, 0}, {"left below the rows", 1, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.click(a);
        Fl::focus(nullptr);
        w.reasons.clear();
        w.mouse(FL_PUSH, wx, wy + c.dy, c.button);
        w.mouse(FL_RELEASE, wx, wy + c.dy, c.button);
        EXPECT_EQ(Fl::focus(), &w.tree);
        ASSERT_FALSE(w.reasons.empty());
        EXPECT_EQ(w.reasons.front(), FL_FOCUS);
        Fl_Tree_Item *current = w.tree.current();
        for (int key : {int('x'), int(FL_Delete), int(FL_Enter), int(' ')})
            w.key(key, &w.win);
        EXPECT_EQ(w.tree.current(), current);
        EXPECT_EQ(a->name(), std::string("a"));
        EXPECT_EQ(Fl::focus(), &w.tree);
        // Pushing again while it has the keys reports no new focus.
        w.reasons.clear();
        w.mouse(FL_PUSH, wx, wy + c.dy, c.button);
        w.mouse(FL_RELEASE, wx, wy + c.dy, c.button);
        EXPECT_EQ(std::count(w.reasons.begin(), w.reasons.end(), int(FL_FOCUS)), 0);
    }
}

// Takes every wheel step it is offered, as the card editors do.
struct WheelCatcher : Fl_Box {
    int steps = 0;
    WheelCatcher(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    int handle(int event) override
    {
        if (event == FL_FOCUS || event == FL_UNFOCUS) return 1;
        if (event != FL_MOUSEWHEEL) return 0;
        steps++;
        return 1;
    }
};

// The wheel over a tree with nothing to scroll is the tree's: no other view (the focused one
// included) scrolls under it.
TEST(TreeWidget, TheWheelOverTheTreeStaysThere)
{
    TreeWindow w("F+(a) b");
    w.win.begin();
    WheelCatcher catcher(312, 10, 6, 280);
    w.win.end();
    Fl::focus(&catcher);
    for (int dy : {3, -3}) {
        synth::at(&w.win, 60, 150);
        Fl::e_dx = 0;
        Fl::e_dy = dy;
        EXPECT_EQ(Fl::handle(FL_MOUSEWHEEL, &w.win), 1);
    }
    EXPECT_EQ(catcher.steps, 0);
    EXPECT_EQ(w.box.scrollbar.value(), 0);
    w.win.remove(catcher);
}

// A push on a folder's box opens or closes it and makes it current: a push on its label within the
// second is a second click (103); a second push on the box only toggles again. With in-place rename
// on, that second push on the box lies left of the label and so ends the chance of a second click:
// a label push right after it neither reports 103 nor opens the rename editor. Rows: the pushes
// after the first box push (b on the box, l on the label) and, for rename off and on, whether the
// last one is a second click; with rename on a second click opens the editor.
TEST(TreeWidget, ALabelPushRightAfterABoxPushIsASecondClick)
{
    struct Row {
        const char *name;
        bool closedfirst; // the folder is closed before the box push (opened by it)
        const char *pushes;
        bool second[2]; // rename off, on
    };
    const Row rows[] = {
        {"box opens, then the label", true, "l", {true, true}},
        {"box closes, then the label", false, "l", {true, true}},
        {"box opens, then the box again", true, "b", {false, false}},
        {"box, box, then the label", true, "bl", {true, false}},
        // The reset holds for the one push after it: a third box push starts the second again.
        {"box, box, box, then the label", false, "bbl", {true, true}},
    };
    for (const Row &r : rows) {
        for (int rename : {0, 1}) {
            SCOPED_TRACE(std::string(r.name) + (rename ? ", rename on" : ", rename off"));
            TreeWindow w(r.closedfirst ? "F-(x) a" : "F+(x) a");
            Fl_Tree_Item *f = w["F"];
            w.tree.clickrename(rename);
            w.click(w["a"]);
            w.push(f, 0, 10);
            ASSERT_EQ(w.tree.current(), f);
            ASSERT_EQ(f->kind(), r.closedfirst ? 1 : 2);
            for (const char *p = r.pushes; *p; ++p) {
                w.reasons.clear();
                if (*p == 'l')
                    w.click(f);
                else
                    w.push(f, 0, 10);
            }
            EXPECT_EQ(std::count(w.reasons.begin(), w.reasons.end(), int(FL_TREE_REASON_SECOND)),
                      r.second[rename] ? 1 : 0);
            const bool editing = w.tree.renamerwindow() && w.tree.renamerwindow()->visible();
            EXPECT_EQ(editing, rename && r.second[rename]);
            EXPECT_EQ(w.tree.current(), f);
        }
    }
}

TEST(TreeWidget, FixedRootAndCtrlClicks)
{
    TreeWindow w("a b");
    w.tree.fixedroot(1);
    w.tree.redraw();
    w.settle();
    // The root's box zone reaches into the view up to content x 4: the root stays open, reported as opened.
    int wx = w.tree.x() + 4, wy = w.tree.y() + 10;
    w.mouse(FL_PUSH, wx, wy);
    w.mouse(FL_RELEASE, wx, wy);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], FL_TREE_REASON_OPENED);
    EXPECT_EQ(w.tree.root()->kind(), 1);

    // Ctrl-click on the current item within the second: no second click.
    w.tree.selectmode(2);
    w.click(w["a"]);
    w.click(w["a"], FL_CTRL);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], 1);
    EXPECT_FALSE(w.tree.renamerwindow()->visible());
}

TEST(TreeWidget, HiddenRootAndLeavesAgreeWithTheRows)
{
    TreeWindow w("F+(a G+(b)) c");
    w.tree.showroot(0);
    w.tree.showleaves(0);
    w.tree.redraw();
    w.settle();
    int rh = w.tree.rowheight();
    // Drawn rows: F, G; nothing else, and the content is exactly that tall.
    EXPECT_EQ(w.tree.finditem(0, 0, 0), w["F"]);
    EXPECT_EQ(w.tree.finditem(0, rh, 0), w["G"]);
    EXPECT_EQ(w.tree.finditem(0, 2 * rh, 0), nullptr);
    EXPECT_EQ(w.tree.contenth(), 2 * rh);
}

TEST(TreeWidget, AttachedWidgetsFollowTheirRows)
{
    TreeWindow w("F-(a) b");
    Fl_Box *onb = new Fl_Box(0, 0, 16, 10), *ona = new Fl_Box(0, 0, 16, 10);
    w.tree.attachwidget(w["b"], onb);
    w.tree.attachwidget(w["a"], ona);
    w.tree.redraw();
    w.settle();
    int bx = 0, by = 0;
    w.rowpoint(w["b"], 0, 0, bx, by);
    EXPECT_TRUE(onb->visible());
    EXPECT_FALSE(ona->visible()); // its folder is closed
    EXPECT_EQ(onb->y(), by + (20 - 10) / 2);
    EXPECT_GT(onb->x(), bx + 32);
    EXPECT_EQ(w.tree.itemwidget(w["b"]), onb);
    EXPECT_EQ(w.tree.itemwidget(nullptr), nullptr);
}

TEST(TreeWidget, GotoItemOpensTheWay)
{
    TreeWindow w("A-(B-(deep)) c");
    w.reasons.clear();
    w.tree.gotoitem(w["deep"], 1);
    EXPECT_EQ(w["A"]->kind(), 1);
    EXPECT_EQ(w["B"]->kind(), 1);
    EXPECT_EQ(w.tree.current(), w["deep"]);
    EXPECT_EQ(w.reasons, (std::vector<int>{1}));
    w.tree.selectmode(0);
    w.tree.gotoitem(w["c"], 1);
    EXPECT_EQ(w.tree.current(), w["deep"]);
}

TEST(TreeWidget, SecondClickRenames)
{
    TreeWindow w("F+(db1 db2)");
    Fl_Tree_Item *db = w["db1"];
    Fl_Tree_Input *editor = w.tree.renamer();
    ASSERT_NE(editor, nullptr); // built by the timeout right after construction
    Fl_Window *ewin = w.tree.renamerwindow();

    // The reasons a click gave: its own, whatever the server reports besides (the focus or the
    // pointer moving to the editor's window, or to another program's window).
    auto reasonsof = [&](Fl_Tree_Item *item) {
        const size_t from = w.reasons.size();
        w.click(item);
        return std::vector<int>(w.reasons.begin() + long(from), w.reasons.end());
    };
    auto gave = [](const std::vector<int> &reasons, int reason) {
        return std::find(reasons.begin(), reasons.end(), reason) != reasons.end();
    };
    w.click(db);
    EXPECT_TRUE(gave(reasonsof(db), FL_TREE_REASON_SECOND));
    ASSERT_TRUE(ewin->visible());
    EXPECT_EQ(editor->value(), std::string("db1"));
    int rx = 0, ry = 0;
    w.rowpoint(db, 0, 0, rx, ry);
    EXPECT_EQ(ewin->x(), w.box.x() + (rx - w.tree.x()) + 5 + 9 + 13);
    EXPECT_EQ(ewin->y(), w.box.y() + (ry - w.tree.y()));
    int right = w.box.x() + w.box.w() - 17;
    EXPECT_EQ(ewin->w(), ewin->x() + 200 > right ? right - ewin->x() : 200);
    EXPECT_EQ(ewin->h(), 20);

    struct Case {
        int key;
        const char *typed, *after;
    } cases[] = {
        {FL_Enter, "Kanji & <N5> \"ü\"", "Kanji & <N5> \"ü\""},
        {FL_Escape, "never", "Kanji & <N5> \"ü\""},
        {FL_Tab, "", ""},
    };
    for (const Case &c : cases) {
        if (!ewin->visible()) {
            w.click(w["db2"]);
            w.click(db);
            w.click(db);
        }
        ASSERT_TRUE(ewin->visible());
        editor->value(c.typed);
        w.key(c.key, ewin);
        EXPECT_FALSE(ewin->visible());
        EXPECT_EQ(std::string(db->name()), c.after);
    }

    // A push on another row ends an open rename without renaming.
    w.click(w["db2"]);
    w.click(db);
    w.click(db);
    ASSERT_TRUE(ewin->visible());
    editor->value("typed");
    w.click(w["db2"]);
    EXPECT_FALSE(ewin->visible());
    EXPECT_EQ(std::string(db->name()), "");

    // On the picture a second click opens nothing, and the click after it is no second click.
    w.click(w["db2"]);
    w.click(db);
    w.reasons.clear();
    w.push(db, 20, 10);
    EXPECT_FALSE(ewin->visible());
    const std::vector<int> after = reasonsof(db);
    EXPECT_FALSE(ewin->visible());
    EXPECT_TRUE(gave(after, 1));
    EXPECT_FALSE(gave(after, FL_TREE_REASON_SECOND));

    // An item deleted while its rename is open is not written to.
    w.click(db);
    ASSERT_TRUE(ewin->visible());
    db->unlink();
    delete db;
    editor->value("gone");
    w.key(FL_Enter, ewin);
    EXPECT_FALSE(ewin->visible());
    EXPECT_EQ(w.tree.current(), nullptr);
}

TEST(TreeWidget, NarrowContainerShortensTheEditor)
{
    TreeWindow w("F+(a)");
    w.box.resize(10, 10, 120, 280);
    w.settle();
    Fl_Tree_Item *a = w["a"];
    w.click(a);
    w.click(a);
    Fl_Window *ewin = w.tree.renamerwindow();
    ASSERT_TRUE(ewin->visible());
    EXPECT_EQ(ewin->x() + ewin->w(), w.box.x() + w.box.w() - 17);
}

// Paints the tree into an off-screen buffer, so that other windows on the display cannot cover it.
struct TreePainter : Fl_Tree_Single {
    static void paint(Fl_Tree_Single &tree) { (tree.*(&TreePainter::draw))(); }
};

// Red pixels on the bottom two lines of a row: the drop line.
bool redline(TreeWindow &w, Fl_Tree_Item *item)
{
    int wx = 0, wy = 0;
    w.rowpoint(item, 0, 18, wx, wy);
    w.win.make_current();
    Fl_Offscreen off = fl_create_offscreen(w.win.w(), w.win.h());
    fl_begin_offscreen(off);
    TreePainter::paint(w.tree);
    int x0 = w.tree.x(), width = w.tree.w();
    std::unique_ptr<uchar[]> px(fl_read_image(nullptr, x0, wy, width, 1));
    fl_end_offscreen();
    fl_delete_offscreen(off);
    for (int i = 0; i < width; i++)
        if (px[3 * i] > 200 && px[3 * i + 1] < 60 && px[3 * i + 2] < 60) return true;
    return false;
}

TEST(TreeWidget, DropPositionsGiveTheMarkedPlace)
{
    const char *shape = "F+(a b L-(x) G+(y z)) H-(w) c";
    struct Case {
        const char *from, *to;
        int t;
        bool line;
        const char *after;
    } cases[] = {
        {"c", "a", 3, true, "root+(F+(a c b L-(x) G+(y z)) H-(w))"},
        {"c", "z", 3, true, "root+(F+(a b L-(x) G+(y z c)) H-(w))"},
        {"c", "z", 15, true, "root+(F+(a b L-(x) G+(y z) c) H-(w))"},
        {"c", "F", 17, true, "root+(F+(c a b L-(x) G+(y z)) H-(w))"},
        {"c", "L", 17, true, "root+(F+(a b L-(x) c G+(y z)) H-(w))"},
        {"c", "L", 3, false, "root+(F+(a b L-(x c) G+(y z)) H-(w))"}, // into-box, no line
        {"c", "G", 10, true, "root+(F+(a b L-(x) G+(y z) c) H-(w))"},
        {"c", "G", 17, true, "root+(F+(a b L-(x) G+(y z)) c H-(w))"},
        {"z", "z", 15, true, "root+(F+(a b L-(x) G+(y) z) H-(w) c)"}, // out of its folder, once
        {"z", "z", 5, false, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        {"F", "y", 3, false, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"}, // into its own subtree: refused
        {"G", "y", 3, false, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"}, // after its own child: refused
        // Exactly on the lines between a folder row's thirds (-1: rh/3, -2: 2*rh/3) nothing is
        // marked; the last folder sends the items out one level from both lines.
        {"c", "G", -1, false, "root+(F+(a b L-(x) G+(y z)) c H-(w))"},
        {"c", "G", -2, false, "root+(F+(a b L-(x) G+(y z)) c H-(w))"},
        {"c", "F", -2, false, "root+(F+(c a b L-(x) G+(y z)) H-(w))"},
        {"c", "L", -2, false, "root+(F+(a b L-(x) c G+(y z)) H-(w))"},
    };
    for (const Case &c : cases) {
        TreeWindow w(shape);
        const int rh = w.tree.rowheight(), t = c.t == -1 ? rh / 3 : c.t == -2 ? 2 * rh / 3 : c.t;
        w.click(w[c.from]);
        w.drag(w[c.from], w[c.to], t, false);
        EXPECT_EQ(redline(w, w[c.to]), c.line) << c.from << " onto " << c.to << " t=" << t;
        int tx = 0, ty = 0;
        w.rowpoint(w[c.to], 36, t, tx, ty);
        w.mouse(FL_RELEASE, tx, ty);
        EXPECT_EQ(treeshape(w.tree.root()), c.after) << c.from << " onto " << c.to << " t=" << t;
        EXPECT_EQ(w.tree.dragging(), 0);
    }
}

TEST(TreeWidget, HoverOpensAClosedFolder)
{
    TreeWindow w("H-(w) c");
    w.click(w["c"]);
    w.dragoverbox(w["c"], w["H"], false);
    EXPECT_EQ(w["H"]->kind(), 1);
    EXPECT_EQ(w.tree.dropitem(), w["H"]);
}

// A release acts as a click on the row it ends on: on a folder's box (or anywhere on a folder's
// row when clicks toggle) it opens or closes the folder first, and the drop goes by the new kind.
TEST(TreeWidget, DropOnAFoldersBoxTogglesItBeforeTheMove)
{
    struct Case {
        const char *name, *shape;
        int dx, t;
        bool clicktoggles;
        const char *after;
    } cases[] = {
        {"closed, hovered open, stays open: at its end", "H-(w) c", 0, 5, false, "root+(H+(w c))"},
        {"closed, hovered open, lower third: at its start", "H-(w) c", 0, 15, false, "root+(H+(c w))"},
        {"open, low on the row: closed, so after it", "H+(w) c", 0, 15, false, "root+(H-(w) c)"},
        {"label of a closed folder, clicks toggle: opened, into it", "H-(w) c", 45, 3, true,
         "root+(H+(w c))"},
        {"label of a closed folder: no toggle, into it", "H-(w) c", 45, 3, false, "root+(H-(w c))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TreeWindow w(c.shape);
        w.tree.clicktoggles(c.clicktoggles);
        w.click(w["c"]);
        int fx = 0, fy = 0, tx = 0, ty = 0;
        w.rowpoint(w["c"], w.labeldx(w["c"]), 10, fx, fy);
        w.rowpoint(w["H"], c.dx, c.t, tx, ty);
        w.mouse(FL_PUSH, fx, fy);
        w.mouse(FL_DRAG, tx, ty);
        Fl::flush();
        w.mouse(FL_RELEASE, tx, ty);
        EXPECT_EQ(treeshape(w.tree.root()), c.after);
        EXPECT_EQ(w.tree.dragging(), 0);
    }
}

std::string dropped;
void ondrop(Fl_Tree_Single *tree, int length, const char *text)
{
    dropped = std::string(text, length) + "@" + (tree->dropitem() ? tree->dropitem()->name() : "none");
}

TEST(TreeWidget, DropsFromOutside)
{
    TreeWindow w("A+(db) c");
    w.tree.dropcallback(ondrop);
    w.click(w["c"]);
    int wx = 0, wy = 0;
    w.rowpoint(w["db"], 36, 10, wx, wy);
    Fl::e_x = wx;
    Fl::e_y = wy;
    EXPECT_EQ(w.tree.handle(FL_DND_ENTER), 0);
    Fl::e_text = (char *)"cards";
    Fl::e_length = 5;
    EXPECT_EQ(w.tree.handle(FL_PASTE), 0);

    w.tree.acceptdrop(1);
    EXPECT_EQ(w.tree.handle(FL_DND_ENTER), 1);
    EXPECT_EQ(w.tree.handle(FL_DND_DRAG), 1);
    EXPECT_EQ(w.tree.dropitem(), w["db"]);
    EXPECT_EQ(w.tree.handle(FL_DND_RELEASE), 1);
    EXPECT_EQ(w.tree.handle(FL_PASTE), 1);
    EXPECT_EQ(dropped, "cards@db");
    EXPECT_EQ(treeshape(w.tree.root()), "root+(A+(db) c)"); // the tree itself moves nothing

    // The current item is never the drop target.
    w.rowpoint(w["c"], 36, 10, wx, wy);
    Fl::e_x = wx;
    Fl::e_y = wy;
    w.tree.handle(FL_DND_DRAG);
    EXPECT_EQ(w.tree.dropitem(), nullptr);
    w.tree.handle(FL_DND_LEAVE);
}

TEST(TreeWidget, DeletedItemsAndPendingTimersAreForgotten)
{
    TreeWindow w("A+(db) c");
    w.click(w["db"]);
    Fl_Tree_Item *db = w["db"];
    db->unlink();
    delete db;
    EXPECT_EQ(w.tree.current(), nullptr);
    w.click(w["c"]);
    EXPECT_EQ(w.tree.lastcurrent(), nullptr);

    // A tree destroyed with its editor builder and auto-scroll timer still pending.
    auto *box = new Fl_Tree(10, 10, 100, 100);
    w.win.add(box);
    box->tree.handle(FL_PUSH);
    delete box;
    w.settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    w.settle();
    SUCCEED();
}

TEST(TreeWidget, WideLabelsWidenTheContent)
{
    TreeWindow w("short");
    w.tree.root()->additem(std::string(80, 'W').c_str(), 4, nullptr, nullptr);
    w.tree.redraw();
    w.settle();
    EXPECT_GT(w.tree.contentw(), w.tree.w());
    EXPECT_TRUE(w.box.hscrollbar.visible());
}

TEST(TreeWidget, HoldingNearTheBottomScrolls)
{
    TreeWindow w;
    for (int i = 0; i < 40; i++)
        w.tree.root()->additem(("db " + std::to_string(i)).c_str(), 4, nullptr, nullptr);
    w.tree.redraw();
    w.settle();
    ASSERT_GT(w.tree.contenth(), w.tree.h());
    int wx = w.tree.x() + 40, wy = w.tree.y() + w.tree.h() - 5;
    w.mouse(FL_PUSH, wx, wy);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until)
        Fl::wait(0.05);
    w.mouse(FL_RELEASE, wx, wy);
    w.settle();
    EXPECT_GE(w.tree.yposition(), 40);
}

} // namespace

namespace
{
// A tree that lives outside the widget (the library's root) is shown, hit and selected in place,
// and survives the widget.
TEST(TreeWidget, ShowsAnOutsideRootWithoutOwningIt)
{
    auto *outside = new Fl_Tree_Item("Library", nullptr, 1, 1, nullptr, nullptr);
    outside->parent(outside);
    Fl_Tree_Item *folder = outside->addfolder("Folder", 1, 1, nullptr, nullptr);
    folder->additem("Deck", 0, nullptr, nullptr);
    {
        TreeWindow w("a");
        Fl_Tree_Item *own = w.tree.root();
        w.tree.root(outside);
        w.settle();
        EXPECT_EQ(w.tree.root(), outside);
        // Row 1 is the folder of the outside tree.
        Fl_Tree_Item *hit = w.tree.finditem(60, w.tree.rowheight() + w.tree.rowheight() / 2, 0);
        EXPECT_EQ(hit, folder);
        w.tree.selectonly(folder, 0);
        EXPECT_TRUE(folder->selected());
        w.tree.root(nullptr);
        EXPECT_EQ(w.tree.root(), own);
        w.tree.root(outside); // the widget is deleted while it shows the outside tree
    }
    ASSERT_EQ(outside->children(), 1);
    EXPECT_STREQ(outside->child(0)->child(0)->name(), "Deck");
    outside->clear(nullptr);
    delete outside;
}
} // namespace

namespace
{
// What the change lock saw: the tree's shape when it was taken and when it was let go.
std::vector<std::string> lockcalls;
Fl_Tree_Single *lockedtree = nullptr;
void recordlock(int on)
{
    lockcalls.push_back((on ? "take " : "free ") + treeshape(lockedtree->root()));
}
} // namespace

// Every change the widget makes to the items itself happens between the two calls of the change
// lock, and nothing else takes it.
TEST(TreeWidget, OwnChangesRunUnderTheChangeLock)
{
    const char *shape = "root+(F+(a b) H-(w) c)";
    struct Case {
        const char *name;
        std::function<void(TreeWindow &)> act;
        std::vector<const char *> changes; // the shape after each change, in order
    } cases[] = {
        {"drag into a folder", [](TreeWindow &w) { w.drag(w["c"], w["F"], 3); }, {"root+(F+(a b c) H-(w))"}},
        {"drag over a closed folder's box, which opens, and a drop there, into it",
         [](TreeWindow &w) {
             w.click(w["c"]);
             w.dragoverbox(w["c"], w["H"], true);
         },
         {"root+(F+(a b) H+(w) c)", "root+(F+(a b) H+(w c))"}},
        {"click on a closed folder's box",
         [](TreeWindow &w) { w.push(w["H"], 0, 10); },
         {"root+(F+(a b) H+(w) c)"}},
        {"click on an open folder's box",
         [](TreeWindow &w) { w.push(w["F"], 0, 10); },
         {"root+(F-(a b) H-(w) c)"}},
        {"going to an item in a closed folder",
         [](TreeWindow &w) { w.tree.gotoitem(w["w"], 0); },
         {"root+(F+(a b) H+(w) c)"}},
        {"rename",
         [](TreeWindow &w) {
             w.tree.clickrename(1);
             w.click(w["c"]);
             w.click(w["c"]);
             ASSERT_TRUE(w.tree.renamerwindow()->visible());
             w.tree.renamer()->value("d");
             w.key(FL_Enter, w.tree.renamerwindow());
         },
         {"root+(F+(a b) H-(w) d)"}},
        {"selecting and dragging nowhere",
         [](TreeWindow &w) {
             w.click(w["a"]);
             w.drag(w["a"], w["a"], 3);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TreeWindow w("F+(a b) H-(w) c");
        ASSERT_EQ(treeshape(w.tree.root()), shape);
        lockedtree = &w.tree;
        lockcalls.clear();
        w.tree.changelock(recordlock);
        c.act(w);
        w.tree.changelock(nullptr);
        std::vector<std::string> want;
        std::string now = shape;
        for (const char *after : c.changes) {
            want.push_back("take " + now);
            want.push_back(std::string("free ") + after);
            now = after;
        }
        EXPECT_EQ(lockcalls, want);
        EXPECT_EQ(treeshape(w.tree.root()), now);
    }
}

// A pinned item shows no drop mark when dragged and stays where it is.
TEST(TreeWidget, PinnedItemsStayWhereTheyAre)
{
    TreeWindow w("F+(a b) c s");
    w.tree.pinnedcallback([](const Fl_Tree_Item *item) { return item->name() == std::string("s") ? 1 : 0; });
    w.click(w["s"]);
    for (int t : {3, 15}) {
        w.drag(w["s"], w["F"], t, false);
        EXPECT_FALSE(redline(w, w["F"]));
        int tx = 0, ty = 0;
        w.rowpoint(w["F"], 36, t, tx, ty);
        w.mouse(FL_RELEASE, tx, ty);
        EXPECT_EQ(treeshape(w.tree.root()), "root+(F+(a b) c s)");
    }
    // Other items still move, also behind it.
    w.click(w["c"]);
    w.drag(w["c"], w["s"], 3);
    EXPECT_EQ(treeshape(w.tree.root()), "root+(F+(a b) s c)");
}
