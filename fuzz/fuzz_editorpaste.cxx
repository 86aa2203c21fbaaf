// Clipboard and drop bytes into the card editor, as the toolkit hands them over: the first byte
// chooses a paste of the bytes, a drop of them (a list of file names or URIs, each inserted as a
// picture or a sound), or a paste that brings back what the editor itself copied (its records),
// the rest is the event text. Afterwards undo and redo run, and the document still writes card text
// that reads back. Each input starts with an empty clipboard and a fresh editor. The editor widget
// measures its default style with the toolkit's fonts, so this target needs an X display (the test
// command runs under xvfb-run; run the fuzzer the same way).
#include "Scratch.h"

#include "common/AppFolders.h"
#include "richtext/Fl_RT_Clipboard.h"
#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "richtext/logic/TextMetrics.h"

#include <FL/Fl.H>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Dropped names are confined to the media folders of this scratch user folder.
    static const FuzzScratch base("editorpaste", "/");
    static bool once = (setbasefolder(base.path), true);
    (void)once;
    if (size < 1) return 0;
    static std::string clip;
    clip.clear();
    rtclipclear();
    rtcliptext.clear();
    setrtclipsink([](const char *t, int n) { clip.assign(t, size_t(n)); });

    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    Fl_Rich_Text_Single ed(0, 0, 300, 200);
    setrtmetrics(nullptr); // the built-in glyph sizes from here on: quicker than asking the X server
    ed.acceptdrop(1);
    Fl_RT_Engine &e = *ed.engine();
    int mode = data[0] % 3;
    if (mode == 2) { // the editor's own copy comes back: its records are pasted
        e.paste(text.data(), int(text.size()));
        e.dochome();
        e.selecting(1);
        e.updateselection(0);
        e.docend();
        e.copy();
        e.selecting(0);
        e.collapse();
        text = clip;
    }
    if (mode == 1) ed.handle(FL_DND_RELEASE);
    Fl::e_text = const_cast<char *>(text.c_str());
    Fl::e_length = int(text.size());
    ed.handle(FL_PASTE);
    Fl::e_text = nullptr;
    Fl::e_length = 0;
    ed.undo();
    ed.redo();
    std::string card = e.writertf();
    Fl_RT_Engine back;
    if (back.readrtf(card.c_str(), nullptr, 0) != 0) std::abort();
    setrtclipsink(nullptr);
    return 0;
}
