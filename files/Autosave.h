// The autosave: a background thread that writes the whole library to the autosave file
// ("qv_autosave.qv" in the user folder, the layout of the library file) once the interval has
// passed since the last one and the library has changed since (CLibrary::workcount), while
// autosave is on and no load or save of the whole library runs. The file records the work it
// holds (CLibrary::workstamp), which the start compares (files/RecoveryPlan.h).
//
// It shares the library with the commands through the edit lock (library/EditLock.h): it takes
// the autosaving side only while it turns the library into an XML document in memory, then lets
// go, builds the XML and writes the file. So a command waits at most for a copy of the cards in
// memory, never for the XML writer or the disk. The file
// is written to a temporary file beside the autosave, every write checked, synced and renamed
// over the old autosave: at every instant the autosave path holds a complete file.
//
//     setautosavetime(120); setautosaveon(1);
//     startautosave();            // once at start-up
//     ...
//     stopautosave();             // before exit: the thread ends at its next poll
//
// The crash path quiets the thread (quietautosave) and writes the crash save in a child process
// (crashchildsave), which waits for no lock: the crashed thread may hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

class Xml_Doc;

// Autosave on (nonzero) or off, and the least number of seconds between two autosaves.
void setautosaveon(int value);
int getautosaveon();
void setautosavetime(int seconds);
int getautosavetime();

// Called with the interval in seconds by setautosavetime (the settings dialog shows it). Gives
// the hook it replaces.
void (*setautosavetimehook(void (*hook)(int seconds)))(int);

// Held (nonzero), the thread writes no autosave, whatever the flag says. The start-up holds it
// until its library is there: the library is empty until then, and an autosave of it would be
// written over the autosave file that the start is about to offer for loading.
void holdautosave(int value);
int autosaveheld();
// The crash path, on the crashed thread crashedtid: holds the autosave for good and waits until a
// write of the autosave file under way has ended (none when the autosave thread itself crashed),
// and for a command of another thread that is changing the library; no autosave is written after
// it returns. Async-signal-safe.
void quietautosave(long crashedtid);
// The autosave file holds the library as it is now (just loaded from it, or from a file that holds
// all its work): the thread writes again after the next change. The file as it is now is accounted
// for; once it was changed outside the program, the next autosave first keeps it under a name of
// its own ("<name>.kept-<time>").
void markautosaved();

// A copy of the library's folders, databases and cards as the library file holds them, taken
// quickly while the library is held still and written out as XML afterwards, while commands go on
// changing the library. The cards of a search database belong to other databases: the copy leaves
// them out, and so it leaves out what no file keeps (a running session's queue words, watches and
// answer times), which the session moves on between its commands.
class CLibrarySnapshot
{
  public:
    CLibrarySnapshot();
    ~CLibrarySnapshot();
    CLibrarySnapshot(const CLibrarySnapshot &) = delete;
    CLibrarySnapshot &operator=(const CLibrarySnapshot &) = delete;

    // Copies the library. The caller keeps it still: it holds the autosaving side or the edit
    // lock, or is the only thread that changes it.
    void take();
    // Optional, to shorten take(): measure() the library (held still as for take()), then
    // reserve() the room for its copy with nothing held.
    void measure();
    void reserve();
    // Fills doc in the layout of the library file (root "TessarinDB").
    void write(Xml_Doc &doc);
    // The library's change count (CLibrary::workcount) when it was taken.
    uint64_t count() const;

  private:
    struct sCopy;
    sCopy *copy_;
    size_t cards_ = 0, bytes_ = 0;
};

// take() and write() at once, for callers on the thread that changes the library.
void librarysnapshot(Xml_Doc &doc);
// Writes the autosave once: waits for the edit lock, copies the library, lets go, writes the file.
// 1, or 0 with the old autosave untouched.
int doautosave();
// The same with the wait bounded by timeoutms; 0 when the lock was not free in time.
int crashautosave(int timeoutms);
// The same into the file at path (the crash handler's own autosave file).
int crashautosaveto(const std::string &path, int timeoutms);
// For a thread that races another one to save the library (the end the desktop asks for): once the
// library is still (within timeoutms), take() is asked while it is held whether the save is still
// this thread's; then it is written to path as crashautosaveto writes it. 1 written; 0 not written
// (autosaveerror() says why); -1 the library did not come still in time; -2 take() said no. Text the
// editors hold back is not asked for (writependingtext first).
int claimedautosaveto(const std::string &path, int timeoutms, bool (*take)());
// In the crashed program's child process, where only the crashed thread crashedtid runs: writes the
// library to path without waiting for any lock. 0 when another thread was changing the library.
int crashchildsave(const std::string &path, long crashedtid);
// Why the last autosave failed.
std::string autosaveerror();

// Starts and stops the autosave thread. stopautosave returns once the thread has ended.
void startautosave();
void stopautosave();
// Number of autosaves written since start-up (tests and diagnostics).
int autosavecount();
// Number of autosaves of the autosave file (the thread's and doautosave's) that failed since
// start-up, and the number of runs of failures among them: a failure after a written autosave, or
// the first failure, begins a run; the next written autosave ends it. The beginning of a run is
// written to the trace log with autosaveerror(), its end too; the program tells the user once per
// run.
int autosavefailcount();
int autosavefailruns();
// The longest time, in microseconds, the thread held the library still.
long autosavelongesthold();

// The clock of the loop: seconds since 1970 (tests put in their own).
void setautosaveclock(time_t (*clock)());
