#ifndef TESSARIN_WIDGETS_FL_SINGLE_WIDGET_H
#define TESSARIN_WIDGETS_FL_SINGLE_WIDGET_H

#include <FL/Fl_Box.H>

// Base of the large widgets that draw their whole content themselves (tree, list, rich text).
// It records the size of its content and how far it is scrolled; its container, an
// Fl_Vista_Single_Scroll, keeps its rectangle equal to the view and its positions in step with
// the scrollbars. Content point (cx, cy) is drawn at (x() + cx - xposition(), y() + cy - yposition()).
class Fl_Single_Widget : public Fl_Box
{
  public:
    Fl_Single_Widget(int x, int y, int w, int h, const char *label = nullptr);

    int contentw() const { return contentw_; }
    void contentw(int w) { contentw_ = w; }
    int contenth() const { return contenth_; }
    void contenth(int h) { contenth_ = h; }
    int xposition() const { return xposition_; }
    void xposition(int x) { xposition_ = x; }
    int yposition() const { return yposition_; }
    void yposition(int y) { yposition_ = y; }

    // Hands the widget's own scroll position to the container's scrollbars and scrolls the
    // container there; the next layout pass draws the widget at the new position.
    void updatescrollbars();

  private:
    int contentw_;
    int contenth_;
    int xposition_ = 0;
    int yposition_ = 0;
};

#endif
