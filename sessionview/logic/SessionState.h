// The state every part of the session window shares: which kind of session runs, on which
// database, the chain of "Repeat all", the answer counters of a repetition session and the card
// shown last. GUI thread only; read and written without locks.
#pragma once

#include <vector>

class CDbTree;
struct sItem;

enum { SESSION_NONE = 0, SESSION_LEARN = 1, SESSION_REPETITION = 2, SESSION_DRILL = 3 };

// The kind of the running session (SESSION_*); 0 between sessions.
extern int sessionkind;
// The repeat-all chain: its back element is the database whose repetition runs or comes next.
extern std::vector<CDbTree *> repallqueue;
// Repetition-phase grades given in the running repetition session, and those of 3 or less.
extern int repanswers;
extern int repfails;
// The card the question step put on screen last; null for the first card of a session.
extern sItem *shownitem;

// The current session database: written only here, read only through curdb. Null at start.
void setcurdb(CDbTree *db);
CDbTree *curdb();
