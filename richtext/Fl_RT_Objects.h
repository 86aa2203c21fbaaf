// Making, copying, testing and destroying document objects.
#ifndef Fl_RT_Objects_H
#define Fl_RT_Objects_H

#include "Fl_RT_Char.h"
#include "Fl_RT_Img.h"
#include "Fl_RT_Snd.h"

Fl_RT_Char *newrtchar(int code, int style);
// For a maker that gives the character its size and font and measures it afterwards: measured
// here too, each of the megabytes of a card side read would be measured twice.
Fl_RT_Char *newrtcharunmeasured(int code, int style);
Fl_RT_Char *newrtparend(int size);
Fl_RT_Char *newrttab(int tabwidth);
Fl_RT_Img *newrtimage(const char *path, Fl_Group *group);
Fl_RT_Snd *newrtsound(const char *path, Fl_Group *group);
Fl_RT_Obj *copyrtobj(const Fl_RT_Obj *o);
void deletertobj(Fl_RT_Obj *o);

// Asked once or more per object by every layout of a paragraph of megabytes: inline.
inline int isrtchar(const Fl_RT_Obj *o)
{
    return o && o->istype(Fl_RT_Obj::CHAR);
}
inline int rtcharcode(const Fl_RT_Obj *o)
{
    return isrtchar(o) ? static_cast<const Fl_RT_Char *>(o)->code() : 0;
}
inline int isrtparend(const Fl_RT_Obj *o)
{
    return isrtchar(o) && rtcharcode(o) == 10;
}
inline int isrttab(const Fl_RT_Obj *o)
{
    return isrtchar(o) && rtcharcode(o) == 9;
}
inline int isrtimage(const Fl_RT_Obj *o)
{
    return o && o->istype(Fl_RT_Obj::IMAGE);
}
inline int isrtsound(const Fl_RT_Obj *o)
{
    return o && o->istype(Fl_RT_Obj::SOUND);
}

#endif
