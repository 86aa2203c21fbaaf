// Generates library-shaped XML files for the XML benchmarks: a root with folders and databases
// holding "item" elements as the library file stores cards (two "side" elements with the
// repetition attributes, question and answer texts in CDATA sections), plus statistics records.
#pragma once

#include <cstddef>
#include <string>

// The text of a library file with the given number of cards, about bytesperitem bytes per card.
// The same arguments always give the same text.
std::string makelibraryxml(int items, int bytesperitem, unsigned seed = 1);

// Writes makelibraryxml(...) to path unless a file of that exact size is already there. The
// path, or "" when it cannot be written.
std::string ensurelibraryfile(const std::string &path, int items, int bytesperitem);
