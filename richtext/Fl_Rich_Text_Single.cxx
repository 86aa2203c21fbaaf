#include "Fl_Rich_Text_Single.h"

#include "Fl_RT_Fltk_Metrics.h"
#include "Fl_RT_Media_Widgets.h"
#include "Fl_RT_Objects.h"
#include "common/helpers.h"

#include "platform/x11/Selection.h"
#include "widgets/Fl_Vista_Single_Scroll.h"
#include "widgets/MessageBox.h"
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

int rtlastdocheight = 0;
const char *const NOCARDTEXT = "There is no card to take it: select one card. Nothing was inserted.";

static Fl_RT_Fltk_Metrics fltk_metrics;

// The name of each text loaded into an editor that its loader names no other way.
static unsigned long long newdocument()
{
    static unsigned long long loads = 1ULL << 63;
    return ++loads;
}

void (*Fl_Rich_Text_Single::drophandler_)(Fl_Rich_Text_Single *, const std::string &, int) = nullptr;
Fl_Rich_Text_Single *Fl_Rich_Text_Single::lastfocus_ = nullptr;
void (*Fl_Rich_Text_Single::focuswatch_)() = nullptr;

Fl_Rich_Text_Single::Fl_Rich_Text_Single(int x, int y, int w, int h, const char *label)
    : Fl_Single_Widget(x, y, w, h, label), document_(newdocument())
{
    rtinstallcardfonts();
    rtinstallmediawidgets();
    setrtmetrics(&fltk_metrics);
    engine_ = new Fl_RT_Engine();
    engine_->widgetgroup(parent());
    engine_->owner(this);
    bgcolor_ = FL_WHITE;
    textcolor(FL_BLACK);
    textfont(FL_HELVETICA);
    textsize(14);
    engine_->history().clear(); // the default format is no step to undo
    engine_->layoutwidth(w - 8);
    box(FL_NO_BOX);
}

Fl_Rich_Text_Single::~Fl_Rich_Text_Single()
{
    Fl::remove_idle(settlesome, this);
    if (lastfocus_ == this) lastfocus_ = nullptr;
    delete engine_;
}

// ---- operations -----------------------------------------------------------------------------------

bool Fl_Rich_Text_Single::change()
{
    if (!editable()) return false;
    changes_++;
    return true;
}

int Fl_Rich_Text_Single::copy()
{
    engine_->copy();
    return 1;
}

int Fl_Rich_Text_Single::cut()
{
    if (!change()) return 0;
    engine_->cut();
    redraw();
    return 1;
}

void Fl_Rich_Text_Single::paste()
{
    // The text would arrive at a door that is shut: it is not even asked for.
    if (editable()) requestpaste(1);
}

void Fl_Rich_Text_Single::requestpaste(int clipboard)
{
    // The toolkit's own paste takes only the first part of a text that another program hands over
    // in parts, as large texts are: another program's text is read here, whole.
    std::string text;
    std::size_t size = 0;
    const ePfSelection got =
        pf_readselection(fl_display, clipboard, text, 2.0, PASTE_LIMIT, 6.0, true, &size);
    if (got == PF_SELECTION_OWN) {
        Fl::paste(*this, clipboard);
        return;
    }
    if (got == PF_SELECTION_NONE) return;
    if (got == PF_SELECTION_LARGE) {
        refusepaste(size);
        return;
    }
    if (!text.empty()) {
        char *const keeptext = Fl::e_text;
        const int keeplength = Fl::e_length;
        Fl::e_text = &text[0];
        Fl::e_length = int(text.size());
        handle(FL_PASTE);
        Fl::e_text = keeptext;
        Fl::e_length = keeplength;
    }
    if (got == PF_SELECTION_CUT) {
        char message[200];
        if (text.empty())
            std::snprintf(message, sizeof message,
                          "The text to paste did not arrive from the other program.");
        else
            std::snprintf(
                message, sizeof message,
                "Only %zu bytes of the text to paste arrived from the other program; the rest of it "
                "is missing.",
                text.size());
        typewaitingkeys();
        msgbox(message, window());
    }
}

void Fl_Rich_Text_Single::typewaitingkeys()
{
    Fl::check();
}

void Fl_Rich_Text_Single::refusepaste(size_t size)
{
    char message[200];
    std::snprintf(message, sizeof message,
                  "The text to paste is %.1f MB, more than a card side takes at once (%.0f MB); nothing was "
                  "pasted. Paste it in smaller parts.",
                  double(size) / 1e6, double(PASTE_LIMIT) / 1e6);
    typewaitingkeys();
    msgbox(message, window());
}

