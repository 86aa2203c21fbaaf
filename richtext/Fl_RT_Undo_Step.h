// One whole-document snapshot for undo: per paragraph its attributes and its content objects (break
// characters left out, pictures and sounds by path), and the caret and anchor as places in the text:
// an index among the objects kept, so that they name the same place whatever width the document is
// laid out at when it is given back.
// A snapshot is taken before every typed letter, so it is kept compact (and for a letter or a
// deletion inside a paragraph, it keeps only what the edit changes: see Part): a character is one word
// holding its code and its width; its style (with its line height) is an index into a small
// per-snapshot palette, kept once per run of neighbours that share it, which is nearly the whole of a
// side. Fresh memory costs more than the copy itself, so every byte saved here counts.
#ifndef Fl_RT_Undo_Step_H
#define Fl_RT_Undo_Step_H

#include "Fl_RT_Clipboard_Obj.h"
#include "Fl_RT_Par.h"

#include <cstdint>
#include <list>
#include <memory>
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
    // A place in the text: the paragraph's index, the number of its objects before it (line breaks
    // not counted), and whether it stood on a soft line break, the end of a visual line, rather than
    // on the object after it.
    struct Spot {
        int obj = 0, par = 0;
        bool atbreak = false;
    };
    Spot caret, anchor;

    // A position in the document, and its text index (see Spot) and paragraph index once the copy
    // has met it (-1 while not met).
    struct Place {
        ParPos par;
        Fl_RT_Par::Pos obj;
        int objindex = -1, parindex = -1;
        bool atbreak = false;
    };

    // A step that keeps a part of one paragraph only: the edit after it (a letter typed, one object
    // deleted) changed nothing but that part. It holds the part's objects (in objects, with one
    // paragraph record), and where the part lies: paragraph par, after its first `before` objects
    // and before its last `after` ones (line ends not counted). Given back over the document it was
    // the neighbour of in the history, whose paragraph has the same objects around the part.
    struct Part {
        bool is = false;
        int par = 0, before = 0, after = 0;
    } part;
    // For redo: this step's document where the step before it changed it, taken when that step
    // was undone; none when this step's own record is a whole document.
    std::unique_ptr<Fl_RT_Undo_Step> forward;

    // The caret and anchor given as text indices (see Spot).
    void store(ParPos first, ParPos end, int co, int cp, int ao, int ap);
    // As above, the caret and anchor given as positions: the copy finds their indices on its way.
    void store(ParPos first, ParPos end, Place &caret, Place &anchor);
    // Keeps the objects from..to (line ends left out) of the paragraph at index par as a part
    // (see Part), `before` and `after` counted by the caller.
    void storepart(int par, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, int before, int after);
    // Puts the part's objects in P before `at`; the caller has taken out what stood there. Gives
    // the first object put in, `at` when there is none.
    Fl_RT_Par::Pos restorepart(Fl_RT_Par &P, Fl_RT_Par::Pos at, Fl_Group *group) const;
    // The caret and anchor come back as text indices, which the caller finds in its new layout.
    void restore(ParPos first, ParPos end, Fl_Group *group, Spot &c, Spot &a) const;
    int paragraphcount() const { return int(paragraphs.size()); }
    // What the snapshot holds, in objects: its paragraph records and their content.
    size_t objectcount() const
    {
        return paragraphs.size() + objects.size() + (forward ? forward->objectcount() : 0);
    }
};

#endif
