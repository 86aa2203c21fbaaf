// One detached document object, as the clipboard store and the undo history keep it: a full copy of
// a character, or the path (and for pictures the scaling mode) of a picture or sound.
#ifndef Fl_RT_Clipboard_Obj_H
#define Fl_RT_Clipboard_Obj_H

#include "Fl_RT_Char.h"

#include <string>

struct Fl_RT_Clipboard_Obj {
    enum { CHARACTER = 0, PICTURE = 1, SOUND = 2 };
    int kind = CHARACTER;
    Fl_RT_Char character;
    std::string path;
    int scale = 0;
};

class Fl_RT_Obj;
// The record of an object (break characters included, as characters).
Fl_RT_Clipboard_Obj rtclipboardobj(const Fl_RT_Obj *o);

#endif
