#include "Fl_List_Single.h"

#include "widgets/paint/DrawPrimitives.h"
#include <widgets/Fl_Vista_Single_Scroll.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

const Fl_Color kBackground = 0xf2f9fc00;
const Fl_Color kAlternate = 0xf0f0f000;
const Fl_Color kSelection = 0x1432ff00;
const Fl_Color kHover = 0xe1f1f900;

// Reasons and their mask bits, ended by -1.
const int kReasons[] = {1,    0x1, 2,    0x2, 5,    0x4, 3,     0x8, 4,     0x10, 6,
                        0x20, 7,   0x40, 100, 0x80, 101, 0x100, 102, 0x200, -1};

} // namespace

Fl_List_Single::Fl_List_Single(int x, int y, int w, int h, const char *label)
    : Fl_Single_Widget(x, y, w, h, label), bgcolor_(kBackground), altcolor_(kAlternate)
{
    box(FL_FLAT_BOX);
    selection_color(kSelection);
}

Fl_List_Single::~Fl_List_Single()
{
    Fl::remove_timeout(autoscroll_cb, this);
    destroying_ = 1;
    clear();
}

Fl_Vista_Single_Scroll *Fl_List_Single::container() const
{
    return dynamic_cast<Fl_Vista_Single_Scroll *>(parent());
}

// ---- columns -------------------------------------------------------------------------------------

void Fl_List_Single::header(const char *text)
{
    if (!text) return;
    clear();
    std::vector<std::string> titles;
    const char *start = text;
    for (const char *p = text;; p++) {
        if (*p == '\n' || *p == 0) {
            if (*p == '\n' || p > start) titles.emplace_back(start, size_t(p - start));
            if (*p == 0) break;
            start = p + 1;
        }
    }
    fl_font(0, 12);
    for (const std::string &t : titles) {
        addcolumns(1, 1);
        sListColumn *r = column(columns() - 1);
        r->title = t;
        r->width(int(fl_width(t.c_str()) + 15));
    }
    updatesize();
}

double Fl_List_Single::columnfraction(int index) const
{
    if (!column(index) || contentw() == 0) return 0;
    return double(columnwidth(index)) / contentw();
}

void Fl_List_Single::columnfraction(int index, double f)
{
    columnwidth(index, int(std::lround(contentw() * f)));
}

void Fl_List_Single::columnfractions(const float *fractions)
{
    if (!fractions) return;
    const int total = contentw();
    for (int c = 0; c < columns(); c++)
        columnwidth(c, int(std::lround(total * double(fractions[c]))));
}

void Fl_List_Single::headerstyle(Fl_Font font, int size, int minwidth)
{
    for (int c = 0; c < columns(); c++) {
        sListColumn *r = column(c);
        if (!r) continue;
        r->labelfont = font;
        if (size > 0) r->labelsize = size;
        if (minwidth >= 0) r->minwidth(minwidth);
    }
}

// ---- cell widgets --------------------------------------------------------------------------------

void Fl_List_Single::cellwidget(int column, int row, Fl_Widget *widget)
{
    itemwidget(cell(column, row), widget);
}

void Fl_List_Single::itemwidget(Fl_List_Item *cell, Fl_Widget *widget)
{
    if (!cell) return;
    if (cell->widget() && cell->widget() != widget) releasewidget(cell->widget());
    cell->widget(widget);
    if (!widget) return;
    // Waits outside the container, hidden, until a draw needs its row.
    widget->clear_visible();
    if (widget->parent()) {
        droplive(widget);
        widget->parent()->remove(widget);
    }
}

// A widget leaving the view must not keep the keyboard focus or the mouse: events would reach a
// widget that is not on screen.
void Fl_List_Single::letgo(Fl_Widget *w)
{
    w->clear_visible();
    if (w->contains(Fl::focus())) Fl::focus(this);
    if (w->contains(Fl::pushed())) Fl::pushed(nullptr);
    if (w->contains(Fl::belowmouse())) Fl::belowmouse(nullptr);
}

void Fl_List_Single::droplive(Fl_Widget *w)
{
    std::vector<Fl_Widget *>::iterator it = std::lower_bound(live_.begin(), live_.end(), w);
    if (it != live_.end() && *it == w) live_.erase(it);
}

