// The crash handler and the crash report.
//
// A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGFPE) or an uncaught C++ exception ends the
// program through one path that does only what is safe inside a signal handler: it notes the
// signal's name in the trace log, keeps the log under its second name (the log path + "2"), writes
// a marker file, lets a child process write the library to the crash autosave (a file of its own
// for each library) within a time limit (crashsavestep, files/RecoveryStart.h), and ends with exit
// code 255. Except after SIGFPE it first
// starts the restart helper, which starts the program again once this process has ended, and lets a
// second child store the interface state and the settings. Nothing is asked there. At the next
// start, in a healthy process, pendingcrash() tells what the crash left; the program shows the kept
// log, asks whether to send it and offers the crash autosave once it has been checked to load.
//
// What keeps the user's library safe through crashes that follow each other:
// - the crash autosave is written only once crashsaveready(1) said the library is loaded;
// - no autosave of the crashed run begins after the crash autosave, and one under way ends first;
// - a crash autosave that is there has not been answered: no later crash writes over it (the start
//   that finds it moves it away whatever the answer, files/RecoveryPlan.h);
// - the lock its own thread holds (a save of the library file under way) keeps no crash from saving;
// - each crash replaces the log and the reason of an earlier crash still pending;
// - a crash save that could not be written leaves its reason (crashsavefailedpath, one for each
//   library) for that library's next start to tell (takecrashsavefailure);
// - a run that began while a crash was pending and crashes within a minute is not restarted (the
//   note of that, refusedrestartpath, is for the next start to tell the user).
//
//     installcrashhandler(savelibraryto, 5000, storesettings, restartcommand());   // early in main
//     ...
//     sCrashReport r;
//     if (pendingcrash(r, nullptr)) { ... ask ...; sendcrashreport(keptlogpath(), host);
//     dismisscrash(); }
#pragma once

#include "files/RecoveryStart.h"

#include <string>
#include <vector>

// Stores the interface state and the settings; 1 on success. Runs in a child process too.
using CrashStore = int (*)();

// Ends the program as a crash does (the crash save, the log, the restart) when it cannot go on for
// a reason no signal reports, such as a broken display connection; why goes to the log.
[[noreturn]] void crashnow(const char *why);

// Installs the handler with the paths of the current folders. saver (the writer of the crash save,
// files/RecoveryStart.h) and store may be null; a child process that does nothing for timeoutms is
// ended, one that works on is ended at twelve times that. restart is
// the restart helper's argument vector (its path first, at most 8 entries); empty: no restart.
void installcrashhandler(CrashSaver saver, int timeoutms, CrashStore store = nullptr,
                         const std::vector<std::string> &restart = {});
// SIGTERM, SIGHUP and SIGINT (each of the last two unless the program was started with it ignored,
// as nohup does) end the program with the library saved as a crash saves it, but in this process:
// a thread of its own begins the save at once, whatever window is up, taking the library as the
// autosave does; the window thread watches endrequestfd() (readable once such a signal came) and
// calls takeendrequest(), which saves when it comes first, stores the settings and ends the process
// by the signal. Should the window thread not come, a child stores the settings. Where the library
// does not come still within a few seconds, the crash step saves (no restart, no crash report).
// Installed by installcrashhandler.
int endrequestfd();
void takeendrequest();
// The id of the thread that crashed (0 before a crash); the saver's child process is a copy of it.
long crashedthread();

// Opens this copy's trace log (before installcrashhandler): the usual one, or where another copy of
// the program on this data folder holds it, one of this copy's own with crash files of its own
// (common/AppFolders.h, logpath). 1 when open, 0 when it could not be written.
int openowntracelog();
// The kept log, the marker of a crash, the crash autosave of the library this run works on, and
// the note of a refused restart (the seconds the run was up): those of this copy's trace log.
std::string keptlogpath();
std::string crashmarkerpath();
std::string crashautosavepath();
std::string refusedrestartpath();
// The note of a crash save of this run's library that could not be written.
std::string crashsavefailedpath();

// What the last crash left behind.
struct sCrashReport {
    std::string reason;       // the marker's text, such as "signal 11"
    std::string logtext;      // the kept log in plain text: what the report would send
    bool haslog = false;      // the kept log exists
    bool hasautosave = false; // this library's crash autosave exists and loads
    long notrestarted = -1;   // the seconds the last run was up when it was not restarted, or -1
};
// 1 when a crash marker exists; fills report. checkload, when given, tells whether the crash
// autosave at path loads; an autosave that does not is removed and not offered. hasautosave is
// filled also without a marker: the crash autosave of a library stays offered until the user
// answers for it. (The start weighs the crash save itself: files/RecoveryStart.h.)
int pendingcrash(sCrashReport &report, bool (*checkload)(const std::string &path));
// Forgets the crash once the user has answered: removes the marker and the note of a refused
// restart (the kept log stays until it is sent or the next crash).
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
