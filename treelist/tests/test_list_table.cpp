// The list's data without a display: rows and columns, display order, sorting and selection.
#include "ListSort.h"
#include "ListTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

// A table of one column whose cells hold the given texts, in row order.
struct Fixture {
    ListTable t;
    explicit Fixture(std::vector<std::string> texts, int ncolumns = 1)
    {
        t.columns(ncolumns);
        t.addrows(int(texts.size()), 1);
        for (int r = 0; r < int(texts.size()); r++)
            t.cell(0, r)->text(texts[size_t(r)].c_str());
    }
    std::string shown() const
    {
        std::string s;
        for (int p = 0; p < t.displayrows(); p++)
            s += t.cell(0, t.rowat(p))->text();
        return s;
    }
    std::string selection() const
    {
        std::string s;
        for (int r = 0; r < t.rows(); r++)
            s += t.selected(r) ? '1' : '0';
        return s;
    }
};

TEST(ListTable, ColumnsAndRows)
{
    ListTable t;
    t.addrows(3, 1);
    EXPECT_EQ(t.rows(), 0) << "a list without columns has no rows";
    t.tablesize(3, 4);
    EXPECT_EQ(t.columns(), 3);
    EXPECT_EQ(t.rows(), 4);
    EXPECT_EQ(t.order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(t.cell(2, 3), nullptr);
    EXPECT_EQ(t.cell(3, 0), nullptr);
    EXPECT_EQ(t.cell(0, 4), nullptr);
    EXPECT_EQ(t.cell(-1, 0), nullptr);
    EXPECT_EQ(t.column(1)->width(), 15);
    EXPECT_EQ(t.column(1)->compare(), &ListTable::comparetext);

    t.cell(0, 1)->text("b");
    t.insertrows(1, 2, 1);
    EXPECT_EQ(t.rows(), 6);
    EXPECT_STREQ(t.cell(0, 3)->text(), "b");
    t.insertrows(6, 1, 1); // index == rows inserts nothing
    EXPECT_EQ(t.rows(), 6);
    t.removerow(3, 1);
    EXPECT_EQ(t.rows(), 5);
    EXPECT_EQ(t.order().size(), 5u);

    t.insertcolumns(0, 1);
    EXPECT_EQ(t.columns(), 4);
    EXPECT_EQ(t.cell(0, 4)->text()[0], 0);
    t.removecolumn(0);
    t.columns(1);
    EXPECT_EQ(t.columns(), 1);
    EXPECT_EQ(t.rows(), 5);
    t.clear();
    EXPECT_EQ(t.columns(), 0);
    EXPECT_TRUE(t.order().empty());
}

int deleted = 0;
void countdelete(Fl_List_Item *)
{
    deleted++;
}

TEST(ListTable, RowCountChangesInOneStepAndTheDeleteCallbackSeesEveryCell)
{
    deleted = 0;
    {
        ListTable t;
        t.deletecallback(countdelete);
        t.tablesize(2, 100000);
        EXPECT_EQ(t.rows(), 100000);
        EXPECT_EQ(t.order().size(), 100000u);
        t.rows(10);
        EXPECT_EQ(deleted, 2 * 99990);
        EXPECT_EQ(t.order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        t.clearcells();
        EXPECT_EQ(deleted, 2 * 100000);
        EXPECT_EQ(t.columns(), 2);
        EXPECT_EQ(t.rows(), 0);
        t.rows(3);
    }
    EXPECT_EQ(deleted, 2 * 100003);
}

TEST(ListTable, StaleOrderIsNeverReadPastTheRows)
{
    Fixture f({"a", "b", "c", "d"});
    f.t.removerow(0, 0); // order still has 4 entries, one naming a row that is gone
    EXPECT_EQ(f.t.displayrows(), 3);
    EXPECT_EQ(f.t.rowat(2), 2);
    EXPECT_EQ(f.t.rowat(3), -1);
    f.t.addrows(5, 0); // order shorter than the rows now
    EXPECT_EQ(f.t.displayrows(), 4);
    f.t.selectmode(2);
    f.t.selectpositions(0, 100);
    EXPECT_EQ(f.t.nselected(), 4);
    f.t.sortdir(0, 1); // sorting rebuilds a stale order first
    EXPECT_EQ(f.t.displayrows(), 8);
}

TEST(ListTable, ColumnWidthsAndFitting)
{
    ListTable t;
    t.columns(3);
    const int widths[] = {100, 50, 30};
    t.columnwidths(widths);
    t.columnminwidth(2, 20);
    t.columnwidth(2, 5);
    EXPECT_EQ(t.columnwidth(2), 20) << "a width never drops below the minimum";
    t.columnwidth(2, 30);
    EXPECT_EQ(t.columnwidth(7), 0);
    EXPECT_EQ(t.columnminwidth(7), -1);
    EXPECT_EQ(t.columntitle(7), nullptr);

    t.fittowidth(300); // wider than the columns: only the last grows, one pixel is left free
    EXPECT_EQ(t.columnwidth(0), 100);
    EXPECT_EQ(t.columnwidth(1), 50);
    EXPECT_EQ(t.columnwidth(2), 149);

    t.columnminwidth(1, 40);
    t.fittowidth(150); // narrower: from the right, each column down to its minimum
    EXPECT_EQ(t.columnwidth(2), 20);
    EXPECT_EQ(t.columnwidth(1), 40);
    EXPECT_EQ(t.columnwidth(0), 90);
    EXPECT_EQ(t.totalwidth(), 150);
}

TEST(ListTable, SortStatesAndReverse)
{
    const struct {
        int state;
        const char *shown;
    } cases[] = {{1, "edcba"}, {2, "abcde"}, {0, "cabed"}, {1, "edcba"}};
    Fixture f({"c", "a", "b", "e", "d"});
    for (const auto &c : cases) {
        f.t.sortdir(0, c.state);
        EXPECT_EQ(f.shown(), c.shown) << "state " << c.state;
        EXPECT_EQ(f.t.column(0)->sortstate(), c.state);
    }
    // A column without compare function keeps its state, the order stays.
    f.t.sortdir(0, 0);
    f.t.column(0)->compare(nullptr);
    f.t.sortdir(0, 1);
    EXPECT_EQ(f.t.column(0)->sortstate(), 1);
    EXPECT_EQ(f.shown(), "cabed");
}

TEST(ListTable, TextCompareIsUnsignedBytewiseWithLongerPrefixGreater)
{
    const struct {
        const char *a, *b;
        bool greater;
    } cases[] = {{"b", "a", true},  {"a", "b", false}, {"ab", "a", true},       {"a", "ab", false},
                 {"a", "a", false}, {"", "", false},   {"\xC3\xA9", "z", true}, {"z", "\xC3\xA9", false}};
    for (const auto &c : cases) {
        Fl_List_Item a, b;
        a.text(c.a);
        b.text(c.b);
        EXPECT_EQ(ListTable::comparetext(&a, &b), c.greater) << c.a << " vs " << c.b;
    }
    Fl_List_Item a;
    a.text("x");
    EXPECT_TRUE(ListTable::comparetext(&a, nullptr));
    EXPECT_FALSE(ListTable::comparetext(nullptr, nullptr));
}

TEST(ListTable, StateTwoMirrorsStateOneWithTies)
{
    Fixture f(
        {"b", "a", "b", "a", "c", "b", "a", "c", "a", "b", "b", "c", "a", "a", "c", "b", "a", "b", "c", "a"});
    f.t.sortdir(0, 1);
    std::vector<int> up = f.t.order();
    f.t.resetorder(f.t.rows());
    f.t.sortdir(0, 2);
    std::vector<int> down = f.t.order();
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);
}

bool alwaystrue(Fl_List_Item *, Fl_List_Item *)
{
    return true;
}
bool notstrict(Fl_List_Item *a, Fl_List_Item *b)
{
    return a->textstring() >= b->textstring();
}
bool atrandom(Fl_List_Item *, Fl_List_Item *)
{
    static std::mt19937 gen(7);
    return gen() & 1;
}

// A comparison that is not a strict weak order gives some order, but every row exactly once; under
// a sanitizer this also shows that nothing is read outside the order.
TEST(ListTable, BrokenComparisonsStillGiveAPermutation)
{
    const ListCompare broken[] = {alwaystrue, notstrict, atrandom};
    for (ListCompare fn : broken) {
        for (int n : {2, 17, 100, 5000}) {
            std::vector<std::string> texts;
            for (int i = 0; i < n; i++)
                texts.push_back(std::string(1, char('a' + i % 3)));
            Fixture f(texts);
            f.t.column(0)->compare(fn);
            f.t.sortdir(0, 1);
            std::vector<int> sorted = f.t.order();
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < n; i++)
                ASSERT_EQ(sorted[size_t(i)], i) << "n " << n;
        }
    }
}

