// The model core of one rich-text editor or viewer: the document of one card side as a list of
// paragraphs of document objects, the caret, the current style, the undo history, the layout for a
// width, list numbering, and the card text reader and writer.
//
// The engine needs no display: it measures through rtmetrics() and makes picture and sound views
// through the media factory, both of which the editor widget installs.
#ifndef Fl_RT_Engine_H
#define Fl_RT_Engine_H

#include "Fl_RT_Cursor.h"
#include "Fl_RT_Engine_State.h"
#include "Fl_RT_Undo_History.h"

#include <cstddef>
#include <list>
#include <string>

class Fl_Group;
class Fl_Widget;
class Fl_RT_Img;
class Fl_RT_Snd;

// Gives a picture or sound file that cannot be named in card text (a name with a double quote, a
// brace, a control byte or a byte above 126) a safe name, usually by copying it into the media folder.
// Returns the new full path, or "" when it cannot.
typedef std::string (*Fl_RT_Media_Renamer)(const std::string &fullpath, int type);
void setrtmediarenamer(Fl_RT_Media_Renamer r);
// 1 when the name can stand between the quotes of a picture or sound group as it is.
int rtsafemedianame(const std::string &name);

class Fl_RT_Engine
{
  public:
    typedef std::list<Fl_RT_Par *> Paragraphs;
    typedef Paragraphs::iterator ParPos;
    // Lists nest as deep as the card text can say: a level word's number 2147483647 means none.
    enum { NOT_CARD_TEXT = 9, MAX_LIST_LEVEL = 2147483646 };

    Fl_RT_Engine();
    ~Fl_RT_Engine();
    Fl_RT_Engine(const Fl_RT_Engine &) = delete;
    Fl_RT_Engine &operator=(const Fl_RT_Engine &) = delete;

    void reset();
    void clear();
    void rebuild(int n);
    ParPos appendparagraph();
    ParPos insertparagraph(ParPos p);
    ParPos firstparagraph() { return pars_.begin(); }
    ParPos paragraphsend() { return pars_.end(); }
    ParPos paragraph(int i);
    int paragraphcount() const { return int(pars_.size()); }
    void indices(const Fl_RT_Cursor &c, int &obj, int &par);
    void setcaretindex(int obj, int par);
    // As setcaretindex, for callers that know the object exists; anything else is a broken invariant.
    void setcaretat(int par, int obj);
    const Fl_RT_Cursor &caret() const { return caret_; }
    const Fl_RT_Cursor &anchor() const { return anchor_; }
    ParPos caretparagraph() { return caret_.par; }
    Fl_RT_Par::Pos caretobject() { return caret_.obj; }

    void statecallback(Fl_RT_State_Callback cb) { statecb_ = cb; }
    Fl_RT_State_Callback statecallback() const { return statecb_; }
    void notifying(int v) { notifying_ = v; }
    int notifying() const { return notifying_; }
    void autolayout(int v) { autolayout_ = v; }
    int autolayout() const { return autolayout_; }
    void layoutwidth(int v) { layoutwidth_ = v; }
    int layoutwidth() const { return layoutwidth_; }
    int pageheight() const { return pageheight_; }
    void imagedir(const char *d) { imagedir_ = d ? d : ""; }
    const char *imagedir() const { return imagedir_.c_str(); }
    void sounddir(const char *d) { sounddir_ = d ? d : ""; }
    const char *sounddir() const { return sounddir_.c_str(); }
    void imagescale(int v) { imagescale_ = v; }
    int imagescale() const { return imagescale_; }
    void readonly(int v);
    int readonly() const { return readonly_; }
    void insertmode(int v) { insertmode_ = v; }
    int insertmode() const { return insertmode_; }
    // Fallback fonts per script class 0..9; other classes store nothing and read 0.
    void fallbackfont(int cls, int font);
    int fallbackfont(int cls) const;
    void owner(Fl_Widget *w) { owner_ = w; }
    Fl_Widget *owner() const { return owner_; }
    void widgetgroup(Fl_Group *g) { group_ = g; }
    Fl_Group *widgetgroup() const { return group_; }
    Fl_RT_Char_Style &charstyle() { return state_; }
    Fl_RT_Par_Style &parstyle() { return state_.par; }
    Fl_RT_Undo_History &history() { return history_; }

