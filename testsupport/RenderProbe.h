// Renders a themed widget into an off-screen pixmap and reads its pixels back for probing.
#pragma once

#include "widgets/ThemeRecord.h"
#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <functional>
#include <string>
#include <vector>

struct RenderProbe {
    int w = 0, h = 0;
    std::vector<unsigned char> px;

    sTriple at(int x, int y) const
    {
        const unsigned char *p = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return rgbc(p[0], p[1], p[2]);
    }
};

inline std::string rgbtext(sTriple c)
{
    return "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ", " + std::to_string(c.c) + ")";
}

// Fills a w x h pixmap with `background`, runs `paint` in it and reads the pixels back.
inline RenderProbe renderoffscreen(int w, int h, const std::function<void()> &paint,
                                   sTriple background = rgbc(255, 0, 255))
{
    fl_open_display();
    Fl_Offscreen off = fl_create_offscreen(w, h);
    fl_begin_offscreen(off);
    setcolor(background);
    fl_rectf(0, 0, w, h);
    paint();
    RenderProbe p;
    p.w = w;
    p.h = h;
    p.px.resize(size_t(w) * size_t(h) * 3);
    fl_read_image(p.px.data(), 0, 0, w, h);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    return p;
}

// Draws a themed widget (placed at 0, 0) with its draw hook after a full damage.
inline RenderProbe renderwidget(Fl_Widget *wd)
{
    return renderoffscreen(wd->w(), wd->h(), [wd] {
        wd->clear_damage(FL_DAMAGE_ALL);
        themerec(wd)->drawhook(wd->w(), wd->h(), wd);
    });
}

// Sends one event to a widget with the pointer at (x, y) in window coordinates.
inline int sendevent(Fl_Widget *wd, int event, int x, int y, int state = 0)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = x;
    Fl::e_y_root = y;
    Fl::e_state = state;
    return wd->handle(event);
}
