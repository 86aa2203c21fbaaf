#include "Fl_RT_Engine.h"

#include "Fl_RT_Objects.h"
#include "Fl_RT_Shared.h"
#include "TextMetrics.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

static Fl_RT_Media_Renamer media_renamer = nullptr;

void setrtmediarenamer(Fl_RT_Media_Renamer r)
{
    media_renamer = r;
}

int rtsafemedianame(const std::string &name)
{
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '{' || c == '}') return 0;
    return 1;
}

int rtlistindent(Fl_RT_Par *p, int kind)
{
    Fl_RT_Engine *e = p->engine();
    return e ? e->listindent(p->listlevel(), p->commonsize(), kind) : 0;
}

int rtlistmark(Fl_RT_Par *p, int x, int y, int lineheight)
{
    Fl_RT_Engine *e = p->engine();
    if (!p->haslist() || !e) return 0;
    e->drawlistmark(x, y, lineheight, p->listlevel(), p->commonsize(), p->listkind(), p->itemno());
    return 1;
}

int rtcurrentsize(Fl_RT_Par *p, int &italic)
{
    Fl_RT_Engine *e = p->engine();
    italic = e ? e->charstyle().italic() : 0;
    return e ? e->charstyle().size() : 0;
}

Fl_RT_Engine::Fl_RT_Engine()
{
    reset();
}

Fl_RT_Engine::~Fl_RT_Engine()
{
    destroyall();
}

void Fl_RT_Engine::destroyall()
{
    for (Fl_RT_Par *p : pars_) {
        for (Fl_RT_Obj *o : *p)
            deletertobj(o);
        delete p;
    }
    pars_.clear();
    // No cursor may keep pointing into the freed paragraphs: a new paragraph can get the same
    // address, and the layout would then read the old objects through the stale cursor.
    caret_ = anchor_ = first_ = last_ = Fl_RT_Cursor();
    caret_.par = anchor_.par = first_.par = last_.par = pars_.end();
}

void Fl_RT_Engine::reset()
{
    ParPos p = appendparagraph();
    caret_.set(p, (*p)->begin());
    // The anchor still points into the destroyed document; a new paragraph allocated where its
    // old one lay would make the layout save it through a freed position.
    anchor_ = caret_;
    layoutparagraph(p);
    caret_.set(p, (*p)->begin());
    collapse();
    insertmode_ = 1;
    originx_ = originy_ = 0;
    readonly_ = 0;
    layoutwidth_ = 0;
    autolayout_ = 1;
    notifying_ = 1;
}

void Fl_RT_Engine::clear()
{
    destroyall();
    history_.clear();
    reset();
}

void Fl_RT_Engine::rebuild(int n)
{
    destroyall();
    ParPos p = appendparagraph();
    caret_.set(p, (*p)->begin());
    layoutparagraph(p);
    collapse();
    for (int i = 1; i < n; i++)
        appendparagraph();
}

Fl_RT_Engine::ParPos Fl_RT_Engine::appendparagraph()
{
    Fl_RT_Par *n = new Fl_RT_Par();
    if (!pars_.empty()) n->copystyle(*pars_.back());
    n->engine(this);
    n->append(newrtparend(state_.size()));
    return pars_.insert(pars_.end(), n);
}

Fl_RT_Engine::ParPos Fl_RT_Engine::insertparagraph(ParPos p)
{
    if (std::next(p) == pars_.end()) return appendparagraph();
    Fl_RT_Par *n = new Fl_RT_Par();
    n->copystyle(**p);
    n->engine(this);
    n->append(newrtparend(state_.size()));
    return pars_.insert(std::next(p), n);
}

Fl_RT_Engine::ParPos Fl_RT_Engine::paragraph(int i)
{
    if (i < 0 || i >= int(pars_.size())) return pars_.end();
    return std::next(pars_.begin(), i);
}