int Fl_Rich_Text_Single::deletesel()
{
    if (!change()) return 0;
    engine_->del(1);
    redraw();
    return 1;
}

int Fl_Rich_Text_Single::undo()
{
    if (!change()) return 0;
    int r = engine_->undo();
    redraw();
    return r;
}

int Fl_Rich_Text_Single::redo()
{
    if (!change()) return 0;
    int r = engine_->redo();
    redraw();
    return r;
}

int Fl_Rich_Text_Single::value(const char *rtf, int scroll)
{
    // A new text starts in the base format, also one that is empty or no card text at all (a new
    // card's side): the style the text before left at the caret is not the new text's.
    engine_->charstyle().fromproto();
    engine_->clear();
    document_ = newdocument();
    const size_t size = rtf ? std::strlen(rtf) : 0;
    isrefused_ = size > SIDE_LIMIT;
    if (!isrefused_) {
        std::string().swap(refused_);
        return readtext(rtf, scroll, 0);
    }
    refused_.assign(rtf, size);
    char message[240];
    std::snprintf(message, sizeof message,
                  "This card side is %.1f MB, more than the editor shows (%.0f MB). It is kept as it is in "
                  "the library; it cannot be shown or edited here.",
                  double(size) / 1e6, double(SIDE_LIMIT) / 1e6);
    changes_++;
    engine_->widgetgroup(parent());
    engine_->inserttext(message, int(std::strlen(message)), 0);
    engine_->resize(textwidth(), h(), 1);
    engine_->dochome();
    engine_->collapse();
    if (scroll) scrolltocaret();
    redraw();
    return 0;
}

// Runs a batch of insertions that a forced relayout follows, without the engine's own layout after
// it: that one would run at the width of a cleared engine (0, a line per character) and double the
// work on a card side of megabytes.
template <class F> static int unlaidout(Fl_RT_Engine &e, F insert)
{
    const int layout = e.autolayout();
    e.autolayout(0);
    const int r = insert();
    e.autolayout(layout);
    return r;
}

int Fl_Rich_Text_Single::insertrtf(const char *rtf, int scroll, int undo)
{
    if (!change()) return 0;
    return readtext(rtf, scroll, undo);
}

int Fl_Rich_Text_Single::readtext(const char *rtf, int scroll, int undo)
{
    changes_++;
    engine_->widgetgroup(parent());
    int r = unlaidout(*engine_, [&] { return engine_->readrtf(rtf ? rtf : "", parent(), undo); });
    engine_->resize(textwidth(), h(), 1);
    engine_->dochome();
    engine_->collapse();
    if (scroll) scrolltocaret();
    redraw();
    return r;
}

const char *Fl_Rich_Text_Single::rtf()
{
    if (isrefused_) return refused_.c_str();
    rtf_ = engine_->writertf();
    return rtf_.c_str();
}

void Fl_Rich_Text_Single::insertutf8(const char *text, int len, int undo, int perobject)
{
    changes_++;
    engine_->widgetgroup(parent());
    engine_->inserttext(text, len, undo, perobject);
}

int Fl_Rich_Text_Single::inserttext(const char *text, int undo)
{
    if (!change()) return 0;
    return plainin(text, undo);
}

int Fl_Rich_Text_Single::plainin(const char *text, int undo)
{
    unlaidout(*engine_, [&] {
        insertutf8(text, text ? int(strlen(text)) : 0, undo, 0);
        return 1;
    });
    engine_->resize(textwidth(), h(), 1);
    engine_->dochome();
    engine_->collapse();
    scrolltocaret();
    return 1;
}

void Fl_Rich_Text_Single::text(const char *t)
{
    changes_++;
    document_ = newdocument();
    isrefused_ = false;
    std::string().swap(refused_);
    engine_->clear();
    plainin(t, 0);
}

int Fl_Rich_Text_Single::insertimage(const char *path, int relative)
{
    if (!change()) return 0;
    engine_->insertimage(parent(), path, relative, 1);
    redraw();
    scrolltocaret();
    do_callback();
    return 1;
}

int Fl_Rich_Text_Single::insertsound(const char *path, int relative)
{
    if (!change()) return 0;
    engine_->insertsound(parent(), path, relative, 1);
    redraw();
    scrolltocaret();
    do_callback();
    return 1;
}

