// A panel that slides in from one edge of its parent, stays, slides out again and, five seconds
// after it has gone, gets a done() call.
//
// The edge is the widget's type(): FLOAT_TOP, FLOAT_BOTTOM (default), FLOAT_LEFT or FLOAT_RIGHT;
// offset() places the panel along that edge (0 one end, 1 the other). One animation has
// duration() * rate() / 1000 steps, rate() per second.
#pragma once

#include <FL/Fl_Group.H>

enum { FLOAT_TOP = 1, FLOAT_BOTTOM = 2, FLOAT_LEFT = 4, FLOAT_RIGHT = 8 };

class Fl_Float_Info : public Fl_Group
{
  public:
    Fl_Float_Info(int x, int y, int w, int h, const char *label = nullptr);
    // Removes its pending timeouts, so a panel deleted early is never stepped.
    ~Fl_Float_Info() override;

    void rate(int r) { rate_ = r; }
    int rate() const { return rate_; }
    void duration(int ms) { duration_ = ms; }
    int duration() const { return duration_; }
    void offset(float o) { offset_ = o; }
    float offset() const { return offset_; }
    int frames() const { return frames_; }
    int steps() const;
    int running() const { return frames_ < steps() ? 1 : 0; }

    void step();
    void show() override;
    virtual void done() {}

    static void cbAnimate(void *data);
    static void cbDone(void *data);

    // Where the panel lies after a step with `frames` steps done of `steps` (pure; for tests and
    // for step()). (X, Y, W, H) is the parent's area.
    static void slideposition(int edge, float offset, int frames, int steps, int X, int Y, int W, int H,
                              int w, int h, int &x, int &y);

  private:
    void parentarea(int &X, int &Y, int &W, int &H) const;
    void place(int frames);

    float offset_ = 0.0f;
    int rate_ = 20;
    int duration_ = 2000;
    int frames_ = 0;
};