void Fl_RT_Engine::indices(const Fl_RT_Cursor &c, int &obj, int &par)
{
    par = int(std::distance(pars_.begin(), c.par));
    obj = int(std::distance((*c.par)->begin(), c.obj));
}

void Fl_RT_Engine::setcaretindex(int obj, int par)
{
    ParPos p = paragraph(par);
    if (p != pars_.end() && obj >= 0 && obj < (*p)->size()) caret_.set(p, std::next((*p)->begin(), obj));
    notify();
}

void Fl_RT_Engine::readonly(int v)
{
    readonly_ = v;
    for (Fl_RT_Par *p : pars_)
        for (Fl_RT_Obj *o : *p)
            if (isrtimage(o)) static_cast<Fl_RT_Img *>(o)->readonly(v);
}

void Fl_RT_Engine::layoutparagraph(ParPos p)
{
    layoutparagraph(p, (*p)->end(), true);
}

void Fl_RT_Engine::layoutparagraph(ParPos p, Fl_RT_Par::Pos changed, bool whole)
{
    bool c = caret_.par == p, a = anchor_.par == p;
    if (c) caret_.save();
    if (a) anchor_.save();
    if (whole)
        (*p)->layout(layoutwidth_);
    else
        (*p)->relayout(layoutwidth_, changed);
    if (c) caret_.restore();
    if (a) anchor_.restore();
}

bool Fl_RT_Engine::settle(int lines)
{
    for (ParPos p = pars_.begin(); p != pars_.end(); ++p) {
        if (!(*p)->pending()) continue;
        bool c = caret_.par == p, a = anchor_.par == p;
        if (c) caret_.save();
        if (a) anchor_.save();
        (*p)->settle(lines);
        if (c) caret_.restore();
        if (a) anchor_.restore();
        return true;
    }
    return false;
}

void Fl_RT_Engine::settleall()
{
    while (settle(0x7fffffff)) {
    }
}

bool Fl_RT_Engine::pending()
{
    for (Fl_RT_Par *p : pars_)
        if (p->pending()) return true;
    return false;
}

int Fl_RT_Engine::pendingtop()
{
    int y = 0;
    for (Fl_RT_Par *p : pars_) {
        if (p->pending()) {
            for (int i = 0; i < p->firstpending(); i++)
                y += p->lineheight(i);
            return y;
        }
        y += p->height;
    }
    return -1;
}

void Fl_RT_Engine::layoutall()
{
    for (ParPos p = pars_.begin(); p != pars_.end(); ++p)
        layoutparagraph(p);
}

void Fl_RT_Engine::resize(int width, int height, int force)
{
    if (width == layoutwidth_ && height == pageheight_ && !force) return;
    layoutwidth_ = width;
    pageheight_ = height;
    layoutall();
    refreshselection();
}

int Fl_RT_Engine::height()
{
    int h = 0;
    for (Fl_RT_Par *p : pars_)
        h += p->height;
    return h;
}

Fl_RT_Engine::ParPos Fl_RT_Engine::renumber(ParPos first, int depth, int start)
{
    return numberpass(first, depth, start, true);
}

void Fl_RT_Engine::numberlists()
{
    numberpass(pars_.begin(), 0, 1, false);
}

// One walk with a counter per list level that is in use. Levels entered on the way down start at 1;
// a level left upwards forgets its counter. No recursion, so any level is safe.
Fl_RT_Engine::ParPos Fl_RT_Engine::numberpass(ParPos first, int depth, int start, bool join)
{
    struct Counter {
        int level, next;
    };
    std::vector<Counter> counters{{depth, start}};
    for (ParPos p = first; p != pars_.end();) {
        Fl_RT_Par &P = **p;
        bool empty = P.size() <= 1;
        if (P.listkind() != 2) {
            if (!empty) counters.back().next = 1;
            ++p;
            continue;
        }
        int level = P.listlevel();
        if (level < depth) return p;
        while (counters.back().level > level)
            counters.pop_back();
        if (counters.back().level < level) counters.push_back({level, 1});
        if (join && empty && p != pars_.begin()) {
            Fl_RT_Par &prev = **std::prev(p);
            if (prev.listkind() == 2 && prev.size() <= 1) {
                ParPos after = std::next(p);
                joinemptylist(p);
                p = after;
                continue;
            }
        }
        P.itemno(counters.back().next++);
        ++p;
    }
    return pars_.end();
}

