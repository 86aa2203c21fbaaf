// One whole-document snapshot for undo: per paragraph its attributes and its content objects (break
// characters left out, pictures and sounds by path), and the caret and anchor as indices.
// A snapshot is taken before every typed letter, so it is kept compact: a character is one word
// holding its code and its width; its style (with its line height) is an index into a small
// per-snapshot palette, kept once per run of neighbours that share it, which is nearly the whole of a
// side. Fresh memory costs more than the copy itself, so every byte saved here counts.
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

    // An object that does not fit a packed word. A character: value is its object word, w its width.
    // A picture or a sound: value holds its type only, w the index of its record in media.
    struct Obj {
        uint32_t value;
        int32_t w;
    };
    // A packed word: a character of code below CODELIMIT and width from 0 to below WIDTHLIMIT,
    // or with WIDE set, the index of its record in wide.
    static const uint32_t WIDE = 0x80000000u, CODELIMIT = 1u << 21, WIDTHLIMIT = 1u << 10;
    // From the object at index first on, the characters have the palette's style at index style.
    struct Run {
        uint32_t first;
        uint32_t style;
    };

    std::vector<Fl_RT_Par> paragraphs;
    std::vector<uint32_t> ends;    // per paragraph, one past the index of its last object in objects
    std::vector<uint32_t> objects; // every paragraph's objects in order, packed
    std::vector<Obj> wide;
    std::vector<Run> runs;           // in the order of objects; pictures and sounds don't end a run
    std::vector<Fl_RT_Char> palette; // each distinct character style, with its measured height
    std::vector<Fl_RT_Clipboard_Obj> media;
    int caretobj = 0, caretpar = 0, anchorobj = 0, anchorpar = 0;

    // A position in the document, and its object and paragraph index once the copy has met it
    // (-1 while not met).
    struct Place {
        ParPos par;
        Fl_RT_Par::Pos obj;
        int objindex = -1, parindex = -1;
    };

    void store(ParPos first, ParPos end, int co, int cp, int ao, int ap);
    // As above, the caret and anchor given as positions: the copy finds their indices on its way.
    void store(ParPos first, ParPos end, Place &caret, Place &anchor);
    void restore(ParPos first, ParPos end, Fl_Group *group, int &co, int &cp, int &ao, int &ap) const;
    int paragraphcount() const { return int(paragraphs.size()); }
    // What the snapshot holds, in objects: its paragraph records and their content.
    size_t objectcount() const { return paragraphs.size() + objects.size(); }
};

#endif
