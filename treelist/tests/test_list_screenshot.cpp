// A picture of a card list for looking at: striped, sorted, four columns with formatting codes, a
// check box and a progress bar per row. Written only when TESSARIN_LIST_SCREENSHOT names a file
// (binary PPM).
#include <gtest/gtest.h>

#include "Fl_List.h"

#include <widgets/Fl_Check_Button_Theme.h>
#include <widgets/Fl_Progress_Theme.h>
#include <widgets/ThemeRegistry.h>
#include <widgets/VistaTheme.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// Fills the list, sorts it, then lets the window draw itself before the pixels are read back and
// saved. Only the opening of the output file is asserted, so a wrong picture does not fail the
// test.
TEST(ListScreenshot, CardList)
{
    const char *path = getenv("TESSARIN_LIST_SCREENSHOT");
    if (!path) GTEST_SKIP() << "set TESSARIN_LIST_SCREENSHOT to write the picture";

    setupvistatheme();
    Fl_Double_Window win(660, 230);
    Fl_List box(0, 0, 660, 230);
    win.end();
    Fl_List_Single &l = box.list;
    l.header("Card\nGrade\nQuestion\nAnswer");
    const int widths[] = {110, 120, 190, 200};
    l.columnwidths(widths);
    l.stripes(1);
    l.gridlines(0);
    l.selectmode(2);
    const char *questions[] = {"der Apfel",
                               "@ila casa",
                               "@uthe river bank",
                               "@C88red@C56 word",
                               "\xc3\xa9t\xc3\xa9 (summer)",
                               "@F5fixed face",
                               "@S16big@r small",
                               "@@ sign",
                               "das Haus",
                               "@bbold@r and plain",
                               "struck out@s",
                               "water"};
    const char *answers[] = {"the apple",        "@iQ->A the house", "Ufer",    "rot",       "summer",
                             "@t@bcourier bold", "gro\xc3\x9f",      "at sign", "the house", "fett",
                             "durchgestrichen",  "@B15790320Wasser"};
    const int n = 12;
    l.addrows(n, 1);
    // A new FLTK widget joins the current group; with none set, the check boxes and bars below are
    // placed only through cellwidget.
    Fl_Group::current(nullptr);
    for (int r = 0; r < n; r++) {
        l.cell(0, r)->text(r % 4 == 1 ? "@t@b!" : r % 4 == 2 ? "@t@bL" : "@t@b ");
        l.cell(2, r)->text(questions[r]);
        l.cell(3, r)->text(answers[r]);
        auto *check = new Fl_Check_Button_Theme(0, 0, 14, 14);
        check->value(r % 3 == 0);
        l.cellwidget(0, r, check);
        auto *bar = new Fl_Progress_Theme(0, 0, 90, 12);
        bar->maximum(100);
        // Stays under the maximum of 100 while varying from row to row: rows 0 to 3 get 0, 37, 74
        // and 11.
        bar->value(float((r * 37) % 100));
        l.cellwidget(1, r, bar);
    }
    l.sortcolumn(2);
    // Comes after the texts are set, since the order is worked out from them.
    l.sortdir(2, 1);
    l.selectrow(4);
    applytheme("Vista");
    win.show();
    // Drawing needs the window to be mapped, so events get ten short waits; without them the read
    // could find undrawn pixels.
    for (int i = 0; i < 10; i++) {
        Fl::flush();
        Fl::wait(0.02);
    }
    win.make_current();
    // Three bytes per pixel, 660 * 230 * 3 = 455400 here, matching the RGB layout P6 expects, so
    // the buffer is written unchanged.
    std::vector<uchar> rgb(size_t(win.w() * win.h() * 3));
    fl_read_image(rgb.data(), 0, 0, win.w(), win.h());
    FILE *f = fopen(path, "wb");
    // Leaves the test before a null file reaches fprintf.
    ASSERT_NE(f, nullptr);
    fprintf(f, "P6\n%d %d\n255\n", win.w(), win.h());
    fwrite(rgb.data(), 1, rgb.size(), f);
    fclose(f);
}

} // namespace
