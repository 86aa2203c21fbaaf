// Work done in a child process within a time limit, from wherever: also from a signal handler of a
// crashed process, which may hold any lock (the allocator's among them).
#pragma once

// Runs work in a child process made with _Fork (no lock taken, no fork handler run), waits at most
// timeoutms for it and kills it when the time is up. 1 when the child ended by itself with work's
// nonzero result; 0 otherwise. Async-signal-safe.
int pf_runinchild(int (*work)(), int timeoutms);
