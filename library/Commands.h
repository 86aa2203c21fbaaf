// The library commands' work on the model, without the toolkit: adding cards, folders and
// databases, removing cards and whole subtrees, switching the direction of asking, clearing a
// database, and the texts of the questions asked before a removal. The GUI commands (QZ/qzcommands)
// find the selection, ask, take the edit lock and refresh the browser; everything they change
// goes through here.
//
// Removed cards leave every list that names them (their database, the running session and the
// search results) but are kept alive until the program ends, so that nothing that still points at
// one (a card shown last, a row not yet refilled) can reach freed memory.
#pragma once

#include <string>
#include <vector>

#include "treelist/TreeItem.h"

class CDbTree;
class CLibrary;
struct sItem;

// ---- Cards -------------------------------------------------------------------------------------

// A new empty card at the end of db, asked in the answer-to-question direction when switched is
// set (the direction the rest of the library is asked in).
sItem *addcard(CDbTree *db, int switched);

// Takes the cards out of db and out of the search results in one pass over each. Nothing for the
// search results themselves (they own no card) or an empty list.
void removecards(CLibrary &library, CDbTree *db, const std::vector<sItem *> &cards);
// How many removed cards are being kept alive.
size_t removedcardcount();

// Whether removing n cards asks first, by the settings "ask before deleting more than 1 item"
// (askmany) and "ask before deleting 1 item" (askone).
int askremovecards(int n, int askmany, int askone);
// "You are about to delete 3 cards.\nAre you sure you want to delete them?"
std::string removecardstext(int n);

// The card commands on one card's current direction; each returns 1 when the card changed.
// Priority flips only for a new or postponed card.
int toggleprio(sItem *card);
int togglestall(sItem *card);
int markexcellent(sItem *card);
int resetcard(sItem *card);

// Flips the direction of every card below node once (a card listed by the search results too).
void switchqa(Fl_Tree_Item *node);

// Fresh records on both directions of every card and no statistics any more.
void cleardatabase(CDbTree *db);

// ---- Folders and databases ---------------------------------------------------------------------

// Appends a database (folder 0) or an open folder (folder 1) named name below parent and puts the
// search node back last. Null, with nothing added, for a null parent or the reserved name.
Fl_Tree_Item *addnode(CLibrary &library, Fl_Tree_Item *parent, const std::string &name, int folder);
extern const char *const RESERVEDNAMETEXT;

// The number of cards in the databases below and including node; databases counts them.
int checkrmfolder(Fl_Tree_Item *node, int &databases);
// The question asked before node is removed, "" when it goes without one (no card in it, or
// neither setting on).
std::string rmfoldertext(Fl_Tree_Item *node, int askmany, int askone);
// Removes node with its subtree and destroys its databases; the cards they held leave the search
// results first. The root is emptied, never removed.
void rmfolderdb(CLibrary &library, Fl_Tree_Item *node);