    void layoutparagraph(ParPos p);
    // After a change inside one paragraph: only the lines it moves are laid out again (`changed`
    // is the first object after the inserted or removed run), or all of them with `whole`.
    void layoutparagraph(ParPos p, Fl_RT_Par::Pos changed, bool whole);
    void layoutall();
    // The lines a key left pending (see Fl_RT_Par::relayout) wrapped, at most `lines` of them per
    // call, or all; `pendingtop` is the document y of the first of them, -1 when none is left.
    bool settle(int lines);
    void settleall();
    bool pending();
    int pendingtop();
    void resize(int width, int height, int force);
    int height();
    ParPos renumber(ParPos first, int depth, int start);
    // Numbers the lists of the whole document without changing anything else.
    void numberlists();
    int listindent(int level, int size, int kind);
    void drawlistmark(int x, int y, int lineheight, int level, int size, int kind, int number);

    // Painting: begindraw makes this engine's selection the shared highlight, enddraw clears it.
    void origin(int x, int y);
    void begindraw();
    void enddraw();
    // Document coordinates of an object's left (or right) edge and of the top of its line.
    void objectxy(ParPos p, Fl_RT_Par::Pos o, int &x, int &y, int rightedge);
    void caretxy(int &x, int &y);
    // Caret onto the object at a point in document coordinates.
    void setcaretxy(int x, int y);

    // Caret movement. Each move notifies once, however many steps it takes.
    void left();
    void right();
    void up();
    void down();
    void pageup();
    void pagedown();
    void linehome();
    void lineend();
    void dochome();
    void docend();
    void wordleft();
    void wordright();
    void setcaret(ParPos p, Fl_RT_Par::Pos o);
    void selectword();
    void selectline();
    // Selection between anchor and caret; the highlight record is x1, y1, h1, x2, y2, h2.
    void selecting(int v);
    int selecting() const { return selecting_; }
    int hasselection() const { return selecting_ && caret_ != anchor_; }
    void updateselection(int flag);
    void collapse();
    void refreshselection() { selecting(selecting_); }
    const int *highlight() const { return hl_; }

    // Editing.
    int deleteselection(int undo);
    void backspace(int undo);
    void del(int undo);
    void tab(int down, int undo);
    void charformat(int attribute, int value);
    void parformat(int kind, int value);
    void centerall();
    void righttoleft();
    void copy();
    void cut();
    void paste(const char *text, int len);
    // UTF-8 text at the caret: a line feed splits the paragraph, a CR is dropped, a byte that starts
    // no sequence of one to three bytes becomes '?'. With undo, perobject records a snapshot before
    // every object (typed keys); otherwise one snapshot covers the whole text (paste, drop).
    void inserttext(const char *text, int len, int undo, int perobject = 0);

    void insertobject(Fl_RT_Obj *o, int undo);
    void insertchar(int code, int style, int undo);
    void newparagraph(int undo);
    Fl_RT_Img *insertimage(Fl_Group *group, const char *path, int relative, int undo);
    Fl_RT_Snd *insertsound(Fl_Group *group, const char *path, int relative, int undo);
    void recordundo(ParPos p, Fl_RT_Par::Pos o, int onlyifarmed);
    void saveundo() { recordundo(caret_.par, caret_.obj, 0); }
    int undo();
    int redo();
    void notify();

    const char *writertf();
    int readrtf(const char *text, Fl_Group *group, int undo);
    int readrtf(const char *text, size_t len, Fl_Group *group, int undo);
    const char *groupend(const char *p);
    static const char *groupend(const char *p, const char *end);

    // The document as UTF-8 text; pictures and sounds give nothing.
    std::string plaintext(int selectiononly);
    Fl_RT_Snd *firstsound();
    void stopsounds();
    static std::string relativepath(const std::string &path, const std::string &folder);

  private:
    // The style at the caret into s (the report's character part); the current style, which the
    // next letters take, follows it.
    void caretstyle(Fl_RT_Engine_State &s);

    Paragraphs pars_;
    Fl_RT_Cursor caret_, anchor_;
    Fl_RT_Engine_State state_;
    Fl_RT_Undo_History history_;
    Fl_RT_State_Callback statecb_ = nullptr;
    int notifying_ = 1;
    int autolayout_ = 1;
    int readonly_ = 0;
    int layoutwidth_ = 0;
    int pageheight_ = 0;
    int imagescale_ = 0;
    Fl_Group *group_ = nullptr;
    Fl_Widget *owner_ = nullptr;
    Fl_RT_Cursor first_, last_;
    int selecting_ = 0;
    int insertmode_ = 1;
    int hl_[6] = {-1, -1, -1, -1, -1, -1};
    int originx_ = 0, originy_ = 0;
    int fallback_[10] = {0};

