/*
 * Draws a statistics chart as a future curve, past curves with companions, or grade bars above a
 * pie. draw picks the routine by type(); each chart routine paints its labels and calls plotframe,
 * which draws both axes and returns the pixels per day and the top value that place the data. The
 * curve charts call plotframe again after filling their areas, so the grid lies on top. The text
 * helpers note each string and its box in a list that draw empties first. A chart with an empty
 * main series is a plain white box.
 */
#include "Fl_QZ_Plot.h"

#include "StatFigures.h"
#include "logic/PlotAxes.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const double kDegToRad = 2 * 3.14159 / 360;

int nearest(double v)
{
    return int(std::lround(v));
}

// Value i of a series, 0 past its end (callers keep companions as long as the main series).
float at(const std::vector<float> &s, size_t i)
{
    return i < s.size() ? s[i] : 0.0f;
}

bool overlaps(const Fl_QZ_Plot::sTextBox &a, const Fl_QZ_Plot::sTextBox &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void quad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    fl_polygon(x0, y0, x1, y1, x2, y2, x3, y3);
}

void dashedline(int x0, int y0, int x1, int y1)
{
    // Puts the solid style back because the axis loops go on to draw ticks without setting it
    // again.
    fl_line_style(FL_DASH);
    fl_line(x0, y0, x1, y1);
    fl_line_style(FL_SOLID);
}

Fl_Color gradecolor(int i)
{
    static const Fl_Color colors[7] = {FL_RED,
                                       fl_rgb_color(255, 156, 0),
                                       FL_YELLOW,
                                       FL_BLUE,
                                       FL_GREEN,
                                       fl_rgb_color(0, 200, 0),
                                       fl_rgb_color(0, 128, 0)};
    return colors[i];
}
} // namespace

Fl_QZ_Plot::Fl_QZ_Plot(int x, int y, int w, int h, const char *label, uchar kind)
    : Fl_Widget(x, y, w, h, label)
{
    type(kind);
    ndays = 30;
}

Fl_QZ_Plot::~Fl_QZ_Plot() = default;

void Fl_QZ_Plot::values(const std::vector<float> &v)
{
    main = v;
    redraw();
}

void Fl_QZ_Plot::values2(const std::vector<float> &v)
{
    second = v;
    redraw();
}

void Fl_QZ_Plot::clear()
{
    main.clear();
    second.clear();
    legendtexts.clear();
    extra.clear();
}

void Fl_QZ_Plot::labels(const std::string &t, const std::string &xl, const std::string &yl)
{
    title(t);
    xlabel(xl);
    ylabel(yl);
}

void Fl_QZ_Plot::legend(const std::string &first, const std::string &second)
{
    legendtexts = {first, second};
}

void Fl_QZ_Plot::addlegend(const std::string &text)
{
    legendtexts.push_back(text);
}

void Fl_QZ_Plot::addseries(const std::vector<float> &v)
{
    extra.push_back(v);
}

void Fl_QZ_Plot::plotarea(int &px, int &py, int &pw, int &ph) const
{
    // The margins hold the value labels at the left, the title above and the day labels and axis
    // text below. At 500 by 400 the curve charts get 440 by 310 pixels and the grade chart 440 by
    // 90. gradelayout repeats the grade figures, so the two must change together.
    px = x() + 50;
    py = y() + 30;
    pw = w() - 60;
    ph = type() == GRADES ? h() / 2 - 110 : h() - 90;
}

void Fl_QZ_Plot::draw()
{
    drawn.clear();
    fl_push_clip(x(), y(), w(), h());
    switch (type()) {
    case FUTURE:
        plotcurve();
        break;
    case PAST:
        plotmulti();
        break;
    case GRADES:
        plotbarpie();
        break;
    case NOTHING:
        break;
    default:
        plotclear();
        break;
    }
    fl_line_style(FL_SOLID);
    fl_pop_clip();
}

