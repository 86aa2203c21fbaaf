// The keys of the program: the table of keys it answers besides its menus' shortcuts, and the names
// the help pages may use for keys and menu entries.
//
// A key belongs in programkeys when some code of the program gives it a meaning outside a menu
// entry (a global handler, a dialog's button, a widget's own key or a modifier held with the mouse).
// The help check (common/HelpPageCheck.h) holds every key a page names to this table and to the
// menus' shortcuts: a key a page names that neither has is reported.
#pragma once

#include "common/HelpPageCheck.h"

#include <string>
#include <vector>

struct Fl_Menu_Item;

struct sProgramKey {
    int key;           // FLTK's modifiers plus key (FL_CTRL + 'b'); modifiers alone for one held down
    const char *mouse; // the mouse action the key goes with ("click"), or null for a key pressed
    const char *does;  // what it does, and where
};
extern const sProgramKey programkeys[];
extern const int programkeycount;

// A key as the menus write their shortcuts: "Ctrl+S", "Ctrl+Shift+Z", "F5", "Delete", "Alt+F4",
// with the mouse "Shift+click", a modifier alone "Ctrl".
std::string keyname(int key, const char *mouse = nullptr);

// Every shortcut of a menu table, as keyname writes it.
std::vector<std::string> menushortcuts(const Fl_Menu_Item *table);

// What the help pages may name: the paths and shortcuts of both menu bars and the program's keys
// (no window texts: the caller adds those where it has the windows); and what they must name: the
// keys of a session on the session page, the essentials of a word list on the import page.
sHelpNames helpnames();
