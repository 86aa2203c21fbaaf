#ifndef TESSARIN_WIDGETS_FL_VISTA_NEXT_ACTION_H
#define TESSARIN_WIDGETS_FL_VISTA_NEXT_ACTION_H

#include <FL/Fl_Group.H>

#include "common/helpers.h"

// A collapsible pane: a gradient header with a bold title and a round button with a double
// chevron. A click on the header folds the pane to its header or opens it to show its children
// stacked below, and moves the widgets that follow it in its parent by the change of height.
class Fl_Vista_Next_Action : public Fl_Group
{
  public:
    Fl_Vista_Next_Action(int x, int y, int w, int h, const char *label = nullptr);

    sTriple headerleft, headerright, hovercolor, buttonfill, buttonring, bodycolor;

    int open() const { return open_; }
    void open(int o) { open_ = o; }
    int headerheight() const { return headerheight_; }
    void headerheight(int h) { headerheight_ = h; }
    int indent() const { return indent_; }
    void indent(int i) { indent_ = i; }
    int spacing() const { return spacing_; }
    void spacing(int s) { spacing_ = s; }
    int hover() const { return hover_; }
    // Height of the pane when open: the header, a 10 px gap and the stacked children.
    int openheight() const;

    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    void stackchildren(int X, int Y, int W, bool setwidth);

    int open_ = 1;
    int headerheight_ = 25;
    int hover_ = 0;
    int indent_ = 10;
    int spacing_ = 5;
};

#endif
