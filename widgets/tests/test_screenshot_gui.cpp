// A window with every themed widget in its normal, hover and pressed looks, for looking at.
// Runs only when TESSARIN_SCREENSHOT names a file; it writes the window there as a binary PPM.
#include <gtest/gtest.h>

#include "Fl_Button_Theme.h"
#include "Fl_Check_Button_Theme.h"
#include "Fl_Col_Progress_Theme.h"
#include "Fl_Input_Theme.h"
#include "Fl_Link.h"
#include "Fl_Progress_Theme.h"
#include "Fl_Return_Button_Theme.h"
#include "Fl_Round_Button_Theme.h"
#include "Fl_Scrollbar_Theme.h"
#include "MessageIcons.h"
#include "VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pixmap.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Places themed widgets side by side in one window, forces some into hover and pressed looks and
// saves the window's pixels. look() writes the theme records of buttons and check boxes, while
// scrollbars take their look from the global pointer position and button state at the moment they
// draw. The order matters: widgets are built, themed, shown and settled first, and only then are
// looks forced, drawn and read back.
void look(Fl_Widget *w, int lastevent, int lookstate)
{
    themerec(w)->lastevent = static_cast<unsigned char>(lastevent);
    themerec(w)->lookstate = static_cast<unsigned char>(lookstate);
}

Fl_Box *caption(int x, int y, const char *text)
{
    Fl_Box *b = new Fl_Box(x, y, 90, 20, text);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b->labelsize(12);
    return b;
}

// Gives the event loop five short turns, about 0.1 seconds when idle, so that a newly shown window
// can appear, then draws whatever is still damaged.
void settle()
{
    for (int i = 0; i < 5; ++i)
        Fl::wait(0.02);
    Fl::flush();
}
} // namespace