// A widget that no cell shows any more goes back to the container, hidden, which owns it from then
// on; without a container the list deletes it.
void Fl_List_Single::releasewidget(Fl_Widget *w)
{
    Fl_Group *g = parent();
    letgo(w);
    if (g && w->parent() == g) {
        droplive(w);
        return;
    }
    if (w->parent()) return; // moved elsewhere by its creator
    if (g)
        g->insert(*w, std::max(g->children() - 2, 0));
    else
        delete w;
}

void Fl_List_Single::celldeleted(Fl_List_Item *cell)
{
    if (cell->widget()) releasewidget(cell->widget());
}

void Fl_List_Single::visitedrange(int ys, int viewh, int &first, int &last) const
{
    const int R = rowheight_;
    first = 0;
    last = -1;
    if (R <= 0) return;
    first = ys > R ? (ys - 1) / R : 0; // the first row with p * R >= ys - R
    last = std::min(displayrows() - 1, (ys + viewh + R) / R);
}

void Fl_List_Single::syncwidgets(int ys, int viewh)
{
    Fl_Group *g = parent();
    if (!g) return;
    int first, last;
    visitedrange(ys, viewh, first, last);
    std::vector<Fl_Widget *> want;
    for (int p = first; p <= last; p++) {
        const int r = rowat(p);
        makerowwidgets(r);
        for (int c = 0; c < columns() && r >= 0; c++) {
            Fl_List_Item *item = cell(c, r);
            if (item && item->widget()) want.push_back(item->widget());
        }
    }
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    for (Fl_Widget *w : live_)
        if (w->parent() == g && !std::binary_search(want.begin(), want.end(), w)) {
            letgo(w);
            g->remove(w);
        }
    for (Fl_Widget *w : want)
        if (w->parent() != g) {
            if (w->parent()) w->parent()->remove(w);
            w->clear_visible();
            // Before the two scrollbars, which stay the container's last children.
            g->insert(*w, std::max(g->children() - 2, 0));
        }
    live_.swap(want);
}

void Fl_List_Single::makerowwidgets(int row)
{
    if (!rowwidgets_ || row < 0 || row >= rows() || columns() < 1) return;
    Fl_List_Item *key = ListTable::cell(0, row);
    if (!key || (key->filled() & Fl_List_Item::FILLED_WIDGETS)) return;
    key->filled(key->filled() | Fl_List_Item::FILLED_WIDGETS);
    rowwidgets_(this, row);
}

void Fl_List_Single::forgetwidgets()
{
    live_.clear();
    drawnwidgets_.clear();
}

// ---- size and scrolling --------------------------------------------------------------------------

void Fl_List_Single::updatesize()
{
    if (destroying_) return;
    contentw(totalwidth());
    contenth(headerheight_ + (rows() + 1) * rowheight_);
    if (!held_ && container()) updatescrollbars();
}

int Fl_List_Single::firstvisible() const
{
    return rowheight_ > 0 ? yposition() / rowheight_ * rowheight_ : yposition();
}

int Fl_List_Single::viewheight() const
{
    // What the container gives the rows at its next drawing: its inside less the horizontal
    // scrollbar when that is shown. The widget's own height is that of the last drawing, which may
    // not have had the scrollbar yet.
    const Fl_Vista_Single_Scroll *s = container();
    if (!s) return h();
    int H = s->h() - Fl::box_dh(s->box());
    if (s->hscrollbar.visible()) H -= s->hscrollbar.h();
    return H;
}

void Fl_List_Single::scrolltorow(int position)
{
    position = std::max(std::min(position, rows()), 0);
    const int viewh = viewheight();
    int t = position * rowheight_;
    int limit = viewh - 3 * headerheight_;
    int ys = t < limit ? 0 : t - limit;
    int largest = std::max(contenth() - viewh, 0);
    yposition(std::min(ys, largest));
    if (container()) updatescrollbars();
    redraw();
}

void Fl_List_Single::gotorow(int row)
{
    if (row < 0 || row >= rows()) return;
    deselectall();
    selectrow(row);
    scrolltorow(firstselected());
}

