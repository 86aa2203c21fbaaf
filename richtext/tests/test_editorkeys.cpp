// The editor driven by keys sent through the toolkit's dispatch (run under xvfb-run): copy and cut
// with the system clipboard, list levels by Tab, Delete at wrapped lines, and the list marks drawn.
#include "testsupport/SyntheticEvents.h"

#include <gtest/gtest.h>

#include "Fl_RT_Objects.h"
#include "Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <climits>
#include <string>
#include <vector>

namespace
{

struct Keys : ::testing::Test {
    Fl_Double_Window *win;
    Fl_Rich_Text *rt;
    Fl_Rich_Text_Single &ed() { return rt->editor; }
    Fl_RT_Engine &e() { return *rt->editor.engine(); }

    explicit Keys(int w = 420)
    {
        fl_open_display();
        win = new Fl_Double_Window(w, 200);
        rt = new Fl_Rich_Text(0, 0, w, 200);
        win->end();
        synth::show(win);
        ed().take_focus();
    }
    ~Keys() override { synth::discard(win); }

    void key(int k, int state = 0, const char *text = "") { synth::key(win, k, state, text); }
    // Letters are typed, '|' is Enter.
    void type(const char *s)
    {
        for (; *s; s++) {
            if (*s == '|') {
                key(FL_Enter, 0, "\r");
                continue;
            }
            const char one[2] = {*s, 0};
            key((unsigned char)*s, 0, one);
        }
    }
    void ctrl(char c)
    {
        const char text[2] = {char(c - 'a' + 1), 0};
        key(c, FL_CTRL, text);
    }
    // The card text of paragraphs in the editor's base format, the way the editor writes them.
    std::string cardtext(const std::vector<std::string> &pars)
    {
        std::string t = "{\\rtf1\\ansi ";
        char format[64];
        std::snprintf(format, sizeof format, "\\fs%d \\f0 \\col#000000 ", 2 * ed().textsize());
        for (size_t i = 0; i < pars.size(); i++)
            t += std::string("\\par \\ql ") + (i == 0 ? format : "") + pars[i];
        return t + "}";
    }
};

struct ClipCase {
    const char *name;
    const char *typed;
    std::vector<std::pair<int, int>> select; // keys with their modifiers
    char op;                                 // 'c' copy, 'x' cut
    std::vector<std::string> after;          // paragraphs after pasting at the end and typing Z
};

void PrintTo(const ClipCase &c, std::ostream *os)
{
    *os << c.name;
}

class Clipboard : public Keys, public ::testing::WithParamInterface<ClipCase>
{
};

// Select with the keys, copy or cut, paste at the end with Ctrl+V, type Z: a selection that
// reaches into the next paragraph carries the paragraph end, whether or not anything of that
// paragraph is selected.
TEST_P(Clipboard, CarriesParagraphEnds)
{
    const ClipCase &c = GetParam();
    type(c.typed);
    for (const auto &k : c.select)
        key(k.first, k.second);
    ASSERT_TRUE(ed().hasselection());
    ctrl(c.op);
    key(FL_End, FL_CTRL);
    ctrl('v');
    type("Z");
    EXPECT_EQ(ed().rtf(), cardtext(c.after));
}

const int S = FL_SHIFT, C = FL_CTRL;
INSTANTIATE_TEST_SUITE_P(
    Cases, Clipboard,
    ::testing::Values(
        ClipCase{
            "ParagraphToNextStart", "one|two", {{FL_Home, C}, {FL_Down, S}}, 'c', {"one", "twoone", "Z"}},
        ClipCase{"CutParagraphToNextStart", "one|two", {{FL_Home, C}, {FL_Down, S}}, 'x', {"twoone", "Z"}},
        ClipCase{"OnlyTheParagraphEnd",
                 "one|two",
                 {{FL_Up, 0}, {FL_End, 0}, {FL_Right, S}},
                 'c',
                 {"one", "two", "Z"}},
        ClipCase{"IntoTheNextParagraph",
                 "one|two",
                 {{FL_Home, C}, {FL_Right, 0}, {FL_Down, S}, {FL_Home, S}, {FL_Right, S}},
                 'c',
                 {"one", "twone", "tZ"}},
        ClipCase{"WithinAParagraph",
                 "one|two",
                 {{FL_Home, C}, {FL_Right, S}, {FL_Right, S}},
                 'c',
                 {"one", "twoonZ"}},
        ClipCase{"OverAnEmptyParagraph",
                 "one||two",
                 {{FL_Home, C}, {FL_Down, S}, {FL_Down, S}},
                 'c',
                 {"one", "", "twoone", "", "Z"}},
        ClipCase{"Backwards", "one|two", {{FL_Up, S}, {FL_Home, S}}, 'c', {"one", "twoone", "twoZ"}},
        ClipCase{"ToTheDocumentEnd", "one|two", {{FL_Home, C}, {FL_End, C | S}}, 'x', {"one", "twoZ"}}),
    [](const ::testing::TestParamInfo<ClipCase> &i) { return std::string(i.param.name); });

// Another program that holds the clipboard with a text, on a connection of its own: a paste then
// takes its round trips through the server (the list of targets, then the text), as a paste of
// text copied in another program does.
class ForeignClipboard
{
  public:
    explicit ForeignClipboard(const std::string &text) : text(text)
    {
        dpy = XOpenDisplay(DisplayString(fl_display));
        win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        clipboard = XInternAtom(dpy, "CLIPBOARD", False);
        targets = XInternAtom(dpy, "TARGETS", False);
        utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
        XSync(dpy, False);
        Fl::add_fd(ConnectionNumber(dpy), FL_READ, serve, this);
        // this program hears that its own copy is no longer the clipboard
        XSync(fl_display, False);
        synth::settle();
    }
    ~ForeignClipboard()
    {
        Fl::remove_fd(ConnectionNumber(dpy));
        XDestroyWindow(dpy, win);
        XCloseDisplay(dpy);
    }
    ForeignClipboard(const ForeignClipboard &) = delete;
    ForeignClipboard &operator=(const ForeignClipboard &) = delete;

