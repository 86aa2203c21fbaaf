// The trace log "qvdata.log": one line per traced call, naming the source file, line and function.
//
// Each line is "NNNNN:file:line:function:message", numbered from 00000 for the run, flushed at
// once and stored scrambled byte by byte (tracescramble). After 400 lines the file is emptied and
// started again, so it never holds more than 401 lines; the numbers run on across the restart.
// Calls from several threads are serialised: lines, numbers and the restart never interleave.
#pragma once

#include <cstddef>
#include <string>

// Opens (creating or emptying) the log at path and remembers the path. 1 when open, else 0; with
// the log closed every trace call does nothing. The log is held while it is open: -1, and the file
// left as it is, when another process holds it.
int opentracelog(const char *path);
// Why the last open of the log failed ("Cannot write \"…\": Permission denied", "\"…\" is not a
// regular file: it is a pipe (FIFO)"); "" when it did not.
std::string tracelogerror();
// Closes the log; the remembered path stays.
void closetracelog();
// Writes one line. 0 when the log is closed, else the flush result (0 on success).
int tracelog(const char *file, int line, const char *function, const char *message);
// For the crash handler: writes one line the way tracelog does, but only with write(2) on the
// open log (no lock, no buffer, no allocation), so it is safe inside a signal handler. The first
// call also ends tracing for the rest of the process: the crashed thread may hold the log's lock,
// and the processes forked to save the work must not wait for it.
void tracelogatcrash(const char *file, int line, const char *function, const char *message);

// The scrambling of the character at position pos of a line, and its inverse. A stored byte equal
// to '\n' is written as a blank, so that byte cannot be restored.
unsigned char tracescramble(unsigned char c, size_t pos);
unsigned char traceunscramble(unsigned char stored, size_t pos);
// One stored line (without its line feed) back in plain text.
std::string traceunscrambleline(const std::string &stored);

// Traces the calling function with a message.
#define QZ_TRACE(message) tracelog(__FILE__, __LINE__, __PRETTY_FUNCTION__, (message))