// ---- settings that reach the container -----------------------------------------------------------

void Fl_List_Single::rowheight(int h)
{
    rowheight_ = h;
    if (Fl_Vista_Single_Scroll *s = container()) s->scrollbar.linesize(h);
}

void Fl_List_Single::bgcolors(Fl_Color background, Fl_Color alternate)
{
    bgcolor_ = background;
    altcolor_ = alternate;
}

void Fl_List_Single::fitcolumns(int on)
{
    fitcolumns_ = on;
    // Fitted columns fill the width; only when their minimum widths add up to more than it does
    // the horizontal scrollbar come up, so that no column is cut off.
    if (on)
        if (Fl_Vista_Single_Scroll *s = container()) s->type(Fl_Vista_Scroll::BOTH);
}

// ---- callback ------------------------------------------------------------------------------------

int Fl_List_Single::reasonallowed() const
{
    for (const int *p = kReasons; *p != -1; p += 2)
        if (p[0] == reason_ && (p[1] & reasonmask_)) return 1;
    return 0;
}

void Fl_List_Single::docallback(int reason)
{
    reason_ = reason;
    if (reasonallowed()) do_callback();
}

// ---- drawing -------------------------------------------------------------------------------------

int Fl_List_Single::columnleft(int column) const
{
    int left = 0;
    for (int c = 0; c < column && c < columns(); c++)
        left += columnwidth(c);
    return left;
}

void Fl_List_Single::keeptitles()
{
    // The header draws a title 5 pixels into its column and clips it at the column's right edge.
    for (int c = 0; c < columns(); c++) {
        sListColumn *r = column(c);
        if (!r || r->title.empty()) continue;
        fl_font(r->labelfont, r->labelsize);
        int need = int(fl_width(r->title.c_str())) + 7;
        if (r->minwidth() < need) r->minwidth(need);
        if (r->width() < need) r->width(need);
    }
}

void Fl_List_Single::draw()
{
    if (fitcolumns_) {
        keeptitles();
        fittowidth(w());
    }
    fl_color(bgcolor_);
    fl_rectf(x(), y(), w() + 1, h() + 1);
    const int xs = xposition();
    drawrows(x() - xs, y() + headerheight_ - firstvisible(), xs + w());
    drawheader(x() - xs, y(), xs + w(), headerheight_);
    hidewidgets();
    if (Fl::focus() == this) draw_focus(FL_FLAT_BOX, x(), y(), w(), h()); // where the keys go
}

void Fl_List_Single::drawrows(int x0, int y0, int width)
{
    const int R = rowheight_, ys = yposition();
    drawnwidgets_.clear();
    if (R <= 0) return;
    // Only the rows from one above to one below the view are visited.
    int first, last;
    visitedrange(ys, h(), first, last);
    // Every background first: a row's descenders reach into the row below, whose highlight would
    // otherwise paint over them.
    for (int p = first; p <= last; p++) {
        const int r = rowat(p), y = y0 + p * R;
        if (r < 0) continue;
        const bool sel = selected(r);
        if (!sel && stripes_ && p % 2 == 0) {
            fl_color(altcolor_);
            fl_rectf(x0, y, width, R);
        }
        if (p == hoverrow_ && !bandactive_) {
            fl_color(kHover);
            fl_rectf(x0, y, width, R);
        }
        if (sel) {
            fl_color(selection_color());
            fl_rectf(x0, y, width, R);
        }
    }
    for (int p = first; p <= last; p++) {
        const int r = rowat(p), y = y0 + p * R;
        if (r < 0) continue;
        int cx = x0;
        for (int c = 0; c < columns(); c++) {
            const int wc = columnwidth(c);
            if (Fl_List_Item *item = cell(c, r)) {
                drawcell(item, cx, y, wc, R);
                if (item->widget()) drawnwidgets_.emplace_back(p, item->widget());
            }
            if (gridlines_) {
                fl_color(labelcolor());
                fl_line(cx, y, cx + wc, y);
                fl_line(cx, y + R, cx + wc, y + R);
                fl_line(cx, y, cx, y + R);
                fl_line(cx + wc, y, cx + wc, y + R);
            }
            cx += wc;
        }
    }
}

