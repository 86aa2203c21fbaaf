// The editor widget, the picture widget and the sound widget on a display (run under xvfb-run),
// driven by synthetic FLTK events.
#include "testsupport/SoundThreadsEnd.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include "Fl_RT_Clipboard.h"
#include "Fl_RT_Image.h"
#include "Fl_RT_Objects.h"
#include "Fl_RT_Shared.h"
#include "Fl_RT_Sound.h"
#include "Fl_Rich_Text.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "common/TraceLog.h"
#include "platform/sound/CMciSound.h"
#include "platform/sound/tests/ToneFile.h"
#include "tools/PngWrite.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

int callbacks = 0;

struct Editor : ::testing::Test {
    Fl_Double_Window *win;
    Fl_Rich_Text *rt;
    Fl_Rich_Text_Single &ed() { return rt->editor; }
    Fl_RT_Engine &e() { return *rt->editor.engine(); }

    Editor()
    {
        fl_open_display();
        win = new Fl_Double_Window(420, 300);
        rt = new Fl_Rich_Text(0, 0, 420, 300);
        win->end();
        win->show();
        Fl::flush();
        ed().callback([](Fl_Widget *, void *) { callbacks++; });
        ed().take_focus();
        callbacks = 0;
        setrtclipsink([](const char *, int) {});
    }
    ~Editor() override
    {
        setrtclipsink(nullptr);
        delete win;
        Fl::flush();
    }

    // One key as FLTK delivers it: the key, the modifiers and the text it types.
    int key(int k, int state = 0, const char *text = "")
    {
        synth::setkey(k, state, text);
        return ed().handle(FL_KEYDOWN);
    }
    int type(const char *s)
    {
        char one[2] = {0, 0};
        int taken = 0;
        for (; *s; s++) {
            one[0] = *s;
            taken += key((unsigned char)*s, 0, one);
        }
        return taken;
    }
    int paste(const std::string &text)
    {
        Fl::e_text = const_cast<char *>(text.c_str());
        Fl::e_length = int(text.size());
        return ed().handle(FL_PASTE);
    }
    std::pair<int, int> at()
    {
        int o, p;
        e().indices(e().caret(), o, p);
        return {o, p};
    }
};

TEST_F(Editor, KeyTable)
{
    EXPECT_EQ(type("ab cd"), 5);
    EXPECT_EQ(ed().plaintext(), "ab cd");
    EXPECT_EQ(callbacks, 5);
    EXPECT_EQ(key(FL_Home), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(key(FL_Right, FL_CTRL), 1);
    EXPECT_EQ(at(), std::make_pair(2, 0));
    EXPECT_EQ(key(FL_End, FL_SHIFT), 1);
    EXPECT_TRUE(ed().hasselection());
    EXPECT_EQ(e().plaintext(1), " cd");
    EXPECT_EQ(key('c', FL_CTRL, "\x03"), 1); // copies, then drops the highlight
    EXPECT_FALSE(ed().hasselection());
    EXPECT_EQ(rtcliptext, " cd");
    EXPECT_EQ(key(FL_Home, FL_CTRL), 1);
    EXPECT_EQ(key(FL_Right, FL_SHIFT), 1);
    EXPECT_EQ(key('x', FL_CTRL, "\x18"), 1);
    EXPECT_EQ(ed().plaintext(), "b cd");
    EXPECT_EQ(key('z', FL_CTRL, "\x1a"), 1);
    EXPECT_EQ(ed().plaintext(), "ab cd");
    EXPECT_EQ(key('y', FL_CTRL, "\x19"), 1);
    EXPECT_EQ(ed().plaintext(), "b cd");
    EXPECT_EQ(key(FL_End), 1);
    EXPECT_EQ(key(FL_Enter), 1);
    EXPECT_EQ(type("e"), 1);
    EXPECT_EQ(ed().plaintext(), "b cd\n\ne");
    EXPECT_EQ(key(FL_BackSpace), 1);
    EXPECT_EQ(key(FL_BackSpace), 1);
    EXPECT_EQ(ed().plaintext(), "b cd");
    EXPECT_EQ(key(FL_Home), 1);
    EXPECT_EQ(key(FL_Delete), 1);
    EXPECT_EQ(ed().plaintext(), " cd");
    EXPECT_EQ(key(FL_Tab), 1);
    EXPECT_EQ(ed().plaintext(), "\t cd");
    ed().accepttab(0);
    EXPECT_EQ(key(FL_Tab), 0);
    // Not taken: Ctrl with vertical moves, printable keys with Ctrl or Alt (Ctrl+A too: it is the
    // program's shortcut for a new card), keypad Enter.
    int before = callbacks;
    EXPECT_EQ(key('a', FL_CTRL, "\x01"), 0);
    EXPECT_EQ(key(FL_Up, FL_CTRL), 0);
    EXPECT_EQ(key(FL_Page_Down, FL_CTRL), 0);
    EXPECT_EQ(key('q', FL_ALT, "q"), 0);
    EXPECT_EQ(key(FL_KP_Enter, 0, "\r"), 0);
    EXPECT_EQ(callbacks, before);
    EXPECT_EQ(ed().plaintext(), "\t cd");
    // UTF-8 typed in one event is one character.
    EXPECT_EQ(key(0xe9, 0, "\xc3\xa9"), 1);
    EXPECT_EQ(ed().plaintext(), "\t\xc3\xa9 cd");
    // Insert toggles overwrite.
    EXPECT_EQ(key(FL_Insert), 1);
    type("X");
    EXPECT_EQ(ed().plaintext(), "\t\xc3\xa9X"
                                "cd");
}

// A card may name a picture or sound with ".." steps (a library or list from elsewhere): nothing is
// shown or played from there, and a copy of the card puts no path that leaves the folder on the
// clipboard; the names that stay inside it are copied as ever, also when the user folder is reached
// through a ".." of its own.
TEST_F(Editor, CopyHandsOnNoPathThatLeavesTheFolder)
{
    static std::string clipped;
    setrtclipsink([](const char *t, int n) { clipped.assign(t, size_t(n)); });
    for (const char *folder : {"/u/user000/", "/u/x/../user000/", "/u/../u/user000/"}) {
        SCOPED_TRACE(folder);
        clipped.clear();
        ed().imagedir(folder);
        ed().sounddir(folder);
        ed().value(
            "{\\rtf1\\ansi \\par \\ql a{\\pict \\file \"../../x.png\"}b{\\sound \\file "
            "\"Sounds\\..\\..\\y.wav\"}{\\pict \\file \"Imgs\\cat.png\"}{\\sound \\file \"Sounds\\s.wav\"}}",
            0);
        synth::click(win, 20, 20);
        synth::key(win, FL_Home, FL_CTRL);
        synth::key(win, FL_End, FL_CTRL | FL_SHIFT);
        synth::key(win, 'c', FL_CTRL, "\x03");
        EXPECT_EQ(clipped, std::string("a<img > b<snd > <img ") + folder + "Imgs\\cat.png> <snd " + folder +
                               "Sounds\\s.wav> ");
        // Pasted back in (the clipboard's text is the one copied), the records keep the card's names.
        synth::key(win, FL_End, FL_CTRL);
        paste(clipped);
        const std::string back = ed().rtf();
        EXPECT_NE(back.find("\\file \"../../x.png\"}b{\\sound \\file \"Sounds\\..\\..\\y.wav\"}"),
                  std::string::npos)
            << back;
        // the picture copied in comes back under the name the card holds, twice now
        const std::string cat = "\\file \"Imgs\\cat.png\"}";
        const size_t first = back.find(cat);
        ASSERT_NE(first, std::string::npos) << back;
        EXPECT_NE(back.find(cat, first + 1), std::string::npos) << back;
    }
    setrtclipsink(nullptr);
}

// The letters typed next take the style at the caret, with no state callback to carry it: beside
// a picture or a sound (the editor's base format, black, no attributes), after what was pasted
// from the editor's own copy (its style), and in a text read empty after a styled one (the base
// format, not the size the text before left at the caret).
TEST_F(Editor, NextLettersTakeTheStyleAtTheCaret)
{
    static std::string clipped;
    setrtclipsink([](const char *t, int n) { clipped.assign(t, size_t(n)); });
    const Fl_Color blue = fl_rgb_color(0x1F, 0x4E, 0x9A), red = fl_rgb_color(0xFF, 0, 0);
    const int base = ed().textsize();
    // The first three letters copied with the keys, pasted at the end.
    auto copyfirstthree = [](Editor &t) {
        t.key(FL_Home, FL_CTRL);
        for (int i = 0; i < 3; ++i)
            t.key(FL_Right, FL_SHIFT);
        t.key('c', FL_CTRL, "\x03");
        t.key(FL_End, FL_CTRL);
        t.paste(clipped);
    };
    ASSERT_NE(base, 30);
    struct Row {
        const char *name;
        const char *before; // shown first; the caret is left at its end
        std::function<void(Editor &)> road;
        int size, style;
        Fl_Color color;
    } rows[] = {
        {"Ctrl+End after a picture at the end",
         "{\\rtf1\\ansi \\col#1F4E9A \\b der {\\pict \\file \"Imgs\\\\p.png\"}}",
         [](Editor &t) { t.key(FL_Home, FL_CTRL), t.key(FL_End, FL_CTRL); }, base, 0, FL_BLACK},
        {"Ctrl+End after a sound at the end",
         "{\\rtf1\\ansi \\col#1F4E9A \\b der {\\sound \\file \"s.wav\"}}",
         [](Editor &t) { t.key(FL_Home, FL_CTRL), t.key(FL_End, FL_CTRL); }, base, 0, FL_BLACK},
        {"Ctrl+Home before a picture at the start",
         "{\\rtf1\\ansi {\\pict \\file \"Imgs\\\\p.png\"}\\col#1F4E9A \\b der}",
         [](Editor &t) { t.key(FL_End, FL_CTRL), t.key(FL_Home, FL_CTRL); }, base, 0, FL_BLACK},
        {"red copied and pasted after underlined", "{\\rtf1\\ansi \\col#FF0000 red\\col#000000 \\ul  under}",
         copyfirstthree, base, 0, red},
        {"a blue bold word pasted after a picture",
         "{\\rtf1\\ansi \\col#1F4E9A \\b der {\\pict \\file \"Imgs\\\\p.png\"}}", copyfirstthree, base, 1,
         blue},
        {"an empty card text read", "{\\rtf1\\ansi \\fs60 \\b big}",
         [](Editor &t) { t.ed().value("{\\rtf1\\ansi }", 0); }, base, 0, FL_BLACK},
        {"an empty side read", "{\\rtf1\\ansi \\fs60 \\b big}", [](Editor &t) { t.ed().value("", 0); }, base,
         0, FL_BLACK},
        {"the engine: cleared, an empty card text read", "{\\rtf1\\ansi \\fs60 \\b big}",
         [](Editor &t) {
             // read as the editor reads, laid out once afterwards
             t.e().clear();
             t.e().autolayout(0);
             ASSERT_EQ(t.e().readrtf("{\\rtf1\\ansi }", 12, nullptr, 0), 0);
             t.e().autolayout(1);
             t.e().resize(t.ed().w(), t.ed().h(), 1);
         },
         base, 0, FL_BLACK},
    };
    ASSERT_EQ(e().statecallback(), nullptr);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ed().value(r.before, 0);
        key(FL_End, FL_CTRL);
        r.road(*this);
        // the letter typed, and the same letter after a click where the caret stands
        for (int run = 0; run < 2; ++run) {
            if (run) {
                key(FL_BackSpace);
                int cx, cy;
                e().caretxy(cx, cy);
                synth::click(win, ed().x() + cx - ed().xposition() + 1, ed().y() + cy - ed().yposition() + 3);
            }
            type("X");
            int o, p;
            e().indices(e().caret(), o, p);
            ASSERT_GT(o, 0);
            const Fl_RT_Obj *x = *std::next((*e().paragraph(p))->begin(), o - 1);
            ASSERT_TRUE(isrtchar(x));
            const Fl_RT_Char &c = *static_cast<const Fl_RT_Char *>(x);
            ASSERT_EQ(c.code(), 'X');
            EXPECT_EQ(c.size(), r.size) << run;
            EXPECT_EQ(c.style(), r.style) << run;
            EXPECT_EQ(c.color(), r.color) << run;
        }
    }
    setrtclipsink(nullptr);
}

