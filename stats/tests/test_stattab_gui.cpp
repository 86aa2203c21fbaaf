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

#include <iterator>
#include <map>

// After the test framework: the drawing header brings the X11 names.
#include "AxisLabels.h"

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
    explicit TabWindow(int width = 1066)
    {
        registersettings(1280, 1024);
        win = new Fl_Double_Window(width, 764, "statistics");
        buildstatgroup(0, 125, width, 639);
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
    // start for the schedule), the companion's area where the page has one. Today's end is the
    // right edge of the plot area, 10 pixels in from the chart's.
    const int today = v.plots[PLOT_RETENTION]->x() + v.plots[PLOT_RETENTION]->w() - 10;
    struct {
        int page;
        int x, y;
        Rgb color;
        const char *name;
    } probes[] = {{PAGE_REPETITION, 65, 391, AREA, "page-repetition"},
                  {PAGE_RETENTION, today - 16, 391, AREA, "page-retention"},
                  {PAGE_AVGTIME, today - 16, 391, AREA, "page-avgtime"},
                  {PAGE_SESSIONTIME, today - 16, 393, AREA2, "page-sessiontime"},
                  {PAGE_REPEATED, today - 6, 393, AREA2, "page-repeated"},
                  {PAGE_LEARNED, today - 16, 691, AREA, "page-learned"}};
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

namespace
{
bool overlap(const Fl_QZ_Plot::sTextBox &a, const Fl_QZ_Plot::sTextBox &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A session a day for a year: 10 cards repeated in 10 minutes (5 of them repeating), 2 drilled;
// 8 acquainted cards with 1 failure, 2 new with 1.
void yearofsessions(CDbTree &db)
{
    for (int d = 0; d < 365; d++) {
        sStatRec r = statfixture::session(d, 600, 300, 10, 2, 0.8f);
        r.nit_repexp = 8;
        r.nit_drillexp = 1;
        r.nit_repnew = 2;
        r.nit_drillnew = 1;
        db.stats.history.push_back(r);
    }
}

// Cards never learned, and one session of acquainted cards whose record (as a file may hold it)
// counts two failed new cards without any repeated new card.
void allnew(CDbTree &db)
{
    for (int i = 0; i < 4; i++)
        statfixture::card(db, statfixture::NEW, 0);
    sStatRec r = statfixture::session(1, 300, 200, 5, 3, 0.6f);
    r.nit_repexp = 5;
    r.nit_drillexp = 1;
    r.nit_repnew = 0;
    r.nit_drillnew = 2;
    db.stats.history.push_back(r);
}
} // namespace

// Every page for four databases at two widths (the pages of the main window at its default size,
// and the wide layout) and two time frames: every figure is the hand-worked one, no text of a
// chart runs into another or out of its chart (but for the grade chart's names and legend, which
// keep their sizes), and every summary line keeps its sizes at both widths.
TEST(StatTab, FiguresAreRealAndTextsFitAtEveryWidth)
{
    FixedClock clock(statfixture::NOON);
    const char *pm = "\xC2\xB1";
    struct Fixture {
        const char *name;
        void (*fill)(CDbTree &);
        int days;
        std::vector<std::string> retention, sessiontime;
    } fixtures[] = {
        {"empty",
         [](CDbTree &) {},
         30,
         {"Average retention rate: @r@S18 0.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (acquainted items): @r@S18 0.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (new items): @r@S18 0.00 " + std::string(pm) + " 0.00 %"},
         {"Average time/session: @r@S18 0.00 " + std::string(pm) + " 0.00 min",
          "Cumlated session time (total): @r@S18 00:00 hours",
          "Cumlated repetition time: @r@S18 00:00 hours"}},
        {"month",
         statfixture::fill,
         30,
         {"Average retention rate: @r@S18 82.50 " + std::string(pm) + " 2.50 %",
          "Average retention rate (acquainted items): @r@S18 0.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (new items): @r@S18 0.00 " + std::string(pm) + " 0.00 %"},
         {}},
        {"year",
         yearofsessions,
         365,
         {"Average retention rate: @r@S18 80.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (acquainted items): @r@S18 87.50 " + std::string(pm) + " 0.00 %",
          "Average retention rate (new items): @r@S18 50.00 " + std::string(pm) + " 0.00 %"},
         {"Average time/session: @r@S18 10.00 " + std::string(pm) + " 0.00 min",
          "Cumlated session time (total): @r@S18 60:50 hours",
          "Cumlated repetition time: @r@S18 30:25 hours"}},
        {"all new",
         allnew,
         30,
         {"Average retention rate: @r@S18 60.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (acquainted items): @r@S18 80.00 " + std::string(pm) + " 0.00 %",
          "Average retention rate (new items): @r@S18 0.00 " + std::string(pm) + " 0.00 %"},
         {}},
    };
    std::map<std::string, std::vector<int>> narrowlengths; // the summary lines' lengths at 480 px
    for (int width : {480, 1066}) {
        TabWindow w(width);
        const sStatView &v = statwidgets();
        for (const Fixture &fx : fixtures) {
            CDbTree db;
            fx.fill(db);
            currentdb = &db;
            for (int frame : {fx.days, 90}) {
                putsetint(SET_STATTIMEFRAME, frame == 30 ? 1 : frame == 90 ? 2 : 4);
                fillstat();
                const std::string at = std::string(fx.name) + " " + std::to_string(frame) + " days, " +
                                       std::to_string(width) + " px";
                if (frame == fx.days) {
                    ASSERT_EQ(v.infos[1]->size(), 3) << at;
                    for (int i = 0; i < 3; i++)
                        EXPECT_EQ(v.infos[1]->line(i), "@S18@b" + fx.retention[size_t(i)]) << at;
                    for (size_t i = 0; i < fx.sessiontime.size(); i++)
                        EXPECT_EQ(v.infos[3]->line(int(i)), "@S18@b" + fx.sessiontime[i]) << at;
                }
                for (int page = 0; page < PAGE_COUNT; page++) {
                    synth::Snapshot shot = w.page(page);
                    if (width == 480 && frame == 365)
                        statshot(("narrow-year-" + std::to_string(page)).c_str(), shot);
                    for (Fl_QZ_Plot *p : v.plots) {
                        if (p->parent() != v.pages[page]) continue;
                        const auto &texts = p->drawntexts();
                        if (p->type() != Fl_QZ_Plot::GRADES)
                            for (const std::string &problem : timeaxislabels(p).problems)
                                ADD_FAILURE() << at << ", " << p->title() << ": " << problem;
                        // The grade chart keeps its sizes at any width: its legend beside the pie
                        // is cut off by a narrow chart, and its names, each centred on its bar, may
                        // meet their neighbours.
                        const bool grades = p->type() == Fl_QZ_Plot::GRADES;
                        auto gradetext = [&](const Fl_QZ_Plot::sTextBox &t) {
                            return grades && t.y >= p->gradelayout().yb;
                        };
                        for (size_t i = 0; i < texts.size(); i++) {
                            const auto &a = texts[i];
                            if (!gradetext(a))
                                EXPECT_TRUE(a.x >= p->x() && a.x + a.w <= p->x() + p->w())
                                    << at << ": \"" << a.text << "\" leaves its chart " << p->title();
                            for (size_t j = i + 1; j < texts.size(); j++)
                                if (!(gradetext(a) && gradetext(texts[j])))
                                    EXPECT_FALSE(overlap(a, texts[j]))
                                        << at << ": \"" << a.text << "\" runs into \"" << texts[j].text
                                        << "\" in " << p->title();
                        }
                    }
                    // A summary line keeps its sizes at every width (a narrow box cuts it off).
                    for (size_t k = 0; k < std::size(v.infos); k++) {
                        Fl_Plot_Info *b = v.infos[k];
                        if (b->parent() != v.pages[page]) continue;
                        const std::string key =
                            std::string(fx.name) + " " + std::to_string(frame) + " " + std::to_string(k);
                        std::vector<int> lengths;
                        for (int end : b->drawnends())
                            lengths.push_back(end - b->x());
                        if (width == 480)
                            narrowlengths[key] = lengths;
                        else
                            EXPECT_EQ(lengths, narrowlengths[key])
                                << at << ": a summary line changed its size";
                    }
                }
            }
        }
        currentdb = nullptr;
    }
}

// A past axis of a year on the page of a 1066-pixel statistics tab labels every major tick,
// -365, -345, ..., -5, and then 0 at today's end; so do a week, a month, three and six months.
TEST(StatTab, PastAxisOfAYearLabelsEveryTick)
{
    FixedClock clock(statfixture::NOON);
    TabWindow w(1066);
    const sStatView &v = statwidgets();
    CDbTree db;
    yearofsessions(db);
    currentdb = &db;
    const struct {
        int entry, days;
    } frames[] = {{4, 365}, {3, 180}, {2, 90}, {1, 30}, {0, 7}};
    for (const auto &f : frames) {
        SCOPED_TRACE(std::to_string(f.days) + " days");
        putsetint(SET_STATTIMEFRAME, f.entry);
        fillstat();
        w.page(PAGE_RETENTION);
        const sAxisLabels got = timeaxislabels(v.plots[PLOT_RETENTION]);
        std::vector<std::string> want;
        const int step = timeaxisrow(f.days)->step;
        for (int d = -f.days; d < 0; d += step)
            want.push_back(std::to_string(d));
        want.push_back("0");
        EXPECT_EQ(got.drawn, want);
        EXPECT_EQ(got.problems, std::vector<std::string>{});
    }
    currentdb = nullptr;
}