void Fl_Rich_Text_Single::playsound()
{
    if (Fl_RT_Snd *s = engine_->firstsound()) s->play();
}

static int wordindex(int attribute)
{
    for (int i = 0; i < 7; i++)
        if (attribute == 1 << i) return i;
    return -1;
}

void Fl_Rich_Text_Single::charformat(int attribute, int value, int notify)
{
    if (!change()) return;
    engine_->saveundo();
    engine_->charformat(attribute, value);
    Fl_RT_Char_Style &cs = engine_->charstyle();
    if (attribute == -1)
        cs.setfont(value);
    else if (attribute == -2)
        cs.setsize(std::max(5, std::min(value, 255)));
    else if (attribute == -3)
        cs.setcolor(value);
    else if (wordindex(attribute) >= 0)
        cs.setword(wordindex(attribute), value);
    Fl_RT_Engine_State s = currentstate();
    engine_->resize(textwidth(), h(), 0);
    redraw();
    Fl::flush();
    if (notify && engine_->statecallback()) engine_->statecallback()(&s);
    do_callback();
}

void Fl_Rich_Text_Single::parformat(int attribute, int value)
{
    if (!change()) return;
    engine_->saveundo();
    engine_->parformat(attribute, value);
    Fl_RT_Par_Style &ps = engine_->parstyle();
    if (attribute == 0)
        ps.setalign(value);
    else if (attribute == 1)
        ps.setlistkind(value);
    else if (attribute == 2)
        ps.setlistlevel(value);
    Fl_RT_Engine_State s = currentstate();
    engine_->resize(textwidth(), h(), 0);
    redraw();
    Fl::flush();
    if (engine_->statecallback()) engine_->statecallback()(&s);
    do_callback();
}

Fl_RT_Engine_State Fl_Rich_Text_Single::currentstate()
{
    Fl_RT_Engine_State s;
    static_cast<Fl_RT_Char_Style &>(s) = engine_->charstyle();
    s.par = engine_->parstyle();
    return s;
}

void Fl_Rich_Text_Single::textfont(Fl_Font f)
{
    // A view that takes no changes still writes its next texts in this font.
    if (editable())
        charformat(-1, f, 1);
    else
        engine_->charstyle().setfont(f);
    engine_->charstyle().proto().font(f);
}

Fl_Font Fl_Rich_Text_Single::textfont()
{
    return Fl_Font(engine_->charstyle().proto().font());
}

void Fl_Rich_Text_Single::textsize(int s)
{
    if (editable())
        charformat(-2, s, 1);
    else
        engine_->charstyle().setsize(std::max(5, std::min(s, 255)));
    engine_->charstyle().protosize(s);
}

int Fl_Rich_Text_Single::textsize()
{
    return engine_->charstyle().proto().size();
}

// ---- drawing and scrolling ----------------------------------------------------------------------

void Fl_Rich_Text_Single::settlesome(void *editor)
{
    Fl_Rich_Text_Single *ed = static_cast<Fl_Rich_Text_Single *>(editor);
    ed->engine_->settle(2 * Fl_RT_Par::budget);
    if (ed->engine_->pending()) return;
    Fl::remove_idle(settlesome, editor);
    // The text's height is the wrapped one now: the scrollbar follows it.
    ed->contenth(ed->engine_->height());
    if (ed->parent() && dynamic_cast<Fl_Vista_Single_Scroll *>(ed->parent())) ed->updatescrollbars();
    ed->redraw();
}

void Fl_Rich_Text_Single::settleshown(int bottom)
{
    const int top = engine_->pendingtop();
    if (top >= 0 && top < bottom) engine_->settleall();
    if (engine_->pending() && !Fl::has_idle(settlesome, this)) Fl::add_idle(settlesome, this);
}

void Fl_Rich_Text_Single::draw()
{
    settleshown(yposition() + h());
    if (!nobackground_) {
        fl_color(bgcolor_);
        fl_rectf(x(), y(), w(), h());
    }
    engine_->begindraw();
    // Painters test their drawing position plus (xposition, yposition + y()) against the
    // highlight, which holds document coordinates plus this origin.
    engine_->origin(x(), 2 * y());
    fl_font(textfont(), textsize());
    fl_color(textcolor());
    fl_push_clip(x(), y(), w(), h());
    int A = 0;
    for (auto p = engine_->firstparagraph(); p != engine_->paragraphsend(); ++p) {
        int P = (*p)->height;
        if (A + P >= yposition())
            (*p)->paint(x() - xposition(), y() + A - yposition(), xposition(), yposition() + y());
        if (p == engine_->caretparagraph() && Fl::focus() == this && !engine_->readonly()) {
            int left = x() - xposition();
            (*p)->drawcaret(engine_->caretobject(), left > 0 ? left : 1, y() + A - yposition());
        }
        if (A + P >= yposition() + h() + 50) break;
        A += P;
    }
    fl_pop_clip();
    engine_->enddraw();
}

