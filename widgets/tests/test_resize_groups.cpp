// Resize rules of the four layout groups.
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>

#include "Fl_Group_ConstTabs.h"
#include "Fl_Group_Keep2nd.h"
#include "Fl_Group_Keep_Right.h"
#include "Fl_Group_NoChange.h"

namespace
{

// Checks where each layout group puts its children after a resize, comparing full rectangles. FLTK
// measures child positions from the window, not from the group, so moving a group must show in its
// children's x and y. Widgets constructed before a group's end() become its children, in that
// order, and the rules depend on the order. Each group is declared before its children, so the
// children are destroyed first and detach themselves from a group that still exists.
struct Rect {
    int x, y, w, h;
};

Rect rectof(const Fl_Widget *w)
{
    return {w->x(), w->y(), w->w(), w->h()};
}

void expectrect(const Fl_Widget *w, Rect r)
{
    EXPECT_EQ(w->x(), r.x);
    EXPECT_EQ(w->y(), r.y);
    EXPECT_EQ(w->w(), r.w);
    EXPECT_EQ(w->h(), r.h);
}

} // namespace

TEST(ResizeGroups, Keep2ndSecondKeepsItsHeightAtTheBottom)
{
    Fl_Group_Keep2nd g(0, 0, 300, 300);
    Fl_Box first(0, 0, 300, 260);
    Fl_Box second(0, 260, 300, 40);
    g.end();
    EXPECT_EQ(g.type(), 2);
    g.resize(0, 100, 300, 500);
    // The top is 100 + 500 - 40 - 1 = 559, while the first child gets 500 - 40 = 460 and reaches
    // down to 560. The two overlap by one row.
    expectrect(&second, {0, 559, 300, 40});
    expectrect(&first, {0, 100, 300, 460});
    expectrect(&g, {0, 100, 300, 500});
}

TEST(ResizeGroups, Keep2ndFirstKeepsItsHeightAtTheTop)
{
    Fl_Group_Keep2nd g(0, 0, 200, 200);
    Fl_Box first(0, 0, 200, 30);
    Fl_Box second(0, 30, 200, 170);
    g.end();
    g.type(1);
    g.resize(10, 20, 400, 600);
    expectrect(&first, {10, 20, 400, 30});
    // The second child takes what is left: it starts at 20 + 30 = 50 and is 600 - 30 = 570 high.
    expectrect(&second, {10, 50, 400, 570});
}

TEST(ResizeGroups, Keep2ndOtherTypeLeavesChildren)
{
    Fl_Group_Keep2nd g(0, 0, 200, 200);
    Fl_Box first(0, 0, 200, 30);
    Fl_Box second(0, 30, 200, 170);
    g.end();
    // With a type other than 1 or 2, even the usual proportional scaling of an FLTK group must not
    // happen.
    g.type(0);
    g.resize(0, 0, 400, 400);
    expectrect(&first, {0, 0, 200, 30});
    expectrect(&second, {0, 30, 200, 170});
}

TEST(ResizeGroups, Keep2ndThirdChildReplacesTheFirst)
{
    Fl_Group_Keep2nd g(0, 0, 300, 300);
    Fl_Box p(0, 0, 300, 260);
    Fl_Box q(0, 260, 300, 40);
    Fl_Box r(0, 0, 300, 100);
    g.end();
    // The size stays the same, but the call still lays the children out: r gets 300 - 40 = 260
    // rows and q moves up one, to 259. The displaced p is hidden and detached but not deleted,
    // which matters because it lives on the stack.
    g.resize(0, 0, 300, 300);
    ASSERT_EQ(g.children(), 2);
    EXPECT_EQ(g.child(0), &r);
    EXPECT_EQ(g.child(1), &q);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_FALSE(p.visible());
    expectrect(&r, {0, 0, 300, 260});
    expectrect(&q, {0, 259, 300, 40});
}

TEST(ResizeGroups, NoChangeOnlyMovesChildren)
{
    Fl_Group_NoChange g(0, 0, 100, 100);
    Fl_Box c(5, 5, 50, 50);
    g.end();
    g.resize(10, 20, 300, 300);
    // The child moves by as much as the group does, from 5 to 5 + 10 and 5 + 20, and ignores the
    // growth.
    expectrect(&c, {15, 25, 50, 50});
    expectrect(&g, {10, 20, 300, 300});
}

TEST(ResizeGroups, KeepRightKeepsFirstChildAtTheRightMargin)
{
    Fl_Group_Keep_Right g(0, 0, 500, 30);
    Fl_Box c(100, 4, 97, 20);
    Fl_Box other(5, 4, 50, 20);
    g.end();
    EXPECT_EQ(g.rightmargin(), 10);
    g.resize(0, 50, 1055, 30);
    // x is 1055 - 97 - 10 - 1 = 947, one pixel more than the margin alone would give, and y
    // follows the group down by 50. Only the first child is placed; the other keeps even its old
    // y.
    expectrect(&c, {947, 54, 97, 20});
    expectrect(&other, {5, 4, 50, 20});
}

TEST(ResizeGroups, ConstTabsKeepsTheHeaderHeight)
{
    Fl_Group_ConstTabs g(0, 0, 400, 400, "tabs");
    Fl_Group tabs(0, 0, 400, 400);
    Fl_Group page1(0, 25, 400, 375);
    // Without this end() the second page would become a child of the first instead of a second
    // tab.
    page1.end();
    Fl_Group page2(0, 25, 400, 375);
    page2.end();
    tabs.end();
    g.end();
    g.resize(0, 95, 800, 700);
    // The 25 rows above the pages stay 25 instead of growing with the group: 95 + 25 = 120 for the
    // top and 700 - 25 = 675 for the height.
    expectrect(&page1, {0, 120, 800, 675});
    expectrect(&page2, {0, 120, 800, 675});
}

TEST(ResizeGroups, EmptyGroupsResize)
{
    Fl_Group_Keep2nd a(0, 0, 10, 10);
    a.end();
    Fl_Group_NoChange b(0, 0, 10, 10);
    b.end();
    Fl_Group_ConstTabs c(0, 0, 10, 10);
    c.end();
    Fl_Group_Keep_Right d(0, 0, 10, 10);
    d.end();
    for (Fl_Group *g : {static_cast<Fl_Group *>(&a), static_cast<Fl_Group *>(&b), static_cast<Fl_Group *>(&c),
                        static_cast<Fl_Group *>(&d)}) {
        // With no children, a rule that fetched its first or second child unchecked would read
        // outside the child array.
        g->resize(5, 6, 70, 80);
        Rect r = rectof(g);
        EXPECT_EQ(r.x, 5);
        EXPECT_EQ(r.h, 80);
    }
}
