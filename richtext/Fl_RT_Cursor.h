// A position in a rich-text document: a paragraph and an object of it. save() and restore() carry a
// position across a layout, which recreates the paragraph's line ends.
#ifndef Fl_RT_Cursor_H
#define Fl_RT_Cursor_H

#include "Fl_RT_Par.h"

#include <list>

class Fl_RT_Cursor
{
  public:
    typedef std::list<Fl_RT_Par *>::iterator ParPos;
    typedef Fl_RT_Par::Pos ObjPos;

    ParPos par;
    ObjPos obj;

    void set(ParPos p, ObjPos o);
    // As set, for an object the caller has just found among p's own objects (by its walk or its
    // lines): the search that proves it, which costs a walk through a paragraph of megabytes, is
    // left out.
    void found(ParPos p, ObjPos o)
    {
        par = p;
        obj = o;
    }
    // Ends the program for a position found outside its paragraph.
    [[noreturn]] static void outside();
    void save();
    void restore();
    bool operator==(const Fl_RT_Cursor &o) const { return par == o.par && obj == o.obj; }
    bool operator!=(const Fl_RT_Cursor &o) const { return !(*this == o); }

  private:
    ObjPos saved_;
    int kind_ = 0; // 0 paragraph start, 1 paragraph end, 2 the saved object, 3 right after it
};

#endif
