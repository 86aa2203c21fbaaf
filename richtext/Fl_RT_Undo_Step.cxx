#include "Fl_RT_Undo_Step.h"

#include "Fl_RT_Objects.h"

void Fl_RT_Undo_Step::store(ParPos first, ParPos end, int co, int cp, int ao, int ap)
{
    paragraphs.clear();
    contents.clear();
    for (ParPos p = first; p != end; ++p) {
        paragraphs.emplace_back();
        paragraphs.back().copystyle(**p);
        contents.emplace_back();
        for (Fl_RT_Obj *o : **p)
            if (!isrtparend(o)) contents.back().push_back(rtclipboardobj(o));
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
    size_t i = 0;
    for (ParPos p = first; p != end && i < paragraphs.size(); ++p, ++i) {
        Fl_RT_Par &par = **p;
        par.copystyle(paragraphs[i]);
        for (const Fl_RT_Clipboard_Obj &r : contents[i]) {
            if (r.kind == Fl_RT_Clipboard_Obj::PICTURE) {
                Fl_RT_Img *img = newrtimage(r.path.c_str(), group);
                img->scale(r.scale);
                par.append(img);
            } else if (r.kind == Fl_RT_Clipboard_Obj::SOUND) {
                par.append(newrtsound(r.path.c_str(), group));
            } else if (r.kind == Fl_RT_Clipboard_Obj::CHARACTER) {
                par.append(new Fl_RT_Char(r.character));
            }
        }
    }
    co = sane(caretobj);
    cp = sane(caretpar);
    ao = sane(anchorobj);
    ap = sane(anchorpar);
}
