// Starting other programs without a shell.
//
// Programs are started with posix_spawnp from an argument vector, so no text given here is ever
// parsed by a shell. Results: 1 success, 0 failure.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Starts argv[0] (searched in PATH) with the arguments; the child's id goes to pid when given.
// The caller must reap the child with pf_waitprocess.
int pf_spawn(const std::vector<std::string> &argv, int *pid = nullptr);

// Starts a program and forgets it: a background waiter reaps it so no zombie is left.
int pf_spawndetached(const std::vector<std::string> &argv);

// How a program started in the background ended: ended turns 1 once it has, with its exit status
// in exitcode (-1 when a signal ended it). Shared between the starter and the background waiter.
struct sProcessWatch {
    std::atomic<int> ended{0};
    std::atomic<int> exitcode{0};
};

// Starts a program like pf_spawndetached and reports its end through watch, which the caller may
// poll without waiting. 0 when the program cannot be started (watch is left untouched).
int pf_spawnwatched(const std::vector<std::string> &argv, const std::shared_ptr<sProcessWatch> &watch);

// Waits for a child started by pf_spawn. exitcode gets its exit status, or -1 when a signal ended it.
int pf_waitprocess(int pid, int *exitcode = nullptr);

// Runs a program to its end and collects its standard output (at most maxbytes bytes; the rest is
// read and dropped). Its standard input and error go to /dev/null. 1 when it ran, with exitcode.
int pf_runcapture(const std::vector<std::string> &argv, std::string &output, int *exitcode = nullptr,
                  size_t maxbytes = 1 << 20);

// Opens an existing local file with the desktop's program for it (xdg-open). 0 when the file does
// not exist or the opener cannot be started.
int pf_opendocument(const std::string &path);

// Opens an http:// or https:// link in the desktop's browser (xdg-open). Any other scheme, or a
// link holding blanks or control characters, is refused with 0.
int pf_openurl(const std::string &url);
// The same, reporting how the opener ended through watch: an opener that finds no browser ends
// with a status other than 0.
int pf_openurlwatched(const std::string &url, const std::shared_ptr<sProcessWatch> &watch);

// True when url starts with http:// or https:// (any letter case) and holds no blank or control
// character.
bool pf_isweburl(const std::string &url);
