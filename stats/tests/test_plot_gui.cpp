// The chart widget's kinds drawn into a window and probed at a few pixels, and the info box's
// line placement.
#include "Fl_Plot_Info.h"
#include "Fl_QZ_Plot.h"
#include "StatShot.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl_Double_Window.H>

#include <gtest/gtest.h>

namespace
{
const Rgb WHITE{255, 255, 255}, BLUE{0, 0, 255}, AREA{220, 225, 255}, AREA2{163, 192, 255}, RED{255, 0, 0},
    ORANGE{255, 156, 0}, YELLOW{255, 255, 0};

struct PlotWindow {
    Fl_Double_Window *win;
    Fl_QZ_Plot *plot;
    PlotWindow(int h, uchar kind, Fl_Color bg = FL_WHITE)
    {
        win = new Fl_Double_Window(660, h, "plot");
        win->color(bg);
        plot = new Fl_QZ_Plot(0, 0, 660, h, nullptr, kind);
        win->end();
        synth::show(win);
    }
    ~PlotWindow() { synth::discard(win); }
};
} // namespace

TEST(Plot, SettersKeepCopiesAndClearKeepsTexts)
{
    Fl_QZ_Plot p(0, 0, 100, 100, nullptr, 1);
    EXPECT_EQ(p.days(), 30);
    EXPECT_EQ(p.type(), 1);
    std::vector<float> v = {1, 2};
    p.values(v);
    v[0] = 9;
    EXPECT_EQ(p.values()[0], 1.0f);
    p.values2(v);
    p.addseries(v);
    p.legend("a", "b");
    p.addlegend("c");
    p.labels("t", "x", "y");
    EXPECT_EQ(p.legends().size(), 3u);
    p.clear();
    EXPECT_TRUE(p.values().empty() && p.values2().empty() && p.series().empty() && p.legends().empty());
    EXPECT_EQ(p.title(), "t");
    EXPECT_EQ(p.xlabel(), "x");
    EXPECT_EQ(p.ylabel(), "y");
    EXPECT_EQ(p.days(), 30);
}

TEST(Plot, FutureCurveAreaAndMarkers)
{
    PlotWindow w(340, Fl_QZ_Plot::FUTURE);
    w.plot->labels("repetition schedule", "time [days]", "nr. items");
    w.plot->values(std::vector<float>(30, 5.0f)); // scale 10: the curve at half height
    synth::Snapshot s = synth::snapshot(w.win);
    statshot("plot-future", s);
    // px 50, py 30, 600 x 250, base row 279; value 5 on row 154; 20 px per day.
    EXPECT_TRUE(near(pixel(s, 60, 200), AREA)) << pixel(s, 60, 200);
    Rgb curve = pixel(s, 60, 154);
    EXPECT_TRUE(curve.b > 200 && curve.r < 60) << curve;
    EXPECT_TRUE(near(pixel(s, 70, 154), WHITE)) << pixel(s, 70, 154); // a marker's white face
    EXPECT_TRUE(near(pixel(s, 60, 120), WHITE)) << pixel(s, 60, 120); // above the curve
}

TEST(Plot, EmptyAndNothingKinds)
{
    PlotWindow w(340, Fl_QZ_Plot::NOTHING, FL_RED);
    synth::Snapshot s = synth::snapshot(w.win);
    EXPECT_TRUE(near(pixel(s, 300, 150), RED)); // kind 3 leaves the area as it was
    w.plot->type(Fl_QZ_Plot::PAST);
    s = synth::snapshot(w.win);
    EXPECT_TRUE(near(pixel(s, 300, 150), WHITE)); // no data: a white box
    EXPECT_TRUE(near(pixel(s, 5, 5), WHITE));
}

TEST(Plot, PastSeriesWithSecondSeriesAndLegend)
{
    PlotWindow w(340, Fl_QZ_Plot::PAST);
    w.plot->labels("time per session", "date [days]", "time [min]");
    w.plot->values(std::vector<float>(30, 8.0f));
    w.plot->values2(std::vector<float>(30, 4.0f));
    w.plot->legend("total time", "repetition time");
    synth::Snapshot s = synth::snapshot(w.win);
    statshot("plot-past", s);
    // Today at the right end (x 650); 8 on row 79, 4 on row 179.
    EXPECT_TRUE(near(pixel(s, 600, 125), AREA)) << pixel(s, 600, 125);
    EXPECT_TRUE(near(pixel(s, 600, 225), AREA2)) << pixel(s, 600, 225);
    Rgb curve = pixel(s, 615, 79);
    EXPECT_TRUE(curve.b > 200 && curve.r < 60) << curve;
    // The legend box at the top left of the plot area, its first swatch in the main area colour.
    EXPECT_TRUE(near(pixel(s, 69, 49), AREA)) << pixel(s, 69, 49);
    EXPECT_TRUE(near(pixel(s, 69, 69), AREA2)) << pixel(s, 69, 69);

    // Data above the old scale table still gets an axis and a curve inside the frame.
    w.plot->values2({});
    w.plot->legend("", "");
    w.plot->clear();
    w.plot->values(std::vector<float>(30, 60000.0f)); // scale 75000: row 279 - 200 = 79
    s = synth::snapshot(w.win);
    curve = pixel(s, 615, 79);
    EXPECT_TRUE(curve.b > 200 && curve.r < 60) << curve;
}

