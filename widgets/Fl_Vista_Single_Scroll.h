#ifndef TESSARIN_WIDGETS_FL_VISTA_SINGLE_SCROLL_H
#define TESSARIN_WIDGETS_FL_VISTA_SINGLE_SCROLL_H

#include "Fl_Vista_Scroll.h"

class Fl_Single_Widget;

// Container of one Fl_Single_Widget (child 0). Each layout pass sizes the widget to the view box,
// hands it the scrollbars' positions, and decides the scrollbars from the widget's content size,
// clamping the scroll position to what the content can show.
class Fl_Vista_Single_Scroll : public Fl_Vista_Scroll
{
  public:
    Fl_Vista_Single_Scroll(int x, int y, int w, int h, const char *label = nullptr);
    void setwidget(Fl_Widget *w);
    int handle(int event) override;

  protected:
    void draw() override;

  private:
    Fl_Single_Widget *single() const;
};

#endif