void Fl_QZ_Plot::text(const char *s, int x, int baseline)
{
    fl_draw(s, x, baseline);
    // Measured in the current font, which the caller must have set. The box is kept by its top:
    // with height 16 and descent 4, a baseline at 100 gives rows 88 to 104.
    const int h = fl_height();
    record({s, x, baseline - h + fl_descent(), int(fl_width(s)), h});
}

void Fl_QZ_Plot::record(const sTextBox &box)
{
    // The frame is drawn twice (under and over the areas): its labels count once.
    for (const sTextBox &b : drawn)
        if (b.text == box.text && b.x == box.x && b.y == box.y) return;
    drawn.push_back(box);
}

void Fl_QZ_Plot::turnedtext(const char *s, int x, int baseline)
{
    // Reading upwards from (x, baseline): the letters stand left of x.
    fl_draw(90, s, x, baseline);
    const int h = fl_height(), w = int(fl_width(s));
    record({s, x - h + fl_descent(), baseline - w, h, w});
}

void Fl_QZ_Plot::plotclear()
{
    fl_color(FL_WHITE);
    fl_rectf(x(), y(), w(), h());
}

// height is the part of the widget the chart takes: all of it for the curves, h() / 2 - 20 for the
// grade chart, which keeps the axis text above the pie.
void Fl_QZ_Plot::plotlabels(int px, int pw, int height)
{
    fl_color(FL_BLACK);
    if (!titletext.empty()) {
        fl_font(FL_HELVETICA_BOLD, 20);
        int tw = int(fl_width(titletext.c_str()));
        text(titletext.c_str(), px + (pw - tw) / 2, y() + 20);
    }
    fl_font(FL_HELVETICA, 14);
    if (!xtext.empty()) {
        int tw = int(fl_width(xtext.c_str()));
        text(xtext.c_str(), px + (pw - tw) / 2, y() + height - 14);
    }
    if (!ytext.empty()) {
        // Up to two bytes are printed level, longer texts turned. With height 400 and a text 51
        // pixels long, hh is 351 and the text runs from 257 up to 206 below y().
        int hh = height - 49;
        if (ytext.size() <= 2) {
            text(ytext.c_str(), px - 50, y() + (hh - 14) / 2 + 20);
        } else {
            int tw = int(fl_width(ytext.c_str()));
            // The letters stand left of the line they are drawn along: keep them in the chart.
            int tx = std::max(px - 40, x() + fl_height() - fl_descent());
            turnedtext(ytext.c_str(), tx, y() + hh / 4 + (hh - tw) / 2 + 20);
        }
    }
}

// A negative mode gives the past axis, which ends in today's 0 at the right. The return value is
// the pixels per day from timeticks; callers step their data by it so that the points match the
// axis.
float Fl_QZ_Plot::plotxaxis(int x0, int ya, int w, int yt, int mode)
{
    float perday = 0.0f;
    std::vector<sTick> ticks = timeticks(ndays, w, mode, perday);
    fl_line_style(FL_SOLID, 1);
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA, 12);
    // A narrow chart or a long frame has no room for every day label: a label that would run into
    // the one before it, or into the closing "0", is left out.
    std::vector<std::string> names(ticks.size());
    std::vector<int> widths(ticks.size(), 0);
    for (size_t i = 0; i < ticks.size(); i++) {
        if (!ticks[i].labelled) continue;
        names[i] = std::to_string(ticks[i].value);
        widths[i] = int(fl_width(names[i].c_str()));
    }
    const int baseline = ya + 8 + fl_height() - fl_descent();
    for (size_t i = 0; i < ticks.size(); i++) {
        if (!widths[i]) continue;
        // A label that would leave the chart, or cover a bar's name, is not printed.
        const sTextBox box{names[i], x0 + ticks[i].pos - widths[i] / 2, baseline - fl_height() + fl_descent(),
                           widths[i], fl_height()};
        bool free = box.x >= x() && box.x + box.w <= x() + this->w();
        for (const sTextBox &r : reserved)
            free = free && !overlaps(box, r);
        if (!free) ticks[i].labelled = 0;
    }
    // Labels closer than a space would read as one number ("-5" and "0" as "-50").
    thinlabels(ticks, widths, mode < 0, int(fl_width(" ")));
    for (size_t i = 0; i < ticks.size(); i++) {
        const sTick &t = ticks[i];
        int xn = x0 + t.pos;
        // This tick prints its 0 whatever its labelled flag says, and the break keeps it from also
        // getting a dashed line.
        if (mode < 0 && i + 1 == ticks.size()) {
            // The right end of a past axis: today.
            fl_line(xn - 1, ya, xn - 1, ya + 8);
            text("0", xn - int(fl_width("0")) / 2, baseline);
            break;
        }
        if (!t.major) {
            fl_line(xn, ya, xn, ya + 4);
            continue;
        }
        fl_line(xn, ya, xn, ya + 8);
        if (t.labelled) text(names[i].c_str(), xn - widths[i] / 2, baseline);
        dashedline(xn, yt, xn, ya);
    }
    return perday;
}

