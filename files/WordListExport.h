// Writing cards as word lists (see WordListFormat.h): plain text in one of the three layouts, or
// CSV with a chosen delimiter.
//
// A card is written as its two texts in its current direction (question first), each converted to
// plain text with line breaks; nothing else of a card travels, and picture and sound files are
// not copied (their markers name them). Files are written with LF line ends and replaced
// atomically: a failed export leaves an existing file as it was.
//
//     std::string error;
//     if (!exporttextcards(path, cards, WORDLIST_TABBED, error)) showerror(error);
//     if (!exportcsvnode(path, folder, ',', error)) ...;
#pragma once

#include "library/Library.h"

#include <cstdio>
#include <string>
#include <vector>

#include "treelist/TreeXml.h"

class CDbTree;
struct sItem;

// Every line feed of text replaced by " // ".
std::string joinlines(const std::string &text);
// True when text holds the delimiter, a double quote or a line feed.
bool csvneedsquotes(const std::string &text, char delimiter);
// text with every double quote doubled.
std::string csvescape(const std::string &text);

// One card: layout 0 "Q<TAB>A", layout 1 "Q", "A" on two lines (both joined), layout 2 "Q:" and
// "A:" lines with the texts' line breaks kept; a layout outside 0 to 2 writes nothing.
void writetextline(FILE *file, const sItem *card, int layout);
// One CSV record: question field, delimiter, answer field, line feed; a field is quoted when
// csvneedsquotes says so.
void writecsvline(FILE *file, const sItem *card, char delimiter);

// Every card of a database in its own order; returns the number of cards.
int exporttextdb(FILE *file, const CDbTree *db, int layout);
int exportcsvdb(FILE *file, const CDbTree *db, char delimiter);
// A database node's cards, or a folder's databases depth first in tree order. A folder passes over
// the search results node, whose cards belong to other databases and are written with those.
void exporttexttree(FILE *file, Fl_Tree_Item *node, int layout);
void exportcsvtree(FILE *file, Fl_Tree_Item *node, char delimiter);

// Whole-file exports, replacing path atomically. 1, or 0 with error saying why nothing was written.
// The card forms write the given cards in order (the rows of the card list).
int exporttextcards(const std::string &path, const std::vector<sItem *> &cards, int layout,
                    std::string &error);
int exportcsvcards(const std::string &path, const std::vector<sItem *> &cards, char delimiter,
                   std::string &error);
int exporttextnode(const std::string &path, Fl_Tree_Item *node, int layout, std::string &error);
int exportcsvnode(const std::string &path, Fl_Tree_Item *node, char delimiter, std::string &error);

// True for the search results node: a database node whose database owns none of its cards.