TEST(Plot, GradeBarsAndPie)
{
    PlotWindow w(600, Fl_QZ_Plot::GRADES);
    w.plot->labels("completion histogram", "scheduled in [months]", "% items");
    std::vector<float> counts(365, 0.0f);
    counts[0] = 1;
    counts[1] = 1;
    counts[2] = 2;
    w.plot->values(counts);
    w.plot->days(7);
    synth::Snapshot s = synth::snapshot(w.win);
    statshot("plot-grades", s);
    // Bars: base row 219, scale 50; bar 0 (25 %) from x 50 to 136, top row 124.
    EXPECT_TRUE(near(pixel(s, 60, 200), BLUE)) << pixel(s, 60, 200);
    EXPECT_TRUE(near(pixel(s, 60, 110), WHITE)) << pixel(s, 60, 110);
    // Pie: box (50, 300, 280 x 216), centre (190, 408); 0..90 red, 90..180 orange, 180..360 yellow.
    EXPECT_TRUE(near(pixel(s, 250, 370), RED)) << pixel(s, 250, 370);
    EXPECT_TRUE(near(pixel(s, 130, 370), ORANGE)) << pixel(s, 130, 370);
    EXPECT_TRUE(near(pixel(s, 190, 470), YELLOW)) << pixel(s, 190, 470);
    // The fine histogram lies over the bars in light blue.
    std::vector<float> fine(365, 0.0f);
    fine[0] = 40;
    w.plot->values2(fine);
    s = synth::snapshot(w.win);
    EXPECT_TRUE(near(pixel(s, 55, 200), {200, 200, 255})) << pixel(s, 55, 200);
    EXPECT_EQ(w.plot->days(), 7);

    // No cards at all: no slices, and nothing divides by zero.
    w.plot->values(std::vector<float>(365, 0.0f));
    s = synth::snapshot(w.win);
    EXPECT_TRUE(near(pixel(s, 250, 370), WHITE)) << pixel(s, 250, 370);
}

// The grade chart keeps its texts and its pie whatever the width: the names in their size centred
// on their bars (also where they run into each other), the pie as wide as half the chart's height
// less 20, the legend box beside it as wide as three quarters of that; what the chart's box does not
// hold is cut off.
TEST(Plot, GradeChartKeepsItsSizesAtAnyWidth)
{
    const int h = 600;
    std::vector<float> counts(365, 0.0f);
    for (int i = 0; i < 7; i++)
        counts[size_t(i)] = 3; // bars of equal height, every pie slice
    synth::Snapshot widest;
    for (int width : {900, 660, 480, 360, 300}) {
        SCOPED_TRACE(std::to_string(width) + " px");
        auto *win = new Fl_Double_Window(width + 40, h, "grades");
        win->color(FL_WHITE);
        Fl_QZ_Plot *plot = new Fl_QZ_Plot(0, 0, width, h, nullptr, Fl_QZ_Plot::GRADES);
        win->end();
        plot->labels("completion histogram", "scheduled in [months]", "% items");
        plot->days(7);
        plot->values(counts);
        synth::show(win);
        synth::Snapshot s = synth::snapshot(win);
        statshot(("grades-" + std::to_string(width)).c_str(), s);
        const Fl_QZ_Plot::sGradeLayout g = plot->gradelayout();
        EXPECT_EQ(g.pied, h / 2 - 20);
        EXPECT_EQ(g.legendw, (3 * g.pied / 2) / 2);

        // The bars' edges, read from the drawing: black lines through the blue.
        std::vector<int> edges;
        const int row = g.yb - 5;
        for (int x = g.px; x <= g.px + g.pw; x++) {
            const Rgb c = pixel(s, x, row);
            if (c.r < 60 && c.g < 60 && c.b < 60 && (edges.empty() || edges.back() < x - 1))
                edges.push_back(x);
        }
        ASSERT_EQ(edges.size(), 8u);
        // Every name drawn whole in size 14, its middle on its bar's middle.
        fl_font(FL_HELVETICA, 14);
        for (int i = 0; i < 7; i++) {
            const char *name = g.names[i].text.c_str();
            const Fl_QZ_Plot::sTextBox *drawn = nullptr;
            for (const auto &t : plot->drawntexts())
                if (t.text == name) drawn = &t;
            ASSERT_NE(drawn, nullptr) << name << " is not drawn";
            EXPECT_EQ(drawn->w, int(fl_width(name))) << name;
            // Within the rounding of the bars' edges (to the nearest pixel) and of the names' places
            // (toward zero).
            EXPECT_NEAR(drawn->x + drawn->w / 2.0, (edges[size_t(i)] + edges[size_t(i) + 1]) / 2.0, 2.0)
                << name;
        }

        // The pie and as much of the legend as the chart holds are the same pixels at every width,
        // and nothing is drawn right of the chart.
        if (width == 900) widest = s;
        int differ = 0;
        for (int y = g.piey - 5; y < g.piey + g.legendh + 10; y++)
            for (int x = 0; x < width; x++)
                differ += pixel(s, x, y).r != pixel(widest, x, y).r ||
                          pixel(s, x, y).g != pixel(widest, x, y).g ||
                          pixel(s, x, y).b != pixel(widest, x, y).b;
        EXPECT_EQ(differ, 0);
        for (int y = 0; y < h; y++)
            for (int x = width; x < width + 40; x++)
                if (!near(pixel(s, x, y), {255, 255, 255})) {
                    ADD_FAILURE() << "drawn right of the chart at " << x << ", " << y;
                    y = h;
                    break;
                }
        synth::discard(win);
    }
}

