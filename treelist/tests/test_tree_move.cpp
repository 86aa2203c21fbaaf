#include "TreeItem.h"
#include "TreeMove.h"
#include "TreeTestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

const int RH = 20; // rh/3 = 6, rh/2 = 10, 2*rh/3 = 13

struct Tree {
    Fl_Tree_Item root{"root", nullptr, 1, 0, nullptr, nullptr};
    explicit Tree(const char *shape)
    {
        root.parent(&root);
        treebuild(&root, shape);
    }
    Fl_Tree_Item *operator[](const char *name) { return treefind(&root, name); }
    // Selects the blank-separated names, in pre-order as the widget lists them.
    std::vector<Fl_Tree_Item *> select(const char *names)
    {
        std::istringstream in(names);
        std::string n;
        while (in >> n)
            (*this)[n.c_str()]->selected(1);
        std::vector<Fl_Tree_Item *> list;
        collect(&root, list);
        return list;
    }
    static void collect(Fl_Tree_Item *item, std::vector<Fl_Tree_Item *> &list)
    {
        if (item->selected()) list.push_back(item);
        for (int i = 0; i < item->children(); i++)
            collect(item->child(i), list);
    }
};

const char *SHAPE = "F+(a b L-(x) G+(y z)) H-(w) c";

TEST(TreeMove, ZonesByRowAndHeight)
{
    struct Case {
        const char *target;
        int t;
        int zone;
        int marked; // whether the tree draws a mark for it while dragging
    } cases[] = {
        {"a", 0, TREE_DROP_AFTER, 1},  {"a", 19, TREE_DROP_AFTER, 1}, // leaf, not last: any height
        {"a", 6, TREE_DROP_AFTER, 1},  {"a", 13, TREE_DROP_AFTER, 1}, // a leaf's thirds are no line
        {"z", 9, TREE_DROP_AFTER, 1},  {"z", 10, TREE_DROP_OUT, 1},   // leaf, last: halves
        {"z", 6, TREE_DROP_AFTER, 1},  {"z", 13, TREE_DROP_OUT, 1},
        {"L", 12, TREE_DROP_INTO, 1},  {"L", 14, TREE_DROP_AFTER, 1}, // closed folder, not last
        {"L", 6, TREE_DROP_INTO, 1},   {"L", 13, TREE_DROP_AFTER, 0}, // on the line: moves unmarked
        {"F", 12, TREE_DROP_INTO, 1},  {"F", 14, TREE_DROP_FIRST, 1}, // open folder, not last
        {"F", 6, TREE_DROP_INTO, 1},   {"F", 13, TREE_DROP_FIRST, 0}, // rh/3 is inside the upper zone
        {"G", 5, TREE_DROP_INTO, 1},   {"G", 7, TREE_DROP_AFTER, 1},  // folder, last: thirds
        {"G", 12, TREE_DROP_AFTER, 1}, {"G", 14, TREE_DROP_OUT, 1},
        {"G", 6, TREE_DROP_OUT, 0},    {"G", 13, TREE_DROP_OUT, 0}, // both lines: out, unmarked
    };
    Tree tree(SHAPE);
    Fl_Tree_Item *current = tree["c"];
    for (const Case &c : cases) {
        EXPECT_EQ(treedropzone(tree[c.target], current, c.t, RH), c.zone) << c.target << " t=" << c.t;
        EXPECT_EQ(treedropmarked(tree[c.target], current, c.t, RH), c.marked) << c.target << " t=" << c.t;
    }
    // The dragged row itself: only out, from below the middle of a last row.
    EXPECT_EQ(treedropzone(tree["z"], tree["z"], 10, RH), TREE_DROP_NONE);
    EXPECT_EQ(treedropzone(tree["z"], tree["z"], 11, RH), TREE_DROP_OUT);
    EXPECT_EQ(treedropzone(tree["a"], tree["a"], 19, RH), TREE_DROP_NONE);
    // A selected row that is not last takes nothing.
    tree["b"]->selected(1);
    EXPECT_EQ(treedropzone(tree["b"], current, 3, RH), TREE_DROP_NONE);
}

