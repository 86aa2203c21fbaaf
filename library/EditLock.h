// The edit lock: who may touch the library while the program runs.
//
// Commands change the library on the GUI thread; the autosave thread reads it to write the
// autosave file. The two never overlap: a command waits until no autosave is being written and
// then holds the edit lock while it changes the library; the autosave waits until the edit lock is
// free and then holds the autosaving flag while it reads. Each wait-then-set is one step under one
// mutex, so both sides can never pass their tests at the same moment.
//
// The edit lock counts: a command that calls another command (a save inside a quit) takes it again
// and the lock is free when both have let go.
//
// seteditlock/setautosaving keep the classic flag interface: setting 1 waits and takes, setting 0
// lets go. The timed forms are for paths that must never wait for ever (the crash path).
#pragma once

// 1 to take (waits until no autosave is being written), 0 to let go.
void seteditlock(int value);
// Nonzero while any command holds the edit lock.
int geteditlock();
// 1 to take (waits until the edit lock is free), 0 to let go.
void setautosaving(int value);
int getautosaving();
// Waits until no autosave is being written / the edit lock is free, without taking anything.
void waitautosave();
void waiteditlock();

// Timed forms: 1 when taken, 0 when the other side still held it after timeoutms milliseconds
// (a negative timeout waits for ever).
int trylockedit(int timeoutms);
int trylockautosave(int timeoutms);

// How many times a command let go of the edit lock: every command that changes the library holds
// it, so the library has changed since this number was last read when it is another now. A holder
// that only reads (the save of the library file) lets go with releaseeditlock(0) and is not counted.
unsigned long editgeneration();
// Lets go of the edit lock; changed 0 for a holder that changed nothing, EDIT_NOWORK for one that
// changed only what is no work of the user's.
void releaseeditlock(int changed);

// The kind of a holder that changes the library, but only what is no work of the user's (the search
// results and their node): it is a changer to the crash path, yet no change to the autosave, the
// crash save or a record of work.
const int EDIT_NOWORK = 2;

// For the crash path, read without waiting (async-signal-safe): 1 when no holder of the edit lock
// may be changing the library but, perhaps, the thread tid (the one that crashed); a holder that
// only reads does not count.
int editlockfreebut(long tid);

// Holds the edit lock for one scope; a reader (changes 0) holds it while it reads the library
// whole and is not counted as a change, nor is a holder of EDIT_NOWORK.
class CEditLock
{
  public:
    explicit CEditLock(int changes = 1) : changes_(changes) { takeeditlock(changes); }
    ~CEditLock() { releaseeditlock(changes_); }
    CEditLock(const CEditLock &) = delete;
    CEditLock &operator=(const CEditLock &) = delete;

  private:
    // seteditlock(1) for a holder that changes the library, and its reading form.
    static void takeeditlock(int changes);
    int changes_;
};
