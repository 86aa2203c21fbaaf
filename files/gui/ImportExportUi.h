// What the import and export dialogs ask of the rest of the program: the file chooser, the
// overwrite and media questions, messages, and the refresh of the library browser.
//
// The members that the backup and restore dialogs share (overwrite question, messages, notices,
// the refresh after the library changed) start by passing on to filesui() (BackupDialogs.h), so
// the main window wires those once; the others start with the program's own dialogs. Tests put in
// answers of their own.
#pragma once

#include <functional>
#include <string>

#include "treelist/TreeXml.h"

class Fl_Window;

struct sImportExportUi {
    // Open (save 0) or save (save 1) chooser: 1 with the chosen path in result, 0 on Cancel.
    std::function<int(std::string &result, const char *title, const char *filter, const char *preset,
                      int save)>
        choosefile;
    // 1 when no file exists at path or the user answers "Yes" to overwriting it.
    std::function<int(const std::string &path)> askoverwrite;
    // The three-button question about media files: 0 "Cancel", 1 "Include", 2 "Drop".
    std::function<int(const char *text)> mediaquestion;
    // A message in a box with "OK".
    std::function<void(const char *text)> message;
    // A short message that goes away by itself ("Error importing file").
    std::function<void(const char *text)> floatmessage;
    // Selects a node of the library tree (a new database after an import).
    std::function<void(Fl_Tree_Item *node)> gotoitem;
    // Refreshes the browser from the tree's current node after the library changed.
    std::function<void()> refresh;
    // Shows a dialog centred over the main window.
    std::function<void(Fl_Window *window)> showdialog;
};

sImportExportUi &importexportui();
