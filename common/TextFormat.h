// Short texts for panels and dialogs: durations, and long texts cut to fit.
#pragma once

#include <cstdint>
#include <string>

// The time of day of *seconds as "HH:MM:SS" (UTC, so whole days drop out); "00:00:00" for a null
// pointer or a negative value. The text stays valid until the next call on the same thread.
const char *durationtext(const int64_t *seconds);
// text itself when shorter than limit characters, else its first head characters, "..." and its
// last limit - head characters (head is kept within 0..limit).
std::string shortenmiddle(const char *text, int limit, int head);
// A pointer to the last n characters of text; all of it when n is not less than its length.
const char *lastchars(const std::string &text, int n);