// A summary line wider than its box keeps its sizes and is cut at the box's edge: the narrow box
// shows exactly the part of the line a wide box shows there, and nothing right of itself.
TEST(PlotInfo, ALongLineIsCutAtTheBoxNotShrunk)
{
    const char *lines[] = {"@S18@bAverage retention rate (acquainted items): @r@S18 87.50 \xC2\xB1 4.20 %",
                           "@S18@bCumlated session time (total): @r@S18 60:50 hours", "@S18@bShort:@r@S18 1"};
    synth::Snapshot wide;
    for (int width : {900, 420, 200}) {
        SCOPED_TRACE(std::to_string(width) + " px");
        auto *win = new Fl_Double_Window(940, 130, "info");
        win->color(FL_WHITE);
        Fl_Plot_Info *info = new Fl_Plot_Info(0, 0, width, 120);
        win->end();
        for (const char *l : lines)
            info->add(l, 0);
        synth::show(win);
        synth::Snapshot s = synth::snapshot(win);
        if (width == 900) wide = s;
        int differ = 0, outside = 0;
        for (int y = 0; y < 130; y++)
            for (int x = 0; x < 940; x++) {
                const Rgb c = pixel(s, x, y);
                if (x < width)
                    differ += c.r != pixel(wide, x, y).r || c.g != pixel(wide, x, y).g ||
                              c.b != pixel(wide, x, y).b;
                else
                    outside += !near(c, {255, 255, 255});
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(outside, 0);
        synth::discard(win);
    }
}

TEST(PlotInfo, LinesThirtyPixelsApart)
{
    Fl_Double_Window win(500, 200, "info");
    win.color(FL_WHITE);
    Fl_Plot_Info *info = new Fl_Plot_Info(0, 0, 500, 150);
    win.end();
    info->add("@S18@bCycle time:@r@S18 12 days", 0);
    info->add("@S18@bAverage: @r@S18 87.50 \xC2\xB1 4.20 %", 0);
    info->add("@S18@bThird", 0);
    EXPECT_EQ(info->size(), 3);
    synth::show(&win);
    synth::Snapshot s = synth::snapshot(&win);
    statshot("infobox", s);
    auto darkrows = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < 500; x++)
                if (s.at(x, y)[0] < 100) {
                    n++;
                    break;
                }
        return n;
    };
    EXPECT_EQ(darkrows(0, 20), 0);
    EXPECT_GT(darkrows(20, 40), 5);
    EXPECT_GT(darkrows(50, 70), 5);
    EXPECT_GT(darkrows(80, 100), 5);
    EXPECT_EQ(darkrows(110, 200), 0);
    int left = 500;
    for (int y = 20; y < 40; y++)
        for (int x = 0; x < 500; x++)
            if (s.at(x, y)[0] < 100 && x < left) left = x;
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 14);
    info->clear();
    EXPECT_EQ(info->size(), 0);
}
