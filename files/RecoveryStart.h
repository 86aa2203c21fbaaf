// The steps a start, a crash and Exit take on the files that hold the user's work, in the order the
// program takes them. The program shows what they ask and tell and draws its windows around them;
// the tests run the very same steps (files/RecoveryPlan.h decides what each step does).
//
// The start:
//
//     CRecoveryStart start(paths);
//     start.firstrun(example);                  // no library file yet: the example becomes it
//     if (!start.early(lib, crashed)) {         // before any window: nothing to ask, the load begins
//         ... the crash report ...
//         path = start.begin(ask, tell, lib);   // the questions, their answers carried out
//         ... the loading dialog ...
//         start.load(lib);                      // the load begins on the library's worker
//     }
//     ... lib.busy falls ...
//     tell(start.loaded(lib));                  // a file that did not load is set aside
//     start.done(lib);                          // usable: a crash saves lib, the autosave runs
//
// A crash (in the crashed process, from the crash handler): crashsavestep. Exit: exitbegin and
// exitsaved around the save of "Yes", then leavefiles at every end but a crash.
#pragma once

#include "files/RecoveryPlan.h"

#include <functional>
#include <memory>
#include <string>

class CLibrary;

// ---- The start ----

class CRecoveryStart
{
  public:
    explicit CRecoveryStart(const sStartPaths &paths);
    ~CRecoveryStart();

    // A first start: no library file at the user folder's place (never for a library given by its
    // path). The example archive becomes the library file; 1 when it did.
    int firstrun(const std::string &example);
    // Before any window. When the start has nothing to ask or tell (the last run left no crash to
    // report, no crash save and no note of one that failed; no file holds work the library file
    // lacks) the plan is carried out at once and the library file begins to load into lib. 1 when
    // the load began.
    int early(CLibrary &lib, bool crashed);
    // After the crash report: tells a crash save that could not be written, asks the plan's
    // questions through ask, carries out the answers and tells what became of the files. The file
    // to load into lib, which is made to save to the library file; "" when there is none (a first
    // start without an example).
    std::string begin(const std::function<int(const sRecoveryQuestion &)> &ask,
                      const std::function<void(const std::string &)> &tell, CLibrary &lib);
    // Begins the load of the file begin gave on the library's worker. 0 when it could not begin.
    int load(CLibrary &lib);
    // Once the load is over: what the user must be told ("" for nothing). A file that is there but
    // did not load is set aside under a name of its own, never to be saved over.
    std::string loaded(CLibrary &lib);
    // The start is over: a crash from here on saves lib; a crash save or kept file that has loaded
    // becomes the autosave; the autosave is written again after the next change, unless it holds
    // work that could not be kept.
    void done(CLibrary &lib);

    // The plan of this start (null before early or begin made it).
    const CRecoveryPlan *plan() const { return plan_.get(); }
    const std::string &loadpath() const { return loadpath_; }

  private:
    sStartPaths paths_;
    std::unique_ptr<CRecoveryPlan> plan_;
    std::string loadpath_, told_;
};

// Unpacks the example archive at archive (its pictures and sounds into the user folder) and writes
// its library as the library file at target. 1 when the library file was written; 0 when the
// archive is missing or unreadable or the file could not be written, which leaves no library file
// behind and is not reported: the program then starts with an empty library.
int restoreexample(const std::string &archive, const std::string &target);
// The crash save at path can be loaded: a library with a database. One that cannot stands in for
// nothing: it is removed.
bool restorablelibrary(const std::string &path);
// What stands at the crash save's place path, as pf_filekind says, but a link that leads to
// something is PF_LINK: only a regular file there is a crash save (a link could lead to any file,
// and is a node like any other); a link that leads nowhere is nothing. Async-signal-safe.
int crashsaveplace(const char *path);
// What the note of a crash save that could not be written tells, once ("" for none): the note is
// removed.
std::string takecrashsavefailure(const sStartPaths &paths);

