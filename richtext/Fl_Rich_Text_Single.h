// The widget that shows and edits one card side: it owns a rich-text engine and adds drawing, mouse,
// keyboard, focus, clipboard and file drops, and keeping the caret in view inside its container.
#ifndef Fl_Rich_Text_Single_H
#define Fl_Rich_Text_Single_H

#include "Fl_RT_Engine.h"
#include "widgets/Fl_Single_Widget.h"

#include <string>
#include <vector>

// Document height that the last scrolltocaret of any editor saw.
extern int rtlastdocheight;
// What a dialog or command that inserts into a card editor says, instead of inserting, while the
// editor takes no changes (it edits no card: none or several are selected).
extern const char *const NOCARDTEXT;

class Fl_Rich_Text_Single : public Fl_Single_Widget
{
    Fl_RT_Engine *engine_;
    Fl_Color bgcolor_ = FL_WHITE;
    int nobackground_ = 0;
    int acceptdrop_ = 0;
    static void (*drophandler_)(Fl_Rich_Text_Single *, const std::string &, int);
    static Fl_Rich_Text_Single *lastfocus_;
    static void (*focuswatch_)();
    unsigned char droppending_ = 0;
    int accepttab_ = 1;
    std::string rtf_;
    unsigned long changes_ = 0;
    // The card text of a side too large to show, kept as it came while the editor shows why.
    std::string refused_;
    bool isrefused_ = false;
    unsigned long long document_;

    // The text is laid out this much narrower than the widget, at whichever moment it is laid out:
    // a layout at another width would be redone whole at the next paint.
    static const int MARGIN = 8;
    int textwidth() const { return w() - MARGIN; }
    // The door every change to the document passes (keys, pastes, drops, cut, delete, undo, redo,
    // formats, inserts): false while the editor is not editable, and the change is then not made;
    // otherwise the change is counted.
    bool change();
    // Replace or add to the document without the door: what is shown is loaded, whether or not the
    // editor takes changes (value, text).
    int readtext(const char *rtf, int scroll, int undo);
    int plainin(const char *text, int undo);
    int handlekey();
    void handlepaste();
    // Asks for the text of the clipboard (1) or of the text selected last (0); it arrives as a
    // paste.
    void requestpaste(int clipboard);
    void insertutf8(const char *text, int len, int undo, int perobject);
    // The current character and paragraph styles, as the state callback gets them.
    Fl_RT_Engine_State currentstate();

    // Keys the user typed while the window waited stay queued for the toolkit: they are typed now,
    // after the paste, before a box that follows it could take them.
    void typewaitingkeys();
    // Tells the user that a text of size bytes is too large to paste.
    void refusepaste(size_t size);

  public:
    // The largest text one paste takes, in bytes: a card side takes it in a second or two. A larger
    // one is refused before any of it is read.
    static const size_t PASTE_LIMIT = 1000000;
    // The largest card text a side shows, in bytes (some 1 GB of memory). A larger side is not read:
    // the editor says so instead, takes no input, and gives the text back unchanged, so the card
    // keeps it as it is in the file.
    static const size_t SIDE_LIMIT = 20000000;

