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

// Holds the edit lock for one scope.
class CEditLock
{
  public:
    CEditLock() { seteditlock(1); }
    ~CEditLock() { seteditlock(0); }
    CEditLock(const CEditLock &) = delete;
    CEditLock &operator=(const CEditLock &) = delete;
};
