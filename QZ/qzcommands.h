// The library commands of the main window: the card buttons and the Items menu, adding and
// removing databases and folders, the search field, switching question and answer, and the
// Edit, Database, Items and View entries that forward to them or to the card editors.
//
// Each command finds the selection, asks where it must, takes the edit lock around its change of
// the model (library/Commands.h, library/Search.h) and refreshes the browser after letting go.
// setupcommands() installs them once, from the start-up.
#pragma once

#include <string>

class Fl_Widget;
class Fl_List_Single;
#include "treelist/TreeItem.h"
class CDbTree;

// Installs the menu commands and wires the browser's buttons, the search field and the
// "switch QA" tool button; 1.
int setupcommands();

// Asks a removal question with "Delete" and "Cancel": 1 only for "Delete" (Escape and closing the
// box keep everything). Tests replace it.
extern int (*askdelete)(const char *text);
// Asks whether Database > Clear may go on: 1 only for its "Clear". Tests replace it.
extern int (*askclear)(const char *text);
extern const char *const CLEARQUESTION;

// The product web site and the address of one of its pages: host, path and the version query
// ("http://www.tessarin.org?v=1.2.3" for the site itself).
extern const char *const WEBSITEHOST;
std::string weblink(const char *path);

// Card commands.
void cbAddItem(Fl_Widget *, void *);
void cbRemoveItem(Fl_Widget *, void *);
void cbPrio(Fl_Widget *, void *);
void cbStall(Fl_Widget *, void *);
void cbExcellence(Fl_Widget *, void *);
void cbClearItems(Fl_Widget *, void *);
void cbswitchqa(Fl_Widget *, void *);
// The "switch QA" state: 1 while the library is asked answer to question.
int switchedqa();

// Databases and folders.
void cbAddFolder(Fl_Widget *, void *);
void cbAddFolderOK(Fl_Widget *, void *);
void cbRemoveFolder(Fl_Widget *, void *);
void cbMClear(Fl_Widget *, void *);

// Search.
void cbSearch(Fl_Widget *input, void *);
void cbClearSearch(Fl_Widget *, void *);
CDbTree *getSearch();
void reshuffleSearch();

// Items menu.
void cbMDuplicateItem(Fl_Widget *, void *content);
void cb1Up(Fl_Widget *, void *);
void cb1Down(Fl_Widget *, void *);
// The data row shown at display position pos, pos clamped to the list's rows; -1 for no rows.
int listrowat(Fl_List_Single *list, int pos);