void Fl_Rich_Text_Single::scrolltocaret()
{
    {
        int cx, cy;
        engine_->caretxy(cx, cy);
        settleshown(std::max(yposition(), cy) + h());
    }
    int S = textsize();
    int X0 = xposition(), Y0 = yposition();
    int W = w(), H = h() - S;
    int D = engine_->height();
    contentw(engine_->layoutwidth());
    contenth(D);
    int cx, cy;
    engine_->caretxy(cx, cy);
    if (cx < X0 || cx >= X0 + W || cy < Y0 || cy >= Y0 + H || D != rtlastdocheight) {
        if (cy >= Y0 + H - 1) Y0 = cy - H + 1;
        if (cy <= Y0 + S) Y0 = cy - S;
        if (Y0 < 0) Y0 = 0;
        xposition(X0);
        yposition(Y0);
        if (parent() && dynamic_cast<Fl_Vista_Single_Scroll *>(parent())) updatescrollbars();
        redraw();
    }
    if (parent()) parent()->redraw();
    Fl::flush();
    rtlastdocheight = D;
}

void Fl_Rich_Text_Single::resize(int X, int Y, int W, int H)
{
    bool changed = W != w() || H != h();
    engine_->resize(W - MARGIN, H, changed);
    fitview(W, H);
    Fl_Widget::resize(X, Y, W, H);
}

void Fl_Rich_Text_Single::relayout()
{
    engine_->resize(textwidth(), h(), 1);
    fitview(w(), h());
    redraw();
    if (parent()) parent()->redraw();
}

void Fl_Rich_Text_Single::fitview(int W, int H)
{
    int D = engine_->height();
    contentw(W);
    contenth(D);
    // A relayout that made the text shorter (a wider pane) may leave the view below its end, and
    // the pane blank: the view is held at the text's last screenful, and the scrollbar with it,
    // whose position the container hands the widget when it draws.
    const int most = std::max(0, D - H);
    if (yposition() > most) {
        yposition(most);
        if (Fl_Vista_Single_Scroll *c = dynamic_cast<Fl_Vista_Single_Scroll *>(parent()))
            c->scrollbar.value(most);
    }
    // A view made without a vertical scrollbar (the update's "What's new") keeps having none.
    Fl_Vista_Scroll *s = dynamic_cast<Fl_Vista_Scroll *>(parent());
    if (s && (s->type() & Fl_Vista_Scroll::VERTICAL))
        s->type(D > H ? Fl_Vista_Scroll::VERTICAL_ALWAYS : Fl_Vista_Scroll::VERTICAL);
}

// ---- events -------------------------------------------------------------------------------------

