// What a drawn chart printed under its time axis, read back from the texts of its last draw, and
// what is wrong with it: two labels that overlap or stand closer than a space (they read as one
// number), or a tick whose label was left out although it would have come no closer than a space
// to a printed label and stayed inside the chart.
#pragma once

#include "stats/Fl_QZ_Plot.h"
#include "stats/logic/PlotAxes.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <vector>

struct sAxisLabels {
    std::vector<std::string> drawn;    // left to right
    std::vector<std::string> problems; // empty when every label that fits is printed, and no two overlap
};

inline sAxisLabels timeaxislabels(const Fl_QZ_Plot *p)
{
    int px, py, pw, ph;
    p->plotarea(px, py, pw, ph);
    const int ya = py + ph;
    fl_font(FL_HELVETICA, 12);
    // The labels' boxes start 8 pixels under the axis, where their ticks end.
    std::vector<Fl_QZ_Plot::sTextBox> row;
    for (const Fl_QZ_Plot::sTextBox &b : p->drawntexts())
        if (b.y == ya + 8) row.push_back(b);
    std::sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
    const int space = int(fl_width(" "));
    sAxisLabels out;
    for (size_t i = 0; i < row.size(); i++) {
        out.drawn.push_back(row[i].text);
        if (i > 0 && row[i - 1].x + row[i - 1].w + space > row[i].x)
            out.problems.push_back("\"" + row[i - 1].text + "\" runs into \"" + row[i].text + "\"");
    }
    float perday = 0;
    const int mode = p->type() == Fl_QZ_Plot::PAST ? -1 : 1;
    for (const sTick &t : timeticks(p->days(), pw, mode, perday)) {
        if (!t.labelled) continue;
        const std::string text = std::to_string(t.value);
        const int w = int(fl_width(text.c_str())), x = px + t.pos - w / 2;
        bool printed = false, blocked = x < p->x() || x + w > p->x() + p->w();
        for (const Fl_QZ_Plot::sTextBox &b : row) {
            printed = printed || (b.text == text && b.x == x);
            blocked = blocked || (b.x < x + w + space && x < b.x + b.w + space);
        }
        if (!printed && !blocked) out.problems.push_back("\"" + text + "\" fits but is not printed");
    }
    return out;
}
