// Generated libraries for the large-library benchmarks and the crash test: a tree of folders and
// databases (each leaf carries its CDbTree as item data) with statistics histories and cards whose
// texts look like the card editor's output in several languages. They are written and read by the
// program's own library (CLibrary), so benchmarks and tests measure the one path the program uses.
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

// The day the generated repetition dates are spread around; benchmarks pin the clock to it.
const qzday LIBGEN_TODAY = 20800;
time_t libgenclock();

// Adds folders and databases with about `cards` cards under root (a folder item, usually a
// CLibrary's root, which then owns them).
void genlibrary(Fl_Tree_Item *root, int cards, unsigned seed);
// A generated library file of that size, made once per machine in the temporary folder and reused
// while its size matches; "" when it cannot be written.
std::string librarypath(int cards, unsigned seed = 1);

long filesizeof(const std::string &path);

// Every database below root, in tree order.
std::vector<CDbTree *> librarydbs(Fl_Tree_Item *root);