// The caret at the end of a long answer, the window widened by the server: the text wraps into
// fewer lines, and the pane shows its last screenful, not the empty space below its end.
TEST_F(Editor, WideningKeepsTheEndOfALongTextInView)
{
    win->resizable(rt);
    std::string text = "{\\rtf1\\ansi ";
    while (text.size() < 35000)
        text += "lorem ipsum dolor sit amet ";
    text += "}";
    ed().value(text.c_str(), 0);
    key(FL_End, FL_CTRL);
    Fl::flush();
    ASSERT_GT(ed().yposition(), 0);
    // where the container puts the editor when it draws (it moves it while it scrolls)
    const int ex = rt->x() + Fl::box_dx(rt->box()), ey = rt->y() + Fl::box_dy(rt->box());
    for (int width : {700, 1100}) {
        SCOPED_TRACE(width);
        XResizeWindow(fl_display, fl_xid(win), unsigned(width), unsigned(win->h()));
        XSync(fl_display, False);
        for (int i = 0; i < 500 && win->w() != width; ++i)
            Fl::wait(0.01);
        ASSERT_EQ(win->w(), width);
        Fl::flush();
        // the container keeps a view at the end one pixel further down
        const int most = std::max(0, e().height() - ed().h());
        EXPECT_LE(ed().yposition(), most + 1);
        EXPECT_LE(int(rt->scrollbar.value()), most + 1);
        // what the pane shows: the editor drawn where it stands
        ed().Fl_Widget::resize(ex, ey, ed().w(), ed().h());
        ASSERT_LE(ed().x() + ed().w(), win->w());
        ASSERT_LE(ed().y() + ed().h(), win->h());
        win->make_current();
        Fl_Offscreen off = fl_create_offscreen(win->w(), win->h());
        fl_begin_offscreen(off);
        fl_color(FL_WHITE);
        fl_rectf(0, 0, win->w(), win->h());
        ed().draw();
        std::vector<uchar> px(size_t(win->w()) * size_t(win->h()) * 3);
        fl_read_image(px.data(), 0, 0, win->w(), win->h());
        fl_end_offscreen();
        fl_delete_offscreen(off);
        ASSERT_LE(ed().x() + ed().w(), win->w());
        ASSERT_LE(ed().y() + ed().h(), win->h());
        int dark = 0;
        for (int y = ed().y(); y < ed().y() + ed().h(); ++y)
            for (int x = ed().x(); x < ed().x() + ed().w(); ++x) {
                const uchar *q = &px[(size_t(y) * size_t(win->w()) + size_t(x)) * 3];
                dark += q[0] < 100 && q[1] < 100 && q[2] < 100;
            }
        EXPECT_GT(dark, 500);
    }
}

TEST_F(Editor, ShortcutsReachOnlyTheFocusedEditor)
{
    synth::setkey('q', 0, "q");
    Fl::focus(win);
    EXPECT_EQ(ed().handle(FL_SHORTCUT), 0);
    EXPECT_EQ(ed().plaintext(), "\n");
    Fl::focus(&ed());
    EXPECT_EQ(ed().handle(FL_SHORTCUT), 1);
    EXPECT_EQ(ed().plaintext(), "q");
}

TEST_F(Editor, ShiftWithEditingKeysKeepsTheAnchor)
{
    type("abc");
    key(FL_Left, FL_SHIFT);
    key(FL_Left, FL_SHIFT);
    EXPECT_EQ(e().plaintext(1), "bc");
    key(FL_Right);
    EXPECT_FALSE(ed().hasselection());
}

TEST_F(Editor, PasteOfTextAndOfFileLists)
{
    type("a");
    EXPECT_EQ(paste("x\r\ny"), 1);
    EXPECT_EQ(ed().plaintext(), "ax\n\ny"); // two paragraphs
    EXPECT_EQ(e().history().size() > 0, true);
    int steps = e().history().size();
    std::string big;
    for (int i = 0; i < 2000; i++)
        big += "0123456789";
    paste(big);
    EXPECT_EQ(e().history().size(), steps + 1);
    ed().text("");
    EXPECT_EQ(ed().plaintext(), "\n");

    // A drop: file URIs, percent-decoded; a web address, a text file and an indented line are left.
    ed().acceptdrop(1);
    EXPECT_EQ(ed().handle(FL_DND_ENTER), 1);
    callbacks = 0;
    paste("file:///tmp/my%20pictures/cat.JPG\r\nhttp://example.org/x.png\r\n/tmp/song.Mp3\r\n"
          "file:///tmp/notes.mp3.txt\r\n  /tmp/indented.png\r\n");
    EXPECT_EQ(callbacks, 3); // two files, then the paste itself
    int pictures = 0, sounds = 0;
    std::string names;
    for (auto p = e().firstparagraph(); p != e().paragraphsend(); ++p)
        for (Fl_RT_Obj *o : **p) {
            if (isrtimage(o)) pictures++, names += static_cast<Fl_RT_Img *>(o)->file() + ";";
            if (isrtsound(o)) sounds++, names += static_cast<Fl_RT_Snd *>(o)->file() + ";";
        }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(names, "/tmp/my pictures/cat.JPG;/tmp/song.Mp3;");
    // Without drops allowed, drag and drop is refused.
    ed().acceptdrop(0);
    EXPECT_EQ(ed().handle(FL_DND_ENTER), 0);
}

TEST(DropHelpers, FileListsAndExtensions)
{
    std::vector<std::string> f;
    Fl_Rich_Text_Single::droppedfiles(
        "file://localhost/a/b%2Fc.png\nfile://otherhost/x.png\nfile:///x%zz.gif\n"
        "/no/dot\nrelative.bmp",
        f);
    EXPECT_EQ(f, (std::vector<std::string>{"/a/b/c.png", "/x%zz.gif", "relative.bmp"}));
    EXPECT_TRUE(Fl_Rich_Text_Single::extinlist("a.jpgs", "jpg\njpeg"));
    EXPECT_TRUE(Fl_Rich_Text_Single::extinlist("a.MP3", "mp3\nwav"));
    EXPECT_FALSE(Fl_Rich_Text_Single::extinlist("a.jp", "jpg"));
    EXPECT_FALSE(Fl_Rich_Text_Single::extinlist("noext", "jpg"));
}