// Enter on an empty item after another empty one ends the list: both become one plain paragraph.
void Fl_RT_Engine::joinemptylist(ParPos p)
{
    recordundo(caret_.par, caret_.obj, 0);
    ParPos prev = std::prev(p);
    (*prev)->listkind(0);
    for (Fl_RT_Obj *o : **p)
        deletertobj(o);
    delete *p;
    pars_.erase(p);
    caret_.set(prev, (*prev)->begin());
    anchor_ = caret_;
    layoutparagraph(prev);
}

int Fl_RT_Engine::listindent(int level, int size, int kind)
{
    if (size < 1) size = state_.size();
    if (level < 1 || (kind != 1 && kind != 2)) return 0;
    long long step = 20;
    if (kind == 2) step = 10 + 2 * (long long)rtmetrics().width(0, size, "W", 1);
    long long indent = 80 + step * (level - 1LL);
    return int(std::min<long long>(indent, INT_MAX / 2));
}

void Fl_RT_Engine::drawlistmark(int x, int y, int lineheight, int level, int size, int kind, int number)
{
    int i = level > 0 ? level - 1 : 0;
    fl_color(FL_BLACK);
    if (kind == 1) {
        int X = x - 20, Y = y - 6;
        if (i == 1 || i == 3) {
            fl_circle(X, Y - lineheight / 2 + 6, 4);
        } else if (Fl_Image *img = getrtbulletimage()) {
            img->draw(X, Y - lineheight / 2);
        } else {
            fl_pie(X, Y - lineheight / 2, 11, 11, 0, 360);
        }
        return;
    }
    if (size < 1) size = state_.size();
    char text[32];
    std::snprintf(text, sizeof text, "%d%s", number, i == 3 ? "" : ".");
    fl_font(0, size);
    fl_draw(text, x - (int(size * 0.7) + 20), y - lineheight / 4);
}

void Fl_RT_Engine::insertobject(Fl_RT_Obj *o, int undo)
{
    // An object put in before the caret changes nothing else of the document.
    const bool inserts = !hasselection() && (insertmode_ || caret_.obj == (*caret_.par)->last());
    if (undo && !(inserts && recordpart(caret_.par, caret_.obj, caret_.obj, caret_.obj, 0)))
        recordundo(caret_.par, caret_.obj, 0);
    Frame f(*this);
    if (hasselection()) deleteselection(1);
    styletoobj(state_, o);
    if (isrtparend(o)) { // line ends come only from layout and paragraph splits
        deletertobj(o);
        return;
    }
    Fl_RT_Par &P = **caret_.par;
    if (insertmode_ || caret_.obj == P.last()) {
        Fl_RT_Par::Pos at = P.insert(caret_.obj, o);
        if (autolayout_) layoutparagraph(caret_.par, at, false);
    } else {
        deletertobj(*caret_.obj);
        *caret_.obj = o;
        if (autolayout_) layoutparagraph(caret_.par, caret_.obj, false);
        stepright(caret_);
    }
    f.end();
}

void Fl_RT_Engine::insertchar(int code, int style, int undo)
{
    insertobject(newrtcharunmeasured(code, style), undo); // which measures it in its style
}

