#ifndef TESSARIN_TREELIST_LISTTABLE_H
#define TESSARIN_TREELIST_LISTTABLE_H

#include "Fl_List_Item.h"
#include "ListColumn.h"

#include <cstdint>
#include <vector>

// The data of a multi-column list, apart from any drawing: cells stored column by column (row r is
// the r-th cell of every column), one record per column, the display order that maps screen
// positions to rows, the selection (the selected flags of the cells) and sorting.
//
// Rows keep the order in which they were added; sorting only rearranges the display order, so cells
// never move. Every index is checked: an index outside the table does nothing and reads as null, 0
// or -1. The display order is read only within its own size and only where its entries name existing
// rows, so a caller that changed the rows and did not reset the order sees missing rows, not a crash.
//
// With a row maker (rowmaker), rows are added without cells: a row's cells are made the first time
// one of them is asked for (or the row is selected, or the table sorted), and the maker fills them
// from the row's key, a pointer given with the row (a row without a key is left empty). A list of
// any size is then filled at once and takes memory only for the rows that are shown or used.
class ListTable
{
  public:
    typedef void (*DeleteCallback)(Fl_List_Item *);
    typedef void (*RowFiller)(ListTable *table, int row, void *data);
    typedef void (*RowMaker)(ListTable *table, int row, void *key);

    ListTable() = default;
    virtual ~ListTable();
    ListTable(const ListTable &) = delete;
    ListTable &operator=(const ListTable &) = delete;

    static Fl_List_Item *newitem() { return new Fl_List_Item; }
    // Hands the cell to the delete callback (also a null cell), then frees it. Rows that were never
    // made have no cells to hand over.
    void deleteitem(Fl_List_Item *cell);
    void deletecallback(DeleteCallback fn) { deletecallback_ = fn; }
    DeleteCallback deletecallback() const { return deletecallback_; }

    // Columns.
    int columns() const { return int(cells_.size()); }
    void columns(int n);
    void addcolumns(int count, int withrecord);
    void insertcolumns(int index, int count);
    void removecolumn(int index);
    void swapcolumns(int a, int b);
    sListColumn *column(int index);
    const sListColumn *column(int index) const;
    int columnwidth(int index) const;
    void columnwidth(int index, int w);
    void columnwidths(const int *widths);
    int columnminwidth(int index) const;
    void columnminwidth(int index, int m);
    const char *columntitle(int index) const;
    void columntitle(int index, const char *text);
    int totalwidth() const;
    // Widens the last column, or narrows columns from the right down to their minimum widths, so
    // that the columns end one pixel short of w.
    void fittowidth(int w);

    // Rows and cells.
    int rows() const { return cells_.empty() ? 0 : nrows_; }
    void rows(int n);
    void tablesize(int ncolumns, int nrows);
    void addrows(int count, int resetorder);
    void insertrows(int index, int count, int resetorder);
    void removerow(int row, int resetorder);
    void swaprows(int r1, int r2);
    void clear();
    void clearall() { clear(); }
    void clearcells();
    Fl_List_Item *cell(int column, int row) const;
    void setcell(int column, int row, Fl_List_Item *item, int deleteold);
    void swapcells(int c1, int r1, int c2, int r2);

    // Rows whose texts are made when first needed: the first time a cell of one of the columns in
    // the mask (bit c for column c) is read, or the table is sorted by such a column, the filler
    // writes that row's cells. The other columns are filled by whoever adds the rows; the filler
    // finds what it needs there (the data pointer of the first cell, say). Null switches it off.
    void lazyrows(RowFiller fn, void *data, unsigned columnmask);
    RowFiller lazyrows() const { return filler_; }
    // Makes the lazy texts of every row now (what a sort by a lazy column does first).
    void fillallrows();
    // Rows made when first needed (see above); null makes every row at once, as it is added.
    void rowmaker(RowMaker fn) { maker_ = fn; }
    // Adds rows without cells, one per key (pointers), made by the row maker when first needed; the
    // display order is left as it is.
    template <class Iterator> void addkeyedrows(Iterator first, Iterator last)
    {
        if (columns() == 0 || first == last) return;
        keys_.resize(size_t(nrows_), nullptr);
        const size_t before = keys_.size();
        keys_.insert(keys_.end(), first, last);
        growrows(int(keys_.size() - before));
        updatesize();
    }
    // The key a row was added with (null for rows added without one).
    void *rowkey(int row) const
    {
        return row >= 0 && size_t(row) < keys_.size() ? keys_[size_t(row)] : nullptr;
    }

    // Display order.
    void resetorder(int n);
    const std::vector<int> &order() const
    {
        if (identity_ >= 0) writeorder();
        return order_;
    }
    // Number of display positions, never more than the order holds or the list has rows.
    int displayrows() const;
    // Row at a display position, -1 when the position or its entry lies outside the list.
    int rowat(int position) const;

    // Selection. Mode 0 selects nothing, 1 one row, 2 any number of rows.
    void selectmode(int m) { selectmode_ = m; }
    int selectmode() const { return selectmode_; }
    int selected(int row) const;
    void selectitem(Fl_List_Item *cell, int flag);
    void selectrow(int row);
    void deselectrow(int row);
    void deselectall();
    void invertselection();
    void selectall();
    // Selects the rows at display positions from..to (either order), skipping positions outside.
    void selectpositions(int from, int to) { markpositions(from, to, true); }
    void deselectpositions(int from, int to) { markpositions(from, to, false); }
    int firstselected() const;
    int selectedrow() const;
    int nselected() const;
    void selecteditems(std::vector<Fl_List_Item *> &out) const;

    // Sorting.
    void sortdir(int column, int state);
    void sort(int column);
    void sortcolumn(int c) { sortcolumn_ = c; }
    int getsortcolumn() const { return sortcolumn_; }
    int comparecolumn() const { return comparecolumn_; }
    static bool comparetext(Fl_List_Item *a, Fl_List_Item *b);

  protected:
    // Called whenever the number of rows or the column widths changed; the widget recomputes its
    // content size there.
    virtual void updatesize() {}
    // Called with every non-null cell just before it is freed, after the delete callback.
    virtual void celldeleted(Fl_List_Item *) {}

    int sortcolumn_ = -1;
    int comparecolumn_ = -1;

  private:
    static sListColumn newrecord(int width);
    static uint64_t textprefix(const Fl_List_Item *item);
    void deleterows(int from, int to);
    void setrowflags(int row, int flag);
    void markpositions(int from, int to, bool select);
    bool made(int row) const { return size_t(row) < made_.size() && made_[size_t(row)]; }
    void makerow(int row) const;
    void makeallrows() const;
    void growrows(int count);

    // Per column, the cells of the rows made so far: a column's list may end before the last row,
    // and holds null for rows not made (or cells a caller replaced with null).
    mutable std::vector<std::vector<Fl_List_Item *>> cells_;
    // Per row, as far as rows were made: 1 when its cells exist.
    mutable std::vector<unsigned char> made_;
    int nrows_ = 0;
    std::vector<void *> keys_; // per row once a row was added with a key
    RowMaker maker_ = nullptr;
    std::vector<sListColumn> records_;
    // The display order. After resetorder it is the rows in data order, kept as their number alone
    // (identity_) until the order is read whole or sorted: a list of any size resets at once.
    mutable std::vector<int> order_;
    mutable int identity_ = -1;
    void writeorder() const;
    RowFiller filler_ = nullptr;
    void *fillerdata_ = nullptr;
    unsigned lazymask_ = 0;
    void fillrow(int row) const;
    int selectmode_ = 0;
    DeleteCallback deletecallback_ = nullptr;
};

#endif
