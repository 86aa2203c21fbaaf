// The search of the library: the cards of every database whose current question or answer, as
// plain one-line text, holds a word, gathered into the search results' database (the search node,
// CLibrary::searchnode), which lists them without owning them.
//
// The results come in tree order (a node before its children) and in card order within each
// database, whatever the number of threads the test of a large library is spread over.
//
//     CEditLock lock(EDIT_NOWORK); // the results are no work of the user's
//     CDbTree *results = runsearch(thelibrary(), "montagne");
#pragma once

#include <string>
#include <vector>

#include "treelist/TreeItem.h"

class CDbTree;
class CLibrary;
struct sItem;

// 1 when every character of text is white space, also for an empty or null text.
int isblank(const char *text);

// Appends every card of the databases below and including node that holds text (sItem::contains);
// the search results' own list is not searched (its cards belong to the other databases).
void recsearch(Fl_Tree_Item *node, const std::string &text, std::vector<sItem *> &found);

// The model's part of a search: finds or makes the search results' database, empties its lists
// (no card is deleted) and, unless text is blank, fills it with the matches. The caller holds the
// edit lock. Returns the results' database.
CDbTree *runsearch(CLibrary &library, const std::string &text);

// Puts the search node back as the root's last child and gives it its icon; 0 when there is none.
int reshufflesearch(CLibrary &library);
