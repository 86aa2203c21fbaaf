/*
 * Commands on the library tree's current database: moving or spreading its scheduled cards,
 * exporting its statistics, and swapping the card pane for the statistics panel. The two schedule
 * commands read the selected rows, change the database under the edit lock, then mark the library
 * changed and refill the summary and charts. The tool button's value holds the panel's on/off
 * state, and the menu commands, the stored setting and the delayed start-up call all go through it
 * to cbStatistics. setupstatcommands must run first, since it attaches the callbacks and hands the
 * chart code its widgets and database lookup.
 */
#include "qzstats.h"

#include "qzinit.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "common/FileChooser.h"
#include "common/TraceLog.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "library/ScheduleTools.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "stats/StatTab.h"
#include "stats/logic/StatExport.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/Fl_Group_Stat.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Group_ConstTabs.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>

#include <vector>

int (*statsavechooser)(std::string &, const char *, const char *, const char *, const char *,
                       int) = choosesavefile;

namespace
{
// The database of the library tree's current node; null for a folder, the root or nothing.
CDbTree *currentdb()
{
    Fl_Tree_Single *tree = libtree();
    Fl_Tree_Item *node = tree ? tree->current() : nullptr;
    // The cast is unchecked, so the test for kind 3 has to come first: other nodes may carry
    // something else in data().
    return node && node->kind() == 3 ? static_cast<CDbTree *>(node->data()) : nullptr;
}

Fl_List_Single &schedulelist()
{
    return mainui->lstSchedule->list;
}

// The row number serves as the day number. Rows are collected from the top down, so the result is
// ascending, and cbSpread relies on this when it takes the last entry as the latest day.
std::vector<int> selecteddays()
{
    std::vector<int> days;
    Fl_List_Single &list = schedulelist();
    for (int row = 0; row < list.rows(); row++)
        if (list.selected(row)) days.push_back(row);
    return days;
}

Fl_Tool_Button *statbutton()
{
    return tbStatistics;
}
} // namespace

void cbMoveDay(Fl_Widget *w, void *)
{
    QZ_TRACE("");
    // -1 moves the cards back and 1 forward; any other widget gives 0 and the command ends without
    // touching the schedule.
    int direction = w == mainui->btnDayBack ? -1 : w == mainui->btnDayForward ? 1 : 0;
    if (!direction) return;
    CDbTree *db = currentdb();
    if (!db) return;
    std::vector<int> days = selecteddays();
    {
        // The inner block releases the edit lock before the library is marked changed and the
        // views are refilled, so it is held for the move alone.
        waitautosave();
        CEditLock lock;
        movedays(*db, days, direction);
    }
    thelibrary().changed();
    fillsummary();
    fillstat();
    // The same row numbers are selected again after the refill, not shifted by the direction: with
    // rows 2 and 3 moved forward, rows 2 and 3 are selected.
    for (int d : days)
        schedulelist().selectrow(d);
    mainui->lstSchedule->redraw();
}

void cbSpread(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = currentdb();
    if (!db) return;
    int cap = spreadcap(mainui->inMaxRep->value());
    // A negative result means the field's text was not accepted. Leaving here also keeps the
    // unsigned conversion below from turning it into a huge cap.
    if (cap < 0) {
        msgbox("Please enter the maximum number of repetitions per day (0 to 10000) in \"max rep / day\".",
               mainui->winMain);
        return;
    }
    std::vector<int> days = selecteddays();
    // The latest selected day sets the horizon: rows 2 and 5 pass 5, and no selection passes -1.
    int horizon = spreadhorizon(days.empty() ? -1 : days.back());
    {
        waitautosave();
        CEditLock lock;
        db->spread(unsigned(cap), horizon);
    }
    thelibrary().changed();
    fillsummary();
    fillstat();
}

void setmenucheck(Fl_Menu_Item *item, int on)
{
    if (!item) return;
    if (on)
        item->set();
    else
        item->clear();
}

void timerScroll(void *)
{
    if (auto *page = dynamic_cast<Fl_Vista_Scroll_KeepWidth_GradBG *>(statscroll)) page->position(0, 0);
}

void cbStatistics(Fl_Widget *w, void *)
{
    QZ_TRACE("");
    Fl_Tool_Button *button = statbutton();
    if (!button) return;
    setmenucheck(CMainUI::miStatistics, button->value());
    Fl_Vista_Tabs *pages = mainui->tabsStat;
    for (int i = 0; i < pages->children(); i++)
        pages->child(i)->color(fl_rgb_color(255, 255, 255));
    Fl_Splitter *split = mainui->splEditor;
    auto *toggle = dynamic_cast<Fl_Tool_Button *>(w);
    // A tool button passed as w decides by its own value; any other caller, or null, falls back to
    // the statistics button. The menu check above follows the statistics button in both cases.
    if ((toggle ? toggle : button)->value()) {
        // Removing a widget from an FLTK group does not delete it, so the card pane survives and
        // can be put back when the panel is switched off.
        if (split->second() && split->second() != mainui->grpBrowser) split->remove(split->second());
        mainui->splCards->hide();
        mainui->grpBrowser->show();
        split->add(mainui->grpBrowser);
        split->second(mainui->grpBrowser);
        cbTimeFrame(mainui->chTimeFrame, nullptr); // stores the time frame and fills the charts
        fillsummary();
    } else {
        mainui->grpBrowser->hide();
        mainui->splCards->show();
        split->second(mainui->splCards);
    }
    split->redraw();
    timerScroll(nullptr);
    // The page is scrolled to the top at once and a single time more 0.01 s later, after the event
    // loop has had a chance to run.
    Fl::add_timeout(0.01, timerScroll);
    Fl::flush();
}

