// Editing from any bytes: each byte is one action on a document (typing, Enter, deleting, moves with
// and without selection, formats, lists, copy, cut, paste, undo, redo, another width). An edit wraps
// only the line of its change and leaves the rest pending. After every action the caret and
// anchor stand on objects of their paragraphs, every paragraph ends with its line end and its line
// records hold its objects; after every other action the pending lines are wrapped, and then every
// paragraph is laid out as a whole layout of its objects would lay it out. At the end the document
// still writes card text that reads back.
#include "Scratch.h"

#include "common/AppFolders.h"
#include "richtext/Fl_RT_Clipboard.h"
#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_RT_Objects.h"
#include "richtext/tests/LayoutCheck.h"

#include <cstdint>
#include <cstdlib>
#include <string>

static std::string clip;

static void check(Fl_RT_Engine &e, bool settle)
{
    bool caret = false, anchor = false;
    for (auto p = e.firstparagraph(); p != e.paragraphsend(); ++p) {
        Fl_RT_Par &P = **p;
        if (P.size() == 0 || !isrtparend(*P.last())) std::abort();
        for (auto o = P.begin(); o != P.end(); ++o) {
            if (p == e.caret().par && o == e.caret().obj) caret = true;
            if (p == e.anchor().par && o == e.anchor().obj) anchor = true;
        }
    }
    if (!caret || !anchor || e.notifying() != 1) std::abort();
    if (!rtlinesdrift(e).empty()) std::abort();
    if (!settle) return;
    e.settleall();
    if (e.pending() || !rtlayoutdrift(e).empty()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A picture inserted looks for its file in the user folder: one of this run's own, not the
    // program's in the home of whoever runs the fuzzer.
    static const FuzzFolder base("richedit");
    static bool once = (setbasefolder(base.path + "/"), Fl_RT_Par::budget = 1, true);
    (void)once;
    // Every input starts with an empty clipboard, so that a finding replays on its own.
    clip.clear();
    rtclipclear();
    rtcliptext.clear();
    setrtclipsink([](const char *t, int n) { clip.assign(t, size_t(n)); });
    Fl_RT_Engine e;
    e.resize(200, 60, 1);
    for (size_t i = 0; i < size && i < 400; i++) {
        uint8_t b = data[i];
        bool shift = b & 0x80;
        if (shift && !e.selecting()) e.selecting(1), e.updateselection(0);
        switch (b & 0x1f) {
        case 0:
            e.insertchar('a' + (b >> 5), 0, 1);
            break;
        case 1:
            e.insertchar(' ', 0, 1);
            break;
        case 2:
            e.newparagraph(1);
            break;
        case 3:
            e.backspace(1);
            break;
        case 4:
            e.del(1);
            break;
        case 5:
            e.left();
            break;
        case 6:
            e.right();
            break;
        case 7:
            e.up();
            break;
        case 8:
            e.down();
            break;
        case 9:
            e.linehome();
            break;
        case 10:
            e.lineend();
            break;
        case 11:
            e.wordleft();
            break;
        case 12:
            e.wordright();
            break;
        case 13:
            e.pageup();
            break;
        case 14:
            e.pagedown();
            break;
        case 15:
            e.dochome();
            break;
        case 16:
            e.docend();
            break;
        case 17:
            e.tab(b & 0x20, 1);
            break;
        case 18:
            e.charformat(1 << ((b >> 5) & 3), b & 0x40);
            break;
        case 19:
            e.parformat(1, 1 + ((b >> 5) & 1));
            break;
        case 20:
            e.parformat(0, (b >> 5) & 3);
            break;
        case 21:
            e.copy();
            break;
        case 22:
            e.cut();
            break;
        case 23: // copying everything and pasting it doubles the document: a few dozen times, and it
                 // holds billions of characters with their undo steps
            if (clip.size() < 4096) e.paste(clip.data(), int(clip.size()));
            break;
        case 24:
            e.paste("x\ny z\r\n", 7);
            break;
        case 25:
            e.undo();
            break;
        case 26:
            e.redo();
            break;
        case 27:
            e.resize(20 + b * 3, 60, 0);
            break;
        case 28:
            e.selectword();
            break;
        case 29:
            e.selectline();
            break;
        case 30:
            e.setcaretxy(b * 7 % 300, b * 13 % 200);
            break;
        case 31:
            e.insertimage(nullptr, "Imgs\\p.jpg", 1, 1);
            break;
        }
        if (!shift) e.selecting(0);
        check(e, i % 2 == 1);
    }
    check(e, true);
    std::string text = e.writertf();
    Fl_RT_Engine back;
    if (back.readrtf(text.c_str(), nullptr, 0) != 0) std::abort();
    e.plaintext(0);
    setrtclipsink(nullptr);
    return 0;
}
