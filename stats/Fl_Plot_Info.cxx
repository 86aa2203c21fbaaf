/*
 * Keeps text lines with their alignments and paints them one under another; draw takes each line's
 * box from linelayout, hands it to the list's code painter and keeps the returned ends until the
 * next draw.
 */
#include "Fl_Plot_Info.h"

#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"

#include <FL/fl_draw.H>

Fl_Plot_Info::Fl_Plot_Info(int x, int y, int w, int h, const char *label)
    : Fl_Widget(x, y, w, h, label), owner(nullptr)
{
}

Fl_Plot_Info::~Fl_Plot_Info() = default;

void Fl_Plot_Info::add(const std::string &line, int align)
{
    // The two vectors run in parallel: linelayout reads aligns[i] for each line, so they must grow
    // and empty together.
    lines.push_back(line);
    aligns.push_back(align);
}

void Fl_Plot_Info::clear()
{
    lines.clear();
    aligns.clear();
}

void Fl_Plot_Info::painter(Fl_List *list)
{
    owner = list ? &list->list : nullptr;
}

std::vector<Fl_Plot_Info::sLineBox> Fl_Plot_Info::linelayout() const
{
    // Placed by the width of the raw line, codes included, in the box's own font.
    fl_font(FL_HELVETICA, 20);
    const int size = fl_size();
    std::vector<sLineBox> boxes;
    int yo = 20;
    for (size_t i = 0; i < lines.size(); i++) {
        const int width = int(fl_width(lines[i].c_str()));
        int xo = 10;
        if (aligns[i] == 1) xo = (w() - width) / 2 + 10;
        if (aligns[i] == 2) xo = w() - width - 10;
        boxes.push_back({x() + xo, y() + yo, w() - xo, size});
        yo += size + 10;
    }
    return boxes;
}

void Fl_Plot_Info::draw()
{
    const std::vector<sLineBox> boxes = linelayout();
    fl_font(FL_HELVETICA, 20);
    ends.clear();
    for (size_t i = 0; i < lines.size(); i++) {
        const sLineBox &b = boxes[i];
        // The code painter is the same routine whichever list it belongs to.
        ends.push_back(Fl_List_Single::drawcodes(lines[i].c_str(), b.x, b.y, b.w, b.h));
    }
}
