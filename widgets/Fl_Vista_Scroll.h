#ifndef TESSARIN_WIDGETS_FL_VISTA_SCROLL_H
#define TESSARIN_WIDGETS_FL_VISTA_SCROLL_H

#include <FL/Fl_Group.H>

#include "Fl_Scrollbar_Theme.h"

// Scrolling container: its content children form an area larger than the group, seen through a
// view box with a vertical and a horizontal themed scrollbar that appear as the content needs them.
// The two scrollbars are members and, at the same time, the last two children (horizontal, then
// vertical); everything else is content. The scroll position is derived from where the content
// children lie at every layout pass.
class Fl_Vista_Scroll : public Fl_Group
{
  public:
    enum {
        HORIZONTAL = 1,
        VERTICAL = 2,
        BOTH = 3,
        ALWAYS_ON = 4,
        HORIZONTAL_ALWAYS = 5,
        VERTICAL_ALWAYS = 6,
        BOTH_ALWAYS = 7
    };

    Fl_Vista_Scroll(int x, int y, int w, int h, const char *label = nullptr);

    int xposition() const { return xposition_; }
    int yposition() const { return yposition_; }
    void position(int X, int Y);
    void clear();

    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

    static void scrollbar_cb(Fl_Widget *w, void *data);
    static void hscrollbar_cb(Fl_Widget *w, void *data);

  protected:
    void draw() override;
    void bbox(int &X, int &Y, int &W, int &H);
    void fix_scrollbar_order();
    static void draw_clip(void *group, int X, int Y, int W, int H);
    // Number of content children: all but the two scrollbars.
    int contentcount() const { return children() - 2; }

    // Decides which scrollbars the content extent (l, r, t, b) needs inside the inner box X, Y, W, H;
    // W and H come back reduced by the scrollbars needed.
    void needscrollbars(int l, int r, int t, int b, int X, int Y, int &W, int &H, bool &vneed,
                        bool &hneed) const;

    // Shows the needed and hides the unneeded scrollbars, repainting the strip a hidden one leaves
    // (X, Y, W, H: the view without the needed scrollbars). True when either changed.
    bool showscrollbars(bool vneed, bool hneed, int X, int Y, int W, int H);

    int xposition_ = 0;
    int yposition_ = 0;
    int oldx = 0;
    int oldy = 0;

  public:
    Fl_Scrollbar_Theme scrollbar;
    Fl_Scrollbar_Theme hscrollbar;
};

#endif