TEST_F(Editor, MouseClicksAndReadOnly)
{
    type("hello world");
    synth::setmouse(nullptr, FL_PUSH, ed().x() + 2, ed().y() + 5);
    EXPECT_EQ(ed().handle(FL_PUSH), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    Fl::e_clicks = 1; // a double click selects the word
    ed().handle(FL_RELEASE);
    EXPECT_EQ(e().plaintext(1), "hello");
    ed().readonly(1);
    int before = callbacks;
    EXPECT_EQ(key('z', 0, "z"), 0);
    EXPECT_EQ(callbacks, before);
}

// An editor that takes no changes (read-only) refuses every one, whichever road asks: keys, a
// paste, a drop, and each operation that the program's commands, tools and dialogs call. Each row
// starts from a text with a selection, a step to undo and one to redo; made editable again, the
// same action changes the text.
TEST_F(Editor, EveryChangeWaitsForAnEditorThatTakesChanges)
{
    const std::string picture = std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/rgb.png";
    const struct Row {
        const char *name;
        std::function<void(Editor &)> act;
    } rows[] = {
        {"a letter", [](Editor &t) { t.key('q', 0, "q"); }},
        {"BackSpace", [](Editor &t) { t.key(FL_BackSpace, 0, "\b"); }},
        {"Delete", [](Editor &t) { t.key(FL_Delete); }},
        {"Enter", [](Editor &t) { t.key(FL_Enter, 0, "\r"); }},
        {"Tab", [](Editor &t) { t.key(FL_Tab, 0, "\t"); }},
        {"Ctrl+X", [](Editor &t) { t.key('x', FL_CTRL, "\x18"); }},
        {"Ctrl+V", [](Editor &t) { t.key('v', FL_CTRL, "\x16"); }},
        {"Ctrl+Z", [](Editor &t) { t.key('z', FL_CTRL, "\x1a"); }},
        {"Ctrl+Y", [](Editor &t) { t.key('y', FL_CTRL, "\x19"); }},
        {"a paste", [](Editor &t) { t.paste("pasted"); }},
        {"a drop",
         [picture](Editor &t) {
             t.ed().handle(FL_DND_ENTER);
             t.paste("file://" + picture + "\n");
         }},
        {"cut", [](Editor &t) { t.ed().cut(); }},
        {"deletesel", [](Editor &t) { t.ed().deletesel(); }},
        {"undo", [](Editor &t) { t.ed().undo(); }},
        {"redo", [](Editor &t) { t.ed().redo(); }},
        {"paste", [](Editor &t) { t.ed().paste(); }},
        {"bold", [](Editor &t) { t.ed().bold(1); }},
        {"a size", [](Editor &t) { t.ed().charformat(-2, 30, 1); }},
        {"a colour", [](Editor &t) { t.ed().charformat(-3, int(FL_RED), 1); }},
        {"a font", [](Editor &t) { t.ed().charformat(-1, int(FL_COURIER), 1); }},
        {"centred", [](Editor &t) { t.ed().parformat(0, 2); }},
        {"bullets", [](Editor &t) { t.ed().parformat(1, 1); }},
        {"a picture", [picture](Editor &t) { t.ed().insertimage(picture.c_str(), 0); }},
        {"a sound", [](Editor &t) { t.ed().insertsound("/nowhere/a.wav", 0); }},
        {"a text", [](Editor &t) { t.ed().inserttext("typed ", 1); }},
        {"a card text", [](Editor &t) { t.ed().insertrtf("{\\rtf1\\ansi \\b translated}", 1, 1); }},
    };
    ed().acceptdrop(1);
    auto prepare = [this](int readonly) {
        ed().readonly(0);
        ed().value("{\\rtf1\\ansi one two}", 0);
        key(FL_End, FL_CTRL);
        type("xy");
        key('z', FL_CTRL, "\x1a"); // "one twox" shown; undo gives "one two", redo "one twoxy"
        key(FL_Left, FL_SHIFT | FL_CTRL);
        ASSERT_TRUE(ed().hasselection());
        Fl::copy("PQ", 2, 1);
        ed().readonly(readonly);
        callbacks = 0;
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(prepare(1));
        const std::string before = ed().rtf();
        const unsigned long changes = ed().changes();
        r.act(*this);
        EXPECT_EQ(ed().rtf(), before) << "changed while read-only";
        EXPECT_EQ(ed().changes(), changes);
        EXPECT_EQ(callbacks, 0);
        ASSERT_NO_FATAL_FAILURE(prepare(0));
        r.act(*this);
        EXPECT_NE(ed().rtf(), before) << "no change while editable";
    }
}

// A run of blanks typed where a line ends wraps like the words: every character of a right-aligned
// or centred line stays inside the editor, and End puts the caret where it can be seen.
TEST_F(Editor, TypedBlanksWrapInsideTheEditor)
{
    const struct {
        const char *align;
        int alignment;
    } cases[] = {{"\\ql", 0}, {"\\qr", 1}, {"\\qc", 2}};
    const std::string typed = "one two" + std::string(150, ' ') + "three four five six seven eight nine ten";
    for (const auto &c : cases) {
        ed().value((std::string("{\\rtf1\\ansi \\par ") + c.align + " \\fs28 \\f0 \\col#000000 }").c_str(),
                   1);
        ed().take_focus();
        for (char ch : typed) {
            const char text[2] = {ch, 0};
            synth::key(win, (unsigned char)ch, 0, text);
        }
        Fl_RT_Par &P = **e().firstparagraph();
        ASSERT_EQ(P.alignment, c.alignment);
        ASSERT_GT(P.nlines(), 2) << c.align << ": " << ed().plaintext();
        const int W = e().layoutwidth();
        for (Fl_RT_Par::Pos o = P.begin(); o != P.end(); ++o) {
            int left, right, y;
            e().objectxy(e().firstparagraph(), o, left, y, 0);
            e().objectxy(e().firstparagraph(), o, right, y, 1);
            EXPECT_GE(left, 0) << c.align << ", character " << P.index(o);
            EXPECT_LE(right, W) << c.align << ", character " << P.index(o);
        }
        synth::key(win, FL_Home, FL_CTRL);
        synth::key(win, FL_End);
        int x, y;
        e().caretxy(x, y);
        EXPECT_EQ(y, 0) << c.align << ": End stays on the first line";
        EXPECT_LE(x, W) << c.align << ": the caret after End is in view";
        EXPECT_LE(x - ed().xposition(), ed().w()) << c.align;
    }
}

TEST_F(Editor, ScrollsToTheCaretAndSwitchesTheScrollbar)
{
    for (int i = 0; i < 40; i++)
        key(FL_Enter);
    EXPECT_GT(ed().yposition(), 0);
    win->resize(0, 0, 420, 301);
    rt->resize(0, 0, 420, 301);
    ed().resize(ed().x(), ed().y(), ed().w(), ed().h() + 1);
    EXPECT_EQ(rt->type(), Fl_Vista_Scroll::VERTICAL_ALWAYS);
    key(FL_Home, FL_CTRL);
    EXPECT_EQ(ed().yposition(), 0);
}

namespace
{
// The rows the caret takes in the editor's window (those that differ with and without the focus)
// and the column it stands in; the pixels of the window without the caret.
struct CaretRows {
    int x = -1, top = -1, bottom = -1;
    synth::Snapshot plain;
};
CaretRows caretrows(Fl_Window *win, Fl_Widget *editor)
{
    CaretRows c;
    editor->take_focus();
    editor->redraw();
    synth::Snapshot with = synth::snapshot(win);
    Fl::focus(nullptr);
    editor->redraw();
    c.plain = synth::snapshot(win);
    editor->take_focus();
    for (int y = 0; y < with.h; ++y)
        for (int x = 0; x < with.w; ++x)
            if (std::memcmp(with.at(x, y), c.plain.at(x, y), 3) != 0) {
                if (c.top < 0) c.top = y;
                c.bottom = y;
                c.x = x;
            }
    return c;
}

// The runs of rows holding dark pixels in the columns [x0, x1), top to bottom.
std::vector<std::pair<int, int>> inklines(const synth::Snapshot &s, int x0, int x1)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < s.h; ++y) {
        bool ink = false;
        for (int x = std::max(0, x0); x < std::min(s.w, x1) && !ink; ++x)
            ink = s.at(x, y)[0] < 128;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}
} // namespace

