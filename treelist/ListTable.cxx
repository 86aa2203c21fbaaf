#include "ListTable.h"

#include "ListSort.h"

#include <algorithm>
#include <cstdint>

ListTable::~ListTable()
{
    // The widget above has gone by now, so only the cells are released here.
    for (int c = columns() - 1; c >= 0; c--)
        for (Fl_List_Item *item : cells_[c])
            deleteitem(item);
}

void ListTable::deleteitem(Fl_List_Item *cell)
{
    if (deletecallback_) deletecallback_(cell);
    if (cell) celldeleted(cell);
    delete cell;
}

sListColumn ListTable::newrecord(int width)
{
    sListColumn r;
    r.w = width;
    r.comparefn = comparetext;
    return r;
}

// ---- columns -------------------------------------------------------------------------------------

void ListTable::columns(int n)
{
    if (n < 0) n = 0;
    while (columns() > n)
        removecolumn(columns() - 1);
    if (columns() < n) addcolumns(n - columns(), 1);
}

void ListTable::addcolumns(int count, int withrecord)
{
    if (count <= 0) return;
    size_t n = size_t(rows());
    for (int i = 0; i < count; i++) {
        std::vector<Fl_List_Item *> v(n);
        for (auto &p : v)
            p = newitem();
        cells_.push_back(std::move(v));
        if (withrecord) records_.push_back(newrecord(15));
    }
    updatesize();
}

void ListTable::insertcolumns(int index, int count)
{
    if (index < 0 || index >= columns() || count <= 0) return;
    size_t n = size_t(rows());
    for (int i = 0; i < count; i++) {
        std::vector<Fl_List_Item *> v(n);
        for (auto &p : v)
            p = newitem();
        cells_.insert(cells_.begin() + index, std::move(v));
        if (index <= int(records_.size())) records_.insert(records_.begin() + index, newrecord(15));
    }
    updatesize();
}

void ListTable::removecolumn(int index)
{
    if (index < 0 || index >= columns()) return;
    for (Fl_List_Item *item : cells_[index])
        deleteitem(item);
    cells_.erase(cells_.begin() + index);
    if (index < int(records_.size())) records_.erase(records_.begin() + index);
    updatesize();
}

void ListTable::swapcolumns(int a, int b)
{
    if (a < 0 || b < 0 || a >= columns() || b >= columns()) return;
    std::swap(cells_[a], cells_[b]);
    if (a < int(records_.size()) && b < int(records_.size())) std::swap(records_[a], records_[b]);
}

sListColumn *ListTable::column(int index)
{
    return index >= 0 && index < columns() && index < int(records_.size()) ? &records_[index] : nullptr;
}

const sListColumn *ListTable::column(int index) const
{
    return const_cast<ListTable *>(this)->column(index);
}

int ListTable::columnwidth(int index) const
{
    const sListColumn *r = column(index);
    return r ? r->width() : 0;
}

void ListTable::columnwidth(int index, int w)
{
    if (sListColumn *r = column(index)) r->width(w);
}

void ListTable::columnwidths(const int *widths)
{
    if (!widths) return;
    for (int c = 0; c < columns(); c++)
        columnwidth(c, widths[c]);
}

int ListTable::columnminwidth(int index) const
{
    const sListColumn *r = column(index);
    return r ? r->minwidth() : -1;
}

void ListTable::columnminwidth(int index, int m)
{
    if (sListColumn *r = column(index)) r->minwidth(m);
}

const char *ListTable::columntitle(int index) const
{
    const sListColumn *r = column(index);
    return r ? r->title.c_str() : nullptr;
}

void ListTable::columntitle(int index, const char *text)
{
    if (sListColumn *r = column(index)) r->title = text ? text : "";
}

int ListTable::totalwidth() const
{
    int total = 0;
    for (int c = 0; c < columns(); c++)
        total += columnwidth(c);
    return total;
}

void ListTable::fittowidth(int w)
{
    if (columns() == 0) return;
    int total = totalwidth();
    if (total < w) {
        int last = columns() - 1;
        columnwidth(last, columnwidth(last) + w - total - 1);
    }
    for (int c = columns() - 1; c >= 0 && w < total; c--) {
        columnwidth(c, columnwidth(c) + w - total);
        total = totalwidth();
    }
    updatesize();
}

// ---- rows and cells ------------------------------------------------------------------------------

void ListTable::rows(int n)
{
    if (columns() == 0) return;
    if (n < 0) n = 0;
    // One pass either way: growing or shrinking row by row would renumber the display order and
    // recompute the size once per row.
    if (rows() > n) {
        deleterows(n, rows());
        updatesize();
        resetorder(rows());
    } else if (rows() < n) {
        addrows(n - rows(), 1);
    }
}

void ListTable::tablesize(int ncolumns, int nrows)
{
    columns(ncolumns);
    rows(nrows);
}

// Deletes the rows from..to-1, the last row first, each row's cells from the left.
void ListTable::deleterows(int from, int to)
{
    for (int r = to - 1; r >= from; r--)
        for (auto &col : cells_)
            deleteitem(col[r]);
    for (auto &col : cells_)
        col.erase(col.begin() + from, col.begin() + to);
}

