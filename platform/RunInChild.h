// Work done in a child process within a time limit, from wherever: also from a signal handler of a
// crashed process, which may hold any lock (the allocator's among them).
#pragma once

// Runs work in a child process and waits for it while it works: a child that used no processor
// time, wrote nothing and was not waiting for a processor for stallms waits on something that never
// comes (a lock) and is killed; one that works on is killed at maxms. On a slow or busy machine a
// large save takes longer than the stall time and is not cut short. Where the system does not tell
// what the child does, it is killed at stallms. 1 when the child ended by itself with work's
// nonzero result; 0 otherwise. Async-signal-safe.
//
// A child copied from a process with threads holds for good every lock another thread held at
// that instant (the allocator's, a mutex of the program's): work that takes it never ends. So,
// once pf_prepareforker() has run, the child is copied by a thread kept for it with fork(), which
// takes the C library's and the allocator's locks before it copies, so that they are free in the
// child. Should that thread not copy within a second (fork waits for a lock the calling thread
// itself holds, or it was never prepared), the child is copied from the calling thread with
// _Fork, which takes no lock.
int pf_runinchild(int (*work)(), int stallms, int maxms);
// Starts the thread that copies the children; once, early, before any crash.
void pf_prepareforker();