// The caret covers the line of the text it stands beside, whatever the card font: from above its
// capitals to the foot of its descenders, below the line above; in an empty paragraph it stands
// where it will stand once the first letter is typed there.
TEST_F(Editor, CaretCoversItsLineInEveryFace)
{
    const char *saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = Fl::get_font(Fl_Font(16 + i));
    const char *const families[] = {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono", "Helvetica"};
    static const char prefix[] = {' ', 'B', 'I', 'P'};
    static std::deque<std::string> names; // the slots keep the pointers: no name moves
    for (const char *family : families) {
        for (int i = 0; i < 4; ++i) {
            names.push_back(std::string(1, prefix[i]) + family);
            Fl::set_font(Fl_Font(16 + i), names.back().c_str());
        }
        for (int size : {14, 20, 36}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
            ed().textsize(size);
            ed().text("Hx\nHg");
            e().docend();
            CaretRows c = caretrows(win, &ed());
            ASSERT_GE(c.x, 0) << "no caret drawn";
            const std::vector<std::pair<int, int>> lines = inklines(c.plain, c.x - size, c.x);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_LE(c.top, lines[1].first) << "the caret starts below the capital";
            EXPECT_GE(c.bottom, lines[1].second) << "the caret ends above the descender";
            EXPECT_GT(c.top, lines[0].second) << "the caret reaches into the line above";

            ed().text("Hx");
            e().docend();
            synth::key(win, FL_Enter, 0, "\r");
            CaretRows empty = caretrows(win, &ed());
            synth::key(win, 'H', 0, "H");
            CaretRows typed = caretrows(win, &ed());
            ASSERT_EQ(ed().plaintext(), "Hx\n\nH");
            EXPECT_EQ(empty.top, typed.top) << "the first letter moved the caret";
            EXPECT_EQ(empty.bottom, typed.bottom) << "the first letter moved the caret";
        }
    }
    for (int i = 0; i < 4; ++i)
        Fl::set_font(Fl_Font(16 + i), saved[i]);
}

TEST_F(Editor, ValueRoundTripsCardText)
{
    const char *text = "{\\rtf1\\ansi {\\b bold} plain}";
    EXPECT_EQ(ed().value(text, 1), 0);
    EXPECT_EQ(ed().plaintext(), "bold plain");
    EXPECT_EQ(at(), std::make_pair(0, 0));
    std::string once = ed().rtf();
    EXPECT_EQ(ed().value(once.c_str(), 0), 0);
    EXPECT_EQ(ed().rtf(), once);
    EXPECT_EQ(static_cast<Fl_RT_Char *>(*(*e().firstparagraph())->begin())->style(), Fl_RT_Char::BOLD);
    EXPECT_EQ(ed().value("not card text", 0), 9);
}

// A side larger than the editor shows is not read: the editor says why, takes no keys nor pastes,
// and gives the card text back as it came, so the card keeps it; the next side shows as usual.
TEST_F(Editor, SideTooLargeIsRefusedAndKeptAsItIs)
{
    std::string big = "{\\rtf1\\ansi \\b1 ";
    while (big.size() <= Fl_Rich_Text_Single::SIDE_LIMIT)
        big += "house garden tree \\u8364? ";
    big += "}";
    const unsigned long changes = ed().changes();
    EXPECT_EQ(ed().value(big.c_str(), 1), 0);
    EXPECT_TRUE(ed().refused());
    EXPECT_NE(ed().changes(), changes);
    EXPECT_NE(ed().plaintext().find("more than the editor shows"), std::string::npos) << ed().plaintext();
    EXPECT_NE(ed().plaintext().find("kept as it is"), std::string::npos);
    const std::string shown = ed().plaintext();
    int before = callbacks;
    EXPECT_EQ(key('z', 0, "z"), 0);
    EXPECT_EQ(key(FL_BackSpace, 0, "\b"), 0);
    EXPECT_EQ(paste("pasted"), 0);
    EXPECT_EQ(callbacks, before);
    EXPECT_EQ(ed().plaintext(), shown);
    EXPECT_TRUE(ed().rtf() == big);

    EXPECT_EQ(ed().value("{\\rtf1\\ansi small}", 1), 0);
    EXPECT_FALSE(ed().refused());
    EXPECT_EQ(type("x"), 1);
    EXPECT_EQ(ed().plaintext(), "xsmall");
    EXPECT_EQ(std::string(ed().rtf()).find("house"), std::string::npos);
}

// --- picture widget ---

std::string writejpeg(int w, int h, const std::string &path = programtempdir() + "/pic.jpg")
{
    std::vector<unsigned char> px(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char *p = &px[(size_t(y) * w + x) * 3];
            p[0] = x < w / 2 ? 250 : 5, p[1] = 10, p[2] = y < h / 2 ? 5 : 250;
        }
    savejpegfile(path.c_str(), 95, w, h, px.data());
    return path;
}

// A user folder with its picture and sound folders, made the program's user folder.
std::string mediauser()
{
    setbasefolder(programtempdir() + "/base/");
    std::string user = userfolder();
    makefolder(basefolder());
    makefolder(user);
    makefolder(user + "Imgs");
    makefolder(user + "Sounds");
    return user;
}

// A picture checked in beside the tests.
std::string fixture(const std::string &name)
{
    return std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/" + name;
}

// Little-endian bytes of a number.
std::string le(uint32_t v, int bytes)
{
    std::string b;
    for (int i = 0; i < bytes; i++)
        b += char(i < 4 ? v >> (8 * i) : 0);
    return b;
}

std::string writebytes(const std::string &name, const std::string &bytes)
{
    std::string path = programtempdir() + "/" + name;
    return writebinfile(path, bytes.data(), bytes.size()) ? path : std::string();
}

// A 2 x 1 BMP of 32 bits whose fourth byte is 0, as many programs write it: blue, then orange.
std::string bmp32zero()
{
    const std::string pixels = std::string("\xFF\x00\x00\x00\x00\x80\xFF\x00", 8);
    const std::string info = le(40, 4) + le(2, 4) + le(1, 4) + le(1, 2) + le(32, 2) + le(0, 4) + le(8, 4) +
                             le(2835, 4) + le(2835, 4) + le(0, 8);
    return writebytes("zero32.bmp",
                      "BM" + le(uint32_t(54 + pixels.size()), 4) + le(0, 4) + le(54, 4) + info + pixels);
}

// A 3 x 1 RGBA PNG: opaque, fully transparent and half transparent.
std::string rgbapng()
{
    const unsigned char px[] = {200, 100, 50, 255, 10, 20, 30, 0, 40, 80, 120, 128};
    std::string path = programtempdir() + "/alpha.png";
    return writepngfile(path.c_str(), 3, 1, 4, px) ? path : std::string();
}

// A 2 x 1 GIF of a red pixel and one in its transparent colour (green in the table).
std::string transparentgif()
{
    const std::string bytes = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00"
                                          "\xFF\x00\x00\x00\xFF\x00"                 // red, green
                                          "\x21\xF9\x04\x01\x00\x00\x01\x00"         // colour 1 transparent
                                          "\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00" // the image
                                          "\x02\x02\x44\x0A\x00"                     // clear, 0, 1, end
                                          "\x3B",
                                          43);
    return writebytes("transparent.gif", bytes);
}

// Every reader and channel layout: three channels are copied, grey is repeated into all three, an
// alpha channel is dropped without blending (a 32-bit BMP whose fourth byte is 0 keeps its
// colours, a transparent PNG pixel its own), and only a GIF's transparent pixels show white.
TEST(PictureWidget, LoadsEveryFormatAndChannelLayout)
{
    fl_open_display();
    struct Case {
        std::string path;
        int w, h;
        std::vector<std::array<int, 3>> pixels; // from the first, left to right
    };
    std::vector<Case> cases = {
        {writejpeg(32, 16), 32, 16, {{250, 10, 5}}},
        {fixture("rgb.png"), 7, 5, {{200, 100, 50}}},
        {fixture("grey.png"), 6, 4, {{120, 120, 120}}},
        {fixture("greyalpha.png"), 5, 3, {{80, 80, 80}}},
        {fixture("blue.bmp"), 5, 5, {{0, 0, 255}}},
        {fixture("red.gif"), 4, 4, {{255, 0, 0}}},
        {bmp32zero(), 2, 1, {{0, 0, 255}, {255, 128, 0}}},
        {rgbapng(), 3, 1, {{200, 100, 50}, {10, 20, 30}, {40, 80, 120}}},
        {transparentgif(), 2, 1, {{255, 0, 0}, {255, 255, 255}}},
    };
    // A load is told in the trace log, never on the standard error stream (a card's pictures are
    // loaded again at every redraw).
    const std::string trace = programtempdir() + "/pictures.log";
    ASSERT_EQ(opentracelog(trace.c_str()), 1);
    auto lasttrace = [&trace] {
        std::ifstream in(trace);
        std::string line, last;
        while (std::getline(in, line))
            last = traceunscrambleline(line);
        return last;
    };
    for (const Case &c : cases) {
        ASSERT_EQ(access(c.path.c_str(), R_OK), 0) << c.path;
        Fl_RT_Image img(0, 0, 10, 10);
        testing::internal::CaptureStderr();
        int loaded = img.load(c.path.c_str(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string told = lasttrace();
        EXPECT_EQ(told.substr(told.rfind(':') + 1), "loadfile " + c.path);
        ASSERT_EQ(loaded, 1) << c.path;
        ASSERT_TRUE(img.image());
        EXPECT_EQ(img.image()->w(), c.w) << c.path;
        EXPECT_EQ(img.image()->h(), c.h) << c.path;
        for (size_t i = 0; i < c.pixels.size(); i++)
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(img.image()->data()[i * 3 + size_t(k)], c.pixels[i][size_t(k)], 6)
                    << c.path << " pixel " << i << " channel " << k;
        EXPECT_STREQ(img.tooltip(), c.path.c_str());
    }
    // Nor is the pointer entering a picture.
    {
        Fl_Double_Window win(60, 40);
        Fl_RT_Image *shown = new Fl_RT_Image(10, 10, 20, 20);
        win.end();
        ASSERT_EQ(shown->load(cases[0].path.c_str(), 1), 1);
        synth::show(&win);
        testing::internal::CaptureStderr();
        synth::move(&win, 15, 15);
        synth::settle();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string told = lasttrace();
        EXPECT_EQ(told.substr(told.rfind(':') + 1), "enter " + cases[0].path);
    }
    closetracelog();
    Fl_RT_Image img(0, 0, 10, 10);
    EXPECT_EQ(img.load((programtempdir() + "/missing.png").c_str(), 1), 0);
    EXPECT_EQ(img.load((programtempdir() + "/notes.txt").c_str(), 1), 0);
    EXPECT_EQ(img.path(), "");
    img.fitsize();
    EXPECT_EQ(img.w(), 10);
}

std::string readfile(const std::string &path)
{
    std::string bytes;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        fclose(f);
    }
    return bytes;
}

void put32(std::string &b, size_t at, uint32_t v, bool big)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = char(v >> (big ? 24 - 8 * i : 8 * i));
}

