// One paragraph of a rich-text document: its objects in reading order, its attributes (alignment,
// list kind and level, item number, tab width) and the visual lines of its last layout.
//
// Line ends are character objects with code 10. Layout deletes all of them, inserts one at each soft
// line break and one as the paragraph's last object. The paragraph holds its objects by pointer and
// never destroys them on its own destruction; the engine does.
#ifndef Fl_RT_Par_H
#define Fl_RT_Par_H

#include "Fl_RT_Pool.h"

#include <list>
#include <vector>

class Fl_RT_Obj;
class Fl_RT_Engine;

class Fl_RT_Par
{
  public:
    typedef std::list<Fl_RT_Obj *, Fl_RT_Pool_Allocator<Fl_RT_Obj *>> Objects;
    typedef Objects::iterator Pos;

    struct Line {
        Pos first;
        int count = 0;
        int width = 0;
        int height = 0;
        bool media = false; // holds a picture or sound, whose widget is placed even off the clip
    };

    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justify
    int height = 0;    // sum of the line heights of the last layout

  private:
    Objects objs_;
    std::vector<Line> lines_;
    size_t counted_ = 0; // the objects the lines hold, summed with their heights
    int listkind_ = 0;
    int listlevel_ = 0;
    int layoutwidth_ = 0;
    // Lines that a key's wrap left unwrapped lie within these (both -1 for none).
    int pendfirst_ = -1, pendlast_ = -1;
    Fl_RT_Engine *engine_ = nullptr;
    int itemno_ = 1;
    int tabwidth_ = 50;
    mutable int commonsize_ = -1;
    mutable bool commonstale_ = false;

  public:
    Pos begin() { return objs_.begin(); }
    Pos end() { return objs_.end(); }
    int size() const { return int(objs_.size()); }
    Pos last() { return std::prev(objs_.end()); }
    void append(Fl_RT_Obj *o) { objs_.push_back(o); }
    Pos insert(Pos p, Fl_RT_Obj *o) { return objs_.insert(p, o); }
    Pos insertafter(Pos p, Fl_RT_Obj *o) { return objs_.insert(std::next(p), o); }
    Pos erase(Pos p, int del);
    void erase(Pos from, Pos to, int del);
    void reverse() { objs_.reverse(); }
    int index(Pos p);
    // Whether a stands at or before b, both in this paragraph: searched from a both ways at once,
    // so that near positions cost little in a paragraph of megabytes.
    bool atorbefore(Pos a, Pos b);
    // Moves the objects from p to the end into another paragraph's end, keeping their order.
    void moveto(Pos p, Fl_RT_Par &dst) { dst.objs_.splice(dst.objs_.end(), objs_, p, objs_.end()); }

    bool isfirst(Pos p);
    bool islast(Pos p);
    Pos lastreal(Pos p);
    Pos linestart(Pos p);
    Pos lineend(Pos p);
    int lineof(Pos p);
    Pos linefirst(int i);
    // Through the lines of the last layout, without walking the paragraph from its start: the
    // number of objects before p that are not line ends, and the object at such a number (at a
    // line's end, its line end when atbreak or on the last line, else the next line's first
    // object). -1 and end() when the lines do not hold the paragraph as it is (a layout pending).
    int textindex(Pos p);
    Pos textobject(int index, bool atbreak);
    // The number of objects that are not line ends, -1 as above.
    int textsize() const;
    int lineheight(int i) const { return validline(i) ? lines_[i].height : 0; }
    int nlines() const { return int(lines_.size()); }
    const Line &line(int i) const { return lines_[i]; }
    bool validline(int i) const { return i >= 0 && i < nlines(); }

    void listkind(int k);
    int listkind() const { return listkind_; }
    bool haslist() const { return listkind_ != 0; }
    void listlevel(int v) { listlevel_ = v; }
    int listlevel() const { return listlevel_; }
    void levelup() { listlevel_++; }
    void leveldown();
    void copystyle(const Fl_RT_Par &other);
    void engine(Fl_RT_Engine *e) { engine_ = e; }
    Fl_RT_Engine *engine() const { return engine_; }
    void itemno(int n) { itemno_ = n; }
    int itemno() const { return itemno_; }
    void tabwidth(int v) { tabwidth_ = v < 1 ? 1 : v; }
    int tabwidth() const { return tabwidth_; }
    int layoutwidth() const { return layoutwidth_; }

