#include "ListTable.h"

#include "ListSort.h"

#include <algorithm>
#include <cstdint>

ListTable::~ListTable()
{
    // The widget above has gone by now, so only the cells are released here.
    for (int c = columns() - 1; c >= 0; c--)
        for (size_t r = 0; r < cells_[c].size(); r++)
            if (made(int(r))) deleteitem(cells_[c][r]);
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
    // The made rows get a cell in the new columns; the others get theirs when they are made.
    for (int i = 0; i < count; i++) {
        std::vector<Fl_List_Item *> v(made_.size(), nullptr);
        for (size_t r = 0; r < v.size(); r++)
            if (made_[r]) v[r] = newitem();
        cells_.push_back(std::move(v));
        if (withrecord) records_.push_back(newrecord(15));
    }
    updatesize();
}

void ListTable::insertcolumns(int index, int count)
{
    if (index < 0 || index >= columns() || count <= 0) return;
    for (int i = 0; i < count; i++) {
        std::vector<Fl_List_Item *> v(made_.size(), nullptr);
        for (size_t r = 0; r < v.size(); r++)
            if (made_[r]) v[r] = newitem();
        cells_.insert(cells_.begin() + index, std::move(v));
        if (index <= int(records_.size())) records_.insert(records_.begin() + index, newrecord(15));
    }
    updatesize();
}

void ListTable::removecolumn(int index)
{
    if (index < 0 || index >= columns()) return;
    for (size_t r = 0; r < cells_[index].size(); r++)
        if (made(int(r))) deleteitem(cells_[index][r]);
    cells_.erase(cells_.begin() + index);
    if (cells_.empty()) {
        nrows_ = 0;
        made_.clear();
        keys_.clear();
    }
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

// Deletes the rows from..to-1, the last row first, each made row's cells from the left.
void ListTable::deleterows(int from, int to)
{
    for (int r = to - 1; r >= from; r--)
        if (made(r))
            for (auto &col : cells_)
                deleteitem(col[size_t(r)]);
    auto cut = [from, to](auto &list) {
        if (list.size() > size_t(from))
            list.erase(list.begin() + from, list.begin() + std::min<long>(long(list.size()), to));
    };
    for (auto &col : cells_)
        cut(col);
    cut(made_);
    cut(keys_);
    nrows_ -= to - from;
}

// New rows at the end: made at once, or, with a row maker, when first needed.
void ListTable::growrows(int count)
{
    const int first = nrows_;
    nrows_ += count;
    if (!keys_.empty()) keys_.resize(size_t(nrows_), nullptr);
    if (!maker_)
        for (int r = first; r < nrows_; r++)
            makerow(r);
}

void ListTable::addrows(int count, int reset)
{
    if (columns() == 0 || count <= 0) return;
    growrows(count);
    updatesize();
    if (reset) resetorder(rows());
}

void ListTable::insertrows(int index, int count, int reset)
{
    if (index < 0 || index >= rows() || count <= 0) return;
    // The rows after index move down by count, made or not.
    auto open = [index, count](auto &list, auto value) {
        if (list.size() > size_t(index)) list.insert(list.begin() + index, size_t(count), value);
    };
    for (auto &col : cells_)
        open(col, nullptr);
    open(made_, static_cast<unsigned char>(0));
    open(keys_, nullptr);
    nrows_ += count;
    if (!maker_)
        for (int r = index; r < index + count; r++)
            makerow(r);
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
    makerow(r1);
    makerow(r2);
    for (auto &col : cells_)
        std::swap(col[size_t(r1)], col[size_t(r2)]);
    if (!keys_.empty()) std::swap(keys_[size_t(r1)], keys_[size_t(r2)]);
    resetorder(rows());
}

void ListTable::clear()
{
    while (!cells_.empty()) {
        for (size_t r = 0; r < cells_.back().size(); r++)
            if (made(int(r))) deleteitem(cells_.back()[r]);
        cells_.pop_back();
    }
    nrows_ = 0;
    made_.clear();
    keys_.clear();
    records_.clear();
    order_.clear();
    identity_ = -1;
    updatesize();
}

void ListTable::clearcells()
{
    // Row by row: callers fill row by row, so the texts are freed in the order they were made, which
    // the allocator merges far faster than a walk down each column.
    for (size_t r = 0; r < made_.size(); r++)
        if (made_[r])
            for (auto &col : cells_)
                deleteitem(col[r]);
    for (auto &col : cells_)
        col.clear();
    nrows_ = 0;
    made_.clear();
    keys_.clear();
    updatesize();
}

void ListTable::makerow(int row) const
{
    if (row < 0 || row >= nrows_ || made(row)) return;
    const size_t need = size_t(row) + 1;
    if (made_.size() < need) made_.resize(need, 0);
    for (auto &col : cells_) {
        if (col.size() < need) col.resize(need, nullptr);
        col[size_t(row)] = newitem();
    }
    made_[size_t(row)] = 1;
    // A row inserted without a key has nothing to be made from: it stays empty.
    if (maker_ && rowkey(row)) maker_(const_cast<ListTable *>(this), row, rowkey(row));
}

void ListTable::makeallrows() const
{
    if (made_.size() < size_t(nrows_)) {
        made_.reserve(size_t(nrows_));
        for (auto &col : cells_)
            col.reserve(size_t(nrows_));
    }
    for (int r = 0; r < nrows_; r++)
        makerow(r);
}

Fl_List_Item *ListTable::cell(int column, int row) const
{
    if (column < 0 || column >= columns() || row < 0 || row >= rows()) return nullptr;
    makerow(row);
    if (filler_ && column < 32 && (lazymask_ >> column & 1u)) fillrow(row);
    return cells_[column][size_t(row)];
}

void ListTable::lazyrows(RowFiller fn, void *data, unsigned columnmask)
{
    filler_ = fn;
    fillerdata_ = data;
    lazymask_ = fn ? columnmask : 0;
}

void ListTable::fillrow(int row) const
{
    makerow(row);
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
    order_.clear();
    identity_ = n < 0 ? 0 : n;
}

void ListTable::writeorder() const
{
    order_.resize(size_t(identity_));
    for (int i = 0; i < identity_; i++)
        order_[size_t(i)] = i;
    identity_ = -1;
}

int ListTable::displayrows() const
{
    return std::min(identity_ >= 0 ? identity_ : int(order_.size()), rows());
}

int ListTable::rowat(int position) const
{
    if (position < 0 || position >= displayrows()) return -1;
    int r = identity_ >= 0 ? position : order_[size_t(position)];
    return r >= 0 && r < rows() ? r : -1;
}

// ---- selection -----------------------------------------------------------------------------------

void ListTable::setrowflags(int row, int flag)
{
    // A row not made yet is not selected.
    if (!flag && !made(row)) return;
    makerow(row);
    for (auto &col : cells_)
        if (col[size_t(row)]) col[size_t(row)]->selected(flag);
}

int ListTable::selected(int row) const
{
    if (row < 0 || row >= rows() || !made(row)) return 0;
    for (const auto &col : cells_)
        if (col[size_t(row)] && col[size_t(row)]->selected()) return 1;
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
    makeallrows();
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
    if (identity_ >= 0) writeorder();
    bool valid = int(order_.size()) == rows();
    for (size_t p = 0; valid && p < order_.size(); p++)
        valid = order_[p] >= 0 && order_[p] < rows();
    if (!valid) resetorder(rows());
    if (identity_ >= 0) writeorder();

    makeallrows();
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