// A 5 x 5 BMP of 24 bits (blue) with the given info-header size (the fields past the first 40
// bytes zero), palette count and bit count; the header size of 12 is the old short form.
std::string bmpfile(uint32_t info, uint32_t colours = 0, int bits = 24)
{
    std::string pixels;
    for (int row = 0; row < 5; row++)
        pixels += std::string("\xFF\0\0\xFF\0\0\xFF\0\0\xFF\0\0\xFF\0\0", 15) + '\0';
    std::string header;
    if (info == 12) {
        header = le(12, 4) + le(5, 2) + le(5, 2) + le(1, 2) + le(uint32_t(bits), 2);
    } else {
        header = le(info, 4) + le(5, 4) + le(5, 4) + le(1, 2) + le(uint32_t(bits), 2) + le(0, 4) +
                 le(uint32_t(pixels.size()), 4) + le(2835, 4) + le(2835, 4) + le(colours, 4) + le(0, 4);
        // Only the bytes of a header that can lie within a file of this size follow.
        if (info > 40 && info <= 124) header += std::string(info - 40, '\0');
    }
    std::string body = header + std::string(4 * std::min<uint32_t>(colours, 300), '\x40') + pixels;
    return "BM" + le(uint32_t(14 + body.size()), 4) + le(0, 4) +
           le(uint32_t(14 + body.size() - pixels.size()), 4) + body;
}

// A PNG with one chunk's length field replaced.
std::string pngchunklength(const std::string &png, size_t at, uint32_t length)
{
    std::string b = png;
    put32(b, at, length, true);
    return b;
}

// Every header field that drives a loop or an allocation in the toolkit's readers is checked before
// a reader runs. Each of these files would hang the program for minutes, overrun a buffer or ask
// for gigabytes; each is refused at once, and the same pictures with sound headers load.
TEST(PictureWidget, ForgedHeadersAreRefusedBeforeAnyReaderRuns)
{
    std::string png = readfile(fixture("rgb.png"));
    ASSERT_GT(png.size(), 33u);
    std::string hugepng = png;
    put32(hugepng, 16, 100000, true);
    put32(hugepng, 20, 100000, true);
    put32(hugepng, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(hugepng.data() + 12), 17)), true);
    std::string hugebmp = bmpfile(40);
    put32(hugebmp, 18, 100000, false);
    put32(hugebmp, 22, uint32_t(-100000), false); // top-down rows
    // The info-header size that made the reader skip two billion bytes one at a time: 55 bytes.
    std::string skipper = "BM" + le(55, 4) + le(0, 4) + le(54, 4) + le(0x7FFFFFF0, 4) + le(1, 4) + le(1, 4) +
                          le(1, 2) + le(24, 2) + std::string(25, '\0');
    ASSERT_EQ(skipper.size(), 55u);
    const struct {
        std::string bytes;
        const char *name, *why;
    } refused[] = {
        {hugepng, "huge.png", "100000 x 100000 pixels"},
        {hugebmp, "huge.bmp", "100000 x 100000 pixels"},
        // A 4 x 4 screen whose image, after stray bytes, claims 20617 x 18254 pixels (found by fuzzing).
        {readfile(fixture("huge.gif")), "huge.gif", "an image of 20617 x 18254 pixels"},
        {readfile(fixture("noimage.gif")), "noimage.gif", "no image: the reader never returns"},
        {readfile(fixture("cutimage.gif")), "cutimage.gif", "image data cut off: the reader never returns"},
        {readfile(fixture("badcode.gif")), "badcode.gif", "a code beyond the table: stack overrun"},
        {skipper, "skipper.bmp", "info-header size 0x7FFFFFF0"},
        {bmpfile(41), "info41.bmp", "an info-header size no version has"},
        {bmpfile(40, 300), "palette300.bmp", "300 palette colours: overruns the reader's table of 256"},
        {bmpfile(40, 0x7FFFFFF0), "palettehuge.bmp", "two billion palette colours read one by one"},
        {bmpfile(40, 0, 7), "bits7.bmp", "7 bits per pixel"},
        {pngchunklength(png, 33, 0x7FFFFFF0), "chunkbeyond.png", "a chunk longer than the file"},
        {pngchunklength(png, 8, 14), "ihdr14.png", "a header chunk of 14 bytes"},
        {png.substr(0, 8) + png.substr(33), "noihdr.png", "no header chunk first"},
    };
    auto written = [](const std::string &bytes, const char *name) {
        std::string path = programtempdir() + "/" + name;
        FILE *f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    };
    for (const auto &c : refused) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        Fl_RT_Image img(0, 0, 10, 10);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(img.load(written(c.bytes, c.name).c_str(), 1), 0) << c.name << ": " << c.why;
        EXPECT_EQ(img.image(), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    }
    const struct {
        std::string bytes;
        const char *name;
    } loaded[] = {
        {bmpfile(12), "short.bmp"}, {bmpfile(40, 256), "palette256.bmp"},
        {bmpfile(108), "v4.bmp"},   {bmpfile(124), "v5.bmp"},
        {png, "rgb.png"},
    };
    for (const auto &c : loaded) {
        Fl_RT_Image img(0, 0, 10, 10);
        ASSERT_EQ(img.load(written(c.bytes, c.name).c_str(), 1), 1) << c.name;
        EXPECT_EQ(img.picturew(), c.name == std::string("rgb.png") ? 7 : 5) << c.name;
    }
}

int picturecalls = 0;

TEST(PictureWidget, DoubleClickCallsTheCallbackUnlessReadOnly)
{
    fl_open_display();
    Fl_RT_Image img(0, 0, 10, 10);
    setrtimagecallback([](Fl_Widget *, void *) { picturecalls++; });
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_clicks = 1;
    img.readonly(1);
    EXPECT_EQ(img.handle(FL_PUSH), 0);
    EXPECT_EQ(picturecalls, 0);
    img.readonly(0);
    EXPECT_EQ(img.handle(FL_PUSH), 1);
    EXPECT_EQ(picturecalls, 1);
    Fl::e_clicks = 0;
    img.handle(FL_PUSH);
    EXPECT_EQ(picturecalls, 1);
    setrtimagecallback(nullptr);
}

TEST(PictureWidget, BackslashesAndSlashesNameOneFile)
{
    fl_open_display();
    std::string path = writejpeg(8, 8);
    std::string back = path;
    for (char &c : back)
        if (c == '/') c = '\\';
    Fl_RT_Image img(0, 0, 10, 10);
    EXPECT_EQ(img.load(back.c_str(), 0), 1);
    EXPECT_EQ(img.path(), path);
    CFrameBuffer *first = img.image();
    EXPECT_EQ(img.load(path.c_str(), 0), 1);
    EXPECT_EQ(img.image(), first); // not read again
}

TEST(PictureWidget, ShowsThePictureStretched)
{
    fl_open_display();
    std::string path = writejpeg(32, 16);
    Fl_Double_Window win(100, 100);
    Fl_RT_Image img(10, 10, 64, 64);
    win.end();
    img.load(path.c_str(), 1);
    win.show();
    Fl::flush();
    // Painted off-screen: other windows on the shared display cannot cover the pixels read back.
    win.make_current();
    Fl_Offscreen off = fl_create_offscreen(100, 100);
    fl_begin_offscreen(off);
    img.draw();
    uchar *px = fl_read_image(nullptr, 10, 10, 64, 64);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    ASSERT_TRUE(px);
    auto at = [&](int x, int y) { return px + (y * 64 + x) * 3; };
    EXPECT_GT(at(5, 5)[0], 200);   // top left: red
    EXPECT_LT(at(60, 5)[0], 60);   // right half: no red
    EXPECT_GT(at(60, 60)[2], 200); // bottom: blue
    delete[] px;
}

// --- sound widget ---

std::string tone(const std::string &name, double seconds)
{
    std::string path = programtempdir() + "/" + name;
    return tonefile::write(path, seconds) ? path : std::string();
}

void waitfor(double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end)
        Fl::wait(0.02);
}

// Every test ends the players' threads and lets go of the device before it returns.
class SoundWidget : public ::testing::Test
{
    SoundThreadsEnd ends;
};

