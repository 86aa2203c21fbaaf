// The crash handler and the crash report.
//
// A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGFPE) or an uncaught C++ exception ends the
// program through one path that does only what is safe inside a signal handler: it notes the
// signal's name in the trace log, keeps the log under its second name (the log path + "2"), writes
// a marker file, lets a child process write the library to the crash autosave (a file of its own)
// within a time limit, and ends with exit code 255. Except after SIGFPE it first starts the restart
// helper, which starts the program again once this process has ended, and lets a second child
// store the interface state and the settings. Nothing is asked there. At the next start, in a healthy
// process, pendingcrash() tells what the crash left; the program shows the kept log, asks whether to send it
// and offers the crash autosave once it has been checked to load.
//
//     installcrashhandler(savelibraryto, 5000, storesettings, restartcommand());   // early in main
//     ...
//     sCrashReport r;
//     if (pendingcrash(r, autosaveloads)) { ... ask ...; sendcrashreport(keptlogpath(), host);
//     dismisscrash(); }
#pragma once

#include <string>
#include <vector>

// Writes the library to path; 1 on success. Runs in a child process of the crashed program.
using CrashSaver = int (*)(const char *path);
// Stores the interface state and the settings; 1 on success. Runs in a child process too.
using CrashStore = int (*)();

// Installs the handler with the paths of the current folders. saver and store may be null;
// timeoutms bounds each child process. restart is the restart helper's argument vector (its path
// first, at most 8 entries); empty: no restart.
void installcrashhandler(CrashSaver saver, int timeoutms, CrashStore store = nullptr,
                         const std::vector<std::string> &restart = {});

// The kept log, the marker of a crash and the crash autosave.
std::string keptlogpath();
std::string crashmarkerpath();
std::string crashautosavepath();

// What the last crash left behind.
struct sCrashReport {
    std::string reason;       // the marker's text, such as "signal 11"
    std::string logtext;      // the kept log in plain text: what the report would send
    bool haslog = false;      // the kept log exists
    bool hasautosave = false; // the crash autosave exists and loads
};
// 1 when a crash marker exists; fills report. checkload tells whether the crash autosave at path
// loads; an autosave that does not is removed and not offered.
int pendingcrash(sCrashReport &report, bool (*checkload)(const std::string &path));
// Forgets the crash: removes the marker (the kept log stays until it is sent or the next crash).
void dismisscrash();

// The bytes of a gzip file holding bytes.
std::string gzipstring(const std::string &bytes);
// The multipart body that carries the log's bytes, and the header that names its boundary.
std::string crashreportbody(const std::string &logbytes);
extern const char *const crashreportheader;
// Sends the log at path to host's "crashreport.php" over HTTPS (plain http for the loopback host)
// and removes it after an answer of 200-299. 1 on success; -5 when the log cannot be read; -1
// for an unacceptable host; -4 when sending failed or the server refused (the log stays).
int sendcrashreport(const std::string &path, const std::string &host, std::string &error);
