/*
 * Holds the widgets of the statistics tab in one shared record and refills them from one set of
 * computed figures. The order of calls matters: buildstatgroup or usestatgroup comes first and
 * resets the whole record, so statpainter and statdatabase must follow it, and setupstat must have
 * placed the charts before showstat can do anything. A change of time frame travels through the
 * setting: cbTimeFrame stores the chosen entry, and showstat reads it back as a day count through
 * stattimeframe.
 */
#include "StatTab.h"

#include "Fl_Plot_Info.h"
#include "Fl_QZ_Plot.h"
#include "Qz_Stat.h"
#include "logic/StatFigures.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>

Fl_Widget *statscroll = nullptr;
Fl_Widget *statview = nullptr;

namespace
{
sStatView view;

const char *const kPageLabels[PAGE_COUNT] = {"completion",   "repetition",     "ret.rate",     "avg. time",
                                             "session time", "repeated items", "learned items"};

// Boxes have no index of their own. setupstat numbers the -1 rows in table order, while showstat
// fills infos by fixed number, so the box rows must keep their order.
struct sPlace {
    int page;
    int top, height;
    int plot; // index into plots, or -1 for an info box
};
// Widgets of each page top to bottom: (page, top below the page's top, height, chart or box).
const sPlace kPlaces[] = {
    {PAGE_REPETITION, 0, 250, PLOT_SCHEDULE},
    {PAGE_REPETITION, 300, 250, PLOT_CUMSCHEDULE},
    {PAGE_REPETITION, 600, 250, -1},
    {PAGE_COMPLETION, 0, 600, PLOT_COMPLETION},
    {PAGE_RETENTION, 0, 250, PLOT_RETENTION},
    {PAGE_RETENTION, 280, 250, -1},
    {PAGE_AVGTIME, 0, 250, PLOT_AVGTIME},
    {PAGE_AVGTIME, 280, 250, -1},
    {PAGE_SESSIONTIME, 0, 250, PLOT_SESSIONTIME},
    {PAGE_SESSIONTIME, 300, 250, PLOT_CUMSESSION},
    {PAGE_SESSIONTIME, 580, 250, -1},
    {PAGE_REPEATED, 0, 250, PLOT_REPEATED},
    {PAGE_REPEATED, 300, 250, PLOT_DRILLED},
    {PAGE_REPEATED, 580, 250, -1},
    {PAGE_LEARNED, 0, 250, PLOT_LEARNED},
    {PAGE_LEARNED, 300, 250, PLOT_CUMLEARNED},
    {PAGE_LEARNED, 580, 250, -1},
};

// A past-days chart: kind, frame, series and texts.
void past(Fl_QZ_Plot *p, int days, const std::vector<float> &v, const char *title, const char *xl,
          const char *yl)
{
    // setupstat creates every chart as FUTURE, so the kind has to be switched here; only the two
    // schedule charts keep the initial one.
    p->type(Fl_QZ_Plot::PAST);
    p->values(v);
    p->days(days);
    p->labels(title, xl, yl);
}

void lines(Fl_Plot_Info *box, const std::vector<std::string> &text, bool painter)
{
    if (painter) box->painter(view.painter);
    for (const std::string &line : text)
        box->add(line, 0);
}
} // namespace

// Returns the live record, not a copy, so a reference that is kept shows the new widgets after a
// rebuild.
const sStatView &statwidgets()
{
    return view;
}

int stattimeframe()
{
    // The setting keeps the chosen entry; its days come from the entry.
    return timeframedays(getsetint(SET_STATTIMEFRAME));
}