// The sound button of a card, clicked as the user clicks it: the first play decodes the sound
// beside the window's thread and then plays it, a click while it plays stops it, a click after
// plays it again, and the button returns to idle by itself when the sound has run out; a card left
// while its sound is being decoded gives the decoded sound and the device back. The tone is long:
// "at about half its length" lies seconds from its start and from its end, and a look that a
// stalled machine only gets to after the sound's end proves nothing and is not taken.
TEST_F(SoundWidget, PlaysStopsAndEndsByItself)
{
    fl_open_display();
    using clock = std::chrono::steady_clock;
    const std::string user = mediauser();
    const double length = 4.0;
    ASSERT_TRUE(tonefile::write(user + "Sounds/long.wav", length));
    const auto half = std::chrono::milliseconds(int(length * 500));
    const auto whole = std::chrono::milliseconds(int(length * 1000));
    auto until = [](const std::function<bool()> &test) {
        const auto end = clock::now() + std::chrono::seconds(30);
        while (!test() && clock::now() < end)
            Fl::wait(0.01);
        return test();
    };
    enum Step { PLAY, STOP, HOLD, LEAVE, ENDS };
    const struct {
        const char *name;
        std::vector<Step> steps;
    } rows[] = {
        {"first play, ends by itself", {PLAY, ENDS}},
        {"first play, stop, play again, ends by itself", {PLAY, STOP, PLAY, ENDS}},
        {"play, stop, play: the first play's end does not end the second", {PLAY, STOP, PLAY, STOP}},
        {"left during the first play's decode", {HOLD, PLAY, LEAVE}},
        {"left while it plays", {PLAY, LEAVE}},
    };
    const long before = CMciSound::decodedheld();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Fl_Double_Window win(300, 200);
        Fl_Rich_Text rt(0, 0, 300, 200);
        win.end();
        rt.editor.sounddir(user.c_str());
        ASSERT_EQ(rt.editor.value("{\\rtf1\\ansi A {\\sound \\file \"Sounds\\long.wav\"}}", 0), 0);
        synth::show(&win);
        Fl_RT_Sound *s = nullptr;
        for (int i = 0; i < rt.children() && !s; i++)
            s = dynamic_cast<Fl_RT_Sound *>(rt.child(i));
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->length(), length, 0.03);
        // Whether the button shows the stop sign (a filled square; the play sign's triangle leaves
        // this corner white).
        auto showsstop = [&] {
            s->redraw();
            const synth::Snapshot shot = synth::snapshot(&win);
            return shot.at(s->x() + s->w() - 12, s->y() + 12)[0] < 100;
        };
        clock::time_point decoded{}; // when the first play's decode was seen done
        bool first = true, held = false;
        for (size_t i = 0; i < row.steps.size(); i++) {
            const Step step = row.steps[i];
            SCOPED_TRACE(i);
            if (step == HOLD) {
                CMciSound::holddecodes(held = true);
            } else if (step == PLAY) {
                // The first play's end is at least the length after the click that started it.
                const clock::time_point click = clock::now();
                synth::click(&win, s->x() + s->w() / 2, s->y() + s->h() / 2);
                EXPECT_EQ(s->playing(), 1);
                if (held) {
                    EXPECT_TRUE(s->player().decoding());
                    continue;
                }
                ASSERT_TRUE(until([&] { return !s->player().decoding(); }));
                EXPECT_EQ(s->player().error(), "");
                if (first) {
                    decoded = clock::now();
                    until([&] { return clock::now() >= click + half; });
                } else {
                    // Played again before the first play's end would have come (its timer was
                    // set before its decode was seen done): past that end, the second play goes on.
                    until([&] { return clock::now() >= decoded + whole + whole / 4; });
                }
                const int shown = s->playing(), plays = s->player().isplaying(), stop = showsstop();
                if (clock::now() < click + whole) {
                    EXPECT_EQ(shown, 1) << "the button shows idle while the sound plays";
                    EXPECT_EQ(plays, 1);
                    EXPECT_TRUE(stop) << "the button does not show the stop sign";
                }
                first = false;
            } else if (step == STOP) {
                synth::click(&win, s->x() + s->w() / 2, s->y() + s->h() / 2);
                EXPECT_EQ(s->playing(), 0);
                EXPECT_FALSE(s->player().isplaying());
                EXPECT_FALSE(showsstop());
            } else if (step == ENDS) {
                EXPECT_TRUE(until([&] { return s->playing() == 0; }));
                EXPECT_TRUE(until([&] { return !s->player().isplaying(); }));
                EXPECT_FALSE(showsstop());
            } else if (step == LEAVE) {
                // Another card: the sound's object and its button go.
                ASSERT_EQ(rt.editor.value("{\\rtf1\\ansi B}", 0), 0);
                s = nullptr;
                CMciSound::holddecodes(false);
                break;
            }
        }
        CMciSound::holddecodes(false);
        win.hide();
        if (s) ASSERT_EQ(rt.editor.value("{\\rtf1\\ansi B}", 0), 0);
        // The decoded sound and the device are given back once the card is left, also by a
        // decode that ends after it.
        ASSERT_TRUE(until([] { return CMciSound::decodesrunning() == 0; }));
        EXPECT_TRUE(until([&] { return CMciSound::decodedheld() == before; }))
            << CMciSound::decodedheld() - before << " decoded sounds kept";
        EXPECT_TRUE(until([] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; })) << "the device is kept";
    }
}

TEST_F(SoundWidget, DeletedWhilePlayingIsNotTouchedByItsTimeout)
{
    fl_open_display();
    std::string path = tone("short.wav", 0.1);
    ASSERT_FALSE(path.empty());
    Fl_RT_Sound *s = new Fl_RT_Sound(0, 0, 50, 50);
    ASSERT_EQ(s->load(path.c_str(), 1), 1);
    ASSERT_GT(s->length(), 0.05); // the sound was read: its end timeout is pending below
    s->play();
    EXPECT_TRUE(isrtsoundalive(s));
    delete s;
    waitfor(0.25); // under the address sanitizer a touch of the deleted widget fails the test
    SUCCEED();
}

// A card with sounds shows without decoding any of them, however long they are: a click on a
// button decodes its sound beside the window's thread and plays it, and a sound that does not
// decode is told in the button's tooltip then, as one that cannot be read is told at once.
TEST_F(SoundWidget, ACardShowsItsSoundsUndecodedAndAClickPlaysOrTellsWhy)
{
    fl_open_display();
    const std::string user = mediauser();
    std::string wave = "RIFF";
    tonefile::put(wave, 36, 4);
    wave += "WAVEfmt ";
    tonefile::put(wave, 16, 4);
    tonefile::put(wave, 0x7777, 2); // a format the reader has no decoder for
    tonefile::put(wave, 1, 2);
    tonefile::put(wave, 22050, 4);
    tonefile::put(wave, 44100, 4);
    tonefile::put(wave, 2, 2);
    tonefile::put(wave, 16, 2);
    wave += "data";
    tonefile::put(wave, 4000, 4);
    wave += std::string(4000, '\x11');
    const struct {
        const char *name;
        std::string bytes; // "" for the tone
        bool toldatload, plays;
    } cases[] = {
        {"tone.wav", "", false, true},
        {"strange.wav", wave, false, false},
        {"text.mp3", "not a sound at all, only words", false, false},
        {"missing.wav", "-", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = user + "Sounds/" + c.name;
        if (c.bytes.empty())
            ASSERT_TRUE(tonefile::write(path, 0.5));
        else if (c.bytes != "-")
            std::ofstream(path, std::ios::binary) << c.bytes;
        Fl_Double_Window win(300, 200);
        Fl_Rich_Text rt(0, 0, 300, 200);
        win.end();
        rt.editor.sounddir(user.c_str());
        const long decodes = CMciSound::decodes();
        ASSERT_EQ(
            rt.editor.value(
                ("{\\rtf1\\ansi A {\\sound \\file \"Sounds\\" + std::string(c.name) + "\"}}").c_str(), 0),
            0);
        synth::show(&win);
        Fl_RT_Sound *s = nullptr;
        for (int i = 0; i < rt.children() && !s; i++)
            s = dynamic_cast<Fl_RT_Sound *>(rt.child(i));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->visible());
        EXPECT_EQ(CMciSound::decodes(), decodes) << "the card's sound was decoded to show it";
        const std::string told = s->tooltip() ? s->tooltip() : "";
        EXPECT_EQ(told.find("cannot be read") != std::string::npos, c.toldatload) << told;
        if (c.plays) EXPECT_NEAR(s->length(), 0.5, 0.03); // from the header alone

        synth::click(&win, s->x() + s->w() / 2, s->y() + s->h() / 2);
        EXPECT_EQ(s->playing(), 1);
        auto until = [](const std::function<bool()> &test) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!test() && std::chrono::steady_clock::now() < end)
                Fl::wait(0.01);
            return test();
        };
        ASSERT_TRUE(until([&] { return !s->player().decoding(); }));
        if (c.plays) {
            EXPECT_EQ(CMciSound::decodes(), decodes + 1);
            EXPECT_TRUE(s->player().isplaying()) << s->player().error();
            EXPECT_EQ(std::string(s->tooltip()).find('\n'), std::string::npos) << s->tooltip();
        }
        // The button returns to idle by itself: at the sound's end, or at once when it is mute.
        EXPECT_TRUE(until([&] { return s->playing() == 0; }));
        if (!c.plays) {
            EXPECT_NE(std::string(s->tooltip()).find("cannot be read"), std::string::npos) << s->tooltip();
            EXPECT_FALSE(s->player().isplaying());
        }
        win.hide();
    }
    setbasefolder("");
}

