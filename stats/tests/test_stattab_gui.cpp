// The statistics tab for a fixture database: every page probed at a chart pixel, the time frame
// choice, a folder hiding everything; the database statistics panel and the page group's layout.
#include "Fl_Plot_Info.h"
#include "Fl_QZ_Plot.h"
#include "Qz_Stat.h"
#include "StatFixture.h"
#include "StatShot.h"
#include "StatTab.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

#include <gtest/gtest.h>

namespace
{
const Rgb AREA{220, 225, 255}, AREA2{163, 192, 255}, BLUE{0, 0, 255}, RED{255, 0, 0}, GREEN{0, 255, 0};

CDbTree *currentdb = nullptr;
CDbTree *current()
{
    return currentdb;
}

struct TabWindow {
    Fl_Double_Window *win;
    TabWindow()
    {
        registersettings(1280, 1024);
        win = new Fl_Double_Window(1066, 764, "statistics");
        buildstatgroup(0, 125, 1066, 639);
        win->end();
        EXPECT_EQ(setupstat(), 1);
        statdatabase(current);
        synth::show(win);
    }
    ~TabWindow()
    {
        synth::discard(win);
        statdatabase(nullptr);
    }
    synth::Snapshot page(int i)
    {
        statwidgets().tabs->value(statwidgets().pages[i]);
        return synth::snapshot(win);
    }
};
} // namespace

TEST(StatTab, EveryPageOfAFixtureDatabase)
{
    FixedClock clock(statfixture::NOON);
    CDbTree db;
    statfixture::fill(db);
    TabWindow w;
    const sStatView &v = statwidgets();
    EXPECT_EQ(statscroll, v.pages[PAGE_REPETITION]);
    EXPECT_EQ(v.tabs->value(), v.pages[PAGE_COMPLETION]);
    EXPECT_EQ(stattimeframe(), 30);

    currentdb = &db;
    fillstat();
    for (Fl_QZ_Plot *p : v.plots)
        EXPECT_TRUE(p->visible());
    EXPECT_EQ(v.plots[PLOT_COMPLETION]->type(), Fl_QZ_Plot::GRADES);
    EXPECT_EQ(v.plots[PLOT_SCHEDULE]->type(), Fl_QZ_Plot::FUTURE);
    EXPECT_EQ(v.plots[PLOT_LEARNED]->type(), Fl_QZ_Plot::PAST);
    EXPECT_EQ(v.plots[PLOT_RETENTION]->series().size(), 2u);
    EXPECT_EQ(v.infos[0]->line(0), "@S18@bCycle time:@r@S18 45 days");
    EXPECT_EQ(v.infos[3]->size(), 3);

    // Completion: bar 0 (40 %) left of the first fine bar; the pie's first slice red.
    synth::Snapshot s = w.page(PAGE_COMPLETION);
    statshot("page-completion", s);
    EXPECT_TRUE(near(pixel(s, 65, 400), BLUE)) << pixel(s, 65, 400);
    EXPECT_TRUE(near(pixel(s, 225, 556), RED)) << pixel(s, 225, 556);

    // The first chart of every other page: the area under its curve next to today's end (the
    // start for the schedule), the companion's area where the page has one.
    struct {
        int page;
        int x, y;
        Rgb color;
        const char *name;
    } probes[] = {{PAGE_REPETITION, 65, 391, AREA, "page-repetition"},
                  {PAGE_RETENTION, 1030, 391, AREA, "page-retention"},
                  {PAGE_AVGTIME, 1030, 391, AREA, "page-avgtime"},
                  {PAGE_SESSIONTIME, 1030, 391, AREA2, "page-sessiontime"},
                  {PAGE_REPEATED, 1040, 393, AREA2, "page-repeated"},
                  {PAGE_LEARNED, 1030, 691, AREA, "page-learned"}};
    for (auto &p : probes) {
        s = w.page(p.page);
        statshot(p.name, s);
        EXPECT_TRUE(near(pixel(s, p.x, p.y), p.color)) << p.name << " " << pixel(s, p.x, p.y);
    }

    // One week: seven entries on every page but the completion chart.
    v.timeframe->value(0);
    cbTimeFrame(v.timeframe, nullptr);
    EXPECT_EQ(getsetint(SET_STATTIMEFRAME), 0);
    EXPECT_EQ(v.plots[PLOT_SCHEDULE]->values().size(), 7u);
    EXPECT_EQ(v.plots[PLOT_CUMLEARNED]->days(), 7);
    EXPECT_EQ(v.plots[PLOT_COMPLETION]->days(), 7);
    EXPECT_EQ(v.plots[PLOT_COMPLETION]->values().size(), 365u);
    s = w.page(PAGE_RETENTION);
    statshot("page-retention-week", s);

    // A folder: everything emptied and hidden; the database again: shown and filled.
    currentdb = nullptr;
    fillstat();
    for (Fl_QZ_Plot *p : v.plots)
        EXPECT_FALSE(p->visible());
    for (Fl_Plot_Info *b : v.infos)
        EXPECT_FALSE(b->visible() || b->size());
    s = w.page(PAGE_REPETITION);
    EXPECT_FALSE(near(pixel(s, 65, 391), AREA));
    showstat(&db);
    EXPECT_TRUE(v.infos[0]->visible());
    EXPECT_EQ(v.infos[5]->size(), 1);
}

