// Fl_Vista_Slider with a value box (35 pixels at the left of a horizontal slider, 25 at the top of
// a vertical one), laid out and handled like Fl_Value_Slider.
#pragma once

#include "Fl_Vista_Slider.h"

class Fl_Vista_Value_Slider : public Fl_Vista_Slider
{
  public:
    Fl_Vista_Value_Slider(int x, int y, int w, int h, const char *label = nullptr);

    int handle(int event) override;

    Fl_Font textfont() const { return valuefont; }
    void textfont(Fl_Font f) { valuefont = static_cast<uchar>(f); }
    Fl_Fontsize textsize() const { return valuesize; }
    void textsize(uchar s) { valuesize = s; }
    Fl_Color textcolor() const { return valuecolor; }
    void textcolor(Fl_Color c) { valuecolor = c; }

  protected:
    void draw() override;

  private:
    // The slider part and the value box of the widget's rectangle.
    void split(int &sx, int &sy, int &sw, int &sh, int &bx, int &by, int &bw, int &bh) const;

    uchar valuefont;
    uchar valuesize;
    Fl_Color valuecolor;
};
