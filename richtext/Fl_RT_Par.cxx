#include "Fl_RT_Par.h"

#include "Fl_RT_Objects.h"

#include <FL/fl_draw.H>

#include <algorithm>

Fl_RT_Par::Pos Fl_RT_Par::erase(Pos p, int del)
{
    if (del) deletertobj(*p);
    return objs_.erase(p);
}

void Fl_RT_Par::erase(Pos from, Pos to, int del)
{
    while (from != to && from != objs_.end())
        from = erase(from, del);
}

int Fl_RT_Par::index(Pos p)
{
    int i = 1;
    for (Pos q = objs_.begin(); q != objs_.end(); ++q, ++i)
        if (q == p) return i;
    return 0;
}

bool Fl_RT_Par::atorbefore(Pos a, Pos b)
{
    if (a == b) return true;
    Pos f = a, r = a;
    bool ahead = f != objs_.end(), behind = r != objs_.begin();
    while (ahead || behind) {
        if (ahead) {
            if (++f == b) return true;
            ahead = f != objs_.end();
        }
        if (behind) {
            if (--r == b) return false;
            behind = r != objs_.begin();
        }
    }
    return false;
}

bool Fl_RT_Par::isfirst(Pos p)
{
    for (Pos q = objs_.begin(); q != p && q != objs_.end(); ++q)
        if (!isrtparend(*q)) return false;
    return true;
}

bool Fl_RT_Par::islast(Pos p)
{
    for (Pos q = std::next(p); q != objs_.end(); ++q)
        if (!isrtparend(*q)) return false;
    return true;
}

Fl_RT_Par::Pos Fl_RT_Par::lastreal(Pos p)
{
    for (;;) {
        if (!isrtparend(*p)) return p;
        if (p == objs_.begin()) return objs_.end();
        --p;
    }
}

Fl_RT_Par::Pos Fl_RT_Par::linestart(Pos p)
{
    if (objs_.size() < 2) return objs_.begin();
    if (isrtparend(*p) && p != objs_.begin()) --p;
    while (p != objs_.begin() && !isrtparend(*std::prev(p)))
        --p;
    return p;
}

Fl_RT_Par::Pos Fl_RT_Par::lineend(Pos p)
{
    while (p != objs_.end() && !isrtparend(*p))
        ++p;
    return p;
}

int Fl_RT_Par::lineof(Pos p)
{
    Pos s = linestart(p);
    for (int i = 0; i < nlines(); i++)
        if (lines_[i].first == s) return i;
    return 0;
}

int Fl_RT_Par::textsize() const
{
    // Every line of a layout ends with its one line end, the last one too.
    const size_t all = counted_;
    if (lines_.empty() || all != objs_.size() || !isrtparend(objs_.back())) return -1;
    return int(all - lines_.size());
}

int Fl_RT_Par::textindex(Pos p)
{
    if (textsize() < 0) return -1;
    Pos s = linestart(p);
    int before = 0;
    for (const Line &l : lines_) {
        if (l.first == s) {
            int n = 0;
            for (Pos q = s; q != p; ++q, ++n)
                if (q == objs_.end() || n >= l.count) return -1;
            return before + n;
        }
        before += l.count - 1;
    }
    return -1;
}

Fl_RT_Par::Pos Fl_RT_Par::textobject(int index, bool atbreak)
{
    if (index < 0 || textsize() < 0) return objs_.end();
    int before = 0;
    for (size_t i = 0; i < lines_.size(); i++) {
        const Line &l = lines_[i];
        const int here = index - before;
        if (here < l.count - 1 || (here == l.count - 1 && (atbreak || i + 1 == lines_.size())))
            return std::next(l.first, here);
        before += l.count - 1;
    }
    return objs_.end();
}

Fl_RT_Par::Pos Fl_RT_Par::linefirst(int i)
{
    return validline(i) ? lines_[i].first : objs_.end();
}

void Fl_RT_Par::listkind(int k)
{
    listkind_ = k;
    if (k == 0)
        listlevel_ = 0;
    else if (listlevel_ == 0)
        listlevel_ = 1;
}

void Fl_RT_Par::leveldown()
{
    if (--listlevel_ <= 0) {
        listlevel_ = 0;
        listkind_ = 0;
    }
}

void Fl_RT_Par::copystyle(const Fl_RT_Par &other)
{
    alignment = other.alignment;
    listkind_ = other.listkind_;
    listlevel_ = other.listlevel_;
    engine_ = other.engine_;
}

