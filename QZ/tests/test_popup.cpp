// The card tooltip: the 0.4 s watch keeps it only while the pointer is over the Progress column of
// the card list and no floating message is up; in the running program it follows the pointer.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzlisttree.h"
#include "qzpopup.h"

#include "library/DayClock.h"
#include "library/Item.h"
#include "testsupport/TempDir.h"

#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <functional>
#include <string>

#include "testsupport/SyntheticEvents.h"

namespace
{

TEST(CardTipWatch, StaysOnlyOverTheProgressColumn)
{
    // List at (100, 50), 400 x 300; column 0 is 120 wide, column 1 80; header 23.
    struct Case {
        int x, y, floating, stays;
        const char *where;
    } cases[] = {
        {250, 100, 0, 1, "over a bar"},
        {220, 73, 0, 1, "first row, left edge of the column"},
        {299, 349, 0, 1, "bottom right corner of the column"},
        {300, 100, 0, 0, "right of the column"},
        {219, 100, 0, 0, "left of the column"},
        {250, 60, 0, 0, "on the header"},
        {250, 350, 0, 0, "below the list"},
        {250, 100, 1, 0, "over a bar while a floating message is up"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tipstays(c.x, c.y, 100, 50, 400, 300, 120, 80, 23, c.floating), c.stays) << c.where;
}

TEST(CardTipWatch, TimerHidesTheTipWhenThePointerLeftAndRunsOn)
{
    setupvistatheme();
    if (!mainui) {
        mainui = new CMainUI;
        mainui->layout(0);
        setupbrowser();
    }
    mainui->winMain->resize(0, 0, 1000, 700);
    synth::show(mainui->winMain);
    Fl_List_Single &list = mainui->lstCards->list;
    ASSERT_NE(tipinfo(), nullptr);
    const int col0 = list.column(0) ? list.column(0)->width() : 0;
    // Over the column: the tip stays, unless a floating message (left by an earlier test) is up.
    tipinfo()->show();
    synth::at(mainui->winMain, list.x() + col0 + 2, list.y() + list.headerheight() + 5);
    const bool floating = floatmsgcount() > 0;
    hidepopuptimer(nullptr);
    EXPECT_EQ(tipinfo()->visible() != 0, !floating);
    tipinfo()->show();
    EXPECT_TRUE(Fl::has_timeout(hidepopuptimer));
    Fl::remove_timeout(hidepopuptimer);
    // Gone elsewhere: the tip goes.
    synth::at(mainui->winMain, list.x() + list.w() + 20, list.y() + 5);
    hidepopuptimer(nullptr);
    EXPECT_FALSE(tipinfo()->visible());
    EXPECT_TRUE(Fl::has_timeout(hidepopuptimer));
    Fl::remove_timeout(hidepopuptimer);
}

} // namespace

// The card tooltip in the running program, moved by the server's own pointer: the crossings it
// sees are those of a user's mouse, the tooltip window (a subwindow) among them.
namespace
{
class CardTip : public ::testing::Test
{
  protected:
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        CLibrary lib;
        // Learned and new cards in turn: neighbouring rows' tips differ.
        for (int i = 0; i < 12; ++i) {
            sItem *card = newitem();
            const std::string q = "{\\rtf1\\ansi frage " + std::to_string(i) + "}";
            card->settexts(q.c_str(), "{\\rtf1\\ansi answer}");
            if (i % 2 == 0) {
                sRepRecord &r = card->currecord();
                r.ND = today() + i + 1;
                r.NR = i + 3;
                r.n = i;
                r.In = 5 + i;
            }
            databasenamed(lib, "Tips")->pushitem(card);
        }
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        treegoto("Tips");
        synth::settle();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
};
TempDir *CardTip::home = nullptr;

bool waitfor(const std::function<bool()> &state)
{
    for (int i = 0; i < 300 && !state(); ++i)
        Fl::wait(0.01);
    return state();
}

// The server's pointer onto a point of the main window, and what it brings is shown.
void pointerto(int x, int y)
{
    synth::warppointer(mainui->winMain, x, y);
    synth::settle();
}

std::string tiptext(sItem *card)
{
    std::string text;
    for (const std::string &line : tiplines(card))
        text += line;
    return text;
}

// The card whose progress bar lies under y, or null.
sItem *cardunder(int y)
{
    Fl_List_Single *list = cardlistwidget();
    for (int row = 0; row < list->rows(); ++row) {
        Fl_Widget *bar = list->cell(1, row)->widget();
        if (bar && bar->visible() && y >= bar->y() && y < bar->y() + bar->h()) return rowcard(list, row);
    }
    return nullptr;
}
} // namespace

// Rows of the tooltip's roads: the pointer rests on a bar, then goes on; after every move the tip,
// when shown, tells the card under the pointer and is not under it.
TEST_F(CardTip, FollowsThePointerAndKeepsAwayFromTheSavedMessage)
{
    // No tip shows while a floating message lives (seven seconds): one an earlier start left (an
    // autosave's notice, say) is waited out, as a user would see it go.
    for (int i = 0; i < 1000 && floatmsgcount() > 0; ++i)
        Fl::wait(0.01);
    ASSERT_EQ(floatmsgcount(), 0) << "a floating message stays";
    synth::show(mainui->winMain);
    Fl_List_Single *list = cardlistwidget();
    ASSERT_GE(list->rows(), 5);
    Fl_Widget *first = list->cell(1, list->rowat(0))->widget();
    ASSERT_NE(first, nullptr);
    const int x = first->x() + 20, top = first->y() + first->h() / 2;
    TipInfo *tip = tipinfo();
    auto restonfirst = [&] {
        pointerto(x, top - first->h());
        pointerto(x, top);
        EXPECT_TRUE(waitfor([tip] { return tip->visible() != 0; })) << "no tip on the first bar";
    };
    auto tellsthecardunder = [&](int y) {
        if (!tip->visible()) return;
        EXPECT_FALSE(tip->underpointer()) << "at y " << y;
        sItem *card = cardunder(y);
        EXPECT_NE(card, nullptr) << "a tip over no bar, at y " << y;
        if (card) EXPECT_EQ(tip->text, tiptext(card)) << "another card's tip, at y " << y;
    };
    const struct Row {
        const char *name;
        std::function<void()> road;
    } rows[] = {
        {"down in 2 px steps across three rows' bars",
         [&] {
             const int end = top + 3 * list->rowheight();
             for (int y = top + 2; y <= end; y += 2) {
                 pointerto(x, y);
                 tellsthecardunder(y);
             }
             EXPECT_TRUE(waitfor([tip] { return tip->visible() != 0; })) << "no tip on the fourth bar";
             tellsthecardunder(end);
         }},
        {"Ctrl+S, then moves over the bar while the saved message shows",
         [&] {
             synth::key(mainui->winMain, 's', FL_CTRL, "\x13");
             ASSERT_TRUE(waitfor([] { return floatmsgcount() > 0; })) << "no message";
             EXPECT_TRUE(waitfor([tip] { return !tip->visible(); })) << "the tip stays over the message";
             for (int y = top + 1; y < top + 5 && floatmsgcount() > 0; ++y) {
                 pointerto(x, y);
                 EXPECT_FALSE(tip->visible()) << "the tip came back over the message, at y " << y;
             }
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        restonfirst();
        r.road();
    }
}
