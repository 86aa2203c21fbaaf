// The summary lines under the charts of a statistics page, drawn with the card list's formatting
// codes (bold captions, sized values), one line every 30 pixels; no background or frame. Each line
// keeps the sizes its codes give it; what a narrow box does not hold is cut off at its edge.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

class Fl_List;
class Fl_List_Single;

class Fl_Plot_Info : public Fl_Widget
{
  public:
    Fl_Plot_Info(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Plot_Info() override;

    // Alignment 0 left, 1 centred, 2 right.
    void add(const std::string &line, int align = 0);
    void clear();
    void painter(Fl_List *list);
    Fl_List_Single *painter() const { return owner; }
    int size() const { return int(lines.size()); }
    const std::string &line(int i) const { return lines[size_t(i)]; }
    // Where each line's text ended in the last draw (its right edge, also past the box's).
    const std::vector<int> &drawnends() const { return ends; }

    // The box each line is painted into at the present size: the text starts at its left, the
    // line is cut at its right edge, and its height is the box's text size.
    struct sLineBox {
        int x, y, w, h;
    };
    std::vector<sLineBox> linelayout() const;

  protected:
    void draw() override;

  private:
    std::vector<std::string> lines;
    std::vector<int> aligns;
    Fl_List_Single *owner;
    std::vector<int> ends;
};
