// The program's icon reaches the main window once it is shown, and the icon timer keeps giving it.
#include <gtest/gtest.h>

#include "Shot.h"

#include "ui/AppIcon.h"
#include "ui/MainUI.h"

#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

#include <X11/Xatom.h>

namespace
{

// The _NET_WM_ICON property of the window: width, height, then ARGB pixels; empty when unset.
std::vector<unsigned long> wmicon(Fl_Window *w)
{
    std::vector<unsigned long> words;
    if (!w->shown()) return words;
    Atom prop = XInternAtom(fl_display, "_NET_WM_ICON", False), type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XSync(fl_display, False);
    if (XGetWindowProperty(fl_display, fl_xid(w), prop, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const unsigned long *p = reinterpret_cast<const unsigned long *>(data);
        words.assign(p, p + count);
        XFree(data);
    }
    return words;
}

TEST(AppIcon, PictureIsOpaqueTileWithCardsAndClearCorners)
{
    Fl_RGB_Image *icon = makeappicon(48);
    ASSERT_EQ(icon->w(), 48);
    ASSERT_EQ(icon->d(), 4);
    const unsigned char *px = reinterpret_cast<const unsigned char *>(icon->data()[0]);
    auto at = [&](int x, int y) { return px + (y * 48 + x) * 4; };
    EXPECT_EQ(at(0, 0)[3], 0);               // rounded corner: see-through
    EXPECT_EQ(at(10, 45)[3], 255);           // the tile
    EXPECT_GT(at(10, 45)[2], at(10, 45)[0]); // blue
    const unsigned char *card = at(10, 38);
    EXPECT_GT(card[0] + card[1] + card[2], 3 * 240); // white front card
    delete icon;
}

TEST(AppIcon, ShownWindowsGetTheIconAndTheTimerGivesItAgain)
{
    setupvistatheme();
    if (!mainui) mainui = new CMainUI;
    // Before showing: nothing to give it to, and nothing breaks.
    mainui->winMain->hide();
    EXPECT_EQ(setapplicon(), 1);
    mainui->winMain->show();
    synth::settle();
    EXPECT_TRUE(wmicon(mainui->winMain).empty());
    setapplicon();
    std::vector<unsigned long> words = wmicon(mainui->winMain);
    ASSERT_GE(words.size(), 2u + 48 * 48);
    EXPECT_EQ(words[0], 48u);
    EXPECT_EQ(words[1], 48u);

    // The internet window through its hook, by the timer, which arms itself again.
    static Fl_Double_Window *other = nullptr;
    other = new Fl_Double_Window(200, 100, "other");
    other->end();
    other->show();
    synth::settle();
    interneticonwindow = [] { return static_cast<Fl_Window *>(other); };
    EXPECT_TRUE(wmicon(other).empty());
    Fl::add_timeout(0, seticontimer);
    Fl::wait(0.1);
    Fl::wait(0.1);
    EXPECT_EQ(wmicon(other).size(), words.size());
    EXPECT_TRUE(Fl::has_timeout(seticontimer));
    Fl::remove_timeout(seticontimer);
    interneticonwindow = nullptr;

    // A big look at the picture.
    Fl_Double_Window view(192, 192, "icon");
    Fl_Box box(0, 0, 192, 192);
    Fl_RGB_Image *big = makeappicon(192);
    box.image(big);
    view.end();
    view.show();
    synth::settle();
    shot(&view, "appicon");
    view.hide();
    delete big;
    delete other;
}

} // namespace
