// Caret movement, selection, hit testing and the painting services of the rich-text engine.
#include "Fl_RT_Engine.h"

#include "Fl_RT_Objects.h"
#include "Fl_RT_Shared.h"

#include <algorithm>
#include <cstdlib>

// Moves the caret as a pair of paragraph and object iterators, finds positions from pixels and
// pixels from positions, and keeps the selection between the caret and a fixed anchor. Hit testing
// walks paragraph heights, then line heights, then object widths, and objectxy makes the same walk
// in reverse. Selection code first has order() copy caret and anchor into document order, then
// turns both ends into six highlight numbers that are stored and handed to the painter. Paragraphs
// must be laid out beforehand, since every position comes from their line tables.
static bool isspacecode(int c)
{
    return c == ' ' || c == 9 || c == 0xa0 || c == 0x3000;
}

// White space for word moves: a character that is a blank or a tab. Pictures and sounds are not.
static bool iswhite(const Fl_RT_Obj *o)
{
    return isrtchar(o) && isspacecode(rtcharcode(o));
}

void Fl_RT_Engine::setcaretat(int par, int obj)
{
    // The valid range is 0 to size - 1, so the caret sits on an existing object and not past the
    // last one. setcaretindex takes the object first and the paragraph second, the reverse of this
    // method.
    ParPos p = paragraph(par);
    if (p == pars_.end() || obj < 0 || obj >= (*p)->size()) rtfatal("set to undefined position");
    setcaretindex(obj, par);
}

void Fl_RT_Engine::fallbackfont(int cls, int font)
{
    if (cls >= 0 && cls < 10) fallback_[cls] = font;
}

int Fl_RT_Engine::fallbackfont(int cls) const
{
    // A class outside 0 to 9 reads as font 0, and the setter ignores it.
    return cls >= 0 && cls < 10 ? fallback_[cls] : 0;
}

bool Fl_RT_Engine::stepleft(Fl_RT_Cursor &c)
{
    // At a paragraph's first object the step goes to the last object of the paragraph before. At
    // the start of the document the cursor stays as it is and the result is false.
    if (c.obj != (*c.par)->begin()) {
        --c.obj;
        return true;
    }
    if (c.par == pars_.begin()) return false;
    --c.par;
    c.obj = (*c.par)->last();
    return true;
}

bool Fl_RT_Engine::stepright(Fl_RT_Cursor &c)
{
    Fl_RT_Par &P = **c.par;
    // The last object counts as the end of the paragraph: the cursor goes from it to the next
    // paragraph and does not come to rest on end(), which could not be dereferenced.
    if (c.obj != P.end() && std::next(c.obj) != P.end()) {
        ++c.obj;
        return true;
    }
    if (std::next(c.par) == pars_.end()) return false;
    ++c.par;
    c.obj = (*c.par)->begin();
    return true;
}

bool Fl_RT_Engine::isdocfirst(const Fl_RT_Cursor &c)
{
    return c.par == pars_.begin() && c.obj == (*c.par)->begin();
}

bool Fl_RT_Engine::isdoclast(const Fl_RT_Cursor &c)
{
    // The cursor must be on an object, because std::next of end() is undefined.
    return std::next(c.par) == pars_.end() && std::next(c.obj) == (*c.par)->end();
}

int Fl_RT_Engine::parindex(ParPos p)
{
    return int(std::distance(pars_.begin(), p));
}

// first_ and last_ are copies, so they go stale once the caret or anchor moves; callers run this
// again before using them. caret_ and anchor_ keep their roles, whichever comes first.
void Fl_RT_Engine::order()
{
    bool caretfirst;
    if (caret_.par == anchor_.par)
        caretfirst = (*caret_.par)->atorbefore(caret_.obj, anchor_.obj);
    else
        caretfirst = parindex(caret_.par) < parindex(anchor_.par);
    first_ = caretfirst ? caret_ : anchor_;
    last_ = caretfirst ? anchor_ : caret_;
}

void Fl_RT_Engine::sethighlight(const int *v)
{
    // The copy lets begindraw set the highlight again for each paint after enddraw has cleared it.
    // The six values are x, y and line height of the selection's start, then of its end; six times
    // -1 means no highlight.
    std::copy(v, v + 6, hl_);
    setrthighlight(hl_[0], hl_[1], hl_[2], hl_[3], hl_[4], hl_[5]);
}

