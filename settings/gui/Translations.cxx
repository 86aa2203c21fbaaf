/*
 * Hands the index of the chosen entry to whichever tables exist; with no entry chosen it is -1,
 * which both refuse through validlang.
 */
#include "Translations.h"

#include "MenuLang.h"
#include "WidgetLang.h"
#include "common/TraceLog.h"

#include <FL/Fl_Choice.H>

CMenuLang *menulang = nullptr;
CWidgetLang *widgetlang = nullptr;

bool validlang(int language)
{
    return language >= 0 && language <= 4;
}

void cbLang(Fl_Choice *choice, void *)
{
    QZ_TRACE("");
    int n = choice->value();
    if (menulang) menulang->apply(n);
    if (widgetlang) widgetlang->apply(n);
}