long long Fl_QZ_Plot::plotyaxis(int xa, int y0, int w, int h)
{
    long long datamax = plotmax(main);
    if (type() == GRADES) {
        // The grade chart's axis is in percent of the cards.
        long long total = 0;
        for (float v : main)
            total += (long long)v;
        // With no cards the total counts as 1, which avoids a division by zero. Otherwise 30 of
        // 120 cards give p 0.833 and a share of 25, the same percent the bars are drawn in.
        float p = float(100.0 / (total == 0 ? 1 : total));
        std::vector<float> shares;
        for (float v : main)
            shares.push_back(v * p);
        datamax = plotmax(shares);
    }
    sScale scale = scalefor(datamax);
    fl_line_style(FL_SOLID, 1);
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA, 12);
    char label[32];
    for (const sTick &t : valueticks(scale, h)) {
        int yn = y0 + h - t.pos;
        if (!t.major) {
            fl_line(xa, yn, xa - 3, yn);
            continue;
        }
        if (t.value <= 0) continue;
        fl_line(xa, yn, xa - 6, yn);
        std::snprintf(label, sizeof label, "%lld", t.value);
        text(label, xa - int(fl_width(label)) - 4, yn + fl_height() / 2 - fl_descent());
        dashedline(xa, yn, xa + w, yn);
    }
    // The top of the scale, not the largest value, is returned, since the data must be scaled like
    // the ticks.
    return scale.max;
}

Fl_QZ_Plot::Frame Fl_QZ_Plot::plotframe(int mode)
{
    // Needed before any data is drawn, as it supplies perday and max; the later call with mode 0
    // only repaints, and its return value is dropped.
    Frame f;
    plotarea(f.px, f.py, f.pw, f.ph);
    f.yb = f.py + f.ph - 1;
    fl_color(FL_BLACK);
    fl_rect(f.px, f.py, f.pw, f.ph);
    f.perday = plotxaxis(f.px, f.py + f.ph, f.pw, f.py, mode);
    f.max = plotyaxis(f.px, f.py, f.pw, f.ph);
    return f;
}

int Fl_QZ_Plot::row(const Frame &f, float v) const
{
    // plotmulti compares the result with f.yb to tell a day without a value, so a value small
    // enough to land on the base line counts as none.
    return valuerow(v, f.max, f.yb, f.ph);
}

void Fl_QZ_Plot::plotmarker(const Frame &f, int xp, int yp)
{
    // Days of 6 pixels or fewer get no 4-pixel markers, nor does a point on the base line. Written
    // as a negation, the test also rejects a NaN perday.
    if (!(f.perday > 6) || yp >= f.yb) return;
    fl_line_style(FL_SOLID, 1);
    fl_color(FL_WHITE);
    fl_rectf(xp - 2, yp - 2, 4, 4);
    fl_color(FL_BLACK);
    fl_rect(xp - 2, yp - 2, 4, 4);
}

