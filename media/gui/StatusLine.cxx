/*
 * Measures the text wrapped in the line's own font, then sets the box height and the window's
 * bottom edge from it.
 */
#include "StatusLine.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

void setstatusline(Fl_Box *line, const std::string &text, int leasth, int below)
{
    line->copy_label(text.c_str());
    // The label is drawn 3 pixels in from either side.
    fl_font(line->labelfont(), line->labelsize());
    // fl_measure wraps at the width given in tw and overwrites both variables with the measured
    // size.
    int tw = line->w() - 6, th = 0;
    fl_measure(line->label(), tw, th);
    const int h = std::max(leasth, th + 4);
    line->size(line->w(), h);
    Fl_Window *window = line->window();
    if (window) {
        window->size(window->w(), line->y() + h + below);
        window->redraw();
    } else {
        line->redraw();
    }
}
