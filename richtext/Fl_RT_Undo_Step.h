// One whole-document snapshot for undo: per paragraph its attributes and its content objects (break
// characters left out, pictures and sounds by path), and the caret and anchor as indices.
// A snapshot is taken before every typed letter, so it is kept compact: a character is its object
// word, its width and the index of its style (with its line height) in a small per-snapshot palette,
// which is what copying the character whole would keep, in an eighth of the memory.
#ifndef Fl_RT_Undo_Step_H
#define Fl_RT_Undo_Step_H

#include "Fl_RT_Clipboard_Obj.h"
#include "Fl_RT_Par.h"

#include <cstdint>
#include <list>
#include <vector>

class Fl_Group;

class Fl_RT_Undo_Step
{
  public:
    typedef std::list<Fl_RT_Par *>::iterator ParPos;

    // A character: value is its object word, aux its palette index. A picture or a sound: value holds
    // its type only, aux the index of its record in media.
    struct Obj {
        uint32_t value;
        int32_t w;
        uint32_t aux;
    };

    std::vector<Fl_RT_Par> paragraphs;
    std::vector<uint32_t> ends;      // per paragraph, one past the index of its last object in objects
    std::vector<Obj> objects;        // every paragraph's objects in order
    std::vector<Fl_RT_Char> palette; // each distinct character style, with its measured height
    std::vector<Fl_RT_Clipboard_Obj> media;
    int caretobj = 0, caretpar = 0, anchorobj = 0, anchorpar = 0;

    void store(ParPos first, ParPos end, int co, int cp, int ao, int ap);
    void restore(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao, int &ap) const;
    int paragraphcount() const { return int(paragraphs.size()); }
    // What the snapshot holds, in objects: its paragraph records and their content.
    size_t objectcount() const { return paragraphs.size() + objects.size(); }
};

#endif