Fl_Group_Stat *buildstatgroup(int x, int y, int w, int h)
{
    // The reset also sets plots[0] to null, which keeps showstat idle until setupstat has filled
    // the new pages.
    view = sStatView{};
    // A new FLTK group becomes the current one and collects the widgets created until its end(),
    // so each end() below decides where the next widget lands.
    view.group = new Fl_Group_Stat(x, y, w, h, "statistics");
    view.group->box(FL_NO_BOX);
    view.timeframe = new Fl_Vista_Choice(x + 80, y + 15, 175, 25, "time frame");
    // The setting stores the position of an entry, so a change of order here alters what a stored
    // value means and has to agree with timeframedays and the bound of 5 below.
    for (const char *entry : {"1 week", "1 month", "3 months", "6 months", "1 year"})
        view.timeframe->add(entry);
    int index = getsetint(SET_STATTIMEFRAME);
    // A stored index outside 0 to 4, say 7, shows entry 1, "1 month"; the setting itself is not
    // rewritten here.
    view.timeframe->value(index >= 0 && index < 5 ? index : 1);
    view.timeframe->align(FL_ALIGN_LEFT);
    view.timeframe->callback(cbTimeFrame);
    // The tabs start at y + 55 and the pages at y + 80, which leaves 25 pixels for the tab strip;
    // both reach down to y + h.
    view.tabs = new Fl_Vista_Tabs(x, y + 55, w, h - 55);
    for (int i = 0; i < PAGE_COUNT; i++) {
        view.pages[i] = new Fl_Vista_Scroll_KeepWidth_GradBG(x, y + 80, w, h - 80, kPageLabels[i]);
        view.pages[i]->end();
        if (i > 0) view.pages[i]->hide();
    }
    view.tabs->end();
    view.tabs->value(view.pages[PAGE_COMPLETION]);
    view.label = new Fl_Box(x, y, 80, 25, "time frame");
    view.label->hide();
    view.group->end();
    return view.group;
}

void usestatgroup(Fl_Group_Stat *group, Fl_Vista_Choice *timeframe, Fl_Vista_Tabs *tabs,
                  Fl_Vista_Scroll_KeepWidth_GradBG *const pages[PAGE_COUNT])
{
    // On this path label stays null, so readers of statwidgets cannot count on it. The page
    // pointers are copied, so the caller's array may be a local one.
    view = sStatView{};
    view.group = group;
    view.timeframe = timeframe;
    view.tabs = tabs;
    for (int i = 0; i < PAGE_COUNT; i++)
        view.pages[i] = pages[i];
}

int setupstat()
{
    if (!view.group) return 0;
    statscroll = view.pages[PAGE_REPETITION];
    // The repetition page's rectangle serves for all the pages, so they must share one, adopted
    // pages included. Ten pixels stay free on either side: a page 500 wide gets charts 480 wide.
    const int y0 = view.pages[PAGE_REPETITION]->y();
    const int x0 = view.pages[PAGE_REPETITION]->x() + 10;
    const int W = view.pages[PAGE_REPETITION]->w() - 20;
    int box = 0;
    for (const sPlace &p : kPlaces) {
        Fl_Widget *w;
        if (p.plot >= 0)
            w = view.plots[p.plot] = new Fl_QZ_Plot(x0, y0 + p.top, W, p.height, nullptr, Fl_QZ_Plot::FUTURE);
        else
            w = view.infos[box++] = new Fl_Plot_Info(x0, y0 + p.top, W, p.height);
        // A new widget attaches itself to whichever group is current; add() moves it to its own
        // page.
        view.pages[p.page]->add(w);
    }
    // Without this, widgets created later could end up in a group that is still open.
    Fl_Group::current(nullptr);
    return 1;
}

void statpainter(Fl_List *list)
{
    view.painter = list;
}

void statdatabase(CDbTree *(*current)())
{
    // The function is stored, not its result, so each fillstat asks again and follows the
    // selection. Without one, the tab is treated as having no database.
    view.current = current;
}

void fillstat()
{
    showstat(view.current ? view.current() : nullptr);
}

