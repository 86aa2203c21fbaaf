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

void Fl_Plot_Info::draw()
{
    fl_font(FL_HELVETICA, 20);
    int yo = 20;
    for (size_t i = 0; i < lines.size(); i++) {
        int width = int(fl_width(lines[i].c_str()));
        int xo = 10;
        if (aligns[i] == 1) xo = (w() - width) / 2 + 10;
        if (aligns[i] == 2) xo = w() - width - 10;
        int size = fl_size();
        // The code painter is the same routine whichever list it belongs to.
        Fl_List_Single::drawcodes(lines[i].c_str(), x() + xo, y() + yo, w() - xo, size);
        yo += fl_size() + 10;
    }
}