TEST(ListTable, SortMatchesAReferenceOnManyShapes)
{
    std::mt19937 gen(42);
    for (int n : {0, 1, 2, 3, 16, 17, 100, 1000, 20000}) {
        for (int shape = 0; shape < 4; shape++) {
            std::vector<int> v(static_cast<size_t>(n));
            for (int i = 0; i < n; i++)
                v[size_t(i)] = shape == 0 ? int(gen() % 1000) : shape == 1 ? i : shape == 2 ? n - i : i % 5;
            std::vector<int> ref = v;
            std::sort(ref.begin(), ref.end());
            listsort(v.data(), v.data() + v.size(), [](int a, int b) { return a < b; });
            ASSERT_EQ(v, ref) << "n " << n << " shape " << shape;
        }
    }
}

TEST(ListTable, SelectionModes)
{
    Fixture f({"a", "b", "c", "d"}, 2);
    f.t.selectrow(1);
    EXPECT_EQ(f.selection(), "0000") << "mode 0 selects nothing";

    f.t.selectmode(1);
    f.t.selectrow(1);
    f.t.selectrow(2);
    EXPECT_EQ(f.selection(), "0010");
    f.t.selectall();
    EXPECT_EQ(f.selection(), "0001") << "mode 1: selecting every row ends with the last";
    f.t.selectitem(f.t.cell(1, 0), 1);
    EXPECT_EQ(f.selection(), "1000");

    f.t.selectmode(2);
    f.t.selectrow(2);
    EXPECT_EQ(f.selection(), "1010");
    EXPECT_EQ(f.t.nselected(), 2);
    EXPECT_EQ(f.t.selectedrow(), 0);
    std::vector<Fl_List_Item *> items;
    f.t.selecteditems(items);
    EXPECT_EQ(items, (std::vector<Fl_List_Item *>{f.t.cell(0, 2), f.t.cell(1, 0), f.t.cell(1, 2)}));
    f.t.invertselection();
    EXPECT_EQ(f.selection(), "1101") << "row 0 had one of its two cells selected: the other one is now";
    f.t.deselectall();
    f.t.selectrow(9);
    f.t.deselectrow(-1);
    EXPECT_EQ(f.selection(), "0000");
    EXPECT_EQ(f.t.firstselected(), -1);
    EXPECT_EQ(f.t.selectedrow(), -1);
}