TEST_F(SoundWidget, UnreadableSoundKeepsItsButtonAndSaysWhy)
{
    fl_open_display();
    Fl_RT_Sound s(0, 0, 50, 50);
    EXPECT_EQ(s.load((programtempdir() + "/missing.wav").c_str(), 1), 1);
    EXPECT_NE(std::string(s.tooltip()).find("cannot be read"), std::string::npos);
    s.play();
    waitfor(0.05);
    EXPECT_EQ(s.playing(), 0); // no length: the end comes at once
}

} // namespace

namespace
{

void select(Fl_RT_Engine &e, int par, int from, int to)
{
    e.setcaretindex(from, par);
    e.collapse();
    e.setcaretindex(to, par);
    e.updateselection(1);
}

// An editor holding the formats a card uses, painted and saved as a picture of the window; the
// pixels prove that the styled words, the list marks, the picture and the sound button show.
TEST(EditorPicture, FormatsListsPictureAndSound)
{
    fl_open_display();
    Fl_Double_Window win(520, 330);
    Fl_Rich_Text rt(0, 0, 520, 330);
    win.end();
    win.show();
    Fl_Rich_Text_Single &ed = rt.editor;
    Fl_RT_Engine &e = *ed.engine();
    ed.textsize(18);
    ed.inserttext("Bold, italic and red words in one line.\nfirst bullet\nsecond bullet\nnumbered one\n"
                  "numbered two\nA picture and a sound: ",
                  0);
    select(e, 0, 0, 4);
    ed.charformat(Fl_RT_Char::BOLD, 1, 0);
    select(e, 0, 6, 12);
    ed.charformat(Fl_RT_Char::ITALIC, 1, 0);
    select(e, 0, 17, 20);
    ed.charformat(-3, int(fl_rgb_color(220, 0, 0)), 0);
    e.collapse();
    e.setcaretindex(0, 1), ed.parformat(1, 1);
    e.setcaretindex(0, 2), ed.parformat(1, 1);
    e.setcaretindex(0, 3), ed.parformat(1, 2);
    e.setcaretindex(0, 4), ed.parformat(1, 2);
    e.docend();
    e.collapse();
    std::string user = mediauser();
    ed.insertimage(writejpeg(96, 64, user + "Imgs/pic.jpg").c_str(), 0);
    std::string wav = user + "Sounds/card.wav";
    ASSERT_TRUE(tonefile::write(wav, 0.5));
    ed.insertsound(wav.c_str(), 0);
    e.collapse();
    win.redraw();
    Fl::flush();
    waitfor(0.2);
    win.make_current();
    Fl_Offscreen off = fl_create_offscreen(520, 330);
    fl_begin_offscreen(off);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 520, 330);
    ed.draw(); // places the picture and sound widgets; they paint themselves next
    for (int i = 0; i < rt.children(); i++)
        if (rt.child(i) != &ed && rt.child(i)->visible() && rt.child(i)->w() > 0 && rt.child(i)->w() < 200)
            rt.child(i)->draw();
    uchar *px = fl_read_image(nullptr, 0, 0, 500, 330);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    ASSERT_TRUE(px);
    int red = 0, dark = 0;
    for (int i = 0; i < 500 * 330; i++) {
        const uchar *p = px + i * 3;
        if (p[0] > 180 && p[1] < 60 && p[2] < 60) red++;
        if (p[0] < 60 && p[1] < 60 && p[2] < 60) dark++;
    }
    EXPECT_GT(red, 50);   // the red word and the picture's red half
    EXPECT_GT(dark, 500); // text, list marks and the sound button
    std::string ppm = std::string(TESSARIN_BINARY_DIR) + "/issue-12-editor.ppm";
    if (FILE *f = fopen(ppm.c_str(), "wb")) {
        fprintf(f, "P6\n500 330\n255\n");
        fwrite(px, 1, size_t(500) * 330 * 3, f);
        fclose(f);
    }
    delete[] px;
    EXPECT_EQ((*e.paragraph(3))->itemno(), 1);
    EXPECT_EQ((*e.paragraph(4))->itemno(), 2);
}

} // namespace

#include "PictureEditor.h"

namespace
{

// Card text names pictures and sounds relative to the user folder. Only names inside its picture
// and sound folders open a file, a bare name the file in the folder of its kind; any other name
// (climbing out with "..", absolute, with a drive letter, or a folder of its own) shows as a
// missing picture or a mute sound, and the text keeps every name as it was written.
TEST(MediaNames, OnlyFilesInsideTheMediaFoldersOpen)
{
    fl_open_display();
    std::string user = mediauser();
    writejpeg(8, 8, user + "Imgs/in.jpg");
    writejpeg(8, 8, user + "out.jpg");
    writejpeg(8, 8, programtempdir() + "/out.jpg");
    ASSERT_TRUE(tonefile::write(user + "Sounds/in.wav", 0.2));
    ASSERT_TRUE(tonefile::write(programtempdir() + "/out.wav", 0.2));
    std::string outside = programtempdir() + "/out.jpg";
    for (char &c : outside)
        if (c == '/') c = '\\';
    struct Case {
        std::string name;
        bool picture, opens;
    } cases[] = {
        {"Imgs\\in.jpg", true, true},
        {"Imgs/in.jpg", true, true},
        {"Imgs\\..\\out.jpg", true, false},
        {"Imgs\\..\\..\\..\\out.jpg", true, false},
        {"in.jpg", true, true},
        {"out.jpg", true, false}, // a bare name is never the file at the top of the user folder
        {outside, true, false},
        {programtempdir() + "/out.jpg", true, false},
        {"C:" + outside, true, false},
        {"Sounds\\in.wav", false, true},
        {"in.wav", false, true},
        {"Sounds/../../../out.wav", false, false},
        {outside.substr(0, outside.size() - 3) + "wav", false, false},
    };
    Fl_Double_Window win(300, 200);
    Fl_Rich_Text rt(0, 0, 300, 200);
    win.end();
    rt.editor.imagedir(user.c_str());
    rt.editor.sounddir(user.c_str());
    for (const Case &c : cases) {
        std::string text = std::string("{\\rtf1\\ansi ") + (c.picture ? "{\\pict" : "{\\sound") +
                           " \\file \"" + c.name + "\"}}";
        ASSERT_EQ(rt.editor.value(text.c_str(), 0), 0) << c.name;
        Fl_RT_Obj *o = *(*rt.editor.engine()->firstparagraph())->begin();
        bool opened;
        if (c.picture) {
            ASSERT_TRUE(isrtimage(o)) << c.name;
            auto *view = dynamic_cast<Fl_RT_Image *>(static_cast<Fl_RT_Img *>(o)->widget());
            ASSERT_TRUE(view);
            opened = view->image() != nullptr;
        } else {
            ASSERT_TRUE(isrtsound(o)) << c.name;
            auto *view = dynamic_cast<Fl_RT_Sound *>(static_cast<Fl_RT_Snd *>(o)->widget());
            ASSERT_TRUE(view);
            opened = view->length() > 0;
        }
        EXPECT_EQ(opened, c.opens) << c.name;
        EXPECT_NE(std::string(rt.editor.rtf()).find("\\file \"" + c.name + "\"}"), std::string::npos)
            << c.name;
    }
    setbasefolder("");
}

} // namespace

namespace
{

TEST(PictureEditor, OnlyFilesInsideTheMediaFoldersAreHandedOver)
{
    std::string dir = programtempdir() + "/media";
    std::filesystem::create_directories(dir + "/Imgs");
    std::string pic = dir + "/Imgs/a.jpg";
    if (FILE *f = fopen(pic.c_str(), "wb")) fclose(f);
    std::string why;
    EXPECT_EQ(rteditpicture("true", pic, {dir}, &why), 1) << why;
    EXPECT_EQ(rteditpicture("true", dir + "/Imgs\\a.jpg", {dir}, &why), 1) << why; // stored separators
    EXPECT_EQ(
        rteditpicture("true", dir + "/Imgs/../../media/Imgs/a.jpg", {programtempdir() + "/other"}, &why), 0);
    EXPECT_NE(why.find("card folders"), std::string::npos);
    EXPECT_EQ(rteditpicture("true", "/etc/passwd", {dir}, &why), 0);
    EXPECT_EQ(rteditpicture("true", dir + "/missing.jpg", {dir}, &why), 0);
    EXPECT_EQ(rteditpicture("no-such-program-here", pic, {dir}, &why), 0);
}

} // namespace

#include "PictureJob.h"
#include "common/PictureHeader.h"
#include "testsupport/SpecialNodes.h"