void Fl_RT_Engine::newparagraph(int undo)
{
    if (undo) recordundo(caret_.par, caret_.obj, 0);
    Frame f(*this);
    if (hasselection()) deleteselection(1);
    selecting_ = 0;
    ParPos P = caret_.par;
    ParPos N = insertparagraph(P);
    Fl_RT_Par::Pos at = (*P)->insert(caret_.obj, newrtparend(state_.size()));
    (*P)->moveto(std::next(at), **N);
    // Line ends moved along would only pile up from split to split until the next layout.
    for (Fl_RT_Par::Pos o = std::next((*N)->begin()); o != (*N)->end();)
        o = isrtparend(*o) ? (*N)->erase(o, 1) : std::next(o);
    caret_.set(N, (*N)->begin());
    collapse();
    if (autolayout_) {
        layoutparagraph(P);
        layoutparagraph(N);
        collapse();
    }
    if (undo) renumber(pars_.begin(), 0, 1);
    f.end();
}

Fl_RT_Obj *Fl_RT_Engine::insertmedia(int type, Fl_Group *group, const char *path, int relative, int undo,
                                     bool checkname)
{
    std::string name = path ? path : "";
    // A name that starts at a root is stored as it stands: putting the folder in front of it would
    // name another file ("<folder>//pictures/pic.png").
    if ((name.size() > 2 && (name[1] == ':' || name[0] == '\\')) || (!name.empty() && name[0] == '/'))
        relative = 0;
    const std::string &folder = type == Fl_RT_Obj::IMAGE ? imagedir_ : sounddir_;
    std::string full = relative ? folder + name : name;
    if (checkname && !rtsafemedianame(relativepath(full, folder))) {
        full = media_renamer ? media_renamer(full, type) : std::string();
        if (full.empty() || !rtsafemedianame(relativepath(full, folder))) return nullptr;
    }
    Fl_RT_Obj *o;
    if (type == Fl_RT_Obj::IMAGE)
        o = newrtimage(full.c_str(), group);
    else
        o = newrtsound(full.c_str(), group);
    insertobject(o, undo);
    if (type == Fl_RT_Obj::IMAGE) static_cast<Fl_RT_Img *>(o)->scale(imagescale_);
    return o;
}

Fl_RT_Img *Fl_RT_Engine::insertimage(Fl_Group *group, const char *path, int relative, int undo)
{
    return static_cast<Fl_RT_Img *>(insertmedia(Fl_RT_Obj::IMAGE, group, path, relative, undo, true));
}

Fl_RT_Snd *Fl_RT_Engine::insertsound(Fl_Group *group, const char *path, int relative, int undo)
{
    return static_cast<Fl_RT_Snd *>(insertmedia(Fl_RT_Obj::SOUND, group, path, relative, undo, true));
}

void Fl_RT_Engine::recordundo(ParPos p, Fl_RT_Par::Pos o, int onlyifarmed)
{
    if (!*p) Fl_RT_Cursor::outside();
    // The snapshot walks every object anyway: meeting the caret and the anchor on its way gives
    // their indices and proves the caret in its paragraph, where walking to them first would cost
    // as much again in a paragraph of megabytes.
    Fl_RT_Undo_Step::Place caret, anchor;
    caret.par = p, caret.obj = o;
    anchor.par = anchor_.par, anchor.obj = anchor_.obj;
    if (history_.record(pars_.begin(), pars_.end(), caret, anchor, onlyifarmed)) {
        if (caret.objindex < 0 || caret.objindex >= (*p)->size()) Fl_RT_Cursor::outside();
    } else {
        Fl_RT_Cursor c;
        c.set(p, o);
    }
}

Fl_RT_Par::Pos Fl_RT_Engine::textplace(Fl_RT_Par &P, const Fl_RT_Undo_Step::Spot &s)
{
    if (P.textsize() >= 0) { // the lines find it without a walk through the paragraph
        Fl_RT_Par::Pos o = P.textobject(s.obj, s.atbreak);
        return o == P.end() ? P.begin() : o;
    }
    int n = 0;
    for (Fl_RT_Par::Pos o = P.begin(); o != P.end(); ++o) {
        if (!isrtparend(*o)) {
            if (n++ == s.obj) return o;
        } else if (n == s.obj && (s.atbreak || std::next(o) == P.end())) {
            return o;
        }
    }
    return P.begin();
}

