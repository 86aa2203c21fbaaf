#include "Fl_RT_Undo_Step.h"

#include "Fl_RT_Objects.h"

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

} // namespace

void Fl_RT_Undo_Step::store(ParPos first, ParPos end, int co, int cp, int ao, int ap)
{
    paragraphs.clear();
    ends.clear();
    objects.clear();
    palette.clear();
    media.clear();
    size_t npars = 0, nobjs = 0;
    for (ParPos p = first; p != end; ++p)
        npars++, nobjs += size_t((*p)->size());
    paragraphs.reserve(npars);
    ends.reserve(npars);
    // A little room to spare, so that the next snapshot of a side that grew by some letters can
    // take this one's memory over as it stands; the memory of a much larger side is given back.
    if (objects.capacity() > 2 * nobjs + 4096) std::vector<Obj>().swap(objects);
    if (objects.capacity() < nobjs) objects.reserve(nobjs + nobjs / 64 + 64);
    // Neighbouring characters nearly always share their style: the previous one's is tried first.
    std::unordered_map<StyleKey, uint32_t, StyleHash> styles;
    StyleKey lastkey(Fl_RT_Char{});
    uint32_t last = 0;
    for (ParPos p = first; p != end; ++p) {
        paragraphs.emplace_back();
        paragraphs.back().copystyle(**p);
        for (Fl_RT_Obj *o : **p) {
            if (isrtparend(o)) continue;
            if (isrtimage(o) || isrtsound(o)) {
                objects.push_back({uint32_t(o->type()), 0, uint32_t(media.size())});
                media.push_back(rtclipboardobj(o));
                continue;
            }
            const Fl_RT_Char &c = *static_cast<const Fl_RT_Char *>(o);
            StyleKey key(c);
            if (palette.empty() || !(key == lastkey)) {
                auto found = styles.emplace(key, uint32_t(palette.size()));
                if (found.second) palette.push_back(c);
                last = found.first->second;
                lastkey = key;
            }
            objects.push_back({uint32_t(c.value()), int32_t(c.w()), last});
        }
        ends.push_back(uint32_t(objects.size()));
    }
    caretobj = co;
    caretpar = cp;
    anchorobj = ao;
    anchorpar = ap;
}

// Indices beyond any card-sized document come from a damaged snapshot: start at the top instead.
static int sane(int i)
{
    return i < 0 || i > 20000 ? 0 : i;
}

void Fl_RT_Undo_Step::restore(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao,
                              int &ap) const
{
    size_t i = 0, k = 0;
    for (ParPos p = first; p != end && i < paragraphs.size(); ++p, ++i) {
        Fl_RT_Par &par = **p;
        par.copystyle(paragraphs[i]);
        for (; k < ends[i]; k++) {
            const Obj &r = objects[k];
            if (r.value == uint32_t(Fl_RT_Obj::IMAGE) || r.value == uint32_t(Fl_RT_Obj::SOUND)) {
                const Fl_RT_Clipboard_Obj &m = media[r.aux];
                if (m.kind == Fl_RT_Clipboard_Obj::PICTURE) {
                    Fl_RT_Img *img = newrtimage(m.path.c_str(), group);
                    img->scale(m.scale);
                    par.append(img);
                } else if (m.kind == Fl_RT_Clipboard_Obj::SOUND) {
                    par.append(newrtsound(m.path.c_str(), group));
                }
            } else {
                Fl_RT_Char *c = new Fl_RT_Char(palette[r.aux]);
                c->value(int(r.value));
                c->w(r.w);
                par.append(c);
            }
        }
    }
    co = sane(caretobj);
    cp = sane(caretpar);
    ao = sane(anchorobj);
    ap = sane(anchorpar);
}