    void layout(int width);
    // The layout again after a change at `changed` (the first object after an inserted or removed
    // run) at the width of the last layout: only the lines from the changed word's on are wrapped,
    // up to the first one that starts as it did before, so a key costs the same in a paragraph of
    // megabytes as in a short one.
    //
    // From the change on a key wraps at most `budget` lines (the view ends long before) and leaves
    // the rest as it was, the line where it stopped ending at the next old line end: every line
    // stays consistent with its objects, and that line is "pending" until `settle` has wrapped it
    // and what follows it. A later key may wrap past such a line or stop before it; either way it
    // stays marked until it is wrapped.
    void relayout(int width, Pos changed);
    static int budget; // lines; a test sets few to make the rest pending often
    // Wraps the pending lines, at most `lines` of them: true while some are left.
    bool settle(int lines);
    bool pending() const { return pendfirst_ >= 0; }
    // The first line that may still wrap otherwise (-1 for none).
    int firstpending() const { return pendfirst_; }
    int xoffset(const Line &l) { return xoffset(l, listindent()); }
    int xoffset(int i) { return validline(i) ? xoffset(lines_[i]) : 0; }
    int listindent();
    // The size shared by every printable character as of the last layout: -1 for none, 0 when
    // they differ. Kept from the layout, since the caret asks for it once per line.
    int commonsize() const;
    int scancommonsize() const;
    // Paints the lines that meet the current clip; of the others only pictures and sounds, whose
    // widgets follow the text wherever it is.
    void paint(int x, int y, int ox, int oy);
    void drawcaret(Pos p, int x, int y);

    // The steps of a layout, each callable on its own: the wrap puts line ends where lines break
    // at the available width (before it, a layout takes the old ones out), ensureend gives the
    // paragraph its last one, buildlines makes the line records.
    void wrap(int avail);
    // Width and object count of the word at p. Scanning stops one object after the width reaches
    // limit: wrapping a long word needs no more of it, and a word of a megabyte stays linear.
    int wordwidth(Pos p, int &n, int limit = 0x7fffffff);
    int objwidth(Fl_RT_Obj *o, int x);
    void ensureend();
    void buildlines();

  private:
    // What the wrap learns of a word as it measures it, with old line ends in it stepped over: the
    // tallest of its objects, its last, and whether it is plain (characters only, no old line end
    // among them, and `changed` not among its objects after the first).
    struct Span {
        Pos changed, last;
        int height = 0;
        bool plain = true;
    };
    int wordwidth(Pos p, int &n, int limit, Span *span);
    // Wraps from a line's first object; see relayout for `changed`. Gives the line end that the
    // wrap stopped at, or end() when it went to the end (the paragraph then has its last line end).
    // With `out`, the lines wrapped are appended to it as buildlines would make them.
    // With a budget, it stops after that many lines made past `changed` (every line when `all`),
    // at the end of a line, and says so in `cut`; the objects from there to the next old line end
    // are then left without a line end of the new layout.
    Pos wrapfrom(Pos p, int avail, Pos changed, std::vector<Line> *out, int budget = -1, bool all = false,
                 bool *cut = nullptr);
    // The lines from line i on wrapped again, up to a line that starts as before or the budget.
    void rewrap(int i, Pos from, Pos changed, int lines, bool all);
    void buildlines(Pos from, Pos to, std::vector<Line> &out);
    void sumheights(); // and counted_
    int xoffset(const Line &l, int indent);
};

// The paragraph's way to its engine; each answers 0 when the paragraph has none.
int rtlistindent(Fl_RT_Par *p, int kind);
int rtlistmark(Fl_RT_Par *p, int x, int y, int lineheight);
int rtcurrentsize(Fl_RT_Par *p, int &italic);

#endif
