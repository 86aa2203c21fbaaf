/*
 * Writes printf-style messages to stderr through one shared helper that flushes each time, so the
 * text is out before fatal ends the process.
 */
#include "common/ConsoleLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{

void vlog(const char *format, va_list ap, bool newline)
{
    std::vfprintf(stderr, format, ap);
    if (newline) std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void logout(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(format, ap, false);
    va_end(ap);
}

void logline(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(format, ap, true);
    va_end(ap);
}

void fatal(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(format, ap, true);
    va_end(ap);
    // exit still runs atexit handlers and destroys static objects.
    std::exit(-1);
}
