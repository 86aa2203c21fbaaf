// The process-wide theme registry: every live themed widget with its class name, and for each named
// theme a table from class name to its pair of painters.
//
// Applying a theme copies the theme's pair for each widget's class into the widget's record; a
// class the theme does not know gets null hooks and so looks like its FLTK base class.
#pragma once

#include "ThemeRecord.h"

#include <string>

class Fl_Widget;

// Adds a themed widget under its class name; an already registered widget keeps its entry.
void regthemewidget(const char *classname, Fl_Widget *widget);
// Removes a widget's entry; an unknown widget is ignored.
void unregthemewidget(Fl_Widget *widget);
// Adds the painters of one class to a theme. The first registration of a theme and class wins.
void regthemefuncs(const char *theme, const char *classname, ThemeDrawHook draw, ThemeHandleHook handle);
// Gives every registered widget the painters of the named theme and redraws it.
void applytheme(const char *theme);
// The same for one registered widget (one made after the theme was applied); others are ignored.
void applytheme(const char *theme, Fl_Widget *widget);

// Look-ups for the code that needs to know what is registered.
bool isthemewidget(const Fl_Widget *widget);
std::string themewidgetclass(const Fl_Widget *widget);
int themewidgetcount();
