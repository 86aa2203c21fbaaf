/*
 * Fills the "Vista" table of the theme registry with a painter pair for each class name; widgets
 * change only once applytheme copies the pairs to them.
 */
#include "VistaTheme.h"

#include "Fl_Input_Theme.h"
#include "ThemeRegistry.h"
#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/VistaMenuPainter.h"
#include "widgets/paint/VistaButtonPainter.h"
#include "widgets/paint/VistaProgressPainter.h"
#include "widgets/paint/VistaScrollbarPainter.h"

void setupvistatheme()
{
    regthemefuncs("Vista", "Fl_Button_Theme", vistabuttondraw, vistabuttonhandle);
    regthemefuncs("Vista", "Fl_Check_Button_Theme", vistacheckdraw, vistabuttonhandle);
    regthemefuncs("Vista", "Fl_Round_Button_Theme", vistarounddraw, vistabuttonhandle);
    regthemefuncs("Vista", "Fl_Return_Button_Theme", vistareturndraw, vistareturnhandle);
    regthemefuncs("Vista", "Fl_Menu_Bar_Theme", vistamenubardraw, vistamenubarhandle);
    // With no handle hook, Fl_Themed::handle passes the events to the FLTK base class.
    regthemefuncs("Vista", "Fl_Progress_Theme", vistaprogressdraw, nullptr);
    regthemefuncs("Vista", "Fl_Col_Progress_Theme", vistacolprogressdraw, vistacolprogresshandle);
    regthemefuncs("Vista", "Fl_Scrollbar_Theme", vistascrollbardraw, vistascrollbarhandle);
    vistainputboxtype();
    // Menus outside a themed bar's painting and handling keep the engine's plain windows and items.
    g_menuwindowhook = nullptr;
    g_menudrawhook = nullptr;
}

unsigned int vistabgcolor()
{
    // FLTK colours hold red, green and blue in the upper three bytes; the zero low byte marks an
    // RGB value, not a palette index.
    return 0xf2f9fc00u;
}
