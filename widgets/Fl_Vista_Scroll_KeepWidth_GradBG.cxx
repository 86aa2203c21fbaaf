#include "Fl_Vista_Scroll_KeepWidth_GradBG.h"

#include <FL/fl_draw.H>

Fl_Vista_Scroll_KeepWidth_GradBG::Fl_Vista_Scroll_KeepWidth_GradBG(int x, int y, int w, int h,
                                                                   const char *label)
    : Fl_Vista_Scroll_KeepWidth(x, y, w, h, label), gradcolor_(fl_rgb_color(235, 235, 255))
{
}

void Fl_Vista_Scroll_KeepWidth_GradBG::draw()
{
    // Without a box the layout pass paints nothing behind the children, so the gradient shows.
    box(FL_NO_BOX);
    for (int i = 0; i < h(); i++) {
        float weight = 1.0f - static_cast<float>(i) / static_cast<float>(h());
        fl_color(fl_color_average(FL_WHITE, gradcolor_, weight));
        fl_line(x(), y() + i, x() + w() - 1, y() + i);
    }
    Fl_Vista_Scroll::draw();
}