TEST(ListTable, FirstSelectedFollowsTheDisplayOrder)
{
    Fixture f({"a", "c", "b", "d"});
    f.t.selectmode(2);
    f.t.sortdir(0, 1); // d c b a
    f.t.selectrow(0);
    f.t.selectrow(2);
    EXPECT_EQ(f.t.firstselected(), 2) << "row 2 (b) stands at position 2";
    EXPECT_EQ(f.t.selectedrow(), 0);
    f.t.deselectall();
    f.t.selectpositions(3, 1);
    EXPECT_EQ(f.selection(), "1110");
    f.t.deselectpositions(1, 1);
    EXPECT_EQ(f.selection(), "1010") << "position 1 holds row 1";
}

} // namespace

namespace
{
// Column 1 of row r is made lazily as "t" + the number in column 0; every call is counted per row.
void fillnumber(ListTable *t, int row, void *data)
{
    (*static_cast<std::vector<int> *>(data))[size_t(row)]++;
    t->cell(1, row)->text((std::string("t") + t->cell(0, row)->text()).c_str());
}
} // namespace

TEST(ListTable, LazyRowsAreFilledOnceWhenFirstReadOrSorted)
{
    Fixture f({"3", "1", "2", "0"}, 2);
    std::vector<int> calls(4, 0);
    f.t.lazyrows(fillnumber, &calls, 1u << 1);
    // The eager column and the selection never fill a row.
    EXPECT_STREQ(f.t.cell(0, 2)->text(), "2");
    f.t.selectrow(1);
    EXPECT_EQ(calls, (std::vector<int>{0, 0, 0, 0}));
    // A read of the lazy column fills that row only, once.
    EXPECT_STREQ(f.t.cell(1, 2)->text(), "t2");
    EXPECT_STREQ(f.t.cell(1, 2)->text(), "t2");
    EXPECT_EQ(calls, (std::vector<int>{0, 0, 1, 0}));
    // A text written by the program after the fill stays.
    f.t.cell(1, 2)->text("edited");
    // Sorting by the lazy column fills the rest first and sorts their texts.
    f.t.sortdir(1, 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 1}));
    std::string shown;
    for (int p = 0; p < f.t.displayrows(); p++)
        shown += std::string(f.t.cell(1, f.t.rowat(p))->text()) + " ";
    EXPECT_EQ(shown, "t3 t1 t0 edited "); // state 1: greatest first
    // New rows are lazy again; switched off, nothing is filled.
    f.t.addrows(1, 1);
    f.t.cell(0, 4)->text("9");
    calls.push_back(0);
    f.t.fillallrows();
    EXPECT_STREQ(f.t.cell(1, 4)->text(), "t9");
    f.t.lazyrows(nullptr, nullptr, 1u << 1);
    f.t.addrows(1, 1);
    calls.push_back(0);
    EXPECT_STREQ(f.t.cell(1, 5)->text(), "");
    EXPECT_EQ(calls[5], 0);
}

