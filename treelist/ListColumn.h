#ifndef TESSARIN_TREELIST_LISTCOLUMN_H
#define TESSARIN_TREELIST_LISTCOLUMN_H

#include <string>

class Fl_List_Item;

// True when the row of a is to stand before the row of b in the ascending sort state. Must be a
// strict order: false for cells that compare equal.
typedef bool (*ListCompare)(Fl_List_Item *a, Fl_List_Item *b);
// A column's sort key, where the comparison is "the greater key first": sorting then reads each
// cell once instead of at every comparison.
typedef double (*ListKey)(Fl_List_Item *cell);

// What a list keeps per column besides its cells: title, compare function, sort state, header font
// and the width with its lower limit.
struct sListColumn {
    std::string title;
    ListCompare comparefn = nullptr;
    ListKey keyfn = nullptr; // when set, it decides the order (compare must agree with it)
    int state = 0;           // 0 unsorted, 1 ascending arrow, 2 descending arrow
    int labelsize = 12;
    int labelfont = 0;
    int w = 0;
    int minw = -1; // -1: no lower limit

    void width(int v) { w = v < minw ? minw : v; }
    int width() const { return w; }
    void minwidth(int m) { minw = m; }
    int minwidth() const { return minw; }
    void sortstate(int s) { state = s; }
    int sortstate() const { return state; }
    void compare(ListCompare fn) { comparefn = fn; }
    ListCompare compare() const { return comparefn; }
    void sortkey(ListKey fn) { keyfn = fn; }
    ListKey sortkey() const { return keyfn; }
    void textsize(int s) { labelsize = s; }
    int textsize() const { return labelsize; }
};

#endif
