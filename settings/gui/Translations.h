// The interface-language switch: the process-wide menu and widget translation tables and the
// callback of the language choice. The program creates no tables, so the switch does nothing
// until some code creates and loads them.
#pragma once

class CMenuLang;
class CWidgetLang;
class Fl_Choice;

extern CMenuLang *menulang;
extern CWidgetLang *widgetlang;

// True for a language slot, 0 to 4.
bool validlang(int language);
void cbLang(Fl_Choice *choice, void *data);