int Fl_Rich_Text_Single::handle(int event)
{
    // An editor that takes no changes takes no input either: no focus, caret or selection.
    if (!editable()) return Fl_Box::handle(event);
    // A key that types or deletes at the caret goes on over lines the last one left pending; every
    // other event (the mouse, a move of the caret, a paste) finds the text wrapped as a whole.
    if (event != FL_KEYDOWN && event != FL_SHORTCUT && event != FL_KEYUP) engine_->settleall();
    int mx = xposition() + Fl::event_x() - x(), my = yposition() + Fl::event_y() - y();
    switch (event) {
    case FL_PUSH:
        // The focus before the caret moves: the tool bar, which shows the style the move reports,
        // then speaks of the editor that has the keys.
        take_focus();
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            engine_->setcaretxy(mx, my);
            engine_->collapse();
            engine_->selecting(0);
            redraw();
        } else if (Fl::event_button() == FL_MIDDLE_MOUSE) {
            requestpaste(0);
        }
        scrolltocaret();
        do_callback();
        return 1;
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            engine_->setcaretxy(mx, my);
            engine_->updateselection(0);
            if (Fl::event_clicks() == 1)
                engine_->selectword();
            else if (Fl::event_clicks() > 1)
                engine_->selectline();
            engine_->updateselection(1);
            scrolltocaret();
            do_callback();
        }
        return 1;
    case FL_DRAG:
        if (Fl::event_state(FL_BUTTON1)) {
            engine_->setcaretxy(mx, my);
            engine_->updateselection(1);
            engine_->selecting(1);
            scrolltocaret();
            redraw();
        }
        return 1;
    case FL_UNFOCUS:
        if (focuswatch_) focuswatch_();
        redraw();
        return 1;
    case FL_ENTER:
        redraw();
        return 1;
    case FL_LEAVE:
    case FL_MOVE:
        return 1;
    case FL_FOCUS: {
        lastfocus_ = this;
        // The focus is this editor's from here on, not only once FLTK's take_focus returns: the
        // report below reaches the editor that has it, and a container that hands its focus on to
        // the editor does not keep it for itself (the keys would then go nowhere).
        Fl::focus(this);
        // Coming back changes no style: the next letters carry what the user picked last (a size
        // from the list, say), not the style of the character before the caret, and the tool bar
        // shows that.
        Fl_RT_Engine_State s = currentstate();
        if (engine_->statecallback() && engine_->notifying()) engine_->statecallback()(&s);
        if (focuswatch_) focuswatch_();
        redraw();
        return 1;
    }
    case FL_KEYDOWN:
        return handlekey();
    case FL_SHORTCUT:
        // FLTK offers keys that the focused widget left to every widget: only the editor that has
        // the focus may type or undo them, or text would land in an editor the user is not in.
        if (Fl::focus() != this) return 0;
        // The keypad's Enter is left alone, and kept here: the window would take it, unused, for
        // a step of the focus down to the next widget, where the next letters would go.
        if (Fl::event_key() == FL_KP_Enter) return 1;
        return handlekey();
    case FL_PASTE:
        handlepaste();
        return 1;
    case FL_DND_ENTER:
    case FL_DND_RELEASE:
        droppending_ = acceptdrop_ != 0;
        return acceptdrop_;
    case FL_DND_DRAG:
        return acceptdrop_;
    case FL_DND_LEAVE:
        droppending_ = 0;
        return acceptdrop_;
    }
    return Fl_Box::handle(event);
}

int Fl_Rich_Text_Single::handlekey()
{
    int state = Fl::event_state(), key = Fl::event_key();
    bool shift = state & FL_SHIFT, ctrl = state & FL_CTRL;
    bool nav = key == FL_Left || key == FL_Right || key == FL_Up || key == FL_Down || key == FL_Page_Up ||
               key == FL_Page_Down || key == FL_Home || key == FL_End;
    if (nav) engine_->settleall();
    if (shift && nav) {
        engine_->selecting(1);
        engine_->updateselection(0);
    }
    bool special = true, restores = false;
    switch (key) {
    case FL_Left:
        ctrl ? engine_->wordleft() : engine_->left();
        break;
    case FL_Right:
        ctrl ? engine_->wordright() : engine_->right();
        break;
    case FL_Up:
    case FL_Down:
    case FL_Page_Up:
    case FL_Page_Down:
        if (ctrl) return 0;
        if (key == FL_Up) engine_->up();
        if (key == FL_Down) engine_->down();
        if (key == FL_Page_Up) engine_->pageup();
        if (key == FL_Page_Down) engine_->pagedown();
        break;
    case FL_Home:
        ctrl ? engine_->dochome() : engine_->linehome();
        break;
    case FL_End:
        ctrl ? engine_->docend() : engine_->lineend();
        break;
    case FL_Enter:
        engine_->newparagraph(1);
        break;
    case FL_BackSpace:
        engine_->backspace(1);
        break;
    case FL_Delete:
        engine_->del(1);
        break;
    case FL_Tab:
        if (!accepttab_) return 0;
        engine_->tab(ctrl, 1);
        break;
    case FL_Insert:
        engine_->insertmode(!engine_->insertmode());
        break;
    default:
        special = false;
    }
    if (!special) {
        const char *t = Fl::event_text();
        int len = Fl::event_length();
        unsigned char c = len > 0 ? (unsigned char)t[0] : 0;
        switch (c) {
        case 3:
            engine_->copy();
            break;
        case 24:
            engine_->cut();
            break;
        case 22:
            requestpaste(1);
            break;
        case 26:
            // Ctrl+Shift+Z gives the same character as Ctrl+Z; it is the Edit menu's Redo.
            restores = (shift ? engine_->redo() : engine_->undo()) != 0;
            break;
        case 25:
            restores = engine_->redo() != 0;
            break;
        default:
            if ((state & (FL_CTRL | FL_ALT | FL_META)) || !(std::isprint(c) || c > 126))
                return Fl_Box::handle(FL_KEYDOWN);
            insertutf8(t, len, 1, 1);
        }
    }
    if (!nav) changes_++;
    // Undo and redo show the selection of the state they bring back; any other key ends the selection
    // unless Shift extends it.
    if (!restores) engine_->selecting(special && shift ? 1 : 0);
    scrolltocaret();
    redraw();
    do_callback();
    return 1;
}

