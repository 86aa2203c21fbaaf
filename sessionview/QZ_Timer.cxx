/*
 * Runs a countdown shown as a bar that starts at 100, next to a draggable number of seconds. A
 * tick every tenth of a second passes the bar value and the seconds to countdowntick(), stores the
 * result and reports when the time has run out. A press that no child takes switches the timer on
 * or off through setoff(), which refills the bar or shrinks the group to its icon. The tick itself
 * keeps running while the timer is off, paused or being adjusted, and just changes nothing then.
 */
#include "QZ_Timer.h"

#include "Fl_Drag_Num.h"
#include "logic/CountdownMath.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/Fl_Simple_Image.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>

#include <cstdint>

namespace
{
const char *const emptytext = "";
}

QZ_Timer::QZ_Timer(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label), fullwidth_(w)
{
    bar_ = new Fl_Col_Progress_Theme(x + 110, y + (h - 16) / 2 + 1, 100, 16);
    number_ = new Fl_Drag_Num(x + 45, y - 3, 60, h);
    icon_ = new Fl_Simple_Image(x, y, 40, h);
    end();
    number_->range(COUNTDOWN_MIN_SECONDS, COUNTDOWN_MAX_SECONDS);
    number_->value(COUNTDOWN_DEFAULT_SECONDS);
    number_->labelfont(FL_HELVETICA_BOLD);
    number_->labelsize(20);
    number_->labelcolor(fl_rgb_color(255, 255, 128));
    number_->tooltip("click and drag to adjust the timer");
    number_->callback(cbDragNum, this);
    // No callback is set yet, so switching on here reports nothing.
    setoff(0);
    bar_->minimum(0.0f);
    bar_->maximum(100.0f);
    bar_->type(1);
    // The theme's painter shows the text its record points to instead of a percentage.
    bar_->theme()->userptr = const_cast<char *>(emptytext);
    full();
    dragging_ = 0;
    paused_ = 0;
    tooltip("click to activate/deactivate timer");
    Fl::add_timeout(0.1, timertick, this);
}

QZ_Timer::~QZ_Timer()
{
    Fl::remove_timeout(timertick, this);
    Fl::remove_timeout(redrawparent, this);
    // The icon widget is a child and outlives this body, so it lets go of the picture before that
    // is deleted.
    icon_->image(nullptr);
    delete picture_;
}

void QZ_Timer::report(int code)
{
    // The default callback would queue the widget for Fl::readqueue, which nobody reads here.
    if (callback() != Fl_Widget::default_callback)
        do_callback(this, reinterpret_cast<void *>(intptr_t(code)));
}

void QZ_Timer::redrawparent(void *self)
{
    Fl_Widget *w = static_cast<Fl_Widget *>(self);
    if (w->parent()) w->parent()->redraw();
}

// Switching on refills the bar before the report, so a callback reads the new value; the number
// stays hidden until handle() sees the button released.
void QZ_Timer::setoff(int off)
{
    off_ = off;
    if (!off) {
        bar_->show();
        setvalue(100.0f);
        report(TIMER_ON);
    } else {
        report(TIMER_OFF);
        bar_->hide();
        number_->hide();
    }
    resize(x(), y(), off ? 40 : fullwidth_, h());
    // Resizing the group rescales its children as well; this puts the icon back to 40 pixels wide.
    icon_->resize(x(), y(), 40, h());
    redraw();
    // The strip given up by shrinking belongs to the parent, so that is redrawn too, with at most
    // one request pending.
    Fl::remove_timeout(redrawparent, this);
    Fl::add_timeout(0.0, redrawparent, this);
}

void QZ_Timer::setvalue(float v)
{
    bar_->value(clampbar(v));
}

float QZ_Timer::value() const
{
    return bar_->value();
}

void QZ_Timer::seconds(int s)
{
    number_->value(s);
    number_->redraw();
}

int QZ_Timer::seconds() const
{
    return number_->value();
}

void QZ_Timer::icon(Fl_Image *picture)
{
    // The timer owns the picture; the test lets the same one be set again without deleting it.
    if (picture_ != picture) delete picture_;
    picture_ = picture;
    icon_->image(picture);
    icon_->redraw();
}

void QZ_Timer::tick()
{
    if (off_ || dragging_ || paused_) return;
    // An empty bar stops the countdown until setvalue() or setoff(0) fills it again.
    if (!(bar_->value() > 0.0f)) return;
    // The pointer resting on the bar, or a held Alt, Shift or Control key, holds the countdown,
    // which later goes on from the same value.
    if (Fl::event_inside(bar_)) return;
    if (Fl::event_key(FL_Alt_L) || Fl::event_key(FL_Alt_R) || Fl::event_key(FL_Shift_L) ||
        Fl::event_key(FL_Shift_R) || Fl::event_key(FL_Control_L) || Fl::event_key(FL_Control_R))
        return;
    int ranout = 0;
    float next = countdowntick(bar_->value(), seconds(), ranout);
    setvalue(next);
    // Reported after the bar is updated, so the callback sees the final value.
    if (ranout) report(TIMER_RANOUT);
}

void QZ_Timer::timertick(void *timer)
{
    static_cast<QZ_Timer *>(timer)->tick();
    // repeat_timeout() counts from the moment this call was due, so delays do not add up. The
    // timer must still exist here, whatever its callback did during the tick.
    Fl::repeat_timeout(0.1, timertick, timer);
}

// Runs at the press and at the release of the number; in between, dragging_ keeps tick() from
// counting.
void QZ_Timer::cbDragNum(Fl_Widget *number, void *timer)
{
    QZ_Timer *t = static_cast<QZ_Timer *>(timer);
    t->report(TIMER_NUMBER);
    // The flag follows this number's own button: set by the press, cleared by the release.
    t->dragging_ = static_cast<Fl_Drag_Num *>(number)->held();
}

// The children see the event first, so a press on the number starts a drag and does not switch the
// timer.
int QZ_Timer::handle(int event)
{
    // The tick runs for the widget's whole life: a countdown under a minimised window goes on.
    if (int r = Fl_Group::handle(event)) return r;
    switch (event) {
    case FL_PUSH:
        setoff(!off());
        redraw();
        return 1;
    case FL_RELEASE:
        // Brings the number back with the release of the press that switched the timer on.
        if (!off_) number_->show();
        return 1;
    default:
        return 0;
    }
}
