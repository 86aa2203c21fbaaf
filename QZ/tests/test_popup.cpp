// The 0.4 s watch over the card tooltip: it stays only while the pointer is over the Progress
// column of the card list and no floating message is up.
#include <gtest/gtest.h>

#include "qzlisttree.h"
#include "qzpopup.h"

#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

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
