// Messages to the standard error stream, flushed at once.
#pragma once

#if defined(__GNUC__)
#define QZ_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define QZ_PRINTF_LIKE(f, a)
#endif

// The formatted text as it is, no line end added.
void logout(const char *format, ...) QZ_PRINTF_LIKE(1, 2);
// The formatted text and a line feed.
void logline(const char *format, ...) QZ_PRINTF_LIKE(1, 2);
// The formatted text and a line feed, then the process ends with exit code -1.
[[noreturn]] void fatal(const char *format, ...) QZ_PRINTF_LIKE(1, 2);
