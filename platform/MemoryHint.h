// Hints to the system about how a block of memory will be used.
#pragma once

#include <cstddef>

// A large block that is about to be filled whole (a file read into memory): backed by huge pages
// where the system offers them, so that filling it takes a fraction of the page faults. Only a
// hint; nothing changes where it is not supported.
void pf_largeblock(void *block, size_t length);
