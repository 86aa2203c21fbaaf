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

namespace
{
// The line with every size code above `size` brought down to it.
std::string atmost(const std::string &line, int size)
{
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        if (line.compare(i, 2, "@S") == 0) {
            size_t j = i + 2;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9')
                j++;
            if (j > i + 2 && std::stoi(line.substr(i + 2, j - i - 2)) > size) {
                out += "@S" + std::to_string(size);
                i = j - 1;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

// The width the code painter gives a line, measured without drawing.
int codeswidth(const std::string &line, int size)
{
    fl_push_clip(0, 0, 0, 0);
    int right = Fl_List_Single::drawcodes(line.c_str(), 0, 0, 1 << 20, size);
    fl_pop_clip();
    return right;
}
} // namespace

void Fl_Plot_Info::draw()
{
    fl_font(FL_HELVETICA, 20);
    const int size = fl_size();
    std::vector<int> offsets;
    for (size_t i = 0; i < lines.size(); i++) {
        int width = int(fl_width(lines[i].c_str()));
        int xo = 10;
        if (aligns[i] == 1) xo = (w() - width) / 2 + 10;
        if (aligns[i] == 2) xo = w() - width - 10;
        offsets.push_back(xo);
    }
    // One text size for the whole box: the largest at which every line fits.
    int most = 0;
    auto fits = [&](int limit) {
        for (size_t i = 0; i < lines.size(); i++) {
            const std::string line = limit ? atmost(lines[i], limit) : lines[i];
            if (offsets[i] + codeswidth(line, size) > w() - 10) return false;
        }
        return true;
    };
    if (!fits(0))
        for (most = 17; most > 8 && !fits(most); most--) {
        }
    int yo = 20;
    ends.clear();
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string line = most ? atmost(lines[i], most) : lines[i];
        // The code painter is the same routine whichever list it belongs to.
        ends.push_back(
            Fl_List_Single::drawcodes(line.c_str(), x() + offsets[i], y() + yo, w() - offsets[i], size));
        yo += fl_size() + 10;
    }
}
