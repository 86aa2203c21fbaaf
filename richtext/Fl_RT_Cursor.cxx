#include "Fl_RT_Cursor.h"

#include "Fl_RT_Objects.h"

void Fl_RT_Cursor::set(ParPos p, ObjPos o)
{
    par = p;
    obj = o;
}

void Fl_RT_Cursor::save()
{
    Fl_RT_Par &P = **par;
    if (obj == P.end()) {
        kind_ = 1;
    } else if (!isrtparend(*obj)) {
        kind_ = 2;
        saved_ = obj;
    } else if (P.isfirst(obj)) {
        kind_ = 0;
    } else if (P.islast(obj)) {
        kind_ = 1;
    } else {
        kind_ = 3;
        saved_ = P.lastreal(obj);
    }
}

void Fl_RT_Cursor::restore()
{
    Fl_RT_Par &P = **par;
    if (kind_ == 0) {
        obj = P.begin();
    } else if (kind_ == 1) {
        obj = P.last();
    } else {
        // A layout only drops and makes line ends: the saved object is still where it was.
        obj = saved_;
        if (kind_ == 3) ++obj;
    }
}