int Fl_RT_Par::objwidth(Fl_RT_Obj *o, int x)
{
    if (isrttab(o)) {
        Fl_RT_Char *t = static_cast<Fl_RT_Char *>(o);
        int T = tabwidth_;
        int w = ((x + T) / T) * T - x;
        if (w == 0) w = T;
        t->tabwidth(T);
        t->w(w);
        return w;
    }
    if (isrtimage(o)) o->measure();
    return o->w();
}

int Fl_RT_Par::wordwidth(Pos p, int &n, int limit)
{
    return wordwidth(p, n, limit, nullptr);
}

int Fl_RT_Par::wordwidth(Pos p, int &n, int limit, Span *span)
{
    if (!isrtchar(*p)) {
        n = 1;
        if (span) span->plain = false; // a picture or a sound is measured where it stands
        return objwidth(*p, 0);
    }
    // Counted in locals and handed over at the end: written through the pointers at every object,
    // they would cost a store each in the wrap's innermost loop.
    int w = 0, count = 0, height = 0;
    bool over = false, plain = true;
    const Pos changed = span ? span->changed : objs_.end();
    Pos last = p;
    for (; p != objs_.end() && isrtchar(*p); ++p) {
        int c = rtcharcode(*p);
        if (c == ' ' || c == 9) break;
        if (span && c == 10) { // a break of the last layout, dropped as the wrap reaches it
            plain = false;
            continue;
        }
        if (over) { // one object past the limit is all that wrapping can use of a long word
            count++;
            break;
        }
        w += (*p)->w();
        count++;
        over = w >= limit;
        height = std::max(height, (*p)->h());
        plain = plain && (count == 1 || p != changed);
        last = p;
    }
    n = count;
    if (span) {
        span->height = height;
        span->plain = plain;
        span->last = last;
    }
    return w;
}

void Fl_RT_Par::wrap(int avail)
{
    wrapfrom(objs_.begin(), avail, objs_.end(), nullptr);
}

Fl_RT_Par::Pos Fl_RT_Par::wrapfrom(Pos p, int avail, Pos changed, std::vector<Line> *out, int budget,
                                   bool all, bool *cut)
{
    int counted = 0; // lines counted against the budget
    int x = 0;
    int italic;
    bool passed = false;
    Pos oldstart = objs_.end(); // an object that began a line in the last layout, past the change
    auto dropends = [&] {
        while (p != objs_.end() && isrtparend(*p)) {
            p = erase(p, 1);
            if (passed) oldstart = p;
        }
        passed = passed || p == changed;
    };
    // The line being made is summed up object by object as the wrap steps past them (the same sums
    // buildlines makes), so that each object is read once while it is in the cache. Only new line
    // ends are ever stepped past: an old one is dropped as the wrap reaches it.
    Line cur;
    auto step = [&] {
        Fl_RT_Obj *o = *p;
        if (!isrtparend(o)) {
            cur.count++;
            cur.width += o->w();
            cur.height = std::max(cur.height, o->h());
            cur.media = cur.media || !isrtchar(o);
        }
        ++p;
        dropends();
    };
    dropends();
    // Its first object is the one after the previous new line end (no old end is dropped behind p).
    Pos lastend = objs_.end();
    const Pos first = p;
    auto finish = [&] {
        if (out) {
            // a paragraph that was empty (or held only line ends) has its new end alone
            cur.first = lastend != objs_.end() ? std::next(lastend) : first != objs_.end() ? first : p;
            cur.count++;
            out->push_back(cur);
        }
        cur = Line();
        lastend = p;
    };
    while (p != objs_.end()) {
        int n;
        Span word;
        word.changed = passed ? objs_.end() : changed;
        int w = wordwidth(p, n, avail, &word);
        if (w == 0) w = objwidth(*p, x);
        // A blank that does not fit starts the next line like any other object: left hanging past
        // the margin it would push a right-aligned line out at the left and the caret out of view.
        if (x + w < avail && word.plain && n > 0) {
            // A word of characters with no old line end in it and not the change: stepped over at
            // once, with the sums its objects add.
            x += w;
            cur.count += n;
            cur.width += w;
            cur.height = std::max(cur.height, word.height);
            p = std::next(word.last);
            dropends();
            // and the blank after it when that fits too, as the next round would take it
            if (p != objs_.end() && rtcharcode(*p) == ' ' && x + (*p)->w() < avail) {
                x += (*p)->w();
                step();
            }
            continue;
        }
        if (x + w < avail) {
            x += w;
            for (int i = 0; i < n - 1; i++)
                step();
        } else {
            if (w >= avail) { // wider than a whole line: fill this line, go on with the next
                for (int left = n; left > 1 && p != objs_.end(); left--) {
                    x += objwidth(*p, x);
                    step();
                    if (x > avail - 10) break;
                }
            }
            if (p != objs_.end() && objwidth(*p, x) < avail) {
                // A line that starts where it started before, past the change: the rest of the
                // last layout holds from here.
                const bool same = passed && p == oldstart;
                p = objs_.insert(p, newrtparend(rtcurrentsize(this, italic)));
                finish();
                if (same) {
                    // Asked for its width here at the end of the line, a tab that starts the next
                    // line took that width: it gets back the one it has first on a line.
                    objwidth(*std::next(p), 0);
                    return p;
                }
                if (budget >= 0 && (all || passed) && ++counted >= budget) {
                    // The budget is spent: the next object starts a line that ends where its old
                    // line ended (p stood on no old line end: dropends had taken them).
                    objwidth(*std::next(p), 0);
                    if (cut) *cut = true;
                    return p;
                }
                x = 0;
            }
        }
        if (p != objs_.end()) step();
    }
    if (out) { // the last line, with the end that the paragraph gets next
        ensureend();
        p = last();
        finish();
    }
    return objs_.end();
}