TEST(StatTab, DatabaseWithoutCardsOrRecords)
{
    FixedClock clock(statfixture::NOON);
    CDbTree db;
    TabWindow w;
    showstat(&db);
    const sStatView &v = statwidgets();
    EXPECT_EQ(v.infos[0]->line(0), "@S18@bCycle time:@r@S18 0 days");
    synth::Snapshot s = w.page(PAGE_COMPLETION);
    statshot("page-completion-empty", s);
    EXPECT_FALSE(near(pixel(s, 225, 556), RED));
}

TEST(StatGroup, ResizeKeepsTheChoiceAndGivesTheTabsTheRest)
{
    registersettings(1280, 1024);
    Fl_Double_Window win(1066, 764);
    Fl_Group_Stat *g = buildstatgroup(0, 0, 500, 400);
    win.end();
    g->resize(0, 125, 1066, 639);
    const sStatView &v = statwidgets();
    EXPECT_EQ(v.timeframe->x(), 80);
    EXPECT_EQ(v.timeframe->y(), 140);
    EXPECT_EQ(v.timeframe->w(), 175);
    EXPECT_EQ(v.timeframe->h(), 25);
    EXPECT_EQ(v.tabs->y(), 180);
    EXPECT_EQ(v.tabs->h(), 584);
    for (auto *page : v.pages) {
        EXPECT_EQ(page->y(), 205);
        EXPECT_EQ(page->w(), 1066);
        EXPECT_EQ(page->h(), 559);
    }
    EXPECT_FALSE(v.label->visible());
    Fl_Group::current(nullptr);
}

TEST(StatPanel, ExpandsCollapsesAndPlacesItsParts)
{
    Fl_Double_Window win(275, 800, "panel");
    win.color(FL_WHITE);
    static unsigned char pixels[16 * 16 * 3] = {};
    Fl_RGB_Image icon(pixels, 16, 16, 3);
    Qz_Stat *panel = new Qz_Stat(0, 655, 275, 26, &icon);
    panel->end();
    win.end();
    synth::show(&win);
    EXPECT_EQ(panel->expanded(), 0);
    // Without content an expanded panel stays a header.
    panel->expand(1);
    EXPECT_EQ(panel->h(), 26);
    panel->expand(0);

    Fl_Box *content = new Fl_Box(FL_FLAT_BOX, 0, 0, 100, 80, nullptr);
    content->color(FL_GREEN);
    panel->add(content);
    panel->layout();
    EXPECT_FALSE(content->visible());
    panel->expand(1);
    EXPECT_EQ(panel->y(), 655);
    EXPECT_EQ(panel->h(), 106);
    synth::Snapshot s = synth::snapshot(&win);
    statshot("panel-expanded", s);
    EXPECT_EQ(content->x(), 0);
    EXPECT_EQ(content->y(), 681);
    EXPECT_EQ(content->w(), 275);
    EXPECT_TRUE(near(pixel(s, 100, 720), GREEN));
    EXPECT_EQ(panel->iconbutton().x(), 5);
    EXPECT_EQ(panel->iconbutton().y(), 660);
    EXPECT_EQ(panel->expandbutton().x(), 255);
    EXPECT_EQ(panel->expandbutton().y(), 658);
    EXPECT_TRUE(near(pixel(s, 100, 655), {150, 150, 150})); // the expanded header's darker top line

    // A click on the expand button collapses it again.
    synth::click(&win, 265, 668);
    EXPECT_EQ(panel->expanded(), 0);
    EXPECT_EQ(panel->h(), 26);
    EXPECT_FALSE(content->visible());
    s = synth::snapshot(&win);
    EXPECT_TRUE(near(pixel(s, 100, 655), {191, 191, 191}));
    panel->toggle();
    EXPECT_EQ(panel->expanded(), 1);
    Fl_Group::current(nullptr);
}