void Fl_RT_Engine::restored(bool done, const Fl_RT_Undo_Step::Spot &c, const Fl_RT_Undo_Step::Spot &a)
{
    layoutall();
    numberlists();
    if (done) placed(c, a);
}

void Fl_RT_Engine::placed(const Fl_RT_Undo_Step::Spot &c, const Fl_RT_Undo_Step::Spot &a)
{
    // Laid out again at the present width, each recorded place is looked up by its text index.
    ParPos cp = paragraph(c.par), ap = paragraph(a.par);
    if (cp == pars_.end() || ap == pars_.end()) Fl_RT_Cursor::outside();
    int saved = notifying_;
    notifying_ = 0;
    anchor_.found(ap, textplace(**ap, a));
    caret_.found(cp, textplace(**cp, c));
    notifying_ = saved;
    if (caret_ != anchor_) { // the snapshot's selection is shown again
        selecting_ = 1;
        updateselection(1);
    } else {
        collapse();
    }
    notify();
}

int Fl_RT_Engine::undo()
{
    if (!history_.canundo()) return 0;
    // The first undo after an edit keeps the present for redo: where the step to undo keeps a part,
    // the present is told by the caret alone (the redo takes what the undo replaces).
    if (!(history_.undoespart() && recordpart(caret_.par, caret_.obj, caret_.obj, caret_.obj, 1)))
        recordundo(caret_.par, caret_.obj, 1);
    return restorestep(true);
}

int Fl_RT_Engine::redo()
{
    return history_.canredo() ? restorestep(false) : 0;
}

bool Fl_RT_Engine::recordpart(ParPos p, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, Fl_RT_Par::Pos at,
                              int onlyifarmed)
{
    Fl_RT_Par &P = **p;
    if (!autolayout_ || anchor_.par != p) return false;
    const int size = P.textsize(), first = P.textindex(from), last = P.textindex(to);
    const int caret = P.textindex(at), anchor = P.textindex(anchor_.obj);
    if (size < 0 || first < 0 || last < first || caret < 0 || anchor < 0) return false;
    const int par = parindex(p);
    history_.recordpart(par, from, to, first, size - last, {caret, par, isrtparend(*at) != 0},
                        {anchor, par, isrtparend(*anchor_.obj) != 0}, onlyifarmed);
    return true;
}

// A step that keeps only a part of a paragraph is given back over the document its edit made; a
// change the history does not hear of would stand in its way, where a whole record takes it back
// with the rest. So the records the next undo and the next redo give back are made whole first.
// After an undo or a redo the document shown is a step's: a redo that comes back to it after the
// next undo gives that step as it was recorded, without the change. One that keeps a part is
// given the whole document first, as it stands before the change.
void Fl_RT_Engine::unrecorded()
{
    Fl_RT_Undo_Step *u = history_.nextundo();
    if (u && u->part.is) makewhole(*u);
    Fl_RT_Undo_Step *r = history_.toredo();
    if (r && r->forward && r->forward->part.is) makewhole(*r->forward);
    Fl_RT_Undo_Step *s = history_.shown();
    if (s && s->part.is) {
        const size_t was = s->objectcount();
        const Fl_RT_Undo_Step::Spot c = s->caret, a = s->anchor;
        s->store(pars_.begin(), pars_.end(), 0, 0, 0, 0);
        s->caret = c, s->anchor = a;
        history_.resized(was, s->objectcount());
    }
}