void Fl_RT_Par::ensureend()
{
    int italic;
    if (objs_.empty() || !isrtparend(objs_.back())) objs_.push_back(newrtparend(rtcurrentsize(this, italic)));
}

void Fl_RT_Par::buildlines()
{
    lines_.clear();
    buildlines(objs_.begin(), objs_.end(), lines_);
    if (lines_.size() == 1 && objs_.size() == 1) lines_[0].height = 16;
    sumheights();
}

void Fl_RT_Par::buildlines(Pos from, Pos to, std::vector<Line> &out)
{
    Line cur;
    cur.first = from;
    for (Pos p = from; p != to; ++p) {
        cur.count++;
        if (isrtparend(*p)) {
            out.push_back(cur);
            cur = Line();
            cur.first = std::next(p);
        } else {
            cur.width += (*p)->w();
            cur.height = std::max(cur.height, (*p)->h());
            cur.media = cur.media || !isrtchar(*p);
        }
    }
}

void Fl_RT_Par::sumheights()
{
    height = 0;
    counted_ = 0;
    for (const Line &l : lines_) {
        height += l.height;
        counted_ += size_t(l.count);
    }
}

int Fl_RT_Par::budget = 1000;

void Fl_RT_Par::layout(int width)
{
    layoutwidth_ = width;
    pendfirst_ = pendlast_ = -1;
    for (Pos p = objs_.begin(); p != objs_.end();)
        p = isrtparend(*p) ? erase(p, 1) : std::next(p);
    commonsize_ = scancommonsize();
    commonstale_ = false;
    lines_.clear();
    wrapfrom(objs_.begin(), std::max(width - listindent(), 10), objs_.end(), &lines_);
    if (lines_.size() == 1 && objs_.size() == 1) lines_[0].height = 16;
    sumheights();
}

void Fl_RT_Par::relayout(int width, Pos changed)
{
    // A list's indent follows the sizes of all its characters, and a new width moves every line.
    if (width != layoutwidth_ || haslist() || nlines() < 4 || objs_.empty() || !isrtparend(objs_.back())) {
        layout(width);
        return;
    }
    // The change can move breaks back to where its word starts (a long word's breaks back to its
    // first lines), and a word may then fit at the end of the line before: the wrap starts there.
    Pos s = changed == objs_.end() ? last() : changed;
    for (int ends = 0; s != objs_.begin(); --s) {
        Fl_RT_Obj *b = *std::prev(s);
        if (!isrtchar(b) || rtcharcode(b) == ' ' || rtcharcode(b) == 9) break;
        if (rtcharcode(b) == 10 && ++ends > 3) break;
    }
    auto linefrom = [this](Pos p) {
        while (p != objs_.begin() && !isrtparend(*std::prev(p)))
            --p;
        return p;
    };
    Pos from = linefrom(s);
    if (from != objs_.begin()) from = linefrom(std::prev(from));
    int i = 0;
    if (from != objs_.begin())
        while (i < nlines() && lines_[i].first != from)
            i++;
    if (i == nlines()) {
        layout(width);
        return;
    }
    while (changed != objs_.end() && isrtparend(*changed))
        ++changed;
    // A deletion that took a line's objects but not its line end leaves that line end where the
    // wrap starts: it goes before the wrap, which would drop it and leave `from` on freed memory.
    if (from == objs_.begin()) {
        while (from != objs_.end() && isrtparend(*from))
            from = erase(from, 1);
        if (from == objs_.end()) { // nothing but line ends was left
            layout(width);
            return;
        }
    } else if (isrtparend(*from)) {
        layout(width);
        return;
    }
    rewrap(i, from, changed, budget, false);
}

