// The summary lines under the charts of a statistics page, drawn with the card list's formatting
// codes (bold captions, sized values), one line every 30 pixels; no background or frame. A line
// wider than the box is drawn smaller until it fits.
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
    // Where each line's text ended in the last draw (its right edge).
    const std::vector<int> &drawnends() const { return ends; }

  protected:
    void draw() override;

  private:
    std::vector<std::string> lines;
    std::vector<int> aligns;
    Fl_List_Single *owner;
    std::vector<int> ends;
};