Fl_RT_Undo_Step::Spot Fl_RT_Engine::spotof(const Fl_RT_Cursor &c)
{
    Fl_RT_Undo_Step::Spot s;
    Fl_RT_Par &P = **c.par;
    s.par = parindex(c.par);
    s.obj = P.textindex(c.obj);
    if (s.obj < 0) {
        s.obj = 0;
        for (Fl_RT_Par::Pos o = P.begin(); o != c.obj; ++o)
            if (!isrtparend(*o)) s.obj++;
    }
    s.atbreak = isrtparend(*c.obj) != 0;
    return s;
}

Fl_RT_Engine::ParPos Fl_RT_Engine::partplace(const Fl_RT_Undo_Step::Part &part, Fl_RT_Par::Pos &from,
                                             Fl_RT_Par::Pos &to)
{
    ParPos p = paragraph(part.par);
    if (p == pars_.end()) Fl_RT_Cursor::outside();
    Fl_RT_Par &P = **p;
    if (P.textsize() < 0) layoutparagraph(p);
    const int size = P.textsize();
    // The history gives a part back only over the document it was the neighbour of.
    if (size < part.before + part.after) Fl_RT_Cursor::outside();
    from = P.textobject(part.before, false);
    to = P.textobject(size - part.after, false);
    return p;
}

void Fl_RT_Engine::keeppart(const Fl_RT_Undo_Step::Part &part, Fl_RT_Undo_Step &into)
{
    Fl_RT_Par::Pos from, to;
    partplace(part, from, to);
    into.storepart(part.par, from, to, part.before, part.after);
}

void Fl_RT_Engine::makewhole(Fl_RT_Undo_Step &s)
{
    const size_t was = s.objectcount();
    const Fl_RT_Undo_Step::Spot c = spotof(caret_), a = spotof(anchor_);
    const int selecting = selecting_;
    const Fl_RT_Undo_Step::Spot sc = s.caret, sa = s.anchor;
    // What the part's place holds now, to put back once the whole record is taken.
    Fl_RT_Undo_Step now;
    keeppart(s.part, now);
    restorepart(s);
    s.store(pars_.begin(), pars_.end(), 0, 0, 0, 0);
    s.caret = sc, s.anchor = sa;
    restorepart(now);
    anchor_.found(paragraph(a.par), textplace(**paragraph(a.par), a));
    caret_.found(paragraph(c.par), textplace(**paragraph(c.par), c));
    selecting_ = selecting;
    history_.resized(was, s.objectcount());
}

// Spots as the history's whole snapshots give them back: a paragraph past the document is the
// first one; the object index is bounded once its paragraph is laid out.
static void bounded(Fl_RT_Undo_Step::Spot &s, int pars)
{
    if (s.par < 0 || s.par >= pars) s.par = 0;
    if (s.obj < 0) s.obj = 0;
}

void Fl_RT_Engine::keepforward(const Fl_RT_Undo_Step &s)
{
    Fl_RT_Undo_Step *next = history_.afterundo();
    if (!next) return;
    const size_t was = next->objectcount();
    if (s.part.is) {
        if (!next->forward) next->forward.reset(new Fl_RT_Undo_Step);
        keeppart(s.part, *next->forward);
    } else if (next->part.is) {
        // The step after keeps a part only, which the whole document undone to cannot take back.
        if (!next->forward) next->forward.reset(new Fl_RT_Undo_Step);
        next->forward->store(pars_.begin(), pars_.end(), 0, 0, 0, 0);
    } else {
        next->forward.reset();
    }
    history_.resized(was, next->objectcount());
}

void Fl_RT_Engine::restorepart(const Fl_RT_Undo_Step &s)
{
    Fl_RT_Par::Pos from, to;
    ParPos p = partplace(s.part, from, to);
    Fl_RT_Par &P = **p;
    // No position may point into what is taken out; the caret and anchor are set anew below.
    caret_.found(p, to);
    anchor_ = caret_;
    selecting_ = 0;
    P.erase(from, to, 1);
    Fl_RT_Par::Pos changed = s.restorepart(P, to, group_);
    layoutparagraph(p, changed, false);
    numberlists();
}

