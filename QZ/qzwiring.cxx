// The last wiring of the main window.
#include "qzwiring.h"

#include "ui/MainUI.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/menu/VistaMenuPainter.h"

#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <initializer_list>

namespace
{
// The greys of the bar's columns, left to right; ends at the first negative value.
const int bargreys[] = {186, 208, 200, 233, 235, 243, 243, 246, 244, 233, 231, 237, 201, 209, 221, -1};
} // namespace

int splitterpaint(int x, int y, int w, int h, int code)
{
    (void)w;
    if (code == 2) return 15;
    if (code != 1) return 1;
    // Column i is painted at x + i, so grey 186 stands at x and 221 at x + 14. As w is ignored,
    // the number of greys must stay equal to the 15 returned for codes 1 and 2.
    for (int i = 0; bargreys[i] >= 0; i++) {
        const uchar g = uchar(bargreys[i]);
        fl_color(fl_rgb_color(g, g, g));
        fl_line(x + i, y, x + i, y + h - 1);
    }
    return 15;
}

int setupgui()
{
    CMainUI *ui = mainui;
    if (!ui) return 1;
    vistamenulook(ui->mbMain);
    vistamenulook(ui->mbSession);
    ui->splEditor->barstyle(2);
    ui->splEditor->painter(splitterpaint);
    ui->splEditor->range(0.02, 0.98);
    ui->splCards->barstyle(1);
    ui->splCards->range(0.02, 0.92);
    ui->splQA->barstyle(1);
    ui->splQA->range(0.02, 0.98);
    // Each splitter's position is set again to its own value, after the bar styles, the painter
    // and the ranges, so that the setter runs with the new settings in force.
    for (Fl_Splitter *s : {ui->splEditor, ui->splCards, ui->splQA})
        s->position(s->position());
    Fl_Tooltip::delay(0.3f);
    return 1;
}
