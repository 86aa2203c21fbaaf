// The File and Database menu commands that read or write library files: restore a backup, import
// into the library and export from it. The dialogs live in files/gui; this connects them to the
// menus, the tool buttons and the library browser. Also the autosave's failures, told on screen.
#pragma once

class Fl_Widget;

// Installs the menu commands and the browser refresh after an import or a restore, and starts
// watching the autosave: a run of failed autosaves is told once, in a message box.
void setupfilecommands();

// Database > Import and the "import" tool button: the import dialog for the tree's current node.
void cbShowImport(Fl_Widget *, void *);
// Database > Export and the "export" tool button: the export dialog for the tree's current node
// with the card list's cards in list order and its selected cards.
void cbShowExport(Fl_Widget *, void *);
// File > Restore: the restore question, the chooser and the read; the browser lets go of the
// current library once the read has started, before it is replaced.
void cbRestore(Fl_Widget *, void *);