void Fl_RT_Engine::updateselection(int flag)
{
    selecting_ = 1;
    // With flag 0 an empty selection stays open, which selectword and selectline need before they
    // move the caret away from the anchor.
    if (flag && caret_ == anchor_) {
        // Back where the selection started: nothing is selected, so nothing may stay highlighted.
        selecting_ = 0;
        static const int none[6] = {-1, -1, -1, -1, -1, -1};
        sethighlight(none);
        return;
    }
    order();
    int v[6];
    objectxy(first_.par, first_.obj, v[0], v[1], 0);
    objectxy(last_.par, last_.obj, v[3], v[4], 0);
    // objectxy counts from the top left of the document; the origin moves both ends to where the
    // text is painted.
    v[0] += originx_, v[1] += originy_, v[3] += originx_, v[4] += originy_;
    Fl_RT_Par &F = **first_.par, &L = **last_.par;
    v[2] = F.lineheight(F.lineof(first_.obj));
    v[5] = L.lineheight(L.lineof(last_.obj));
    sethighlight(v);
}

void Fl_RT_Engine::collapse()
{
    anchor_ = caret_;
    selecting_ = 0;
    static const int none[6] = {-1, -1, -1, -1, -1, -1};
    sethighlight(none);
}

void Fl_RT_Engine::selecting(int v)
{
    selecting_ = v;
    if (v)
        updateselection(1);
    else
        collapse();
}

void Fl_RT_Engine::origin(int x, int y)
{
    originx_ = x;
    originy_ = y;
}

void Fl_RT_Engine::begindraw()
{
    setrthighlight(hl_[0], hl_[1], hl_[2], hl_[3], hl_[4], hl_[5]);
}

void Fl_RT_Engine::enddraw()
{
    clearrthighlight();
}

void Fl_RT_Engine::objectxy(ParPos p, Fl_RT_Par::Pos o, int &x, int &y, int rightedge)
{
    x = y = 0;
    for (ParPos q = pars_.begin(); q != p && q != pars_.end(); ++q)
        y += (*q)->height;
    Fl_RT_Par &P = **p;
    // A paragraph with a single object has no content to walk: x stays 0 and y is its top.
    if (P.size() <= 1) return;
    // Straight to the object's line: a paragraph of megabytes is not walked through for a caret.
    const int from = o == P.end() ? 0 : P.lineof(o);
    // Only the heights of the lines above are added, so y is the top of the object's line.
    for (int i = 0; i < from; i++)
        y += P.line(i).height;
    for (int i = from; i < P.nlines(); i++) {
        const Fl_RT_Par::Line &l = P.line(i);
        x = P.xoffset(l);
        Fl_RT_Par::Pos q = l.first;
        for (int k = 0; k < l.count && q != P.end(); k++, ++q) {
            if (isrtparend(*q)) {
                if (q == o) return; // the end of this line: x is the right end of its content
                break;
            }
            // The width is added before the test, so x is the object's right edge at a match;
            // without rightedge it is taken off again.
            x += (*q)->w();
            if (q == o) {
                if (!rightedge) x -= (*q)->w();
                return;
            }
        }
        y += l.height;
    }
}

void Fl_RT_Engine::caretxy(int &x, int &y)
{
    objectxy(caret_.par, caret_.obj, x, y, 0);
}

Fl_RT_Par::Pos Fl_RT_Engine::objectat(Fl_RT_Par &P, int line, int x)
{
    if (P.size() == 1) return P.begin();
    const Fl_RT_Par::Line &l = P.line(line);
    int d = x - P.xoffset(l);
    // Left of the content, as in the margin of an indented or centred line, the line's first
    // object is taken.
    if (d < 0) return l.first;
    Fl_RT_Par::Pos q = l.first, B = P.end();
    // Uses up the distance object by object until it turns negative. B is then the object under x,
    // or the last one before the end mark when x lies beyond the line.
    while (q != P.end() && d >= 0 && !isrtparend(*q)) {
        d -= (*q)->w();
        B = q++;
    }
    if (B == P.end()) return l.first;
    // b is the distance to B's right edge and c to its left edge. With two objects 10 wide, x = 13
    // leaves b = -7 and c = 3, so the caret goes before the second; x = 17 gives -3 and 7, so it
    // goes after it. A tie goes left.
    int b = d, c = d + (*B)->w();
    return std::abs(b) >= std::abs(c) ? B : std::next(B);
}

void Fl_RT_Engine::setcaretxy(int x, int y)
{
    if (pars_.empty()) rtfatal("y-coordinate not in document");
    x = std::max(x, 0);
    y = std::max(y, 0);
    int top = 0;
    ParPos p = pars_.begin();
    for (; p != pars_.end(); ++p) {
        if (y < top + (*p)->height) break;
        top += (*p)->height;
    }
    // Below the last paragraph, y is pulled up to 2 pixels above its bottom, so the click counts
    // as one in that paragraph.
    if (p == pars_.end()) {
        p = std::prev(pars_.end());
        top -= (*p)->height;
        y = top + (*p)->height - 2;
    }
    Fl_RT_Par &P = **p;
    Fl_RT_Par::Pos o = P.end();
    int ly = top;
    for (int i = 0; i < P.nlines(); i++) {
        if (y < ly + P.lineheight(i)) {
            o = objectat(P, i, x);
            break;
        }
        ly += P.lineheight(i);
    }
    // No line took the click, so the half of the layout width it fell in decides between the start
    // and the end of the paragraph.
    if (o == P.end()) o = x < layoutwidth_ / 2 ? P.begin() : P.last();
    caret_.set(p, o);
    notify();
}

