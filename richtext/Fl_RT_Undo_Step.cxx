#include "Fl_RT_Undo_Step.h"

#include "Fl_RT_Objects.h"
#include "platform/MemoryHint.h"

#include <unordered_map>

namespace
{

// What a character keeps beside its object word and width.
struct StyleKey {
    int size, color, bgcolor, font, style, tabwidth, h;
    explicit StyleKey(const Fl_RT_Char &c)
        : size(c.size()), color(int(c.color())), bgcolor(c.bgcolor()), font(c.font()), style(c.style()),
          tabwidth(c.tabwidth()), h(c.h())
    {
    }
    bool operator==(const StyleKey &o) const
    {
        return size == o.size && color == o.color && bgcolor == o.bgcolor && font == o.font &&
               style == o.style && tabwidth == o.tabwidth && h == o.h;
    }
};

struct StyleHash {
    size_t operator()(const StyleKey &k) const
    {
        size_t v = 0;
        for (int f : {k.size, k.color, k.bgcolor, k.font, k.style, k.tabwidth, k.h})
            v = v * 1000003u ^ size_t(unsigned(f));
        return v;
    }
};

typedef std::unordered_map<StyleKey, uint32_t, StyleHash> Styles;

// Appends one object to the step's packed words at out; a line end is left out.
void keep(Fl_RT_Undo_Step &s, Fl_RT_Obj *o, uint32_t *&out, Styles &styles, const Fl_RT_Char *&last)
{
    typedef Fl_RT_Undo_Step S;
    uint32_t v = uint32_t(o->value());
    uint32_t type = v & uint32_t(Fl_RT_Obj::TYPEMASK);
    if (type == uint32_t(Fl_RT_Obj::IMAGE) || type == uint32_t(Fl_RT_Obj::SOUND)) {
        *out++ = S::WIDE | uint32_t(s.wide.size());
        s.wide.push_back({type, int32_t(s.media.size())});
        s.media.push_back(rtclipboardobj(o));
        return;
    }
    uint32_t code = v & 0x00ffffffu;
    if (type == uint32_t(Fl_RT_Obj::CHAR) && code == 10) return; // a break character
    const Fl_RT_Char &c = *static_cast<const Fl_RT_Char *>(o);
    if (!last || c.attrsnumber() != last->attrsnumber() || c.h() != last->h()) {
        auto found = styles.emplace(StyleKey(c), uint32_t(s.palette.size()));
        if (found.second) s.palette.push_back(c);
        s.runs.push_back({uint32_t(out - s.objects.data()), found.first->second});
        last = &c;
    }
    uint32_t w = uint32_t(c.w());
    if (type == uint32_t(Fl_RT_Obj::CHAR) && code < S::CODELIMIT && w < S::WIDTHLIMIT) {
        *out++ = code | w << 21;
    } else {
        *out++ = S::WIDE | uint32_t(s.wide.size());
        s.wide.push_back({v, int32_t(c.w())});
    }
}

} // namespace

void Fl_RT_Undo_Step::storepart(int par, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, int before, int after)
{
    paragraphs.assign(1, Fl_RT_Par());
    ends.clear();
    runs.clear();
    wide.clear();
    palette.clear();
    media.clear();
    forward.reset();
    const size_t n = size_t(std::distance(from, to));
    if (objects.capacity() > 2 * n + 4096) std::vector<uint32_t>().swap(objects); // a whole side's memory
    objects.assign(n, 0);
    uint32_t *out = objects.data();
    Styles styles;
    const Fl_RT_Char *last = nullptr;
    for (Fl_RT_Par::Pos it = from; it != to; ++it)
        keep(*this, *it, out, styles, last);
    objects.resize(size_t(out - objects.data()));
    ends.push_back(uint32_t(objects.size()));
    part.is = true;
    part.par = par, part.before = before, part.after = after;
}

void Fl_RT_Undo_Step::store(ParPos first, ParPos end, int co, int cp, int ao, int ap)
{
    Place caret, anchor;
    caret.par = anchor.par = end; // met nowhere
    store(first, end, caret, anchor);
    this->caret = {co, cp, false};
    this->anchor = {ao, ap, false};
}

