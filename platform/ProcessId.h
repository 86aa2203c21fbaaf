// The id of the running process, for handing to helper programs.
#pragma once

#include <unistd.h>

inline long pf_processid() { return long(getpid()); }
