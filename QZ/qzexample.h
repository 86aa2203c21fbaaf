// The example library that a new user starts with.
#pragma once

#include <string>

// Unpacks the example archive at archive (its pictures and sounds into the user folder) and
// writes its library as the library file at target. 1 when the library file was written; 0 when
// the archive is missing or unreadable or the file could not be written, which leaves no library
// file behind and is not reported: the program then starts with an empty library.
int restoreexample(const std::string &archive, const std::string &target);