int Fl_RT_Engine::restorestep(bool back)
{
    Fl_RT_Undo_Step *step = back ? history_.toundo() : history_.toredo();
    if (back && step) {
        keepforward(*step);
        step = history_.toundo(); // the oldest steps may have given way to the record kept
    }
    // A redo gives back the record its undo kept, where there is one.
    const Fl_RT_Undo_Step *use = step && !back && step->forward ? step->forward.get() : step;
    Fl_RT_Undo_Step::Spot c, a;
    if (use && use->part.is) {
        restorepart(*use);
        c = step->caret, a = step->anchor;
        bounded(c, paragraphcount());
        bounded(a, paragraphcount());
        back ? history_.undone(true) : history_.redone(true);
        placed(c, a);
        return 1;
    }
    Fl_RT_Pool::Hold keep; // the document is made again at once: its memory stays for it
    rebuild(use ? use->paragraphcount() : 0);
    if (use) {
        use->restore(pars_.begin(), pars_.end(), group_, c, a);
        c = step->caret, a = step->anchor;
        bounded(c, paragraphcount());
        bounded(a, paragraphcount());
    }
    back ? history_.undone(use != nullptr) : history_.redone(use != nullptr);
    restored(use != nullptr, c, a);
    return 1;
}

void Fl_RT_Engine::caretstyle(Fl_RT_Engine_State &s)
{
    s.setproto(state_.proto());
    Fl_RT_Par &P = **caret_.par;
    Fl_RT_Par::Pos ref = caret_.obj;
    if (ref != P.begin()) {
        Fl_RT_Par::Pos q = std::prev(ref);
        while (q != P.begin() && isrtparend(*q))
            --q;
        if (!isrtparend(*q)) ref = q;
    }
    if (isrtchar(*ref)) {
        objtostyle(s, *ref);
        // The caret moved, or the text around it changed: the next letters take the style of the
        // character it stands at, whatever was picked or left from elsewhere before.
        static_cast<Fl_RT_Char_Style &>(state_) = s;
    } else {
        s.setnone();
        // Beside a picture or a sound nothing is left to take over: the next letters start in the
        // editor's base font and size, black and without attributes, as the tool bar shows the
        // undetermined state (every button off), not in a style picked or left somewhere else.
        state_.fromproto();
        state_.setattributes(0);
        state_.setcolor(FL_BLACK);
        state_.setbgcolor(-1);
    }
}

void Fl_RT_Engine::notify()
{
    if (!notifying_) return;
    Fl_RT_Engine_State s;
    caretstyle(s);
    if (statecb_) statecb_(&s);
}

std::string Fl_RT_Engine::plaintext(int selectiononly)
{
    Fl_RT_Cursor from, to;
    if (selectiononly) {
        order();
        from = first_, to = last_;
    } else {
        from.set(pars_.begin(), (*pars_.begin())->begin());
        ParPos lp = std::prev(pars_.end());
        to.set(lp, (*lp)->last());
    }
    std::string t;
    Fl_RT_Par *prev = nullptr;
    auto visit = [&](const Fl_RT_Cursor &c) {
        if (prev && prev != *c.par) t += '\n';
        prev = *c.par;
        int code = rtcharcode(*c.obj);
        if (!isrtchar(*c.obj) || code == 0) return; // a zero byte would cut the text short
        char buf[8];
        t.append(buf, size_t(rtutf8(code, buf)));
    };
    if (from == to)
        visit(from);
    else
        walk(from, to, visit);
    return t;
}

std::string Fl_RT_Engine::relativepath(const std::string &path, const std::string &folder)
{
    size_t at = 0;
    while (!folder.empty() && path.compare(at, folder.size(), folder) == 0)
        at += folder.size();
    return path.substr(at);
}
