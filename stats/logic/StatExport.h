// The statistics export's choices that need no window: the proposed file name and whether the
// target is taken.
#pragma once

#include <string>

// "stat_" + name + ".csv", every byte of "stat_" + name that is not an ASCII letter or digit
// replaced by "_" (control bytes, DEL and the bytes of non-ASCII characters included).
std::string statexportname(const std::string &name);
// 1 when anything is at path (a file, even one that cannot be read, a folder, a link that leads
// nowhere): writing there needs the user's yes.
int pathtaken(const std::string &path);