void cbTimeFrame(Fl_Widget *, void *)
{
    // The entry must be stored before the refill, because the day count is read from the setting
    // and not from the widget.
    if (view.timeframe) putsetint(SET_STATTIMEFRAME, view.timeframe->value());
    fillstat();
}

void showstat(const CDbTree *db)
{
    if (!view.plots[0]) return;
    for (Fl_QZ_Plot *p : view.plots) {
        p->clear();
        p->redraw();
        if (db)
            p->show();
        else
            p->hide();
    }
    for (Fl_Plot_Info *b : view.infos) {
        b->clear();
        b->redraw();
        if (db)
            b->show();
        else
            b->hide();
    }
    if (!db) {
        view.tabs->redraw();
        // Draws the pending changes at once instead of waiting for the event loop.
        Fl::flush();
        return;
    }
    const int n = stattimeframe();
    sStatFigures f;
    computestats(*db, n, f);
    Fl_QZ_Plot **p = view.plots;

    p[PLOT_SCHEDULE]->days(n);
    p[PLOT_SCHEDULE]->values(f.schedule);
    p[PLOT_SCHEDULE]->labels("repetition schedule", "time [days]", "nr. items");
    p[PLOT_CUMSCHEDULE]->days(n);
    p[PLOT_CUMSCHEDULE]->values(f.cumschedule);
    p[PLOT_CUMSCHEDULE]->labels("cumulative repetition schedule", "time [days]", "nr. items");
    lines(view.infos[0], f.info[0], false);

    // The time frame does not apply to this chart: its figures describe the cards as they stand
    // now.
    p[PLOT_COMPLETION]->type(Fl_QZ_Plot::GRADES);
    p[PLOT_COMPLETION]->days(7);
    p[PLOT_COMPLETION]->values(f.grades);
    p[PLOT_COMPLETION]->values2(f.completion);
    p[PLOT_COMPLETION]->labels("completion histogram", "scheduled in [months]", "% items");

    past(p[PLOT_RETENTION], n, f.retention, "retention rate", "date [days]", "rate [%]");
    p[PLOT_RETENTION]->addseries(f.retacquainted);
    p[PLOT_RETENTION]->addseries(f.retnew);
    // The texts follow the order of the series: the overall rate set by past(), then the two added
    // ones.
    for (const char *t : {"overall rate", "acquainted items rate", "new items rate"})
        p[PLOT_RETENTION]->addlegend(t);
    lines(view.infos[1], f.info[1], false);

    past(p[PLOT_AVGTIME], n, f.avgtime, "average time per item", "date [days]", "time [s]");
    lines(view.infos[2], f.info[2], true);

    past(p[PLOT_SESSIONTIME], n, f.sessiontime, "time per session", "date [days]", "time [min]");
    p[PLOT_SESSIONTIME]->values2(f.reptime);
    p[PLOT_SESSIONTIME]->legend("total time", "repetition time");
    // The cumulated series are already in hours, while the daily ones above are in minutes, hence
    // the different axis texts.
    past(p[PLOT_CUMSESSION], n, f.cumsession, "cumulative session time", "date [days]", "time [h]");
    p[PLOT_CUMSESSION]->values2(f.cumrep);
    p[PLOT_CUMSESSION]->legend("total time", "repetition time");
    lines(view.infos[3], f.info[3], true);

    past(p[PLOT_REPEATED], n, f.repeated, "number of items repeated", "date [days]", "nr. items");
    past(p[PLOT_DRILLED], n, f.drilled, "number of items drilled", "date [days]", "nr. items");
    p[PLOT_REPEATED]->values2(f.drilled);
    p[PLOT_REPEATED]->legend("items repeated", "items drilled");
    lines(view.infos[4], f.info[4], true);

    past(p[PLOT_LEARNED], n, f.learned, "learned items", "time [days]", "nr. items");
    past(p[PLOT_CUMLEARNED], n, f.cumlearned, "cumulative learned items", "time [days]", "nr. items");
    lines(view.infos[5], f.info[5], true);
}
