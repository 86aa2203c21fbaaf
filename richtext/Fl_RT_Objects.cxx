/*
 * Creates, copies and destroys document objects, choosing the class by the type in the object
 * word. The makers return new objects, which deletertobj frees. Style, size, tab width or path is
 * set before the measure call, so that the stored size reflects it.
 */
#include "Fl_RT_Objects.h"

#include "Fl_RT_Shared.h"

Fl_RT_Char *newrtcharunmeasured(int code, int style)
{
    Fl_RT_Char *c = new Fl_RT_Char();
    // The mask keeps a code from spilling into the type byte: code 65 gives 0x01000041.
    c->value(Fl_RT_Obj::CHAR | (code & 0x00ffffff));
    c->style(style);
    return c;
}

Fl_RT_Char *newrtchar(int code, int style)
{
    Fl_RT_Char *c = newrtcharunmeasured(code, style);
    c->measure();
    return c;
}

Fl_RT_Char *newrtparend(int size)
{
    Fl_RT_Char *c = newrtcharunmeasured(10, 0);
    c->size(size);
    c->measure();
    return c;
}

Fl_RT_Char *newrttab(int tabwidth)
{
    Fl_RT_Char *c = newrtcharunmeasured(9, 0);
    c->tabwidth(tabwidth);
    c->measure();
    return c;
}

Fl_RT_Img *newrtimage(const char *path, Fl_Group *group)
{
    Fl_RT_Img *o = new Fl_RT_Img(path, group);
    // Without a view the constructor measures nothing, so this call gives the object its 10 x 10.
    o->measure();
    return o;
}

Fl_RT_Snd *newrtsound(const char *path, Fl_Group *group)
{
    Fl_RT_Snd *o = new Fl_RT_Snd(path, group);
    o->measure();
    return o;
}

// Unlike deletertobj, this needs a non-null object, as the type is read at once.
Fl_RT_Obj *copyrtobj(const Fl_RT_Obj *o)
{
    switch (o->type()) {
    case Fl_RT_Obj::CHAR:
        return new Fl_RT_Char(*static_cast<const Fl_RT_Char *>(o));
    case Fl_RT_Obj::IMAGE:
        return Fl_RT_Img::detachedcopy(*static_cast<const Fl_RT_Img *>(o));
    case Fl_RT_Obj::SOUND:
        return Fl_RT_Snd::detachedcopy(*static_cast<const Fl_RT_Snd *>(o));
    }
    rtfatal("Unknown type to copy");
}

void deletertobj(Fl_RT_Obj *o)
{
    if (!o) return;
    switch (o->type()) {
    case Fl_RT_Obj::CHAR:
        delete static_cast<Fl_RT_Char *>(o);
        break;
    case Fl_RT_Obj::IMAGE:
        delete static_cast<Fl_RT_Img *>(o);
        break;
    case Fl_RT_Obj::SOUND:
        delete static_cast<Fl_RT_Snd *>(o);
        break;
    }
}