void Fl_RT_Engine::left()
{
    Frame f(*this);
    stepleft(caret_);
    f.end();
}

void Fl_RT_Engine::right()
{
    Frame f(*this);
    stepright(caret_);
    f.end();
}

int Fl_RT_Engine::column()
{
    Fl_RT_Par &P = **caret_.par;
    int d = 0;
    // Counts from the line's first object, without its x offset. keepcolumn counts the same way,
    // so indent and alignment do not enter into the column.
    for (Fl_RT_Par::Pos q = P.linestart(caret_.obj); q != caret_.obj && q != P.end(); ++q)
        d += (*q)->w();
    return d;
}

// First object of line i, the first or last line for an index outside the paragraph.
static Fl_RT_Par::Pos firstofline(Fl_RT_Par &P, int i)
{
    if (i <= 0 || P.nlines() == 0) return P.begin();
    Fl_RT_Par::Pos q = P.linefirst(std::min(i, P.nlines() - 1));
    return q == P.end() ? P.begin() : q;
}

// Lands the caret on the boundary of the target line nearest to column d, the left one on a tie.
void Fl_RT_Engine::keepcolumn(Fl_RT_Par::Pos target, int d)
{
    Fl_RT_Par &P = **caret_.par;
    if (P.size() < 2) {
        caret_.obj = P.begin();
        return;
    }
    caret_.obj = target;
    // Runs one object past column d, or stops at the end mark of a shorter line.
    while (d >= 0 && caret_.obj != P.last() && !isrtparend(*caret_.obj)) {
        d -= (*caret_.obj)->w();
        ++caret_.obj;
    }
    if (caret_.obj != P.begin()) --caret_.obj;
    // With objects 10 wide, d = 17 runs down to -3 and the caret steps back to the second object;
    // 3 is less than 7, so it moves on to the boundary at 20. For d = 13 it compares 7 with 3 and
    // stays at 10. On a short line this leads back to the end mark.
    if (std::abs(d) < std::abs(d + (*caret_.obj)->w())) ++caret_.obj;
}

void Fl_RT_Engine::up()
{
    Frame f(*this);
    Fl_RT_Par &P = **caret_.par;
    int L = P.lineof(caret_.obj);
    if (L == 0 && caret_.par == pars_.begin()) return;
    // Taken before the caret leaves its line, because column() measures from caret_.
    int d = column();
    Fl_RT_Par::Pos target;
    if (L >= 1) {
        target = firstofline(P, L - 1);
    } else {
        --caret_.par;
        Fl_RT_Par &Q = **caret_.par;
        // An object iterator belongs to its paragraph's list, so it must be replaced together with
        // the paragraph.
        caret_.obj = Q.begin();
        target = firstofline(Q, Q.nlines() - 1);
    }
    keepcolumn(target, d);
    f.end();
}

void Fl_RT_Engine::down()
{
    Frame f(*this);
    Fl_RT_Par &P = **caret_.par;
    int L = P.lineof(caret_.obj);
    int last = std::max(0, P.nlines() - 1);
    if (L == last && std::next(caret_.par) == pars_.end()) return;
    int d = column();
    Fl_RT_Par::Pos target;
    if (L < last) {
        target = firstofline(P, L + 1);
    } else {
        ++caret_.par;
        caret_.obj = (*caret_.par)->begin();
        target = caret_.obj;
    }
    keepcolumn(target, d);
    f.end();
}

void Fl_RT_Engine::pageup()
{
    Frame f(*this);
    for (int r = pageheight_; r > 0;) {
        Fl_RT_Par &P = **caret_.par;
        // The height is read before up(), while the caret is still on the line being left. A page
        // of 100 with lines of 30 goes 70, 40, 10, -20: four lines.
        int h = P.lineheight(P.lineof(caret_.obj));
        up();
        // At least 1 is taken off each time, so a line of height 0 cannot keep the loop running.
        r -= std::max(h, 1);
        if (caret_.par == pars_.begin() && (*caret_.par)->lineof(caret_.obj) == 0) break;
    }
    f.end();
}

