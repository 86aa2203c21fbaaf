// Day and time as every session step sees them.
#pragma once

#include <cstdint>

// Today's local day number.
int currentday();
// The current time in seconds since 1970.
int64_t currenttime();