// ---- A crash ----

// Writes the library to path in the crashed program's child process; 1 on success.
using CrashSaver = int (*)(const char *path);
// Runs in the crashed process before the library is saved, with the crashed thread's id: stops the
// other writers of the user's files and waits for a write under way that is not the crashed
// thread's own. Async-signal-safe. quietautosave unless set otherwise.
using CrashQuiet = void (*)(long crashedtid);
void setcrashquiet(CrashQuiet quiet);
// Prepared before any crash (the crash step allocates nothing): the crash save of paths, the note
// of its failure, the writer and the time the writer gets.
void preparecrashsave(const sStartPaths &paths, CrashSaver saver, int timeoutms);
// Nonzero once the library is loaded, so that a crash may save it; 0 (the start) saves nothing.
void crashsaveready(int ready);
// The run ends by sig, an end the desktop asked for (SIGTERM, SIGHUP, SIGINT), not by a crash (0):
// the next start says so of what is saved. Async-signal-safe.
void crashsaveending(int sig);
// The end the desktop asked for begins (from the signal's handler): crashsaveending, and where the
// end is to write a crash save, the note of how the run ends is written at once, so that a start
// after a kill that comes before any file is whole (a supervisor's, after its grace time) still
// tells how the run ended. Async-signal-safe.
void endsavebegin(int sig);
// The crash's step, in the crashed process (async-signal-safe): the other writers quieted, then,
// once the library has loaded and no crash save is there (one that is there has not been answered
// for, and a later crash never writes over it), a child process writes the crash save within the
// time, complete or not at all. Where something else than a regular file stands at its place (a
// pipe, a device, a socket, a folder, a link, whatever it leads to) the crash save is written beside
// it as a kept file
// ("<crash save>.kept-<time>"), which the next start offers. A failure leaves its reason for the
// library's next start.
void crashsavestep(long crashedtid);
// The writer the program gives: the library in memory, written in the child without waiting for a
// lock the crashed thread may hold.
int savecrashedlibrary(const char *path);
// The end the desktop asks for (a logout, a closed terminal), on a thread that runs as it should
// (the window thread, not a signal handler) and is tid: what the crash step saves, but written in
// this process with the locks taken as every writer takes them; the crash step's child when that
// cannot be done in time (the edit lock held by this very thread, a save that does not end). Where
// something else than a regular file stands at the crash save's place the save goes beside it, as
// the crash step's does. Nothing is written when the library file holds all the work in memory.
// 1 when the work is safe (the crash save written, or none needed); 0 when it was not written.
int endsavestep(long tid);
// The same save at once from a thread of the program's own (tid), whatever loop the window thread
// runs meanwhile (a desktop file chooser's does not take the end's request): the library is taken
// as the autosave takes it, once no command changes it, and written in this process; once it has
// not come still within boundms, the crash step's child writes it. claim() is asked (while the
// library is held) before anything is written: false when another thread took the end, which
// then saves instead. 1 when the work is safe, 0 when it was not written, -1 when claim() said no.
int endsavenow(long tid, int boundms, bool (*claim)());

// ---- Exit ----

// "Yes": no autosave begins from here, and the save of lib to path begins on the library's worker.
// 0 when it could not begin (a load or save still runs): autosave is on again as autosaveon.
int exitbegin(CLibrary &lib, const std::string &path, int autosaveon);
// Once the worker is done: 1 when the library file was written; 0 leaves the program running with
// autosave on again as autosaveon.
int exitsaved(const CLibrary &lib, int autosaveon);
// The last step of every end but a crash (after "Yes" saved, after "No", after "Exit without
// saving"): the autosave thread ends (a write under way first), then the autosave file goes when the
// library file holds its work but this run's own (leaveautosave). 1 when no autosave file is left.
int leavefiles(const sStartPaths &paths, const CLibrary &lib);