void Fl_RT_Par::rewrap(int i, Pos from, Pos changed, int lines, bool all)
{
    // Kept from one key to the next: the lines of a tail of megabytes would otherwise come in new
    // memory, page by page, at every key.
    static thread_local std::vector<Line> redone;
    redone.clear();
    // the lines from here on (or as many as the budget lets be made), once, not grown by halves
    redone.reserve(size_t(lines >= 0 && lines < nlines() - i ? lines : nlines() - i) + 64);
    bool cut = false;
    Pos stop = wrapfrom(from, std::max(layoutwidth_ - listindent(), 10), changed, &redone, lines, all, &cut);
    if (cut) {
        // The rest of the old line the budget stopped in becomes a line of its own, pending.
        Pos q = std::next(stop), e = q;
        while (!isrtparend(*e)) // the paragraph's old last end is still ahead
            ++e;
        buildlines(q, std::next(e), redone);
        stop = e;
    }
    int j = nlines();
    if (stop != objs_.end() && std::next(stop) != objs_.end()) {
        j = i;
        while (j < nlines() && lines_[j].first != std::next(stop))
            j++;
        if (j == nlines()) { // not a line of the last layout after all: count them all again
            buildlines();
            commonstale_ = true;
            if (pendfirst_ >= 0 || cut) { // which of them are pending is not known: all from here on
                pendfirst_ = pendfirst_ >= 0 ? std::min(pendfirst_, i) : i;
                pendlast_ = nlines() - 1;
            }
            return;
        }
    }
    // Lines i..j-1 are replaced by the wrapped ones, which are laid out as a whole layout would lay
    // them out but the one the budget left; pending lines outside them stay pending.
    const int made = int(redone.size()), shift = made - (j - i);
    int a = -1, b = -1;
    if (pendfirst_ >= 0) {
        if (pendfirst_ < i)
            a = pendfirst_, b = pendlast_ < i ? pendlast_ : pendlast_ >= j ? pendlast_ + shift : i - 1;
        else if (pendfirst_ >= j)
            a = pendfirst_ + shift, b = pendlast_ + shift;
        else if (pendlast_ >= j)
            a = j + shift, b = pendlast_ + shift;
    }
    if (cut) {
        const int left = i + made - 1;
        a = a < 0 ? left : std::min(a, left);
        b = std::max(b, left);
    }
    pendfirst_ = a, pendlast_ = b;
    lines_.erase(lines_.begin() + i, lines_.begin() + j);
    lines_.insert(lines_.begin() + i, redone.begin(), redone.end());
    sumheights();
    commonstale_ = true;
}

bool Fl_RT_Par::settle(int lines)
{
    if (pendfirst_ < 0) return false;
    if (pendlast_ >= nlines() || pendfirst_ > pendlast_) { // cannot be; a whole layout mends it
        layout(layoutwidth_);
        return false;
    }
    // No line may be taken as it was before the last pending one is wrapped.
    rewrap(pendfirst_, lines_[pendfirst_].first, lines_[pendlast_].first, lines, true);
    return pending();
}

int Fl_RT_Par::listindent()
{
    if (listkind_ != 1 && listkind_ != 2) return 0;
    return std::min(layoutwidth_ - 10, rtlistindent(this, listkind_));
}

int Fl_RT_Par::commonsize() const
{
    if (commonstale_) {
        commonsize_ = scancommonsize();
        commonstale_ = false;
    }
    return commonsize_;
}

int Fl_RT_Par::scancommonsize() const
{
    int size = -1;
    for (Fl_RT_Obj *o : objs_) {
        if (!isrtchar(o) || !static_cast<Fl_RT_Char *>(o)->printable()) continue;
        int s = static_cast<Fl_RT_Char *>(o)->size();
        if (size == -1)
            size = s;
        else if (size != s)
            return 0;
    }
    return size;
}

int Fl_RT_Par::xoffset(const Line &l, int I)
{
    switch (alignment) {
    case 0:
    case 3:
        return I;
    case 1:
        return layoutwidth_ - I - l.width;
    case 2:
        return (layoutwidth_ - I - l.width) / 2;
    }
    return 0;
}

