#ifndef TESSARIN_WIDGETS_FL_REBAR_H
#define TESSARIN_WIDGETS_FL_REBAR_H

#include <FL/Fl_Group.H>

#include "common/helpers.h"

#include <vector>

class Fl_Image;

// A horizontal tool-bar strip: its children are tool bands (Fl_Rebar_Band) laid out in one row
// from left to right, over a background the rebar paints itself. Bands are grown toward their full
// width while there is room and shrunk when there is not. A docking rebar accepts bands that the
// user tears off and drops onto it.
class Fl_Rebar : public Fl_Group
{
  public:
    // Background styles.
    enum { TWO_HALVES = 0, ONE_GRADIENT = 1, ROW_COLORS = 2 };

    Fl_Rebar(int x, int y, int w, int h, const char *label = nullptr, int dock = 0);
    ~Fl_Rebar() override;

    // Colours in the low-red 32-bit layout (red in bits 0-7, green 8-15, blue 16-23).
    void uppercolors(unsigned int top, unsigned int bottom);
    void lowercolors(unsigned int top, unsigned int bottom);
    void copycolors(const Fl_Rebar *from);
    void bgstyle(int s) { bgstyle_ = s; }
    int bgstyle() const { return bgstyle_; }
    void bgimage(Fl_Image *img) { bgimage_ = img; }
    Fl_Image *bgimage() const { return bgimage_; }

    // One (r, g, b) triple per pixel row from the top, for the row-colour style; not owned.
    // Only rowcolorcount rows are read; rows below them are filled in the widget colour.
    const unsigned char *rowcolors = nullptr;
    int rowcolorcount = 0;

    void textfont(Fl_Font f);
    void textsize(Fl_Fontsize s);

    // The first docking rebar under the point (win.x + ox, win.y + oy) on the screen.
    static Fl_Rebar *findat(Fl_Widget *win, int ox, int oy);
    // Whether the screen point lies on the widget (all edges included).
    static bool hit(int x, int y, Fl_Widget *widget);
    // The docking rebars that exist, in construction order.
    static const std::vector<Fl_Rebar *> &dockingrebars();

    // Sum of the band widths with their gaps: 2 + (band width + 10) per band.
    int rowtotal() const;
    // Widens bands toward their full width until the row total reaches limit.
    void growbands(int limit);
    // Narrows bands from the last one until the row total falls below limit; returns that total,
    // or -1 when every band reached its floor first.
    int shrinkbands(int limit);

    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    void drawbackground();

    sTriple uppertop_, upperbottom_, lowertop_, lowerbottom_;
    int bgstyle_ = TWO_HALVES;
    Fl_Image *bgimage_ = nullptr;
};

#endif
