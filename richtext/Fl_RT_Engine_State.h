// The snapshot handed to an editor's state callback: the character style at the caret (as the base,
// so a receiver calls the style getters on the state itself) and a paragraph record.
#ifndef Fl_RT_Engine_State_H
#define Fl_RT_Engine_State_H

#include "Fl_RT_Char_Style.h"
#include "Fl_RT_Par_Style.h"

class Fl_RT_Engine_State : public Fl_RT_Char_Style
{
  public:
    Fl_RT_Par_Style par;
};

typedef void (*Fl_RT_State_Callback)(Fl_RT_Engine_State *);

#endif