TEST(TreeMove, DropsGiveThePlaceTheMarkShows)
{
    struct Case {
        const char *selected, *current, *target;
        int t;
        const char *after;
    } cases[] = {
        {"c", "c", "a", 15, "root+(F+(a c b L-(x) G+(y z)) H-(w))"},
        {"c", "c", "z", 3, "root+(F+(a b L-(x) G+(y z c)) H-(w))"},
        {"c", "c", "z", 15, "root+(F+(a b L-(x) G+(y z) c) H-(w))"},
        {"c", "c", "F", 15, "root+(F+(c a b L-(x) G+(y z)) H-(w))"},
        {"c", "c", "L", 15, "root+(F+(a b L-(x) c G+(y z)) H-(w))"},
        {"c", "c", "L", 3, "root+(F+(a b L-(x c) G+(y z)) H-(w))"},
        {"c", "c", "G", 3, "root+(F+(a b L-(x) G+(y z c)) H-(w))"},
        {"c", "c", "G", 9, "root+(F+(a b L-(x) G+(y z) c) H-(w))"},
        {"c", "c", "G", 15, "root+(F+(a b L-(x) G+(y z)) c H-(w))"},
        {"c", "c", "G", 6, "root+(F+(a b L-(x) G+(y z)) c H-(w))"}, // on the upper line: out too
        // Out one level from a top-level last row: end of the top level.
        {"a", "a", "c", 15, "root+(F+(b L-(x) G+(y z)) H-(w) c a)"},
        // The dragged last row itself moves out of its folder, and only once.
        {"z", "z", "z", 15, "root+(F+(a b L-(x) G+(y) z) H-(w) c)"},
        {"z", "z", "z", 5, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        // Several rows from different folders arrive together in tree order.
        {"c x a", "c", "w", 3, "root+(F+(b L-() G+(y z)) H-(w a x c))"},
        // A folder into its own subtree, or onto itself: refused, nothing lost.
        {"F", "F", "y", 3, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        {"F", "F", "G", 3, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        {"G", "a", "G", 3, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        {"F", "c", "z", 15, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
        // A selected last folder as target, middle: it stays where it was, with the rest after it.
        {"G c", "c", "G", 9, "root+(F+(a b L-(x) G+(y z) c) H-(w))"},
        {"root", "root", "a", 3, "root+(F+(a b L-(x) G+(y z)) H-(w) c)"},
    };
    for (const Case &c : cases) {
        Tree tree(SHAPE);
        std::vector<Fl_Tree_Item *> items = tree.select(c.selected);
        Fl_Tree_Item *target = tree[c.target];
        int zone = treedropzone(target, tree[c.current], c.t, RH);
        treemoveitems(items, target, zone);
        EXPECT_EQ(treeshape(&tree.root), c.after)
            << c.selected << " onto " << c.target << " at t=" << c.t << " (zone " << zone << ")";
    }
}

TEST(TreeMove, SingleSteps)
{
    Tree tree("A+(p q) B+(r s)");
    std::vector<Fl_Tree_Item *> items{tree["p"], tree["s"]};
    treeremoveitems(items);
    EXPECT_EQ(treeshape(&tree.root), "root+(A+(q) B+(r))");
    treeprependinto(tree["B"], items);
    EXPECT_EQ(treeshape(&tree.root), "root+(A+(q) B+(p s r))");
    treeremoveitems(items);
    treeinsertafter(tree["A"], tree["q"], items);
    EXPECT_EQ(treeshape(&tree.root), "root+(A+(q p s) B+(r))");
    treeremoveitems(items);
    treeinsertafter(tree["A"], tree["r"], items); // not a child of A: at the end
    EXPECT_EQ(treeshape(&tree.root), "root+(A+(q p s) B+(r))");
    treeremoveitems(items);
    treeappendinto(tree["B"], items);
    EXPECT_EQ(treeshape(&tree.root), "root+(A+(q) B+(r p s))");
}

} // namespace
