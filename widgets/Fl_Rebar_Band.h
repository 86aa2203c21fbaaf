#ifndef TESSARIN_WIDGETS_FL_REBAR_BAND_H
#define TESSARIN_WIDGETS_FL_REBAR_BAND_H

#include <FL/Fl_Group.H>

class Fl_Drag_Bar;
class Fl_Image;
class Fl_Tool_Arrow;
class Fl_Tool_Button;

// A movable tool band: a grip (child 0) to tear it off with, an overflow arrow (child 1) and its
// tools (children 2 and up) in a row. Tools that do not fit are hidden and offered by the arrow.
// In stretch mode the band is as wide as its parent and its last tool keeps to the right edge.
class Fl_Rebar_Band : public Fl_Group
{
  public:
    Fl_Rebar_Band(int x, int y, int w, int h, const char *label = nullptr);

    Fl_Tool_Button *addbutton(const char *label, Fl_Image *image, int toggle, const char *tooltip,
                              Fl_Callback *callback);
    void adddivider();

    void layout();
    void fit();
    int contentwidth() const;
    int fullwidth() const { return contentwidth() + spacing_; }
    // Hides the tools that no longer fit the band's width and shows the arrow for them; does
    // nothing while the width is the one of the last check.
    void overflow();

    void stretch(int s) { stretch_ = s; }
    int stretch() const { return stretch_; }
    void spacing(int s) { spacing_ = s; }
    int spacing() const { return spacing_; }

    void textfont(Fl_Font f);
    void textsize(Fl_Fontsize s);

    Fl_Drag_Bar *grip() const { return grip_; }
    Fl_Tool_Arrow *arrow() const { return arrow_; }

    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    int firsttool() const { return 2; }
    void keeplasttoolright();

    Fl_Drag_Bar *grip_;
    Fl_Tool_Arrow *arrow_;
    int lastwidth_ = 0;
    int spacing_ = 10;
    int stretch_ = 0;
};

#endif