    class Frame;
    friend class Frame;
    bool stepleft(Fl_RT_Cursor &c);
    bool stepright(Fl_RT_Cursor &c);
    bool isdocfirst(const Fl_RT_Cursor &c);
    bool isdoclast(const Fl_RT_Cursor &c);
    void order();
    int parindex(ParPos p);
    int column();
    void keepcolumn(Fl_RT_Par::Pos target, int d);
    Fl_RT_Par::Pos objectat(Fl_RT_Par &P, int line, int x);
    void skip(bool right, bool overspaces);
    void sethighlight(const int *v);
    template <class F> void walk(Fl_RT_Cursor from, const Fl_RT_Cursor &to, F fn);
    std::string imagedir_, sounddir_;
    std::string out_;

    void destroyall();
    ParPos numberpass(ParPos first, int depth, int start, bool join);
    void joinemptylist(ParPos p);
    void restored(bool done, const Fl_RT_Undo_Step::Spot &c, const Fl_RT_Undo_Step::Spot &a);
    // The caret and anchor onto their recorded places once the document is laid out again.
    void placed(const Fl_RT_Undo_Step::Spot &c, const Fl_RT_Undo_Step::Spot &a);
    // Records the objects from..to of paragraph p, the rest of the document left as it is, with the
    // caret at `at` in p and the anchor where it is; false (nothing recorded) when the anchor is in
    // another paragraph or p's lines do not hold it as it is: the caller records all of it.
    bool recordpart(ParPos p, Fl_RT_Par::Pos from, Fl_RT_Par::Pos to, Fl_RT_Par::Pos at, int onlyifarmed);
    // Before a change that records no step of its own: see the definition.
    void unrecorded();
    // Makes the part record s a record of the whole document it stands for, keeping its caret
    // and anchor; the document and its caret and anchor are left as they are.
    void makewhole(Fl_RT_Undo_Step &s);
    // Where a part lies in the document now (its paragraph laid out first if a layout is pending),
    // and a copy of what it holds there into `into`.
    ParPos partplace(const Fl_RT_Undo_Step::Part &part, Fl_RT_Par::Pos &from, Fl_RT_Par::Pos &to);
    void keeppart(const Fl_RT_Undo_Step::Part &part, Fl_RT_Undo_Step &into);
    // Where a position stands as a text index (see Fl_RT_Undo_Step::Spot), and back.
    Fl_RT_Undo_Step::Spot spotof(const Fl_RT_Cursor &c);
    // Before undo gives back step s: what the undo replaces, kept for the redo that comes back to it.
    void keepforward(const Fl_RT_Undo_Step &s);
    // Gives back the part of step s (see Fl_RT_Undo_Step::Part), laying out only what it moves.
    void restorepart(const Fl_RT_Undo_Step &s);
    // The object at a text index of a paragraph as laid out now (see Fl_RT_Undo_Step::Spot); an
    // index past its text gives its first object.
    Fl_RT_Par::Pos textplace(Fl_RT_Par &P, const Fl_RT_Undo_Step::Spot &s);
    int restorestep(bool back);
    Fl_RT_Obj *insertmedia(int type, Fl_Group *group, const char *path, int relative, int undo,
                           bool checkname);
    void writechar(const Fl_RT_Char &c, const Fl_RT_Char *prev);
    void writeheader(const Fl_RT_Par &p);
    void writemedia(const char *group, const std::string &path, const std::string &folder);
};

// Frame of a caret or editing operation: the moves and edits inside it do not notify; end() refreshes
// the selection and notifies once. Leaving without end() only restores the flag.
class Fl_RT_Engine::Frame
{
    Fl_RT_Engine &e_;
    int saved_;
    bool ended_ = false;

  public:
    explicit Frame(Fl_RT_Engine &e) : e_(e), saved_(e.notifying_) { e.notifying_ = 0; }
    ~Frame()
    {
        if (!ended_) e_.notifying_ = saved_;
    }
    void end()
    {
        ended_ = true;
        e_.notifying_ = saved_;
        e_.refreshselection();
        e_.notify();
    }
};

// Visits the objects from `from` up to, not including, `to`, across paragraph ends.
template <class F> void Fl_RT_Engine::walk(Fl_RT_Cursor c, const Fl_RT_Cursor &to, F fn)
{
    while (c != to) {
        fn(c);
        if (!stepright(c)) break;
    }
}

#endif