    Fl_Rich_Text_Single(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Rich_Text_Single();

    Fl_RT_Engine *engine() const { return engine_; }

    // True while the document takes changes: the editor is not read-only and shows a side it can
    // hold. Every operation below that changes the document does nothing (and returns 0) while it is
    // false, whichever key, command or dialog asks; loading a text (value, text) is no change.
    bool editable() const { return !engine_->readonly() && !isrefused_; }

    int copy();
    int cut();
    void paste();
    int deletesel();
    int undo();
    int redo();
    int hasselection() { return engine_->selecting(); }
    int value(const char *rtf, int scroll);
    // True while the side given last was too large to show (SIDE_LIMIT).
    bool refused() const { return isrefused_; }
    int insertrtf(const char *rtf, int scroll, int undo);
    const char *rtf();
    // Names what the editor holds. Each load (value, text) gives a name no load had before; whoever
    // loads a text that has a lasting name of its own (a side of a card, see loadeditors) gives it
    // after loading, so that the same text loaded again is known as the same. Whoever waits to put
    // something into the text (a picture on its way) puts it there only while the editor still
    // holds what it held when asked. Lasting names stay below 1 << 63; the loads' own lie above.
    unsigned long long document() const { return document_; }
    void document(unsigned long long name) { document_ = name; }
    // Grows with every operation that may have changed the document (typing, pasting, formatting,
    // a new value): whoever keeps a copy of the card text writes it again only when this moved.
    unsigned long changes() const { return changes_; }
    std::string plaintext() { return engine_->plaintext(0); }
    int inserttext(const char *text, int undo);
    void text(const char *text);
    // 1 when inserted; 0 when the editor takes no changes.
    int insertimage(const char *path, int relative);
    int insertsound(const char *path, int relative);
    void imagedir(const char *d) { engine_->imagedir(d); }
    const char *imagedir() const { return engine_->imagedir(); }
    void sounddir(const char *d) { engine_->sounddir(d); }
    const char *sounddir() const { return engine_->sounddir(); }
    void imagescale(int v) { engine_->imagescale(v); }
    int imagescale() const { return engine_->imagescale(); }
    void playsound();
    void stopsounds() { engine_->stopsounds(); }
    // Arrange a text just loaded into a view (the session's card faces, a translation): they lay
    // out what is shown, as loading does, and record no step to undo.
    void centerall()
    {
        changes_++;
        engine_->centerall();
    }
    void righttoleft()
    {
        changes_++;
        engine_->righttoleft();
    }
    void fallbackfont(int cls, int font) { engine_->fallbackfont(cls, font); }
    void charformat(int attribute, int value, int notify);
    void parformat(int attribute, int value);
    Fl_RT_Char_Style *charstyle() { return &engine_->charstyle(); }
    Fl_RT_Par_Style *parstyle() { return &engine_->parstyle(); }

    void bold(int v) { charformat(Fl_RT_Char::BOLD, v, 1); }
    int bold() { return charstyle()->bold(); }
    void italic(int v) { charformat(Fl_RT_Char::ITALIC, v, 1); }
    int italic() { return charstyle()->italic(); }
    void underline(int v) { charformat(Fl_RT_Char::UNDERLINE, v, 1); }
    int underline() { return charstyle()->underline(); }
    void strike(int v) { charformat(Fl_RT_Char::STRIKE, v, 1); }
    int strike() { return charstyle()->strike(); }
    void smallcaps(int v) { charformat(Fl_RT_Char::SMALLCAPS, v, 1); }
    int smallcaps() { return charstyle()->smallcaps(); }
    void superscript(int v) { charformat(Fl_RT_Char::SUPER, v, 1); }
    int superscript() { return charstyle()->superscript(); }
    void subscript(int v) { charformat(Fl_RT_Char::SUB, v, 1); }
    int subscript() { return charstyle()->subscript(); }
    void textfont(Fl_Font f);
    Fl_Font textfont();
    void textsize(int s);
    int textsize();
    void textcolor(Fl_Color c) { engine_->charstyle().setcolor(int(c)); }
    Fl_Color textcolor() { return Fl_Color(engine_->charstyle().color()); }
    void statecallback(Fl_RT_State_Callback cb) { engine_->statecallback(cb); }
    void readonly(int v) { engine_->readonly(v); }
    int readonly() const { return engine_->readonly(); }
    void nobackground(int v) { nobackground_ = v; }
    int nobackground() const { return nobackground_; }
    void acceptdrop(int v) { acceptdrop_ = v; }
    int acceptdrop() const { return acceptdrop_; }
    // Who takes a file dropped from outside into an editor (sound nonzero for mp3 and wav files),
    // for every editor: the program copies it into the library first. Without one the editor names
    // the file where it lies.
    typedef void (*DropFileHandler)(Fl_Rich_Text_Single *editor, const std::string &path, int sound);
    static void dropfilehandler(DropFileHandler h) { drophandler_ = h; }
    // The editor that got the keyboard focus last (null once it is destroyed).
    static Fl_Rich_Text_Single *lastfocused() { return lastfocus_; }
    // Who is told, for every editor, once the keyboard focus has come to it or left it (the focus is
    // then where it went).
    static void focuswatch(void (*watch)()) { focuswatch_ = watch; }
    void accepttab(int v) { accepttab_ = v; }
    int accepttab() const { return accepttab_; }
    void bgcolor(Fl_Color c) { bgcolor_ = c; }
    Fl_Color bgcolor() const { return bgcolor_; }
    void showcaret() { scrolltocaret(); }
    void scrolltocaret();

    // Dropped text to the media files it names: "file://" URIs (percent escapes decoded) and plain
    // paths, one per line; other lines are skipped.
    static void droppedfiles(const char *text, std::vector<std::string> &files);
    // 1 when the text after the path's last '.' begins with an entry of the list (entries separated
    // by line ends), letters compared without regard to case.
    static int extinlist(const char *path, const char *list);
    static int startswith(const char *text, const char *prefix, int len);
    static int startswithnocase(const char *text, const char *prefix, int len);
    static int iseol(char c) { return c == '\r' || c == '\n'; }
    static int linelength(const char *text);

    void draw() override;
    int handle(int event) override;
    // The lines a key left pending are wrapped between events, some at a time.
    static void settlesome(void *editor);
    // ...and all at once before anything that may show or measure them.
    void settleshown(int bottom);
    void resize(int x, int y, int w, int h) override;
    // Lays the whole text out again at the editor's width: after a picture of the document changed
    // its size without any edit (one the picture thread refused).
    void relayout();

  private:
    // The scrolled area and the view after a layout for a view of W x H.
    void fitview(int W, int H);
};

#endif