void Fl_RT_Par::paint(int x, int y, int ox, int oy)
{
    const int indent = listindent();
    // The rows the clip spans, asked once: a line outside them is not drawn whatever its x, and
    // only the lines within them ask the clip itself. With no clip to ask, or none met, every line
    // asks as before.
    enum { FAR = 16384 };
    int cx, cy, cw, ch;
    const bool rows = fl_clip_box(-FAR, -FAR, 2 * FAR, 2 * FAR, cx, cy, cw, ch) != 0 && cw > 0 && ch > 0;
    for (int i = 0; i < nlines(); i++) {
        const Line &l = lines_[i];
        int lh = l.height;
        y += lh;
        const bool inrows = !rows || (y > cy && y - lh < cy + ch);
        if (!inrows && !l.media) continue;
        int dx = xoffset(l, indent);
        // A paragraph of megabytes has lines by the hundred thousand and a view shows a screenful:
        // the rest is only stepped over. The band reaches past the line's ends for the list mark
        // (drawn left of the text, by more for a larger number) and the slant of italics.
        const int slack = lh + 40;
        const int left = x + std::min(dx, 0) - slack,
                  right = x + std::max(layoutwidth_, dx + l.width) + slack;
        const bool shown = inrows && fl_not_clipped(left, y - lh, right - left, lh) != 0;
        if (!shown && !l.media) continue;
        if (i == 0 && shown) rtlistmark(this, x + dx, y, lh);
        Pos p = l.first;
        for (int k = 0; k < l.count && p != objs_.end(); k++, ++p) {
            if (shown || !isrtchar(*p)) (*p)->paint(x, y, dx, lh, ox, oy);
            dx += (*p)->w();
        }
    }
}

// Raised and lowered characters: the caret's shift and height follow the glyph.
static void supsub(Fl_RT_Obj *o, int &shift, int &size)
{
    shift = 0;
    if (!isrtchar(o)) return;
    int st = static_cast<Fl_RT_Char *>(o)->style();
    if (st & Fl_RT_Char::SUPER) shift -= size / 3;
    if (st & Fl_RT_Char::SUB) shift += size / 3;
    if (st & (Fl_RT_Char::SUPER | Fl_RT_Char::SUB)) size -= size / 3;
}

void Fl_RT_Par::drawcaret(Pos p, int x, int y)
{
    fl_color(FL_BLACK);
    int italic = 0;
    int s = rtcurrentsize(this, italic);
    if (s == 0) s = 16;
    // The caret covers the line of the glyphs it stands beside, from their descent below the
    // baseline up: faces differ in how much of their line lies below it (a quarter in some, a fifth
    // in others), and a caret that stopped a quarter line above the bottom would stand above the
    // text in those.
    if (objs_.size() == 1) {
        int shift;
        supsub(*p, shift, s);
        int slant = italic ? 2 : 0;
        // the line that the first letter typed here will have
        int H = s, D = s / 4;
        if (isrtchar(*p)) {
            H = static_cast<Fl_RT_Char *>(*p)->lineheight(s);
            D = static_cast<Fl_RT_Char *>(*p)->descent(s);
        }
        int X = x + xoffset(0), Y = y + H - H / 4 + D;
        fl_line(X - slant, Y + shift, X + slant, Y - H + shift);
        return;
    }
    Pos start = linestart(p);
    int i = 0;
    for (; i < nlines() && lines_[i].first != start; i++)
        y += lines_[i].height;
    if (i == nlines()) return;
    const Line &l = lines_[i];
    int Y = y + l.height, lh = l.height;
    Fl_RT_Obj *ref = p != l.first ? *std::prev(p) : *p;
    int shift, h = ref->h();
    supsub(ref, shift, h);
    int slant = isrtchar(ref) && (static_cast<Fl_RT_Char *>(ref)->style() & Fl_RT_Char::ITALIC) ? 2 : 0;
    // beside a picture or a sound, the quarter line that text leaves below its baseline
    const int D = isrtchar(ref) ? static_cast<Fl_RT_Char *>(ref)->descent() : lh / 4;
    Y += D - lh / 4;
    int dx = xoffset(l);
    Pos q = l.first;
    for (int k = 0; k < l.count && q != objs_.end(); k++, ++q) {
        if (q == p) {
            fl_line(x + dx - slant, Y + shift, x + dx + slant, Y - h + shift);
            return;
        }
        dx += (*q)->w();
    }
}
