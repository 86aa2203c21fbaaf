// One whole-document snapshot for undo: per paragraph its attributes and its content objects (break
// characters left out, pictures and sounds by path), and the caret and anchor as indices.
#ifndef Fl_RT_Undo_Step_H
#define Fl_RT_Undo_Step_H

#include "Fl_RT_Clipboard_Obj.h"
#include "Fl_RT_Par.h"

#include <list>
#include <vector>

class Fl_Group;

class Fl_RT_Undo_Step
{
  public:
    typedef std::list<Fl_RT_Par *>::iterator ParPos;

    std::vector<Fl_RT_Par> paragraphs;
    std::vector<std::vector<Fl_RT_Clipboard_Obj>> contents;
    int caretobj = 0, caretpar = 0, anchorobj = 0, anchorpar = 0;

    void store(ParPos first, ParPos end, int co, int cp, int ao, int ap);
    void restore(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao, int &ap) const;
    int paragraphcount() const { return int(paragraphs.size()); }
};

#endif