void Fl_List_Single::drawcell(Fl_List_Item *cell, int x, int y, int w, int h)
{
    fl_push_clip(x, y, w, h + 4);
    fl_color(FL_BLACK);
    int tx = x + 5;
    const int tw = w - 5;
    if (cell->text()[0]) {
        fl_font(labelfont(), labelsize());
        tx = drawcodes(cell->text(), tx, y, tw, h) + 10;
    }
    fl_pop_clip();
    Fl_Widget *wd = cell->widget();
    if (!wd || wd->parent() != parent()) return;
    wd->position(tx, y + (h - wd->h()) / 2 + 1);
    // Visibility changes without asking the container to repaint: this draw covers the place.
    if (tx + wd->w() < x + w)
        wd->set_visible();
    else
        wd->clear_visible();
    wd->redraw();
}

// The sort arrow: a 7 x 4 triangle, one pixel wide at its tip, pointing up for state 1 and down for
// state 2, edged in dark blue-grey and filled with light blue.
static void drawarrow(int x, int y, int state)
{
    static const Fl_Color edge[4] = {0x3c596c00, 0x3f5c6d00, 0x415d6e00, 0x435f6f00};
    static const Fl_Color fill[4] = {0x86c8eb00, 0x9dd2ee00, 0xb4dcf200, 0xcae6f500};
    for (int i = 0; i < 4; i++) {
        const int row = state == 1 ? i : 3 - i, half = i;
        const int yy = y + row;
        fl_color(fill[i]);
        if (half > 0) fl_line(x + 3 - half + 1, yy, x + 3 + half - 1, yy);
        fl_color(edge[i]);
        fl_point(x + 3 - half, yy);
        fl_point(x + 3 + half, yy);
    }
}

void Fl_List_Single::drawheader(int x0, int y, int width, int H)
{
    fl_push_clip(x0, y, width, H);
    const Fl_Font font0 = labelfont();
    const Fl_Fontsize size0 = labelsize();
    int cx = x0;
    for (int c = 0; c < columns(); c++) {
        sListColumn *r = column(c);
        const int wc = columnwidth(c);
        if (c == sortcolumn_ && r && r->sortstate() == 0) {
            hotcolumn_ = c;
            sortcolumn_ = -1;
        }
        if (c == hotcolumn_ || c == sortcolumn_) {
            fl_color(0xf2f9fc00);
            fl_rectf(cx, y, wc, H / 3);
            gradvbox(cx, y + H / 3, wc, 2 * H / 3, rgbc(225, 241, 249), rgbc(216, 236, 246));
            if (c == sortcolumn_ && r) drawarrow(cx + wc / 2 - 3, y + 1, r->sortstate());
        } else {
            gradvbox(cx, y, wc, H, rgbc(255, 255, 255), rgbc(240, 240, 240));
        }
        if (r) {
            fl_font(r->labelfont, r->labelsize);
            fl_color(labelcolor());
            fl_draw(r->title.c_str(), cx + 5, y, wc - 5, H, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
        }
        fl_color(0xd5d5d500);
        fl_line(cx, y + H - 1, cx + wc - 1, y + H - 1);
        fl_color(0xe7e7e700);
        fl_line(cx + wc - 1, y, cx + wc - 1, y + H - 2);
        cx += wc;
    }
    fl_pop_clip();
    labelfont(font0);
    labelsize(size0);
}

void Fl_List_Single::hidewidgets()
{
    // Rows drawn partly above the first whole row or below the view keep their widgets hidden, and
    // so does any widget in the container that this draw did not place.
    const int R = rowheight_, ys = yposition(), top = firstvisible();
    std::vector<Fl_Widget *> placed;
    placed.reserve(drawnwidgets_.size());
    for (const auto &pw : drawnwidgets_) {
        const int t = pw.first * R;
        if (t < top || t > ys + h()) pw.second->clear_visible();
        placed.push_back(pw.second);
    }
    std::sort(placed.begin(), placed.end());
    for (Fl_Widget *w : live_)
        if (!std::binary_search(placed.begin(), placed.end(), w)) w->clear_visible();
}
