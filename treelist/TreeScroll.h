// The scrolling base of the tree: a widget that draws content larger than itself, and the container
// that scrolls it with two scrollbars.
//
// The tree talks to both only through contentw/contenth (what it would draw unscrolled),
// xposition/yposition (the scroll offset the container hands it before every draw) and the
// container's position(x, y) (asked to scroll). This local pair is a thin layer over FLTK's own
// scrollbars.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

class TreeScrollWidget : public Fl_Box
{
  public:
    TreeScrollWidget(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Box(x, y, w, h, label), contentw_(w), contenth_(h)
    {
    }
    void contentw(int v) { contentw_ = v; }
    int contentw() const { return contentw_; }
    void contenth(int v) { contenth_ = v; }
    int contenth() const { return contenth_; }
    void xposition(int v) { xposition_ = v; }
    int xposition() const { return xposition_; }
    void yposition(int v) { yposition_ = v; }
    int yposition() const { return yposition_; }

  private:
    int contentw_, contenth_;
    int xposition_ = 0, yposition_ = 0;
};

class TreeScrollContainer : public Fl_Group
{
  public:
    TreeScrollContainer(int x, int y, int w, int h, const char *label = nullptr);
    // The scrolled widget; the scrollbars stay the last children.
    void setwidget(TreeScrollWidget *widget);
    // Scrolls to content position (x, y), kept within the content at the next draw.
    void position(int x, int y);
    int xposition() const { return xpos_; }
    int yposition() const { return ypos_; }
    Fl_Scrollbar &scrollbar() { return vbar_; }
    Fl_Scrollbar &hscrollbar() { return hbar_; }

  protected:
    void draw() override;
    int handle(int event) override;

  private:
    void layout();
    static void bar_cb(Fl_Widget *w, void *data);

    Fl_Scrollbar vbar_, hbar_;
    TreeScrollWidget *widget_ = nullptr;
    int xpos_ = 0, ypos_ = 0;
};
