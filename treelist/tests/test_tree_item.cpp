/*
 * Exercises the item class on its own, with no widget or window. Each test starts from a fresh
 * root, grows a small tree by direct calls or from a shape string, and then checks links, child
 * order or the printed shape. The parent field and the parent's child list are separate records,
 * and several tests set them at odds on purpose. The clear test gathers its callback's output in a
 * file-level list, which must be emptied before use.
 */
#include "TreeItem.h"
#include "TreeTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct RootItem {
    Fl_Tree_Item root{"root", nullptr, 1, 0, nullptr, nullptr};
    // A root is marked by being its own parent, which isroot() is expected to report.
    RootItem() { root.parent(&root); }
};

TEST(TreeItem, AddChildIconRules)
{
    RootItem r;
    struct Case {
        int kind, icon, wantIcon, wantIcon2;
    } cases[] = {
        {3, 2, 1, 2}, // folder picture asked for a leaf: still the folder pair
        {1, 1, 1, 2},
        {1, 4, 4, 4}, // no closed icon set: a closed one shows its own icon
        {3, 4, 4, 4},
    };
    for (const Case &c : cases) {
        Fl_Tree_Item *item = r.root.addchild("x", c.kind, c.icon, nullptr, nullptr);
        EXPECT_EQ(item->kind(), c.kind);
        EXPECT_EQ(item->icon(), c.wantIcon);
        EXPECT_EQ(item->icon2(), c.wantIcon2);
        EXPECT_EQ(item->parent(), &r.root);
        EXPECT_EQ(item->selected(), 0);
    }
    Fl_Tree_Item *folder = r.root.addfolder("f", 1, 2, nullptr, nullptr);
    EXPECT_EQ(folder->kind(), 2);
    EXPECT_TRUE(folder->isfolder() && !folder->isopen() && !folder->isitem());
    // Every case above added to the same root, so four items precede the folder and its index is
    // 4.
    EXPECT_EQ(r.root.children(), 5);
    EXPECT_EQ(r.root.indexof(folder), 4);
    EXPECT_TRUE(r.root.isroot());
    EXPECT_FALSE(folder->isroot());
}

TEST(TreeItem, FindAllPreOrderAndExactBytes)
{
    RootItem r;
    Fl_Tree_Item *top = r.root.addfolder("Words", 1, 1, nullptr, nullptr);
    top->additem("words", 4, nullptr, nullptr);
    Fl_Tree_Item *inner = top->addfolder("x", 1, 1, nullptr, nullptr);
    Fl_Tree_Item *deep = inner->additem("Words", 4, nullptr, nullptr);
    std::vector<Fl_Tree_Item *> found{&r.root};
    // The result is the seeded root, then top, then deep: "words" differs in case, and the search
    // goes on below "x" although that name does not match.
    top->findall("Words", found);
    ASSERT_EQ(found.size(), 3u); // not cleared first
    EXPECT_EQ(found[1], top);
    EXPECT_EQ(found[2], deep);
}

TEST(TreeItem, UnlinkEraseAttach)
{
    RootItem r;
    treebuild(&r.root, "a-(b c) d");
    Fl_Tree_Item *a = treefind(&r.root, "a"), *b = treefind(&r.root, "b"), *d = treefind(&r.root, "d");

    // Listed under a, but its parent field names d: unlink looks under d and changes nothing.
    b->parent(d);
    b->unlink();
    EXPECT_EQ(a->children(), 2);
    // Restores the true parent so that the shape checks below start from a consistent tree.
    b->parent(a);
    r.root.unlink();
    EXPECT_EQ(treeshape(&r.root), "root+(a-(b c) d)");

    // attach does not take the item out of its old place.
    d->kind(1);
    d->attach(b);
    EXPECT_EQ(b->parent(), d);
    EXPECT_EQ(a->indexof(b), 0);
    EXPECT_EQ(d->indexof(b), 0);
    // Index 0 in a is b, so only a's entry goes; b lives on under d.
    a->erase(0);
    a->erase(7); // out of range: nothing
    EXPECT_EQ(treeshape(&r.root), "root+(a-(c) d+(b))");
}

std::vector<std::string> calls;
void record(Fl_Tree_Item *item)
{
    // The child count is read during the call, so "inner:0" shows that the leaf had already left
    // inner's list.
    calls.push_back(std::string(item->name()) + ":" + std::to_string(item->children()));
}

TEST(TreeItem, ClearCallsPostOrderAndKeepsItemAlive)
{
    RootItem r;
    treebuild(&r.root, "outer+(inner+(leaf) x)");
    Fl_Tree_Item *outer = treefind(&r.root, "outer");
    calls.clear();
    outer->clear(record);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf:0", "inner:0", "x:0", "outer:0"}));
    EXPECT_EQ(outer->children(), 0);
    EXPECT_EQ(treeshape(&r.root), "root+(outer+())");
}

TEST(TreeItem, DeletingAFolderLeavesDataAlone)
{
    int payload = 7;
    RootItem r;
    Fl_Tree_Item *f = r.root.addfolder("f", 1, 1, nullptr, nullptr);
    f->additem("db", 4, &payload, nullptr);
    // Takes f out of the root's list first, so no pointer to the deleted folder stays there.
    f->unlink();
    delete f;
    EXPECT_EQ(payload, 7);
    EXPECT_EQ(r.root.children(), 0);
}

} // namespace