void Fl_RT_Engine::pagedown()
{
    Frame f(*this);
    for (int r = pageheight_; r > 0;) {
        Fl_RT_Par &P = **caret_.par;
        r -= std::max(P.lineheight(P.lineof(caret_.obj)), 1);
        down();
        Fl_RT_Par &Q = **caret_.par;
        // On the last line of the last paragraph down() has nowhere to go, so the rest of the page
        // is dropped.
        if (std::next(caret_.par) == pars_.end() && Q.lineof(caret_.obj) >= std::max(0, Q.nlines() - 1))
            break;
    }
    f.end();
}

void Fl_RT_Engine::linehome()
{
    Frame f(*this);
    caret_.obj = (*caret_.par)->linestart(caret_.obj);
    f.end();
}

void Fl_RT_Engine::lineend()
{
    Frame f(*this);
    Fl_RT_Par &P = **caret_.par;
    Fl_RT_Par::Pos e = P.lineend(caret_.obj);
    // The caret must not rest on end(), so the paragraph's last object stands in for it.
    caret_.obj = e == P.end() ? P.last() : e;
    f.end();
}

void Fl_RT_Engine::dochome()
{
    Frame f(*this);
    setcaretat(0, 0);
    f.end();
}

void Fl_RT_Engine::docend()
{
    Frame f(*this);
    ParPos p = std::prev(pars_.end());
    caret_.set(p, (*p)->last());
    f.end();
}

void Fl_RT_Engine::setcaret(ParPos p, Fl_RT_Par::Pos o)
{
    Frame f(*this);
    caret_.set(p, o);
    f.end();
}

// One skip of a word move: over blanks (overspaces) or over the characters of a word.
void Fl_RT_Engine::skip(bool right, bool overspaces)
{
    for (;;) {
        if (right ? isdoclast(caret_) : isdocfirst(caret_)) return;
        Fl_RT_Obj *o = *caret_.obj;
        // An end mark stops the skip in both directions and both modes, so one skip does not leave
        // its line.
        if (isrtparend(o)) return;
        // Pictures and sounds are not characters and do not stop either kind of skip.
        if (isrtchar(o) && iswhite(o) != overspaces) return;
        if (right)
            stepright(caret_);
        else
            stepleft(caret_);
    }
}

void Fl_RT_Engine::wordright()
{
    Frame f(*this);
    // Without this step a caret on an end mark would not move, since skip returns there at once.
    if (isrtparend(*caret_.obj)) stepright(caret_);
    skip(true, true);
    skip(true, false);
    f.end();
}

void Fl_RT_Engine::wordleft()
{
    Frame f(*this);
    Fl_RT_Obj *o = *caret_.obj;
    // The caret stands before its object, so the character to its left is the first to look at. In
    // "ab cd ef" from e, it steps onto the blank, skips to d, then over "cd" to the blank after
    // "ab".
    if (isrtparend(o) || (isrtchar(o) && !iswhite(o))) stepleft(caret_);
    skip(false, true);
    skip(false, false);
    f.end();
}

// Word selection treats line ends as white space.
static bool selectwhite(const Fl_RT_Obj *o)
{
    return isrtparend(o) || iswhite(o);
}

void Fl_RT_Engine::selectword()
{
    Frame f(*this);
    // Walks back to the blank or end mark before the word; a caret already on one stays, and the
    // word after it is selected. Pictures and sounds count as part of a word.
    for (;;) {
        if (selectwhite(*caret_.obj)) break;
        stepleft(caret_);
        if (isdocfirst(caret_)) break;
    }
    if (!isdocfirst(caret_)) stepright(caret_);
    collapse();
    // Set after collapse(), which clears it after putting the anchor at the word's start. In "ab
    // cd" with the caret on d, the anchor lands on c and the caret runs on to the end mark,
    // selecting "cd".
    selecting_ = 1;
    updateselection(0);
    while (!selectwhite(*caret_.obj) && !isdoclast(caret_))
        stepright(caret_);
    updateselection(1);
    f.end();
}

void Fl_RT_Engine::selectline()
{
    Frame f(*this);
    linehome();
    collapse();
    selecting_ = 1;
    updateselection(0);
    // The caret stops on the line's end mark, which stays outside the selection.
    lineend();
    updateselection(1);
    f.end();
}

Fl_RT_Snd *Fl_RT_Engine::firstsound()
{
    // Searches in document order and gives null if there is no sound. The object still belongs to
    // its paragraph, so the pointer is good only until it is deleted there.
    for (Fl_RT_Par *p : pars_)
        for (Fl_RT_Obj *o : *p)
            if (isrtsound(o)) return static_cast<Fl_RT_Snd *>(o);
    return nullptr;
}

void Fl_RT_Engine::stopsounds()
{
    for (Fl_RT_Par *p : pars_)
        for (Fl_RT_Obj *o : *p)
            if (isrtsound(o)) static_cast<Fl_RT_Snd *>(o)->stop();
}
