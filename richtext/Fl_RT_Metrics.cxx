/*
 * Estimates text sizes by plain arithmetic and supplies them wherever no other metrics are set.
 */
#include "Fl_RT_Metrics.h"

#include <FL/fl_utf8.h>

int Fl_RT_Fixed_Metrics::height(int, int size)
{
    if (lineh_ > 0) return lineh_;
    return size > 0 ? size + size / 5 : 0;
}

double Fl_RT_Fixed_Metrics::width(int, int size, const char *text, int n)
{
    // n counts bytes, yet a UTF-8 letter of several bytes is one glyph; without a fixed width,
    // size 15 gives 7 pixels each.
    int glyphs = fl_utf_nb_char(reinterpret_cast<const unsigned char *>(text), n);
    int each = charw_ > 0 ? charw_ : (size > 0 ? size / 2 : 0);
    return double(glyphs) * each;
}

static Fl_RT_Metrics *current_metrics = nullptr;

// Styles and characters may be measured while static objects are constructed.
Fl_RT_Metrics &rtmetrics()
{
    static Fl_RT_Fixed_Metrics builtin;
    return current_metrics ? *current_metrics : builtin;
}

// The object is not copied, so it must outlive its use; null brings the built-in metrics back.
void setrtmetrics(Fl_RT_Metrics *m)
{
    current_metrics = m;
}