void Fl_QZ_Plot::plotcurve()
{
    if (main.empty()) {
        plotclear();
        return;
    }
    int px, py, pw, ph;
    plotarea(px, py, pw, ph);
    plotlabels(px, pw, h());
    Frame f = plotframe(1);
    size_t n = main.size();
    std::vector<int> xs(n), ys(n);
    // The position is summed as a float and cut to whole pixels only when stored, so rounding does
    // not build up: from 50 at 14.5 pixels a day the points fall on 50, 64, 79 and 93.
    float u = float(f.px);
    for (size_t i = 0; i < n; i++) {
        if (i > 0) u = u + f.perday;
        xs[i] = i == 0 ? f.px : int(u);
        ys[i] = row(f, main[i]);
    }
    // The order matters: areas first, then the curve, then the frame again for the grid the areas
    // covered, and the markers last so that no grid line crosses them.
    fl_color(220, 225, 255);
    for (size_t i = 1; i < n; i++)
        quad(xs[i - 1], f.yb, xs[i - 1], ys[i - 1], xs[i], ys[i], xs[i], f.yb);
    fl_color(FL_BLUE);
    fl_line_style(FL_SOLID, 2);
    for (size_t i = 1; i < n; i++)
        fl_line(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    fl_line_style(FL_SOLID, 1);
    plotframe(0);
    for (size_t i = 0; i + 1 < n; i++)
        plotmarker(f, xs[i], ys[i]);
}

void Fl_QZ_Plot::plotmulti()
{
    if (main.empty()) {
        plotclear();
        return;
    }
    int px, py, pw, ph;
    plotarea(px, py, pw, ph);
    plotlabels(px, pw, h());
    Frame f = plotframe(-1);
    // Everything up to the matching pop is cut to the plot area, so days older than the axis
    // reaches do not run over the value labels.
    fl_push_clip(f.px, f.py, f.pw, f.ph);
    size_t n = main.size();
    const bool hassecond = !second.empty();
    std::vector<int> xs(n), ys(n), zs(n);
    // Index 0 is today, at the right end, and each later entry lies one day further left: with 30
    // days of 14 pixels from 50, entry 0 is at 470 and entry 1 at 456.
    float u = float(int(f.px + ndays * double(f.perday)));
    for (size_t i = 0; i < n; i++) {
        if (i > 0) u = u - f.perday;
        xs[i] = int(u);
        ys[i] = row(f, main[i]);
        zs[i] = row(f, at(second, i));
    }
    for (size_t i = 1; i < n; i++) {
        fl_color(220, 225, 255);
        quad(xs[i - 1], f.yb, xs[i - 1], ys[i - 1], xs[i], ys[i], xs[i], f.yb);
        if (!hassecond) continue;
        if (zs[i - 1] < ys[i - 1] || zs[i] < ys[i]) {
            fl_color(237, 181, 32);
            quad(xs[i - 1], ys[i - 1], xs[i - 1], zs[i - 1], xs[i], zs[i], xs[i], ys[i]);
        }
        fl_color(163, 192, 255);
        quad(xs[i - 1], f.yb, xs[i - 1], zs[i - 1], xs[i], zs[i], xs[i], f.yb);
    }
    fl_line_style(FL_SOLID, 2);
    for (size_t i = 1; i < n; i++) {
        fl_color(FL_BLUE);
        fl_line(xs[i - 1], ys[i - 1], xs[i], ys[i]);
        if (hassecond) {
            fl_color(80, 100, 255);
            fl_line(xs[i - 1], zs[i - 1], xs[i], zs[i]);
        }
    }
    // Companion rates: a segment only where both companions have a value on its day.
    static const uchar extracolor[2][3] = {{0, 220, 0}, {220, 0, 0}};
    // There are two colours, so a third added series is not drawn. A segment also needs both ends
    // of its own curve off the base line; a single companion gets no segments, only markers.
    for (size_t k = 0; k < extra.size() && k < 2; k++) {
        const std::vector<float> &s = extra[k];
        for (size_t i = 1; i < n; i++) {
            int e0 = row(f, at(s, i - 1)), e1 = row(f, at(s, i));
            if (e0 != f.yb && e1 != f.yb && extra.size() >= 2 && at(extra[0], i) > 0 && at(extra[1], i) > 0) {
                fl_color(extracolor[k][0], extracolor[k][1], extracolor[k][2]);
                fl_line_style(FL_SOLID, 2);
                fl_line(xs[i - 1], e0, xs[i], e1);
            }
            if (e0 != f.yb) plotmarker(f, xs[i - 1], e0);
        }
    }
    fl_line_style(FL_SOLID, 1);
    plotframe(0);
    for (size_t i = 1; i < n; i++) {
        plotmarker(f, xs[i - 1], ys[i - 1]);
        if (hassecond && zs[i - 1] != f.yb) plotmarker(f, xs[i - 1], zs[i - 1]);
    }
    if (!legendtexts.empty()) {
        static const uchar withsecond[2][3] = {{220, 225, 255}, {163, 192, 255}};
        static const uchar curves[3][3] = {{0, 0, 255}, {0, 220, 0}, {220, 0, 0}};
        // The count is held to the rows of the colour tables: two when areas are shown, three for
        // curves alone. Allowing more entries needs more rows there.
        size_t t = std::min(legendtexts.size(), size_t(hassecond ? 2 : 3));
        fl_font(FL_HELVETICA, 14);
        int widest = 0;
        for (size_t r = 0; r < t; r++)
            widest = std::max(widest, int(fl_width(legendtexts[r].c_str())));
        fl_color(FL_WHITE);
        fl_rectf(f.px + 10, f.py + 10, widest + 35, 20 * int(t));
        fl_color(FL_BLACK);
        fl_rect(f.px + 10, f.py + 10, widest + 35, 20 * int(t));
        static const uchar secondcurves[2][3] = {{0, 0, 255}, {80, 100, 255}};
        for (size_t r = 0; r < t; r++) {
            int ry = f.py + 20 * int(r);
            const uchar *c = hassecond ? withsecond[r] : curves[r];
            fl_color(c[0], c[1], c[2]);
            fl_rectf(f.px + 15, ry + 15, 10, 10);
            if (!hassecond) fl_line(f.px + 10, ry + 20, f.px + 30, ry + 20);
            if (hassecond) {
                // The pale area colours hardly show on white: the swatch carries its curve's
                // colour round it, as the chart does along each area's top.
                const uchar *e = secondcurves[r];
                fl_color(e[0], e[1], e[2]);
                fl_rect(f.px + 14, ry + 14, 12, 12);
            }
            fl_color(FL_BLACK);
            text(legendtexts[r].c_str(), f.px + 35, ry + 25);
        }
    }
    fl_pop_clip();
}

Fl_QZ_Plot::sGradeLayout Fl_QZ_Plot::gradelayout() const
{
    sGradeLayout g;
    int px, py, pw, ph;
    px = x() + 50;
    py = y() + 30;
    pw = w() - 60;
    ph = h() / 2 - 110;
    g.px = px, g.py = py, g.pw = pw, g.ph = ph, g.yb = py + ph - 1;
    // The bars are as wide as the days of the time axis (the chart keeps seven: one a category).
    float d = 0.0f;
    timeticks(ndays, pw, 1, d);
    g.barwidth = d;
    fl_font(FL_HELVETICA, 14);
    g.namebaseline = g.yb + 25;
    int c = px;
    float u = float(px);
    for (int i = 0; i < 7; i++) {
        u = u + d;
        const int tw = int(fl_width(kGradeNames[i]));
        g.names[i] = {kGradeNames[i], c + int((d - tw) / 2), g.namebaseline - fl_height() + fl_descent(), tw,
                      fl_height()};
        c = int(u);
    }
    // Taken from the height alone: h() 400 gives a pie 180 wide and 139 high, and a legend 135
    // wide that starts 230 right of px.
    const int D = h() / 2 - 20;
    g.piex = px;
    g.piey = y() + h() / 2;
    g.pied = D;
    g.piee = int(D * 0.7727272727272727);
    g.legendx = px + D + 50;
    g.legendy = g.piey;
    g.legendw = (3 * D / 2) / 2;
    g.legendh = 185;
    return g;
}

void Fl_QZ_Plot::plotbarpie()
{
    if (main.empty()) {
        plotclear();
        return;
    }
    long long total = 0;
    for (float v : main)
        total += (long long)v;
    const bool empty = total == 0;
    const long long sum = total;
    // A sum of 0 becomes 1 to keep the division below defined; empty remembers the case for the
    // total row and the pie's rim.
    if (empty) total = 1;
    const float p = float(100.0 / double(total));
    const sGradeLayout g = gradelayout();
    plotlabels(g.px, g.pw, h() / 2 - 20);
    // Each name stands centred on its bar; the day numbers at the bars' ends give way to them.
    reserved.assign(std::begin(g.names), std::end(g.names));
    Frame f = plotframe(1);
    reserved.clear();
    ndays = 7;
    const float d = f.perday;
    // Turns a share in percent into a screen row: 25 on an axis up to 40 with 90 pixels is
    // int(56.25), so 56 rows above the base.
    auto bartop = [&](double share) { return f.yb - int(share / double(f.max) * f.ph); };

    fl_line_style(FL_SOLID, 1);
    int c = f.px;
    float u = float(f.px);
    for (int i = 0; i < 7; i++) {
        u = u + d;
        // Each bar starts at the rounded edge where the last one ended, so no gap opens: from 50
        // at 62.857 pixels a bar the next edges are 113 and 176.
        int r = nearest(u);
        int t = bartop(at(main, size_t(i)) * p);
        fl_color(FL_BLUE);
        fl_rectf(c, t + 1, nearest(d), std::abs(t - f.yb) - 1);
        fl_color(FL_BLACK);
        fl_line(c, t, c, f.yb);
        fl_line(r, t, r, f.yb);
        c = r;
    }
    if (!second.empty()) {
        c = f.px;
        u = float(f.px);
        // Eight slices to each of the seven bars make 56. These values are taken as percent
        // already and, unlike the bars, are not multiplied by p.
        for (size_t j = 0; j < 56; j++) {
            u = u + d / 8;
            int r = nearest(u);
            int t = bartop(at(second, j));
            fl_color(200, 200, 255);
            fl_rectf(c, t + 1, r - c + 1, std::abs(t - f.yb));
            fl_color(FL_BLACK);
            fl_rect(c, t + 1, r - c + 1, std::abs(t - f.yb));
            c = r;
        }
    }
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA, 14);
    for (const sTextBox &n : g.names)
        text(n.text.c_str(), n.x, g.namebaseline);

    char rows[8][160];
    for (int i = 0; i < 7; i++) {
        float v = at(main, size_t(i));
        // Each percentage is rounded by itself, so the rows need not add up to the 100% of the
        // total row: three equal categories show 33% each.
        std::snprintf(rows[i], sizeof rows[i], "%s %d%% (%d)", kGradeNames[i], nearest(v * p), int(v));
    }
    std::snprintf(rows[7], sizeof rows[7], "%s: 100%% (%lld)", "Total", empty ? 0LL : sum);
    const int D = g.pied, E = g.piee, L = g.legendw;

    // The pie: a lower face, the side wall, then the upper face over them.
    const int yq = g.piey;
    const int rx = D / 2, ry = E / 2;
    double from[7], to[7];
    double s = 0;
    for (int i = 0; i < 7; i++) {
        from[i] = s;
        // Degrees, each slice beginning exactly where the previous one ended: 30 of 120 cards turn
        // 90 degrees. A category without cards has equal ends and is skipped by the loops below.
        to[i] = s + double(at(main, size_t(i)) * p) / 100 * 360;
        s = to[i];
    }
    auto P = [&](double deg, int &X, int &Y) {
        // Finds a point on the upper face's rim. The sine is subtracted because rows grow
        // downwards while FLTK's angles run counter-clockwise from the right: 90 degrees is the
        // top of the ellipse.
        double a = deg * kDegToRad;
        X = int(std::cos(a) * rx + rx + g.piex);
        Y = int(ry + yq - std::sin(a) * ry);
    };
    for (int i = 0; i < 7; i++)
        if (to[i] - from[i] > 0) {
            // Each layer runs over all slices before the next starts, since the walls must cover
            // the lower face and the upper face the walls; in one joined loop a slice would paint
            // over its finished neighbours.
            fl_color(fl_color_average(gradecolor(i), FL_BLACK, 0.5f));
            fl_pie(g.piex, yq + 15, D, E, from[i], to[i]);
        }
    for (int i = 0; i < 7; i++)
        if (to[i] - from[i] > 0) {
            int sx, sy, ex, ey;
            P(from[i], sx, sy);
            P(to[i], ex, ey);
            fl_color(fl_color_average(gradecolor(i), FL_BLACK, 0.5f));
            quad(sx, sy + 14, sx, sy - 1, ex, ey - 1, ex, ey + 14);
        }
    fl_color(FL_BLACK);
    for (int i = 0; i < 7; i++)
        if (to[i] - from[i] > 0) {
            int sx, sy, ex, ey;
            P(from[i], sx, sy);
            P(to[i], ex, ey);
            fl_line(sx, sy + 14, sx, sy - 1);
            fl_line(ex, ey + 14, ex, ey - 1);
        }
    if (!empty) fl_arc(g.piex, yq + 15, D, E, 0, 360);
    for (int i = 0; i < 7; i++)
        if (to[i] - from[i] > 0) {
            fl_color(gradecolor(i));
            fl_pie(g.piex, yq, D, E, from[i], to[i]);
        }
    fl_color(FL_BLACK);
    for (int i = 0; i < 7; i++)
        if (to[i] - from[i] > 0) {
            int sx, sy, ex, ey;
            P(from[i], sx, sy);
            P(to[i], ex, ey);
            fl_arc(g.piex, yq, D, E, from[i], to[i]);
            fl_line(g.piex + rx, yq + ry, sx, sy);
            fl_line(g.piex + rx, yq + ry, ex, ey);
        }

    // The legend box right of the pie.
    const int lx = g.legendx;
    fl_color(FL_WHITE);
    fl_rectf(lx, yq, L, g.legendh);
    fl_color(FL_BLACK);
    fl_rect(lx, yq, L, g.legendh);
    fl_color(128, 128, 128);
    // The two strips make a shadow 5 pixels wide that starts 10 pixels in and meets in the corner
    // at lx + L + 5, yq + 190.
    fl_rectf(lx + L, yq + 10, 5, 180);
    fl_rectf(lx + 10, yq + 185, L - 5, 5);
    fl_font(FL_HELVETICA, 14);
    for (int i = 0; i < 7; i++) {
        int ty = yq + 10 + 20 * i;
        fl_color(gradecolor(i));
        fl_rectf(lx + 10, ty, 15, 15);
        fl_color(FL_BLACK);
        text(rows[i], lx + 35, ty + 13);
    }
    // Seven rows of 20 pixels from 10 end at 150, which leaves the total its own line inside the
    // 185-pixel box.
    text(rows[7], lx + 10, yq + 169);
}
