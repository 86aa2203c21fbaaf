// Moving a file to a name that must not exist yet: never replaces a file already there.
#pragma once

#include <string>

// Renames from to to when no file of that name exists. 1 when moved; 0 when to exists already;
// -1 on any other failure (errno says why). Both names should lie on one file system.
int pf_renamenew(const std::string &from, const std::string &to);