void cbMStatistics(Fl_Widget *, void *)
{
    QZ_TRACE("");
    Fl_Tool_Button *button = statbutton();
    if (!button) return;
    // A menu entry does not flip the tool button as a click on it would, so the value is flipped
    // here before cbStatistics reads it.
    button->value(button->value() ? 0 : 1);
    cbStatistics(button, nullptr);
}

namespace
{
// View > Summary and View > Schedule: that page in front, the panel switched on when it is off.
void showpage(Fl_Widget *page)
{
    mainui->tabsBrowser->value(page);
    Fl_Tool_Button *button = statbutton();
    // cbMStatistics toggles, so it may be called only while the panel is off; with the panel
    // already on it would hide the page just chosen, and a redraw is enough.
    if (button && !button->value())
        cbMStatistics(nullptr, nullptr);
    else
        mainui->grpBrowser->redraw();
}
} // namespace

void cbSummary(Fl_Widget *, void *)
{
    QZ_TRACE("");
    showpage(mainui->grpSummary);
}

void cbSchedule(Fl_Widget *, void *)
{
    QZ_TRACE("");
    showpage(mainui->grpSchedule);
}

int askoverwrite(const std::string &path)
{
    if (!pathtaken(path)) return 1;
    // Only the second button, "Yes", answers 1; any other result counts as a refusal.
    return choicebox("File exists already. Are you sure you want to overwrite it?", "Cancel", "Yes", nullptr,
                     mainui ? mainui->winMain : nullptr) == 1;
}

void exportStats(Fl_Widget *, void *)
{
    QZ_TRACE("");
    Fl_Tree_Single *tree = libtree();
    Fl_Tree_Item *node = tree ? tree->current() : nullptr;
    CDbTree *db = currentdb();
    if (!node || !db) return;
    std::string preset = statexportname(node->name() ? node->name() : "");
    std::string path;
    // When the chooser returns 0 the export ends without a message, before anything is written.
    if (!statsavechooser(path, "Exporting statistical data", "CSV files\t*.csv", preset.c_str(), nullptr,
                         CHOOSE_SAVE_FILE))
        return;
    if (!askoverwrite(path)) return;
    std::string why;
    if (!db->exportstats(path, &why)) msgbox(("File error: statistical data export failed\n" + why).c_str());
}

void setupstatcommands()
{
    mainui->btnDayBack->callback(cbMoveDay);
    mainui->btnDayForward->callback(cbMoveDay);
    // The spread button is the one after the field in the strip.
    Fl_Group *strip = mainui->inMaxRep->parent();
    // The button is found by its exact label, so changing the text "spread" in the layout would
    // leave it without this callback.
    for (int i = 0; i < strip->children(); i++)
        if (strip->child(i)->label() && std::string(strip->child(i)->label()) == "spread")
            strip->child(i)->callback(cbSpread);
    if (tbStatistics) tbStatistics->callback(cbStatistics);
    setmenucommand("cbMStatistics", cbMStatistics);
    setmenucommand("cbSummary", cbSummary);
    setmenucommand("cbSchedule", cbSchedule);
    setmenucommand("exportStats", exportStats);
    // With fewer entries than PAGE_COUNT the remaining slots would be null pointers, so a new page
    // needs its scroll widget added here too.
    Fl_Vista_Scroll_KeepWidth_GradBG *const pages[PAGE_COUNT] = {
        mainui->scrCompletion,  mainui->scrRepetition, mainui->scrRetRate, mainui->scrAvgTime,
        mainui->scrSessionTime, mainui->scrRepeated,   mainui->scrLearned};
    usestatgroup(mainui->grpStatistics, mainui->chTimeFrame, mainui->tabsStat, pages);
    setupstat();
    // The function itself is handed over, not its result, so the chart code can ask for whichever
    // database is current at that moment.
    statdatabase(currentdb);
    statpainter(mainui->lstCards);
    statview = mainui->grpBrowser;
    mainui->chTimeFrame->callback(cbTimeFrame);
}

void callstat(void *)
{
    // Unlike cbMStatistics this does not flip the value: restorestatpanel has already set it to 1,
    // and a flip would switch the panel off.
    if (tbStatistics) cbStatistics(tbStatistics, nullptr);
}

void storestatpanel()
{
    if (tbStatistics) putsetint(SET_SHOWSTAT, tbStatistics->value());
}

void restorestatpanel()
{
    if (!tbStatistics || !getsetint(SET_SHOWSTAT)) return;
    tbStatistics->value(1);
    Fl::add_timeout(0.1, callstat);
}
