// The chart widget of the statistics pages: a future day series (kind 0), past day series with
// companions and a legend (kind 1), or the grade chart of bars and a 3-D pie (kind 2). It holds
// copies of what it draws, computes nothing from the library and handles no events.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

class Fl_QZ_Plot : public Fl_Widget
{
  public:
    enum { FUTURE = 0, PAST = 1, GRADES = 2, NOTHING = 3 };

    Fl_QZ_Plot(int x, int y, int w, int h, const char *label = nullptr, uchar kind = FUTURE);
    ~Fl_QZ_Plot() override;

    void values(const std::vector<float> &v);
    void values2(const std::vector<float> &v);
    const std::vector<float> &values() const { return main; }
    const std::vector<float> &values2() const { return second; }
    void days(int n) { ndays = n; }
    int days() const { return ndays; }
    void clear();
    void labels(const std::string &title, const std::string &xlabel, const std::string &ylabel);
    void title(const std::string &t) { titletext = t; }
    void xlabel(const std::string &t) { xtext = t; }
    void ylabel(const std::string &t) { ytext = t; }
    std::string title() const { return titletext; }
    std::string xlabel() const { return xtext; }
    std::string ylabel() const { return ytext; }
    void legend(const std::string &first, const std::string &second);
    void addlegend(const std::string &text);
    const std::vector<std::string> &legends() const { return legendtexts; }
    void addseries(const std::vector<float> &v);
    const std::vector<std::vector<float>> &series() const { return extra; }

    // The plot area of the current kind (the frame of the axes); the base line is py + ph - 1.
    void plotarea(int &px, int &py, int &pw, int &ph) const;

    // A text the last draw painted and the box it covers (a turned text: its turned box).
    struct sTextBox {
        std::string text;
        int x, y, w, h;
    };
    const std::vector<sTextBox> &drawntexts() const { return drawn; }

    // Where the grade chart (kind 2) puts its parts at the widget's present size: the bars' plot
    // area, their width, the category names under them, the pie's box and the legend box beside
    // it. The pie and the legend keep their sizes at any width; what the widget's box does not
    // hold is cut off.
    struct sGradeLayout {
        int px, py, pw, ph, yb; // the bars' plot area and its base line
        float barwidth;         // the pixels a category's bar takes (0 without a time axis)
        sTextBox names[7];      // each name in FL_HELVETICA 14, centred on its bar; y is its top
        int namebaseline;
        int piex, piey, pied, piee; // the pie's upper face: left, top, width D, height E
        int legendx, legendy, legendw, legendh;
    };
    sGradeLayout gradelayout() const;

  protected:
    void draw() override;

  private:
    struct Frame {
        int px, py, pw, ph, yb;
        float perday;
        long long max;
    };
    void plotclear();
    void plotlabels(int px, int pw, int height);
    float plotxaxis(int x0, int ya, int w, int yt, int mode);
    long long plotyaxis(int xa, int y0, int w, int h);
    Frame plotframe(int mode);
    void plotmarker(const Frame &f, int xp, int yp);
    int row(const Frame &f, float v) const;
    void plotcurve();
    void plotmulti();
    void plotbarpie();
    void text(const char *s, int x, int baseline);
    void turnedtext(const char *s, int x, int baseline);
    void record(const sTextBox &box);

    int ndays;
    std::vector<float> main;
    std::vector<float> second;
    std::string titletext;
    std::string xtext;
    std::string ytext;
    std::vector<std::string> legendtexts;
    std::vector<std::vector<float>> extra;
    std::vector<sTextBox> drawn;
    std::vector<sTextBox> reserved; // where the time axis prints no label
};
