// The session band's time and progress displays.
#include "qzdisplays.h"

#include "qzrebar.h"

#include "library/DbTree.h"
#include "sessionview/CDrawTime.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/SessionTimeText.h"
#include "sessionview/logic/SessionState.h"
#include "sessionview/logic/SessionTexts.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/ThemeRecord.h"

#include <FL/fl_draw.H>

#include <string>

namespace
{
// One painter per kind of time, kept between draws; paint() hands each its display, timer and icon
// again before it draws.
CDrawTime drawrep, drawdrill, drawlearn, drawtotal;
// Both tips live at file scope because FLTK's tooltip() keeps the pointer it is given: the text
// must outlast the builder that sets it.
std::string timetip;
std::string progresstip;

SessionProgress progress()
{
    // Without a progress bar the defaults of SessionProgress stand.
    SessionProgress p;
    if (sessionprogress) {
        p.minimum = float(sessionprogress->minimum());
        p.maximum = float(sessionprogress->maximum());
        p.value = float(sessionprogress->value());
    }
    return p;
}

void paint(CDrawTime &painter, Fl_Widget *display, CSessionTimer *watch, int icon, time_t seconds)
{
    painter.set(display, watch, qz_img(icon));
    painter.draw(seconds);
}
} // namespace

void drawtime(const char *text, int x, int y, int w, int h, int align)
{
    fl_font(1, 20);
    drawsessiontime(text, x, y, w, h, Fl_Align(align));
}

void timerep(int, int, Fl_Widget_Theme *display)
{
    if (CDbTree *db = curdb()) paint(drawrep, display, &db->stats.reptimer, 21, -1);
}

void timedrill(int, int, Fl_Widget_Theme *display)
{
    if (CDbTree *db = curdb()) paint(drawdrill, display, &db->stats.drilltimer, 23, -1);
}

void timelearn(int, int, Fl_Widget_Theme *display)
{
    if (CDbTree *db = curdb()) paint(drawlearn, display, &db->stats.learntimer, 22, -1);
}

// The total has no timer of its own: it passes null and the sum of the repetition and drill times,
// where the painters above pass a timer and -1. Learning time is not counted in.
void timetotal(int, int, Fl_Widget_Theme *display)
{
    if (CDbTree *db = curdb())
        paint(drawtotal, display, nullptr, 20, db->stats.reptimer.total() + db->stats.drilltimer.total());
}

void timenothing(int, int, Fl_Widget_Theme *display)
{
    Fl_Widget *d = reinterpret_cast<Fl_Widget *>(display);
    drawtime("-- : -- : --", d->x(), d->y(), d->w(), d->h(), 80);
}

void drawprogress(int w, int h, Fl_Widget_Theme *display)
{
    if (!sessionprogress) return;
    Fl_Widget *d = reinterpret_cast<Fl_Widget *>(display);
    // The bar is painted through its theme hook at the place of the display, so it takes that
    // position first.
    sessionprogress->position(d->x(), d->y());
    std::string text = progress().text();
    sThemeRec *rec = themerec(sessionprogress);
    void *saved = rec->userptr;
    // The hook gets the text through userptr for this one call. The old pointer must go back
    // afterwards, since text dies with this function.
    rec->userptr = const_cast<char *>(text.c_str());
    if (rec->drawhook) rec->drawhook(w, h, sessionprogress);
    rec->userptr = saved;
}

void progressrange(int count)
{
    if (!sessionprogress) return;
    sessionprogress->minimum(0);
    // The range ends at count - 1, so that the bar is full at the last card: with 10 cards the
    // maximum is 9, and progressvalue() gives 0 for 10 remaining and 9 for 1.
    sessionprogress->maximum(float(count - 1));
}

void progressvalue(int remaining)
{
    if (!sessionprogress) return;
    // Counts back from the maximum, so progressrange() must have run for this phase first.
    sessionprogress->value(sessionprogress->maximum() - float(remaining - 1));
}

void timetooltip(Fl_Widget *display)
{
    CDbTree *db = curdb();
    auto *rot = static_cast<Fl_Rot_Display *>(display);
    // A display with painters tells repetition and drill time with the progress, one without them
    // the learning time; without a database the times are 0.
    if (rot->haspainters())
        timetip = timetooltiptext(db ? db->stats.reptimer.total() : 0, db ? db->stats.drilltimer.total() : 0,
                                  progress().value);
    else
        timetip = std::string("Learning time: ") + timetext(db ? db->stats.learntimer.total() : 0);
    display->tooltip(timetip.c_str());
}

void progresstooltip(Fl_Widget *display)
{
    CDbTree *db = curdb();
    progresstip = progresstooltiptext(progress(), db ? db->repsleft() : 0, db ? db->drillsleft() : 0);
    display->tooltip(progresstip.c_str());
}