TEST(Screenshot, ThemedWidgetsInEveryLook)
{
    const char *out = getenv("TESSARIN_SCREENSHOT");
    if (!out || !*out) GTEST_SKIP() << "set TESSARIN_SCREENSHOT to a file name to take the picture";
    setupvistatheme();
    // The window becomes the current group, so each widget made before win.end() is added to it
    // and deleted with it; the bare new expressions need no other owner.
    Fl_Double_Window win(560, 400, "Themed widgets");
    win.color(fl_rgb_color(243, 243, 243));
    const char *states[3] = {"normal", "hover", "pressed"};
    Fl_Widget *push[3], *def[3];
    for (int i = 0; i < 3; ++i) {
        new Fl_Box(110 + 110 * i, 8, 100, 20, states[i]);
        push[i] = new Fl_Button_Theme(110 + 110 * i, 30, 100, 24, "Push");
        def[i] = new Fl_Return_Button_Theme(110 + 110 * i, 62, 100, 24, "Default");
    }
    caption(10, 32, "Button");
    caption(10, 64, "Return");
    Fl_Check_Button_Theme *check[3];
    Fl_Round_Button_Theme *round[3];
    for (int i = 0; i < 3; ++i) {
        check[i] = new Fl_Check_Button_Theme(110 + 110 * i, 96, 100, 20, "Check");
        round[i] = new Fl_Round_Button_Theme(110 + 110 * i, 122, 100, 20, "Option");
    }
    caption(10, 96, "Check");
    caption(10, 122, "Round");
    auto *checkedoff = new Fl_Check_Button_Theme(440, 96, 110, 20, "Inactive");
    auto *roundoff = new Fl_Round_Button_Theme(440, 122, 110, 20, "Inactive");
    checkedoff->value(1);
    checkedoff->deactivate();
    roundoff->value(1);
    roundoff->deactivate();
    check[2]->value(1);
    round[1]->value(1);
    round[2]->value(1);

    caption(10, 156, "Progress");
    auto *blue = new Fl_Progress_Theme(110, 156, 320, 18);
    blue->minimum(0), blue->maximum(100), blue->value(62);
    Fl_Col_Progress_Theme *col[3];
    const float fill[3] = {0.2f, 0.5f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        col[i] = new Fl_Col_Progress_Theme(110 + 110 * i, 182, 100, 18);
        col[i]->minimum(0), col[i]->maximum(1), col[i]->value(fill[i]);
    }
    // Static, so the text outlives the window and its widgets.
    static char counter[] = "12/40";
    col[2]->type(1);
    caption(10, 212, "Input");
    auto *input = new Fl_Input_Theme(110, 212, 320, 22);
    input->value("Capital of Portugal: Lisbon");

    caption(10, 246, "Scrollbars");
    Fl_Scrollbar_Theme *vbar[3], *hbar[3];
    for (int i = 0; i < 3; ++i) {
        vbar[i] = new Fl_Scrollbar_Theme(110 + 40 * i, 246, 16, 140);
        // Position 20 with 30 of 100 lines in view: the slider takes 0.3 of its track and its
        // value can run from 0 to 70.
        vbar[i]->value(20, 30, 0, 100);
        hbar[i] = new Fl_Scrollbar_Theme(240, 246 + 28 * i, 200, 16);
        hbar[i]->type(FL_HORIZONTAL);
        hbar[i]->value(30, 30, 0, 100);
    }
    Fl_Box *info = new Fl_Box(460, 250, 48, 48);
    info->image(infoicon());
    Fl_Box *warn = new Fl_Box(460, 310, 48, 48);
    warn->image(warningicon());
    new Fl_Link(240, 340, 200, 20, "www.example.org/help");
    win.end();
    applytheme("Vista");
    col[2]->theme()->userptr = counter;
    win.show();
    settle();

    // Plain looks with the pointer away from everything; hover and pressed as the events that
    // lead to them leave the theme records.
    Fl::e_x = 5, Fl::e_y = 395, Fl::e_state = 0;
    // Set after settle(), because real events handled there could change the records again.
    look(push[1], FL_ENTER, 0), look(def[1], FL_ENTER, 0);
    look(push[2], FL_FOCUS, 1), look(def[2], FL_FOCUS, 1);
    look(check[1], FL_ENTER, 0), look(check[2], FL_LEAVE, 0);
    win.redraw();
    // Fl::flush() draws without fetching events, so the forced records and pointer position still
    // hold when the widgets paint.
    Fl::flush();
    // Each scrollbar pair draws once more with the pointer where its look needs it.
    struct Pointer {
        Fl_Widget *bar;
        int x, y, state;
    } pointers[] = {
        {vbar[1], vbar[1]->x() + 8, vbar[1]->y() + 40, 0},
        {vbar[2], vbar[2]->x() + 8, vbar[2]->y() + 100, FL_BUTTON1},
        {hbar[1], hbar[1]->x() + 90, hbar[1]->y() + 8, 0},
        {hbar[2], hbar[2]->x() + 8, hbar[2]->y() + 8, FL_BUTTON1},
    };
    // There is only one global pointer, so each bar needs its own flush; drawn together, all four
    // would see the last position. Damaging just one bar leaves the pixels of the others as they
    // were.
    for (const Pointer &p : pointers) {
        Fl::e_x = p.x, Fl::e_y = p.y, Fl::e_state = p.state;
        p.bar->damage(FL_DAMAGE_ALL);
        Fl::flush();
    }
    Fl::e_state = 0;

    std::vector<unsigned char> px(size_t(win.w()) * size_t(win.h()) * 3);
    // Pixels are read from the current drawing target, so the window is made current first. They
    // arrive as three bytes each, top row first, as a P6 file stores them: 560 * 400 * 3 = 672000
    // bytes.
    win.make_current();
    fl_read_image(px.data(), 0, 0, win.w(), win.h());
    FILE *f = fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    fprintf(f, "P6\n%d %d\n255\n", win.w(), win.h());
    ASSERT_EQ(fwrite(px.data(), 1, px.size(), f), px.size());
    fclose(f);
    win.hide();
}