  private:
    static void serve(int, void *p)
    {
        auto *c = static_cast<ForeignClipboard *>(p);
        while (XPending(c->dpy)) {
            XEvent ev;
            XNextEvent(c->dpy, &ev);
            if (ev.type == SelectionRequest) c->answer(ev.xselectionrequest);
        }
    }
    void answer(const XSelectionRequestEvent &req)
    {
        XSelectionEvent reply = {};
        reply.type = SelectionNotify;
        reply.requestor = req.requestor;
        reply.selection = req.selection;
        reply.target = req.target;
        reply.time = req.time;
        reply.property = req.property;
        if (req.target == targets) {
            const Atom offered[] = {targets, utf8, XA_STRING};
            XChangeProperty(dpy, req.requestor, req.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered), 3);
        } else if (req.target == utf8 || req.target == XA_STRING) {
            XChangeProperty(dpy, req.requestor, req.property, req.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
        } else {
            reply.property = None;
        }
        XSendEvent(dpy, req.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
        XFlush(dpy);
    }

    std::string text;
    Display *dpy;
    Window win;
    Atom clipboard, targets, utf8;
};

// Ctrl+V over a selection replaces it also with text copied in another program, which arrives
// after the key has been handled; without a selection the text goes in at the caret.
TEST_F(Keys, PasteFromAnotherProgramReplacesTheSelection)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> select;
        const char *after;
    };
    const Case cases[] = {
        {"two letters selected", {{FL_Left, 0}, {FL_Left, FL_SHIFT}, {FL_Left, FL_SHIFT}}, "abclipe"},
        {"nothing selected", {{FL_Left, 0}}, "abcdclipe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e().clear();
        type("abcde");
        for (const auto &k : c.select)
            key(k.first, k.second);
        ForeignClipboard other("clip");
        ctrl('v');
        for (int i = 0; i < 200 && ed().plaintext() == "abcde"; ++i)
            Fl::wait(0.01);
        EXPECT_EQ(ed().plaintext(), c.after);
    }
}

// Tab at the start of a numbered item goes as deep as the user presses it; the card text keeps the
// level, and reading it back gives the same list.
TEST_F(Keys, TabNestsListsWithoutALimit)
{
    type("a|b");
    ed().parformat(1, 2); // the numbered-list button
    key(FL_Home);
    for (int i = 0; i < 14; i++)
        key(FL_Tab, 0, "\t");
    key(FL_Tab, FL_CTRL, "\t");
    const std::string text = ed().rtf();
    EXPECT_NE(text.find("\\par \\ql \\enum14 b"), std::string::npos) << text;
    ed().value(text.c_str(), 0);
    EXPECT_EQ((*e().paragraph(1))->listlevel(), 14);
    EXPECT_EQ(ed().rtf(), text);
}

// A hostile level in a card's text: read and drawn without harm, and written back unchanged.
TEST_F(Keys, HostileListLevelIsHarmless)
{
    const char *text = "{\\rtf1\\ansi \\par \\ql \\enum2147483646 deep\\par \\ql \\bullet999999999 deeper}";
    ASSERT_EQ(ed().value(text, 0), 0);
    synth::snapshot(win);
    EXPECT_NE(std::string(ed().rtf()).find("\\enum2147483646 "), std::string::npos);
    key(FL_Home, FL_CTRL);
    key(FL_Tab, 0, "\t");
    EXPECT_EQ((*e().paragraph(0))->listlevel(), INT_MAX - 1);
}

struct Narrow : Keys {
    Narrow() : Keys(150) {}
    // The caret's place: whether it stands on a soft line break (the end of a wrapped line) and
    // whether one comes right before it (the start of the next line).
    bool onbreak() { return isrtparend(*e().caret().obj) && e().caret().obj != (*e().caret().par)->last(); }
    bool afterbreak()
    {
        auto o = e().caret().obj;
        return o != (*e().caret().par)->begin() && isrtparend(*std::prev(o));
    }
};

// Delete at the end of a wrapped line takes the first letter of the next line and leaves the caret
// at the end of its line; at the start of a line it leaves the caret at that start.
TEST_F(Narrow, DeleteKeepsTheCaretOnItsLine)
{
    type("wwwwwwwwww xxxxxxxxxx yyyyyyyyyy");
    ASSERT_GT((*e().firstparagraph())->nlines(), 2);
    key(FL_Home, FL_CTRL);
    key(FL_End);
    ASSERT_TRUE(onbreak());
    key(FL_Delete);
    EXPECT_TRUE(onbreak()) << "at the end of the first line";
    EXPECT_EQ(ed().plaintext(), "wwwwwwwwww \nxxxxxxxxx \nyyyyyyyyyy");
    key(FL_Down);
    key(FL_Home);
    ASSERT_TRUE(afterbreak());
    key(FL_Delete);
    EXPECT_TRUE(afterbreak()) << "at the start of the second line";
    EXPECT_FALSE(onbreak());
    EXPECT_EQ(ed().plaintext(), "wwwwwwwwww \nxxxxxxxx \nyyyyyyyyyy");
}

// The bullets of levels 1 and 2 drawn: the level-2 circle is centred 20 pixels left of its text,
// that is 20 pixels right of where the level-1 disc begins.
TEST_F(Keys, CircleBulletIsCentredOnItsMarkBox)
{
    ASSERT_EQ(ed().value("{\\rtf1\\ansi \\par \\ql \\bullet1  \\par \\ql \\bullet2  }", 0), 0);
    Fl::focus(nullptr); // no caret among the marks
    synth::Snapshot s = synth::snapshot(win);
    struct Ink {
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    } ink[2];
    int band = -1, lastrow = -10;
    for (int y = 4; y < s.h - 4; y++) {
        bool row = false;
        for (int x = 20; x < s.w - 40; x++) {
            const unsigned char *p = s.at(x, y);
            if (p[0] + p[1] + p[2] > 240) continue;
            if (!row && y > lastrow + 1) band++;
            row = true;
            ASSERT_LT(band, 2) << "only the two marks are drawn";
            Ink &i = ink[band];
            i.left = std::min(i.left, x), i.right = std::max(i.right, x);
            i.top = std::min(i.top, y), i.bottom = std::max(i.bottom, y);
        }
        if (row) lastrow = y;
    }
    ASSERT_EQ(band, 1);
    const int disc = ink[0].left, circle = (ink[1].left + ink[1].right) / 2;
    EXPECT_NEAR(circle, disc + 20, 1);
    EXPECT_NEAR(ink[1].right - ink[1].left, 8, 1); // radius 4
}

} // namespace