void ListTable::addrows(int count, int reset)
{
    if (columns() == 0 || count <= 0) return;
    for (auto &col : cells_) {
        size_t old = col.size();
        col.resize(old + size_t(count));
        for (size_t i = old; i < col.size(); i++)
            col[i] = newitem();
    }
    updatesize();
    if (reset) resetorder(rows());
}

void ListTable::insertrows(int index, int count, int reset)
{
    if (index < 0 || index >= rows() || count <= 0) return;
    for (auto &col : cells_) {
        col.insert(col.begin() + index, size_t(count), nullptr);
        for (int i = 0; i < count; i++)
            col[index + i] = newitem();
    }
    updatesize();
    if (reset) resetorder(rows());
}

void ListTable::removerow(int row, int reset)
{
    if (row < 0 || row >= rows()) return;
    deleterows(row, row + 1);
    updatesize();
    if (reset) resetorder(rows());
}

void ListTable::swaprows(int r1, int r2)
{
    if (r1 < 0 || r2 < 0 || r1 >= rows() || r2 >= rows()) return;
    for (auto &col : cells_)
        std::swap(col[r1], col[r2]);
    resetorder(rows());
}

void ListTable::clear()
{
    while (!cells_.empty()) {
        for (Fl_List_Item *item : cells_.back())
            deleteitem(item);
        cells_.pop_back();
    }
    records_.clear();
    order_.clear();
    updatesize();
}

void ListTable::clearcells()
{
    // Row by row: callers fill row by row, so the texts are freed in the order they were made, which
    // the allocator merges far faster than a walk down each column.
    const size_t n = cells_.empty() ? 0 : cells_[0].size();
    for (size_t r = 0; r < n; r++)
        for (auto &col : cells_)
            deleteitem(col[r]);
    for (auto &col : cells_)
        col.clear();
    updatesize();
}

Fl_List_Item *ListTable::cell(int column, int row) const
{
    if (column < 0 || column >= columns() || row < 0 || row >= int(cells_[column].size())) return nullptr;
    if (filler_ && column < 32 && (lazymask_ >> column & 1u)) fillrow(row);
    return cells_[column][row];
}

void ListTable::lazyrows(RowFiller fn, void *data, unsigned columnmask)
{
    filler_ = fn;
    fillerdata_ = data;
    lazymask_ = fn ? columnmask : 0;
}

void ListTable::fillrow(int row) const
{
    Fl_List_Item *key = cells_[0][size_t(row)];
    if (!key || (key->filled() & Fl_List_Item::FILLED_TEXTS)) return;
    // Marked first: the filler reads and writes the row's cells through cell().
    key->filled(key->filled() | Fl_List_Item::FILLED_TEXTS);
    filler_(const_cast<ListTable *>(this), row, fillerdata_);
}

void ListTable::fillallrows()
{
    if (!filler_) return;
    for (int r = 0; r < rows(); r++)
        fillrow(r);
}

void ListTable::setcell(int column, int row, Fl_List_Item *item, int deleteold)
{
    if (!cell(column, row)) return;
    if (deleteold) deleteitem(cells_[column][row]);
    cells_[column][row] = item;
}

void ListTable::swapcells(int c1, int r1, int c2, int r2)
{
    if (!cell(c1, r1) || c2 < 0 || c2 >= columns() || r2 < 0 || r2 >= rows()) return;
    std::swap(cells_[c1][r1], cells_[c2][r2]);
}

// ---- display order -------------------------------------------------------------------------------

void ListTable::resetorder(int n)
{
    if (n < 0) n = 0;
    order_.resize(size_t(n));
    for (int i = 0; i < n; i++)
        order_[i] = i;
}

int ListTable::displayrows() const
{
    return std::min(int(order_.size()), rows());
}

int ListTable::rowat(int position) const
{
    if (position < 0 || position >= displayrows()) return -1;
    int r = order_[size_t(position)];
    return r >= 0 && r < rows() ? r : -1;
}

// ---- selection -----------------------------------------------------------------------------------

void ListTable::setrowflags(int row, int flag)
{
    for (auto &col : cells_)
        if (col[row]) col[row]->selected(flag);
}

int ListTable::selected(int row) const
{
    if (row < 0 || row >= rows()) return 0;
    for (const auto &col : cells_)
        if (col[row] && col[row]->selected()) return 1;
    return 0;
}

void ListTable::selectitem(Fl_List_Item *cell, int flag)
{
    if (selectmode_ == 0) return;
    if (selectmode_ == 1) deselectall();
    if (cell) cell->selected(flag);
}

void ListTable::selectrow(int row)
{
    if (row < 0 || row >= rows() || selectmode_ == 0) return;
    if (selectmode_ == 1) deselectall();
    setrowflags(row, 1);
}

void ListTable::deselectrow(int row)
{
    if (row < 0 || row >= rows()) return;
    setrowflags(row, 0);
}