void Fl_RT_Undo_Step::store(ParPos first, ParPos end, Place &cp, Place &ap)
{
    part.is = false;
    forward.reset();
    paragraphs.clear();
    ends.clear();
    runs.clear();
    wide.clear();
    palette.clear();
    media.clear();
    size_t npars = 0, nobjs = 0;
    for (ParPos p = first; p != end; ++p)
        npars++, nobjs += size_t((*p)->size());
    paragraphs.reserve(npars);
    ends.reserve(npars);
    // A little room to spare, so that the next snapshot of a side that grew by some letters can
    // take this one's memory over as it stands; the memory of a much larger side is given back.
    if (objects.capacity() > 2 * nobjs + 4096) std::vector<uint32_t>().swap(objects);
    if (objects.capacity() < nobjs) {
        objects.reserve(nobjs + nobjs / 64 + 64);
        // Fresh memory is filled whole at once: of a side of megabytes, its page faults would cost
        // more than the copy.
        pf_largeblock(objects.data(), objects.capacity() * sizeof(uint32_t));
    }
    // Written through a pointer and cut to length after: in a side of megabytes the size check of
    // every append is a good part of the copy.
    objects.resize(nobjs);
    uint32_t *out = objects.data();
    Styles styles;
    const Fl_RT_Char *last = nullptr; // the character whose style the present run has
    int parindex = 0;
    for (ParPos p = first; p != end; ++p, ++parindex) {
        paragraphs.emplace_back();
        paragraphs.back().copystyle(**p);
        // Each position is looked for in its own paragraph only, by one comparison per object.
        // A position's index counts the objects kept before it, so line breaks are not counted.
        Place *a = p == cp.par ? &cp : p == ap.par ? &ap : nullptr;
        Place *b = a == &cp && p == ap.par ? &ap : nullptr;
        Fl_RT_Par::Pos pend = (*p)->end();
        const uint32_t *parstart = out;
        for (Fl_RT_Par::Pos it = (*p)->begin(); it != pend; ++it) {
            Fl_RT_Obj *o = *it;
            if (a && it == a->obj)
                a->objindex = int(out - parstart), a->parindex = parindex, a->atbreak = isrtparend(o) != 0;
            if (b && it == b->obj)
                b->objindex = int(out - parstart), b->parindex = parindex, b->atbreak = isrtparend(o) != 0;
            keep(*this, o, out, styles, last);
        }
        // A position may stand just past its paragraph's last object.
        if (a && a->objindex < 0 && a->obj == pend) a->objindex = int(out - parstart), a->parindex = parindex;
        if (b && b->objindex < 0 && b->obj == pend) b->objindex = int(out - parstart), b->parindex = parindex;
        ends.push_back(uint32_t(out - objects.data()));
    }
    objects.resize(size_t(out - objects.data()));
    caret = {cp.objindex, cp.parindex, cp.atbreak};
    anchor = {ap.objindex, ap.parindex, ap.atbreak};
}

// The object of packed word k, in the style of its run (run and style follow k upwards); null for
// a record of no known kind.
static Fl_RT_Obj *make(const Fl_RT_Undo_Step &s, size_t k, size_t &run, uint32_t &style, Fl_Group *group)
{
    typedef Fl_RT_Undo_Step S;
    uint32_t word = s.objects[k];
    S::Obj r;
    if (word & S::WIDE)
        r = s.wide[word & ~S::WIDE];
    else
        r = {uint32_t(Fl_RT_Obj::CHAR) | (word & (S::CODELIMIT - 1)), int32_t(word >> 21)};
    if (r.value == uint32_t(Fl_RT_Obj::IMAGE) || r.value == uint32_t(Fl_RT_Obj::SOUND)) {
        const Fl_RT_Clipboard_Obj &m = s.media[size_t(r.w)];
        if (m.kind == Fl_RT_Clipboard_Obj::PICTURE) {
            Fl_RT_Img *img = newrtimage(m.path.c_str(), group);
            img->scale(m.scale);
            return img;
        }
        if (m.kind == Fl_RT_Clipboard_Obj::SOUND) return newrtsound(m.path.c_str(), group);
        return nullptr;
    }
    for (; run < s.runs.size() && s.runs[run].first <= k; run++)
        style = s.runs[run].style;
    Fl_RT_Char *c = new Fl_RT_Char(s.palette[style]);
    c->value(int(r.value));
    c->w(r.w);
    return c;
}

Fl_RT_Par::Pos Fl_RT_Undo_Step::restorepart(Fl_RT_Par &P, Fl_RT_Par::Pos at, Fl_Group *group) const
{
    size_t run = 0;
    uint32_t style = 0;
    Fl_RT_Par::Pos first = at;
    for (size_t k = 0; k < objects.size(); k++)
        if (Fl_RT_Obj *o = make(*this, k, run, style, group)) {
            Fl_RT_Par::Pos in = P.insert(at, o);
            if (first == at) first = in;
        }
    return first;
}

void Fl_RT_Undo_Step::restore(ParPos first, ParPos end, Fl_Group *group, Spot &c, Spot &a) const
{
    size_t i = 0, k = 0, run = 0;
    uint32_t style = 0;
    for (ParPos p = first; p != end && i < paragraphs.size(); ++p, ++i) {
        Fl_RT_Par &par = **p;
        par.copystyle(paragraphs[i]);
        for (; k < ends[i]; k++)
            if (Fl_RT_Obj *o = make(*this, k, run, style, group)) par.append(o);
    }
    // A paragraph outside what was restored starts at the top; the caller bounds the object index
    // by its paragraph once that is laid out.
    const int pars = int(i);
    c = caret;
    a = anchor;
    if (c.par < 0 || c.par >= pars) c.par = 0;
    if (a.par < 0 || a.par >= pars) a.par = 0;
    if (c.obj < 0) c.obj = 0;
    if (a.obj < 0) a.obj = 0;
}
