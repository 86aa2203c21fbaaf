#include "Fl_RT_Fltk_Metrics.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

static int cardface(int font)
{
    return font >= 0 && font <= 3 ? 16 + font : font;
}

int Fl_RT_Fltk_Metrics::height(int font, int size)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    return fl_height();
}

double Fl_RT_Fltk_Metrics::width(int font, int size, const char *text, int n)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    return fl_width(text, n);
}

int Fl_RT_Fltk_Metrics::inkascent(int font, int size, const char *text, int n)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    int dx = 0, dy = 0, w = 0, h = 0;
    fl_text_extents(text, n, dx, dy, w, h);
    return h > 0 ? -dy : 0;
}

int Fl_RT_Fltk_Metrics::descent(int font, int size)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    return fl_descent();
}

void rtinstallcardfonts()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Xft names: the first character picks the style (' ' regular, B bold, I italic, P both).
    static const char *names[4] = {" sans", "Bsans", "Isans", "Psans"};
    for (int i = 0; i < 4; i++)
        Fl::set_font(Fl_Font(16 + i), names[i]);
}