void ListTable::deselectall()
{
    for (auto &col : cells_)
        for (Fl_List_Item *item : col)
            if (item) item->selected(0);
}

void ListTable::invertselection()
{
    for (auto &col : cells_)
        for (Fl_List_Item *item : col)
            if (item) item->selected(!item->selected());
}

void ListTable::selectall()
{
    for (int r = 0; r < rows(); r++)
        selectrow(r);
}

void ListTable::markpositions(int from, int to, bool select)
{
    if (from > to) std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, displayrows() - 1);
    for (int p = from; p <= to; p++) {
        if (select)
            selectrow(rowat(p));
        else
            deselectrow(rowat(p));
    }
}

int ListTable::firstselected() const
{
    int n = displayrows();
    for (int p = 0; p < n; p++)
        if (selected(rowat(p))) return p;
    return -1;
}

int ListTable::selectedrow() const
{
    for (int r = 0; r < rows(); r++)
        if (selected(r)) return r;
    return -1;
}

int ListTable::nselected() const
{
    int n = 0;
    for (int r = 0; r < rows(); r++)
        n += selected(r);
    return n;
}

void ListTable::selecteditems(std::vector<Fl_List_Item *> &out) const
{
    out.clear();
    for (const auto &col : cells_)
        for (Fl_List_Item *item : col)
            if (item && item->selected()) out.push_back(item);
}

// ---- sorting -------------------------------------------------------------------------------------

bool ListTable::comparetext(Fl_List_Item *a, Fl_List_Item *b)
{
    // std::string compares bytes as unsigned values, and a prefix as the smaller text. A cell that a
    // caller replaced with null sorts as an empty text.
    static const std::string empty;
    const std::string &ta = a ? a->textstring() : empty;
    const std::string &tb = b ? b->textstring() : empty;
    return ta.compare(tb) > 0;
}

// The first eight bytes of a text as a big-endian number, zero-padded: comparing two of them orders
// the texts as the bytewise comparison does, as far as those bytes go. Texts hold no zero bytes, so
// the padding never ties a short text with a longer one.
uint64_t ListTable::textprefix(const Fl_List_Item *item)
{
    uint64_t key = 0;
    if (!item) return key;
    const std::string &t = item->textstring();
    size_t n = std::min<size_t>(t.size(), 8);
    for (size_t i = 0; i < 8; i++)
        key = (key << 8) | (i < n ? static_cast<unsigned char>(t[i]) : 0u);
    return key;
}

void ListTable::sortdir(int column, int state)
{
    if (column < 0 || column >= columns()) return;
    if (sListColumn *r = column < int(records_.size()) ? &records_[column] : nullptr) r->sortstate(state);
    if (state != 0)
        sort(column);
    else
        resetorder(rows());
}

void ListTable::sort(int column)
{
    const sListColumn *r = this->column(column);
    if (!r || !r->compare()) return;
    // An order that no longer matches the rows (rows added or removed without a reset) is rebuilt:
    // sorting it would only shuffle missing rows.
    bool valid = int(order_.size()) == rows();
    for (size_t p = 0; valid && p < order_.size(); p++)
        valid = order_[p] >= 0 && order_[p] < rows();
    if (!valid) resetorder(rows());

    if (column < 32 && (lazymask_ >> column & 1u)) fillallrows();
    comparecolumn_ = column;
    // Sorting (cell, row) pairs keeps each comparison down to the two cells it needs. For the text
    // comparison the first eight bytes of each text go into the pair as well, so that most
    // comparisons are decided without reaching into the texts at all.
    struct Entry {
        uint64_t prefix;
        double key;
        Fl_List_Item *item;
        int row;
    };
    const std::vector<Fl_List_Item *> &col = cells_[size_t(column)];
    ListCompare fn = r->compare();
    ListKey keyfn = r->sortkey();
    const bool bytext = fn == comparetext && !keyfn;
    std::vector<Entry> entries(order_.size());
    for (size_t p = 0; p < order_.size(); p++) {
        Fl_List_Item *item = col[size_t(order_[p])];
        entries[p] = Entry{bytext ? textprefix(item) : 0, keyfn ? keyfn(item) : 0.0, item, order_[p]};
    }
    // Rows the comparison cannot tell apart keep their data order (state 2 mirrors state 1 as a
    // whole), so the sort is stable whatever the column's comparison function.
    auto before = [fn, bytext, keyfn](const Entry &a, const Entry &b) {
        if (keyfn) return a.key > b.key;
        if (bytext) return a.prefix != b.prefix ? a.prefix > b.prefix : comparetext(a.item, b.item);
        return fn(a.item, b.item);
    };
    listsort(entries.data(), entries.data() + entries.size(), [&](const Entry &a, const Entry &b) {
        if (before(a, b)) return true;
        if (before(b, a)) return false;
        return a.row < b.row;
    });
    for (size_t p = 0; p < entries.size(); p++)
        order_[p] = entries[p].row;
    if (r->sortstate() == 2) std::reverse(order_.begin(), order_.end());
}