void Fl_Rich_Text_Single::handlepaste()
{
    changes_++;
    int had = hasselection();
    if (droppending_ && acceptdrop_) {
        engine_->selecting(0);
        std::vector<std::string> files;
        droppedfiles(Fl::event_text(), files);
        for (const std::string &f : files) {
            const int sound = extinlist(f.c_str(), "mp3\nwav");
            if (drophandler_)
                drophandler_(this, f, sound);
            else if (sound)
                insertsound(f.c_str(), 0);
            else
                insertimage(f.c_str(), 0);
        }
        engine_->selecting(had);
    } else if (size_t(Fl::event_length()) > PASTE_LIMIT) {
        refusepaste(size_t(Fl::event_length())); // the program's own text: refused the same way
    } else {
        engine_->widgetgroup(parent());
        engine_->paste(Fl::event_text(), Fl::event_length());
    }
    scrolltocaret();
    redraw();
    droppending_ = 0;
    do_callback();
}

// ---- drop helpers -------------------------------------------------------------------------------

int Fl_Rich_Text_Single::startswith(const char *text, const char *prefix, int len)
{
    size_t n = len < 0 ? strlen(prefix) : size_t(len);
    return strncmp(text, prefix, n) == 0;
}

int Fl_Rich_Text_Single::startswithnocase(const char *text, const char *prefix, int len)
{
    size_t n = len < 0 ? strlen(prefix) : size_t(len);
    return strncasecmp(text, prefix, n) == 0;
}

int Fl_Rich_Text_Single::linelength(const char *text)
{
    int n = 0;
    while (text[n] && !iseol(text[n]))
        n++;
    return n;
}

int Fl_Rich_Text_Single::extinlist(const char *path, const char *list)
{
    const char *dot = strrchr(path, '.');
    if (!dot) return 0;
    const char *ext = dot + 1;
    for (const char *e = list; *e;) {
        while (iseol(*e))
            e++;
        int n = linelength(e);
        if (n > 0 && startswithnocase(ext, e, n)) return 1;
        e += n;
    }
    return 0;
}

// File managers send "file://" URIs with bytes outside the plain set as %XX escapes.
static std::string percentdecode(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        int h, l;
        if (s[i] == '%' && i + 2 < s.size() && (h = hexvalue(s[i + 1])) >= 0 &&
            (l = hexvalue(s[i + 2])) >= 0) {
            out += char(h * 16 + l);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

static int ismediafile(const char *path)
{
    static const char *lists[] = {"jpg\njpeg", "png", "bmp", "gif", "wav", "mp3"};
    for (const char *l : lists)
        if (Fl_Rich_Text_Single::extinlist(path, l)) return 1;
    return 0;
}

void Fl_Rich_Text_Single::droppedfiles(const char *text, std::vector<std::string> &files)
{
    files.clear();
    if (!text) return;
    for (const char *p = text; *p;) {
        int n = linelength(p);
        std::string path;
        if (startswithnocase(p, "file://", 7)) {
            path = percentdecode(std::string(p + 7, size_t(n - 7)));
            // "file://host/path": only this machine's files can be opened.
            if (!path.empty() && path[0] != '/') {
                size_t slash = path.find('/');
                std::string host = path.substr(0, slash);
                path =
                    (host == "localhost" && slash != std::string::npos) ? path.substr(slash) : std::string();
            }
        } else if (!startswith(p, "http://", 7) && !std::isspace((unsigned char)*p)) {
            path.assign(p, size_t(n));
        }
        if (!path.empty() && path.find('\0') == std::string::npos && ismediafile(path.c_str()))
            files.push_back(path);
        p += n;
        while (iseol(*p))
            p++;
    }
}
