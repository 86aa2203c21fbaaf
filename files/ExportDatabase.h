// Database export: a part of the library as a library document rooted at "TessarinDB" (the layout
// of the library file, with the exported node itself written), for a plain database file (".qv",
// optionally gzip-compressed) or an archive with the media files.
//
//     Xml_Doc doc;
//     builddbexport(doc, current, scope, selectedcards, keepstats, keepitems);
//     if (collectmedia(doc.root()) == 0) savedbfile(path, &doc, 1);   // else writearchive
//
// (collectmedia in ArchiveMedia.h, savedbfile in ArchiveGzip.h, writearchive in Archive.h.)
//
// The export only reads the library: the autosave may read it at the same time, so nothing here
// changes the tree, not even for a moment.
#pragma once

#include <string>
#include <vector>

#include "treelist/TreeXml.h"

class Xml_Doc;
class Xml_Node;
struct sItem;

// Scopes of the export dialog's "What" choice.
enum { EXPORT_SELECTION = 0, EXPORT_DATABASE = 1, EXPORT_LIBRARY = 2 };

// Appends node's element ("db" or "folder") and everything below it under parent; statistics
// records only with keepstats. A folder passes over the search results node below it, whose cards
// are written with their own databases.
void writedbtree(Fl_Tree_Item *node, Xml_Node *parent, int keepstats);
// Resets the learning data of every "side" element in the subtree of element, element included,
// to those of a new card created now.
void stripitemstats(Xml_Node *element);
// Fills doc (emptied first) with the export of node: with the scope "current selection" on a
// database node, that database with only the given cards and empty statistics; otherwise node
// with everything below it. keepitems off strips the cards' learning data.
void builddbexport(Xml_Doc &doc, Fl_Tree_Item *node, int scope, const std::vector<sItem *> &selected,
                   int keepstats, int keepitems);
