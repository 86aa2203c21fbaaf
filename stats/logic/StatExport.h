// The statistics export's choices that need no window: the proposed file name and whether the
// target is taken.
#pragma once

#include "common/FileUtils.h"

#include <string>

// "stat_" + name + ".csv", every byte of "stat_" + name that is not an ASCII letter or digit
// replaced by "_" (control bytes and the bytes of non-ASCII characters included); DEL (0x7F) alone
// stays as it is.
std::string statexportname(const std::string &name);
// Whether the target is taken: pathtaken (common/FileUtils.h); writing there needs the user's yes.
