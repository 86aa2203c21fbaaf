#ifndef TESSARIN_WIDGETS_FL_SPLITTER_H
#define TESSARIN_WIDGETS_FL_SPLITTER_H

#include <FL/Fl_Group.H>

// Two panes separated by a bar the user drags. The split is kept as a fraction of the width
// (type 2, side by side) or height (type 1, above each other), so the panes keep their proportion
// when the window changes size. Type 3 shows only the first pane, type 4 only the second.
class Fl_Splitter : public Fl_Group
{
  public:
    // Custom bar painter: orientation 0 paints a horizontal bar, 1 a vertical one; called with
    // (0, 0, 0, 0, 2) it answers the bar thickness.
    typedef int (*BarPainter)(int x, int y, int w, int h, int orientation);

    Fl_Splitter(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Splitter() override;

    void end();
    static void cbRelayout(void *splitter);

    void type(uchar t);
    uchar type() const { return Fl_Group::type(); }

    void first(Fl_Widget *w);
    Fl_Widget *first() const { return first_; }
    void second(Fl_Widget *w);
    Fl_Widget *second() const { return second_; }

    void clear();

    void position(double v);
    double position() const { return fraction_; }
    void range(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    void barstyle(int s) { barstyle_ = s; }
    int barstyle() const { return barstyle_; }
    void painter(BarPainter fn) { painter_ = fn; }
    BarPainter painter() const { return painter_; }
    int barsize() const;

    // First pixel of the bar along the split axis (column for type 2, row for type 1).
    int barpos() const;
    void layout(int show);

    int dragging() const { return dragging_; }

    void drawbarh(int x, int y, int w, int h);
    void drawbarv(int x, int y, int w, int h);
    static void drawgriph(int x, int y, int w, int h);
    static void drawgripv(int x, int y, int w, int h);
    static void drawflath(int x, int y, int w, int h);
    static void drawflatv(int x, int y, int w, int h);
    static void fillrect(int x, int y, int w, int h, Fl_Color c);

    int handle(int event) override;
    // The group's own resizing, then the panes placed by the fraction at once, so the bar keeps
    // its thickness.
    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    double centre() const;
    bool onbar(int ex, int ey) const;
    void firstrect(int &X, int &Y, int &W, int &H) const;
    void secondrect(int &X, int &Y, int &W, int &H) const;

    Fl_Widget *first_ = nullptr;
    Fl_Widget *second_ = nullptr;
    double fraction_ = 0.5;
    int dragging_ = 0;
    int cursorstate_ = 0;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    BarPainter painter_ = nullptr;
    int barstyle_ = 0;
};

#endif
