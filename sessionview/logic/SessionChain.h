// The chain of "Repeat all": the databases with due cards, repeated one after the other. The
// chain is repallqueue (SessionState.h); its back element is the database whose repetition runs
// or comes next. These functions keep it without touching any widget.
#pragma once

#include "treelist/TreeItem.h"

#include <vector>

class CDbTree;

// Appends the databases with due cards below item (item included), in tree pre-order: every node
// that carries a database counts, the search results included.
void getrepdbs(Fl_Tree_Item *item, std::vector<CDbTree *> &out);
// Fills the chain from the library below root so that the first database in tree order is at the
// back; the number of databases in it.
int buildrepallchain(Fl_Tree_Item *root);
// A chained session has run out: takes its database off the back, then every database at the back
// that has nothing due any more (its cards may have been repeated through another node meanwhile).
// The database whose turn it is now, or null when the chain is done (and empty).
CDbTree *advancechain();
// A database leaves the library: it leaves the chain, and it is no longer the current session
// database. 1 when it was in the chain.
int chainremove(CDbTree *db);