TEST(ListTable, ASortKeyGivesTheOrderOfItsComparison)
{
    // Numbers as texts: the comparison and the key both put the greater number first.
    static const auto number = [](Fl_List_Item *c) { return std::atof(c->text()); };
    const std::vector<std::string> texts = {"5", "10", "5", "-1", "7.5", "10", "0"};
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        Fixture bycompare(texts), bykey(texts);
        bycompare.t.column(0)->compare(
            [](Fl_List_Item *a, Fl_List_Item *b) { return number(a) > number(b); });
        bykey.t.column(0)->compare([](Fl_List_Item *a, Fl_List_Item *b) { return number(a) > number(b); });
        bykey.t.column(0)->sortkey([](Fl_List_Item *c) { return number(c); });
        bycompare.t.sortdir(0, state);
        bykey.t.sortdir(0, state);
        EXPECT_EQ(bykey.t.order(), bycompare.t.order());
        EXPECT_EQ(bykey.shown(), state == 1 ? "10107.5550-1" : "-10557.51010");
    }
}

namespace
{
// Rows keyed by the numbers 0..n-1 (as pointers to them); the maker writes each row's number into
// column 0 and counts how often each row was made.
std::vector<int> makes;
int keyvalues[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void makenumber(ListTable *t, int row, void *key)
{
    const int number = *static_cast<int *>(key);
    makes[size_t(number)]++;
    t->cell(0, row)->text(std::to_string(number).c_str());
}
int madecells = 0;
void countmadedelete(Fl_List_Item *)
{
    madecells++;
}
} // namespace

TEST(ListTable, RowsWithAMakerAreMadeWhenFirstNeeded)
{
    makes.assign(8, 0);
    madecells = 0;
    {
        ListTable t;
        t.columns(2);
        t.rowmaker(makenumber);
        t.deletecallback(countmadedelete);
        std::vector<void *> keys;
        for (int &k : keyvalues)
            keys.push_back(&k);
        t.addkeyedrows(keys.begin(), keys.begin() + 6);
        t.resetorder(t.rows());
        EXPECT_EQ(t.rows(), 6);
        EXPECT_EQ(t.displayrows(), 6);
        EXPECT_EQ(t.rowat(5), 5);
        EXPECT_EQ(makes, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0})) << "adding makes nothing";
        // Reading any cell makes its row once; an unmade row reads as not selected.
        EXPECT_STREQ(t.cell(1, 3)->text(), "");
        EXPECT_STREQ(t.cell(0, 3)->text(), "3");
        EXPECT_EQ(t.selected(4), 0);
        EXPECT_EQ(t.rowkey(4), keys[4]);
        EXPECT_EQ(makes, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
        // Selecting makes the row; deselecting an unmade row leaves it unmade.
        t.selectmode(2);
        t.selectrow(1);
        t.deselectrow(2);
        EXPECT_EQ(makes, (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 0}));
        // Rows removed, inserted and swapped keep their keys; inserted rows have none.
        t.removerow(0, 1);
        EXPECT_EQ(t.rowkey(0), keys[1]);
        EXPECT_EQ(t.selected(0), 1);
        t.insertrows(1, 1, 1);
        EXPECT_EQ(t.rows(), 6);
        EXPECT_EQ(t.rowkey(1), nullptr);
        EXPECT_STREQ(t.cell(0, 1)->text(), "") << "a row without a key is left empty";
        t.swaprows(0, 5);
        EXPECT_STREQ(t.cell(0, 0)->text(), "5");
        EXPECT_STREQ(t.cell(0, 5)->text(), "1");
        EXPECT_EQ(t.selected(5), 1);
        // More keyed rows join the end; sorting makes every row.
        t.addkeyedrows(keys.begin() + 6, keys.end());
        t.resetorder(t.rows());
        t.sortdir(0, 2);
        std::string shown;
        for (int p = 0; p < t.displayrows(); p++)
            shown += std::string(t.cell(0, t.rowat(p))->text()) + ",";
        EXPECT_EQ(shown, ",1,2,3,4,5,6,7,") << "ascending, the empty row first";
        EXPECT_EQ(makes, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(t.order().size(), 8u);
        t.resetorder(3);
        EXPECT_EQ(t.order(), (std::vector<int>{0, 1, 2}));
        // Only made cells reach the delete callback: row 0's key was removed unmade.
        t.rows(7);
        EXPECT_EQ(madecells, 2);
    }
    EXPECT_EQ(madecells, 2 * 8);
}
