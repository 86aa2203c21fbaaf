// Generated libraries for the large-library benchmarks and the crash test: a tree of folders and
// databases (each leaf carries its CDbTree as item data) with statistics histories and cards whose
// texts look like the card editor's output in several languages, written and read in the library
// file layout by the same per-node steps the program uses.
//
// The same (cards, seed) always gives the same library, and so the same file bytes.
#pragma once

#include <string>
#include <vector>

#include "library/DayClock.h"

class CDbTree;
namespace qz
{
class Fl_Tree_Item;
}
using qz::Fl_Tree_Item;
class Xml_Node;

// The day the generated repetition dates are spread around; benchmarks pin the clock to it.
const qzday LIBGEN_TODAY = 20800;
time_t libgenclock();

// Adds folders and databases with about `cards` cards under root (a folder item).
void genlibrary(Fl_Tree_Item *root, int cards, unsigned seed);
// Deletes every database of the subtree and the items below root.
void freelibrary(Fl_Tree_Item *root);
// Every database of the subtree, in tree order.
std::vector<CDbTree *> librarydbs(Fl_Tree_Item *root);

// The per-node callbacks of the library file: saving turns the root element into "TessarinDB" and a
// database leaf into a "db" element with "retrate", "dbstat" and the card folder; loading gives a
// "db" leaf its CDbTree with the statistics and every card found under it.
void libsavenode(Fl_Tree_Item *item, Xml_Node *element);
void libloadnode(Fl_Tree_Item *item, Xml_Node *element);

// Saves / loads a library file through the tree's XML persistence (atomic save). 1 on success.
int savelibrary(Fl_Tree_Item *root, const std::string &path);
int loadlibrary(Fl_Tree_Item *root, const std::string &path);

// A generated library file of that size, made once per machine in the temporary folder and reused
// while its size matches; "" when it cannot be written.
std::string librarypath(int cards, unsigned seed = 1);

long filesizeof(const std::string &path);