// A large picture in a card is read on the picture thread: until it is ready the card shows a plain
// placeholder of the picture's own size, the editor takes the user's keys, and when the picture
// comes it shows in the same place, without the layout moving. (The thread is held so that the
// card is seen before the picture is ready.)
TEST(PictureThread, ALargePictureLeavesTheCardAnsweringUntilItIsShown)
{
    const std::string path = writejpeg(2048, 1024, mediauser() + "Imgs/large.jpg");
    ASSERT_GT(2048ll * 1024, PICTURE_SYNC_PIXELS);
    Fl_Double_Window win(600, 400, "card");
    Fl_Rich_Text rt(0, 0, 600, 400);
    win.end();
    synth::show(&win);
    Fl_Rich_Text_Single &ed = rt.editor;
    ed.imagescale(3);
    CPictureJob::hold(true);
    ed.insertimage(path.c_str(), 0);
    Fl_RT_Image *img = nullptr;
    for (int i = 0; i < rt.children() && !img; i++)
        img = dynamic_cast<Fl_RT_Image *>(rt.child(i));
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->loading());
    EXPECT_EQ(img->picturew(), 2048);
    EXPECT_EQ(img->pictureh(), 1024);
    synth::settle();
    const int x = img->x(), y = img->y(), w = img->w(), h = img->h();
    ASSERT_GT(w, 20);
    ASSERT_LE(w, 600) << "the picture is fitted into the card";
    const synth::Snapshot waiting = synth::snapshot(&win);
    const unsigned char *p = waiting.at(x + w / 2, y + h / 2);
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({232, 232, 232})) << "the placeholder";
    // The user types on while the picture is on its way.
    Fl::focus(&ed);
    for (const char *c : {"o", "k"})
        synth::key(&win, c[0], 0, c);
    EXPECT_NE(ed.plaintext().find("ok"), std::string::npos) << ed.plaintext();
    EXPECT_TRUE(img->loading());

    CPictureJob::hold(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (img->loading() && std::chrono::steady_clock::now() < end)
        Fl::wait(0.02);
    ASSERT_FALSE(img->loading());
    ASSERT_NE(img->image(), nullptr);
    synth::settle();
    EXPECT_EQ(img->x(), x);
    EXPECT_EQ(img->y(), y);
    EXPECT_EQ(img->w(), w);
    EXPECT_EQ(img->h(), h);
    const synth::Snapshot shown = synth::snapshot(&win);
    // The picture's upper left quarter is red.
    const unsigned char *q = shown.at(x + w / 4, y + h / 4);
    EXPECT_GT(q[0], 200);
    EXPECT_LT(q[1], 60);
    EXPECT_LT(q[2], 60);
}

namespace
{

// A PNG of w x h pixels whose compressed rows are broken in the middle of the IDAT chunk (its
// check sum no longer matches).
std::string brokenidat(int w, int h)
{
    std::vector<unsigned char> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = (unsigned char)(i * 7 % 251);
    const std::string whole = programtempdir() + "/whole.png";
    if (!writepngfile(whole.c_str(), w, h, 3, px.data())) return std::string();
    std::string bytes = readfile(whole);
    const size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos || bytes.size() < idat + 4000) return std::string();
    for (size_t i = idat + 2000; i < idat + 2064; i++)
        bytes[i] = char(~bytes[i]);
    return bytes;
}

} // namespace

// A large picture that the picture thread refuses (its rows missing, cut off, broken, or the file
// turned into a pipe before the thread reads it) ends as a picture refused at once does: a crossed
// box of 10 x 10 with no path and no tooltip. One the thread reads at another size than its header
// stated (a GIF whose screen is far larger than its one picture, as an animated GIF's first picture
// may be, or one only higher than its picture) takes the size read, as the same picture read at once
// would. Either way the card is laid out again around it, and the card's paints then leave it so:
// they do not send the file to the thread again. Mended on disk, the file is read again by a forced
// load (the picture set anew).
TEST(PictureThread, ALargePictureTheThreadRefusesEndsAsAMissingOne)
{
    const std::string user = mediauser(), dir = user + "Imgs/";
    // The headers of 8192 x 8192 pixels of 24 bits, and 16 bytes of the rows.
    const std::string norows = "BM" + le(70, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(8192, 4) +
                               le(8192, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(16, 4) + le(2835, 4) +
                               le(2835, 4) + le(0, 8) + std::string(16, '\x40');
    ASSERT_EQ(norows.size(), 70u);
    const std::string jpeg = readfile(writejpeg(2048, 1024, programtempdir() + "/whole.jpg"));
    ASSERT_NE(jpeg.find("\xFF\xDA"), std::string::npos);
    // The fuzzing corpus's file: a screen of 2570 x 2570 holding one picture of 4 x 4 (its first
    // byte chose the reader there).
    const std::string screen =
        readfile(std::string(TESSARIN_SOURCE_DIR) + "/fuzz/corpus/fuzz_pictures/gif_screen_larger_than_image")
            .substr(1);
    // Another of the corpus: a screen of 1100 x 1000 holding one picture of 1100 x 4, red on its
    // left half and blue on its right, read at the width its header stated but not the height.
    const std::string higher = readfile(std::string(TESSARIN_SOURCE_DIR) +
                                        "/fuzz/corpus/fuzz_pictures/gif_same_width_another_height")
                                   .substr(1);
    const struct {
        const char *name;
        std::string bytes;
        bool pipe;          // the file becomes a pipe once the card is shown
        int readw, readh;   // the picture read; 0 x 0 when the thread refuses the file
        int shownw, shownh; // the widget then, the picture fitted into the card
    } rows[] = {
        {"norows.bmp", norows, false, 0, 0, 10, 10},
        {"cut.jpg", jpeg.substr(0, jpeg.find("\xFF\xDA")), false, 0, 0, 10, 10}, // cut before its scan
        {"brokenidat.png", brokenidat(1200, 1000), false, 0, 0, 10, 10},
        {"pipe.jpg", jpeg, true, 0, 0, 10, 10},
        {"screen.gif", screen, false, 4, 4, 4, 4},
        {"same width, another height.gif", higher, false, 1100, 4, 580, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        const std::string path = dir + row.name;
        std::remove(path.c_str());
        ASSERT_TRUE(writebinfile(path, row.bytes.data(), row.bytes.size()));
        long long sw = 0, sh = 0;
        ASSERT_TRUE(picturestatedsize(path, sw, sh));
        ASSERT_GT(sw * sh, PICTURE_SYNC_PIXELS);

        Fl_Double_Window win(600, 400, "card");
        Fl_Rich_Text rt(0, 0, 600, 400);
        win.end();
        rt.editor.imagedir(user.c_str());
        rt.editor.imagescale(3);
        synth::show(&win);
        CPictureJob::hold(true);
        const std::string text =
            std::string("{\\rtf1\\ansi {\\pict \\file \"Imgs\\") + row.name + "\"}after}";
        rt.editor.value(text.c_str(), 0);
        Fl_RT_Image *img = nullptr;
        for (int i = 0; i < rt.children() && !img; i++)
            img = dynamic_cast<Fl_RT_Image *>(rt.child(i));
        ASSERT_NE(img, nullptr);
        synth::settle();
        EXPECT_TRUE(img->loading());
        const int x = img->x(), y = img->y(), w = img->w(), h = img->h();
        EXPECT_GT(w, 100) << "the placeholder has the stated size, fitted into the card";
        EXPECT_GT(rt.editor.engine()->height(), 100);
        if (row.pipe) {
            std::remove(path.c_str());
            std::string why;
            ASSERT_TRUE(specialnodesdetail::fifo(path, why)) << why;
        }

        CPictureJob::hold(false);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (img->loading() && std::chrono::steady_clock::now() < end)
            Fl::wait(0.02);
        ASSERT_FALSE(img->loading());
        synth::settle();
        EXPECT_FALSE(img->loading()) << "a paint sent the file to the thread again";
        if (row.readw) {
            ASSERT_NE(img->image(), nullptr);
            EXPECT_EQ(img->picturew(), row.readw);
            EXPECT_EQ(img->pictureh(), row.readh);
            EXPECT_EQ(img->path(), path);
        } else {
            EXPECT_EQ(img->image(), nullptr);
            EXPECT_EQ(img->path(), "");
            EXPECT_TRUE(!img->tooltip() || !*img->tooltip()) << img->tooltip();
        }
        EXPECT_EQ(img->w(), row.shownw);
        EXPECT_EQ(img->h(), row.shownh);
        // The card is laid out again: one line of text beside or below a small picture.
        EXPECT_LT(rt.editor.engine()->height(), 60);
        const synth::Snapshot shown = synth::snapshot(&win);
        if (row.readw)
            writepngfile((std::string(TESSARIN_BINARY_DIR) + "/picture_read_" + std::to_string(row.readw) +
                          "x" + std::to_string(row.readh) + ".png")
                             .c_str(),
                         shown.w, shown.h, 3, shown.px.data());
        int dark = 0;
        for (int py = y + 30; py < y + h && py < shown.h; py += 2)
            for (int px = x; px < x + w && px < shown.w; px += 2)
                if (shown.at(px, py)[0] < 100) dark++;
        EXPECT_EQ(dark, 0) << "something is drawn where the placeholder was, below the line";

        // The file mended: a forced load reads it again and shows it.
        std::remove(path.c_str());
        const std::string mended = readfile(writejpeg(40, 20, programtempdir() + "/mended.jpg"));
        ASSERT_TRUE(writebinfile(path, mended.data(), mended.size()));
        ASSERT_NE(img->owner(), nullptr);
        img->owner()->file(img->owner()->file().c_str());
        ASSERT_FALSE(img->loading());
        ASSERT_NE(img->image(), nullptr) << "the mended file is not read again";
        EXPECT_EQ(img->picturew(), 40);
        EXPECT_EQ(img->path(), path);
        std::remove(path.c_str());
    }
}
