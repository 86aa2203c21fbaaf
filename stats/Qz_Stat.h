// The containers of the statistics views: the collapsible database statistics panel under the
// library tree (a 26-pixel header with an icon and an expand button, its content below when
// expanded); the statistics page group (time-frame choice, page tabs, hidden label box) is the
// main window's Fl_Group_Stat.
#pragma once

#include "ui/Fl_Group_Stat.h"
#include "widgets/Fl_Img_Button.h"

#include <FL/Fl_Group.H>

class Fl_Image;

class Qz_Stat : public Fl_Group
{
  public:
    enum { HEADER = 26 };

    Qz_Stat(int x, int y, int w, int h, Fl_Image *icon = nullptr);
    ~Qz_Stat() override;

    void icon(Fl_Image *image);
    Fl_Image *icon() const { return iconimage; }
    // Expand button pictures: normal, hover, collapsed overlay, expanded overlay (not owned).
    void images(Fl_Image *normal, Fl_Image *hover, Fl_Image *collapsed, Fl_Image *expanded);
    void expand(int e);
    int expanded() const { return isexpanded; }
    void toggle() { expand(!expanded()); }
    // Applies the expanded flag to the button images, the content's visibility and the height.
    void layout();
    // The content is child 2 (after the two buttons); null until the application adds one.
    Fl_Widget *content() const { return children() > 2 ? child(2) : nullptr; }
    Fl_Img_Button &expandbutton() { return expandbtn; }
    Fl_Img_Button &iconbutton() { return iconbtn; }

    static void cbExpand(Fl_Widget *w, void *data);
    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    Fl_Img_Button expandbtn;
    Fl_Img_Button iconbtn;
    Fl_Image *iconimage;
    Fl_Image *normalpic;
    Fl_Image *hoverpic;
    Fl_Image *collapsedpic;
    Fl_Image *expandedpic;
    int isexpanded;
};
