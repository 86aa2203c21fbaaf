// A shown window holding one tree, and mouse and key events on its rows (testsupport/SyntheticEvents.h).
#pragma once

#include <gtest/gtest.h>

#include "Tree.h"
#include "TreeTestHelpers.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <string>
#include <vector>

// Window coordinates of a point in an item's row of a shown tree: dx from the row's x, dy from its
// top.
inline void treerowpoint(Fl_Tree_Single &tree, Fl_Tree_Item *item, int dx, int dy, int &wx, int &wy)
{
    const int rh = tree.rowheight();
    for (int y = 0; y < 100 * rh; y += rh) {
        int rx = 0, ry = 0;
        if (tree.finditem(-1000, y, 0, &rx, &ry) == item) {
            wx = tree.x() + rx + dx - tree.xposition();
            wy = tree.y() + ry + dy - tree.yposition();
            return;
        }
    }
    ADD_FAILURE() << "no row for " << item->name();
}

struct TreeWindow {
    std::vector<int> reasons; // first, so that it outlives the widgets
    Fl_Double_Window win{0, 0, 320, 300, "tree test"};
    Fl_Tree box{10, 10, 300, 280};
    Fl_Tree_Single &tree = box.tree;

    explicit TreeWindow(const char *shape = "")
    {
        win.end();
        tree.selectmode(1);
        tree.reasonmask(0xFFF);
        tree.callback(
            [](Fl_Widget *w, void *data) {
                static_cast<TreeWindow *>(data)->reasons.push_back(
                    static_cast<Fl_Tree_Single *>(w)->reason());
            },
            this);
        treebuild(tree.root(), shape);
        win.show();
        // Under load the server may map the window later than a few short waits: nothing is drawn
        // (and no content size is known) before that.
        win.wait_for_expose();
        settle();
    }
    // Runs pending drawing and timeouts.
    void settle()
    {
        for (int i = 0; i < 5; i++)
            Fl::wait(0.02);
        Fl::flush();
    }
    Fl_Tree_Item *operator[](const char *name) { return treefind(tree.root(), name); }

    void rowpoint(Fl_Tree_Item *item, int dx, int dy, int &wx, int &wy)
    {
        treerowpoint(tree, item, dx, dy, wx, wy);
    }
    // Label x of an item's row, relative to the row's x (for pushes on the label).
    int labeldx(Fl_Tree_Item *item) { return item->isroot() ? 50 : item->isfolder() ? 45 : 36; }

    void mouse(int event, int wx, int wy, int button = 1, int state = 0)
    {
        synth::mouse(&win, event, wx, wy, button, state);
    }
    void push(Fl_Tree_Item *item, int dx, int dy, int button = 1, int state = 0)
    {
        int wx = 0, wy = 0;
        rowpoint(item, dx, dy, wx, wy);
        mouse(FL_PUSH, wx, wy, button, state);
        mouse(FL_RELEASE, wx, wy, button, state);
    }
    void click(Fl_Tree_Item *item, int state = 0) { push(item, labeldx(item), 10, 1, state); }
    // Drags from the label of `from` to a point t pixels below the top of `to`'s row, then releases.
    void drag(Fl_Tree_Item *from, Fl_Tree_Item *to, int t, bool release = true)
    {
        int fx = 0, fy = 0, tx = 0, ty = 0;
        rowpoint(from, labeldx(from), 10, fx, fy);
        mouse(FL_PUSH, fx, fy);
        rowpoint(to, labeldx(to), t, tx, ty);
        mouse(FL_DRAG, tx, ty);
        Fl::flush();
        if (release) mouse(FL_RELEASE, tx, ty);
    }
    // Pushes on the label of `from` and drags to the box of the closed folder `folder`, which opens
    // it; the release, when asked for, drops into it.
    void dragoverbox(Fl_Tree_Item *from, Fl_Tree_Item *folder, bool release)
    {
        int fx = 0, fy = 0, hx = 0, hy = 0;
        rowpoint(from, 36, 10, fx, fy);
        rowpoint(folder, 0, 5, hx, hy);
        mouse(FL_PUSH, fx, fy);
        mouse(FL_DRAG, hx, hy);
        Fl::flush();
        if (release) mouse(FL_RELEASE, hx, hy);
    }
    void key(int keysym, Fl_Window *target)
    {
        const char text[2] = {keysym < 128 ? char(keysym) : char(0), 0};
        synth::key(target, keysym, 0, text);
    }
};
