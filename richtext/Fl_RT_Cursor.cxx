#include "Fl_RT_Cursor.h"

#include "Fl_RT_Objects.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

// Searched from both ends, so the common positions (a paragraph's first object, its paragraph end) cost
// nothing even in a paragraph of megabytes.
static bool holds(Fl_RT_Par &P, Fl_RT_Par::Pos o)
{
    if (P.size() == 0) return false;
    Fl_RT_Par::Pos a = P.begin(), b = P.last();
    for (;;) {
        if (a == o || b == o) return true;
        if (a == b || std::next(a) == b) return false;
        ++a, --b;
    }
}

// A position outside its paragraph would let every later edit write through freed or foreign
// memory; stopping here names the fault where it happens.
void Fl_RT_Cursor::outside()
{
    std::fputs("rich text: a position was set outside its paragraph\n", stderr);
    std::abort();
}

void Fl_RT_Cursor::set(ParPos p, ObjPos o)
{
    if (!*p || !holds(**p, o)) outside();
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
