// A window built from the containers: a two-row rebar with tool bands, a splitter holding a scroll
// group and tabs with a section frame. Runs only when TESSARIN_CONTAINERS_SHOT names a file; the
// window is written there as a binary PPM.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_PNG_Image.H>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Fl_Button_Theme.h"
#include "Fl_Check_Button_Theme.h"
#include "Fl_Rebar.h"
#include "Fl_Rebar_Band.h"
#include "Fl_Splitter.h"
#include "Fl_Tool_Button.h"
#include "Fl_Vista_Group.h"
#include "Fl_Vista_Scroll.h"
#include "Fl_Vista_Tabs.h"
#include "ThemeRegistry.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

const char *ICONS = "/usr/share/icons/Tango/22x22/actions/";

// Owns the images, since band() passes on plain pointers. Growing the vector moves only the
// owners, so pointers already given out stay valid. The test declares it before the window and
// discards the window first.
struct Icons {
    std::vector<std::unique_ptr<Fl_PNG_Image>> images;
    Fl_Image *get(const char *name)
    {
        images.emplace_back(new Fl_PNG_Image((std::string(ICONS) + name + ".png").c_str()));
        // An image that could not be loaded has width 0 and gives null, so a machine without these
        // icons still builds the bands.
        return images.back()->w() > 0 ? images.back().get() : nullptr;
    }
};

Fl_Rebar_Band *band(int x, int y, Icons &icons, std::vector<const char *> names)
{
    Fl_Rebar_Band *b = new Fl_Rebar_Band(x, y, 10, 30);
    // Ends the band as the current group at once, so that the next band made becomes a child of
    // the row and not of this one.
    b->end();
    for (const char *n : names) {
        // A name starting with "|" stands for a divider; other names serve both as the button's
        // text arguments and as the icon's file name.
        if (n[0] == '|')
            b->adddivider();
        else
            b->addbutton(n, icons.get(n), 0, n, nullptr);
    }
    return b;
}

} // namespace

TEST(ContainersScreenshot, TwoRowRebarTabsSplitterAndScrollGroup)
{
    const char *out = std::getenv("TESSARIN_CONTAINERS_SHOT");
    if (!out) GTEST_SKIP() << "set TESSARIN_CONTAINERS_SHOT to a file name to write the picture";
    setupvistatheme();
    Icons icons;
    Fl_Double_Window *win = new Fl_Double_Window(100, 100, 760, 460, "containers");

    Fl_Rebar *row1 = new Fl_Rebar(0, 0, 760, 34, nullptr, 1);
    band(2, 2, icons,
         {"document-new", "document-open", "document-save", "|", "edit-cut", "edit-copy", "edit-paste"});
    band(2, 2, icons, {"edit-undo", "edit-redo", "|", "edit-find", "edit-find-replace"});
    row1->end();
    Fl_Rebar *row2 = new Fl_Rebar(0, 34, 760, 34, nullptr, 1);
    band(2, 36, icons,
         {"format-text-bold", "format-text-italic", "format-text-underline", "|", "format-justify-left",
          "format-justify-center", "format-justify-right"});
    // More tools than the row has room for: the band hides the rest behind its arrow.
    band(2, 36, icons, {"go-first",     "go-previous", "go-next",         "go-last",     "|",
                        "view-refresh", "go-home",     "go-jump",         "go-top",      "go-bottom",
                        "go-up",        "go-down",     "list-add",        "list-remove", "mail-send-receive",
                        "edit-clear",   "edit-delete", "edit-select-all", "folder-new",  "bookmark-new"});
    row2->end();

    // The two rows of 34 pixels end at y 68, and the remaining 392 fill the window's 460. The
    // panes, 300 and 460 wide, share its width of 760.
    Fl_Splitter *sp = new Fl_Splitter(0, 68, 760, 392);
    Fl_Vista_Scroll *scroll = new Fl_Vista_Scroll(0, 68, 300, 392);
    scroll->box(FL_FLAT_BOX);
    scroll->color(FL_WHITE);
    // The contents are larger than the pane both ways: the last button ends at 78 + 23 * 26 + 22 =
    // 698, far below 460, and each reaches x 390 in a pane 300 wide. That is why the scrollbar is
    // expected at the end.
    for (int i = 0; i < 24; i++) {
        Fl_Check_Button_Theme *c = new Fl_Check_Button_Theme(10, 78 + i * 26, 380, 22, nullptr);
        // The text is a temporary, so the label has to be copied.
        c->copy_label(
            ("Card " + std::to_string(i + 1) + ": a question that is longer than the pane").c_str());
        c->value(i % 3 == 0);
    }
    scroll->end();
    Fl_Vista_Tabs *tabs = new Fl_Vista_Tabs(300, 68, 460, 392);
    // The pages start 25 pixels below the top of the tabs, which leaves room for the tab strip,
    // and all three share one rectangle.
    Fl_Group *info = new Fl_Group(300, 93, 460, 367, "&Info");
    info->color(fl_rgb_color(240, 240, 240));
    Fl_Vista_Group *frame = new Fl_Vista_Group(315, 105, 430, 130, "Options");
    frame->labelsize(14);
    new Fl_Check_Button_Theme(330, 130, 200, 22, "Show the answer at once");
    new Fl_Check_Button_Theme(330, 156, 200, 22, "Play sounds");
    new Fl_Button_Theme(330, 190, 100, 26, "Apply");
    // end() makes the page's parent current, so the next page goes into the tabs whatever group
    // was opened inside this one.
    info->end();
    Fl_Group *sched = new Fl_Group(300, 93, 460, 367, "Schedule");
    sched->end();
    Fl_Group *stats = new Fl_Group(300, 93, 460, 367, "Statistics");
    stats->end();
    tabs->end();
    sp->end();
    sp->range(0.02, 0.98);
    win->end();
    win->resizable(sp);
    applytheme("Vista");
    synth::show(win);
    sp->position(0.4);
    // The panes are laid out for the new position before the pointer moves, because its target is
    // worked out from where the tabs then stand.
    Fl_Splitter::cbRelayout(sp);
    synth::settle();
    synth::move(win, tabs->x() + 80, tabs->y() + 10); // the Schedule tab hot

    synth::Snapshot shot = synth::snapshot(win);
    FILE *f = std::fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "P6\n%d %d\n255\n", shot.w, shot.h);
    // With an element size of 1 the result counts bytes, so a short write fails the test.
    ASSERT_EQ(std::fwrite(shot.px.data(), 1, shot.px.size(), f), shot.px.size());
    std::fclose(f);
    EXPECT_TRUE(scroll->scrollbar.visible());
    synth::discard(win);
}
