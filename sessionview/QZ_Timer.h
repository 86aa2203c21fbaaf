// The per-card countdown of the session band: an icon, the length in seconds (dragged sideways to
// change it) and a bar that empties over that many seconds. A click outside the number switches it
// off (down to its icon) or on again. The bar holds still while the pointer rests on it, while
// Shift, Control or Alt is held, while the number is dragged and while paused.
//
// It reports through its callback with itself and a reason code as the data argument:
//   TIMER_ON (0) switched on, bar full     TIMER_OFF (1) switched off
//   TIMER_RANOUT (2) the bar ran empty     TIMER_NUMBER (3) the number was pressed or released
//
//     QZ_Timer *t = new QZ_Timer(x, y, 230, 45);
//     t->icon(picture);          // owned by the timer from now on
//     t->setoff(1);
//     t->callback(cbCardTimer);
//     t->full();                 // a question is shown
//     t->empty();                // the answer is shown
#pragma once

#include <FL/Fl_Group.H>

class Fl_Col_Progress_Theme;
class Fl_Drag_Num;
class Fl_Image;
class Fl_Simple_Image;

enum { TIMER_ON = 0, TIMER_OFF = 1, TIMER_RANOUT = 2, TIMER_NUMBER = 3 };

class QZ_Timer : public Fl_Group
{
  public:
    QZ_Timer(int x, int y, int w, int h, const char *label = nullptr);
    // Stops the tick and any pending redraw, and deletes the icon picture.
    ~QZ_Timer() override;

    int handle(int event) override;

    void setoff(int off);
    int off() const { return off_; }
    void setvalue(float v);
    float value() const;
    void empty() { setvalue(0.0f); }
    void full() { setvalue(100.0f); }
    // The length in seconds (2..120); a new length takes effect with the next tick.
    void seconds(int s);
    int seconds() const;
    void pause() { paused_ = 1; }
    void resume() { paused_ = 0; }
    int paused() const { return paused_; }
    int dragging() const { return dragging_; }
    void icon(Fl_Image *picture);

    // One step of the countdown; timertick calls it every 0.1 s from construction to destruction.
    void tick();
    static void timertick(void *timer);
    static void cbDragNum(Fl_Widget *number, void *timer);

    Fl_Col_Progress_Theme *bar() const { return bar_; }
    Fl_Drag_Num *number() const { return number_; }
    Fl_Simple_Image *iconbox() const { return icon_; }

  private:
    void report(int code);
    static void redrawparent(void *self);

    int off_ = 0;
    int fullwidth_;
    int dragging_ = 0;
    int paused_ = 0;
    Fl_Col_Progress_Theme *bar_;
    Fl_Drag_Num *number_;
    Fl_Simple_Image *icon_;
    Fl_Image *picture_ = nullptr;
};
