// The window helpers, and the UI class built on its own (before any set-up step).
#include <gtest/gtest.h>

#include "Fl_Group_Stat.h"
#include "MainUI.h"
#include "WindowHelpers.h"

#include "widgets/Fl_Group_ConstTabs.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Output.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "testsupport/SyntheticEvents.h"

namespace
{
// One UI object for the file, as in the program.
CMainUI *ui()
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
    }
    return mainui;
}
} // namespace

TEST(WindowHelpers, CenterAndPictureSlots)
{
    struct {
        int start, span, length, want;
    } centres[] = {
        {0, 5, 2, 1}, {10, 100, 300, -90}, {0, 1280, 800, 240}, {0, 1024, 600, 212}, {0, 799, 800, 0}};
    for (auto &c : centres)
        EXPECT_EQ(center(c.start, c.span, c.length), c.want);

    EXPECT_EQ(qz_img(-1), nullptr);
    EXPECT_EQ(qz_img(41), nullptr);
    EXPECT_EQ(qz_img(30), nullptr);
}

TEST(WindowHelpers, FullScreenTestAndStoredGeometry)
{
    Fl_Double_Window *win = ui()->winMain;
    const int W = screenw(), H = screenh();
    struct {
        int x, y, w, h, full;
    } cases[] = {{0, 0, W, H - 99, 1}, {0, 0, W, H - 100, 0}, {0, 1, W, H - 99, 0}, {0, 0, W, H + 40, 1}};
    for (auto &c : cases) {
        win->resize(c.x, c.y, c.w, c.h);
        EXPECT_EQ(isfullscreen(), c.full) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.full) {
            EXPECT_EQ(checkfullscreenw(), 800);
            EXPECT_EQ(checkfullscreenx(), center(0, W, 800));
            EXPECT_EQ(checkfullscreeny(), center(0, H, 600));
        } else {
            EXPECT_EQ(checkfullscreenh(), c.h);
        }
    }
    win->resize(0, 0, 1055, 815);
}

TEST(WindowHelpers, DialogsCentreOverTheMainWindow)
{
    CMainUI *u = ui();
    u->winMain->resize(100, 50, 1055, 815);
    showdialog(u->winEditDb, 50, -1); // one negative value centres both ways
    EXPECT_EQ(u->winEditDb->x(), center(100, 1055, 320));
    EXPECT_EQ(u->winEditDb->y(), center(50, 815, 185));
    u->winEditDb->hide();
    showdialog(u->winEditDb, 30, 40);
    EXPECT_EQ(u->winEditDb->x(), 30);
    EXPECT_EQ(u->winEditDb->y(), 40);
    u->winEditDb->hide();
}

// Under a window manager the toolkit may first hear of the dialog in its new frame while the frame
// still stands in the screen's corner, and of the frame's real place only later. The frame is fitted
// inside the work area from where the program put the dialog: a dialog that fits stays centred over
// the main window, one whose title bar would leave the screen comes down by as much, and neither
// goes to the corner.
TEST(WindowHelpers, ADialogBeingFramedStaysWhereItWasPut)
{
    CMainUI *u = ui();
    u->winMain->resize(100, 50, 1055, 815);
    Display *d = fl_display;
    const Window root = RootWindow(d, fl_screen);
    // A window manager announces itself and the frame it puts round the dialog: 30 pixels of title.
    Window check = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, root, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&check), 1);
    struct Row {
        const char *name;
        int x, y;         // as the dialog is asked for; -1: centred over the main window
        int wantx, wanty; // where it stands on the screen once framed
    } rows[] = {
        {"centred", -1, -1, center(100, 1055, 320), center(50, 815, 185)},
        {"title above the screen", 40, 20, 40, 30},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Fl_Window *dlg = u->winEditDb;
        showdialog(dlg, r.x, r.y);
        const Window xid = fl_xid(dlg);
        long extents[4] = {1, 1, 30, 1}; // left, right, top, bottom
        XChangeProperty(d, xid, XInternAtom(d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(extents), 4);
        XSync(d, False);
        // The report of the window taken into a frame that still stands at 0, 0.
        XEvent e{};
        e.xreparent.type = ReparentNotify;
        e.xreparent.display = d;
        e.xreparent.event = e.xreparent.window = xid;
        e.xreparent.parent = root;
        fl_handle(e);
        for (int i = 0; i < 10; ++i)
            Fl::wait(0.02);
        XSync(d, False);
        int sx = -1, sy = -1;
        Window child;
        XTranslateCoordinates(d, xid, root, 0, 0, &sx, &sy, &child);
        EXPECT_EQ(sx, r.wantx);
        EXPECT_EQ(sy, r.wanty);
        dlg->hide();
    }
    XDeleteProperty(d, root, supporting);
    XDestroyWindow(d, check);
    XSync(d, False);
}

TEST(WindowHelpers, FontSizeChoice)
{
    static Fl_Menu_Item sizes[6] = {};
    const char *labels[] = {"6", "16", "18", "20", "96"};
    for (int i = 0; i < 5; i++)
        sizes[i].label(labels[i]);
    Fl_Double_Window w(100, 50);
    Fl_Choice choice(10, 10, 80, 25);
    w.end();
    choice.menu(sizes);
    fontsizechoice(&choice);
    setfontsizechoice(96);
    EXPECT_EQ(getfontsizechoice(), 96);
    setfontsizechoice(21); // no such entry: "20"
    EXPECT_EQ(getfontsizechoice(), 20);
    fontsizechoice(nullptr);
}

TEST(MainUI, BuiltHiddenWithBothBarsAndThePlacesOfLaterWidgets)
{
    CMainUI *u = ui();
    EXPECT_STREQ(u->winMain->label(), "Glazekit ML Tree test");
    EXPECT_TRUE(u->mbMain->visible());
    EXPECT_TRUE(u->mbSession->visible());
    EXPECT_TRUE(u->grpEditor->visible());
    EXPECT_FALSE(u->grpSession->visible());
    EXPECT_FALSE(u->grpBrowser->visible());
    EXPECT_FALSE(u->outSelected->visible());
    EXPECT_EQ(u->winMain->resizable(), u->grpEditor);
    for (Fl_Window *d : {u->winLearning, u->winRepetition, u->winDrill, u->winAddDbFolder, u->winLoading,
                         u->winSessionInfo, u->winEditDb, u->winEditFolder, u->winExit}) {
        EXPECT_FALSE(d->shown()) << d->label();
        EXPECT_TRUE(d->modal()) << d->label();
        EXPECT_EQ(d->user_data(), u) << d->label();
    }
    EXPECT_EQ(u->winLoading->w(), 280);
    EXPECT_EQ(u->winLoading->border(), 0);
    EXPECT_EQ(u->prgLoading->maximum(), 1.0f);
    // The statistics page keeps its time-frame choice and plot pages at their offsets.
    u->grpStatistics->resize(0, 125, 900, 500);
    EXPECT_EQ(u->chTimeFrame->x(), 80);
    EXPECT_EQ(u->chTimeFrame->y(), 140);
    EXPECT_EQ(u->tabsStat->y(), 180);
    EXPECT_EQ(u->scrLearned->y(), 205);
    EXPECT_EQ(u->scrLearned->h(), 420);
}
