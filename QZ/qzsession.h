// The session window: starting learn, repetition and drill sessions from their option dialogs and
// the "Repeat all" chain, the switch between the library and the session layouts, asking, showing
// and grading every card, the card controls and editing a card during a session, and the end of a
// session with its statistics record and summary.
//
// The state shared by all of it (kind, current database, chain, answer counters, card shown last)
// is in sessionview/logic/SessionState.h; the chain's bookkeeping in SessionChain.h. Everything
// runs on the GUI thread. Every change to cards, session lists and statistics records is made
// under the edit lock, so the autosave never copies a card or a record half-changed.
#pragma once

#include "treelist/TreeItem.h"

#include <vector>

class CDbTree;
class Fl_Card_Anim;
class Fl_Group_Session;
class Fl_List_Single;
class Fl_SessionInfo;
class Fl_Widget;
struct sItem;

// Puts the card view, the session panel and the summary panel into the main window, wires the
// session dialogs, the session band and the menu commands of sessions. Called once by initgui
// after the editors, the tool bands and the browser are set up; 1 on success.
int setupsession();

// ---- For the other commands of the program ----

// 1 while a session runs (its layout is on screen or a chained session waits behind its summary).
int sessionrunning();
// 1 while a card is edited during a session.
int sessionediting();
// Ends the running session. With ask, as the "stop session" button does (the user may decline);
// without, at once and without the summary, the statistics record completed (for the quit). A card
// being edited is kept and editing ends first. 1 when no session runs afterwards.
int stopsession(int ask);
// A database is about to leave the library: it leaves the "Repeat all" chain and stops being the
// current session database.
void sessiondbremoved(CDbTree *db);
// The same for every database under node (a folder or a database about to go).
void leavesessions(Fl_Tree_Item *node);

// ---- Starting sessions ----

int indatabase(Fl_Tree_Item *item);
CDbTree *getdb(Fl_Tree_Item *item);
int checkLearnable(Fl_List_Single *list);
void cbLearnSession(Fl_Widget *, void *);
void cbRepeatSession(Fl_Widget *, void *);
void cbDrillSession(Fl_Widget *, void *);
void cbRepAll(Fl_Widget *, void *);
// Empties out, then appends every database with due cards of the library, in tree order.
void getrepdbs(std::vector<CDbTree *> &out);
void cbLearnOK(Fl_Widget *, void *);
void cbRepOk(Fl_Widget *, void *);
void cbDrillOK(Fl_Widget *, void *);

// ---- Layout and end of a session ----

void tbsession(int on);
Fl_Group_Session *sessiongroup();
Fl_SessionInfo *sessioninfo();
void cbBeginSession(Fl_Widget *, void *);
void startdrill();
// w not null: the user asks to stop; null: the session has run out of cards.
void cbEndSession(Fl_Widget *w, void *);
void repalltimer(void *);
void cbSessionInfoOK(Fl_Widget *, void *);

// ---- Running a session ----

sItem *curitem();
void showitemQ();
void showitemA();
void cbBAnswer(Fl_Widget *, void *);
// Grades with the pressed button; user data 1 advances without grading (the card controls).
void cbNextItem(Fl_Widget *button, void *advanceonly);
void maybecenter();
void focusanswer(void *);
void doflip(void *);
void updatetime(void *);
void updateinfo();
void cbPause(Fl_Widget *, void *);
// Holds (1) or starts again (0) the session's watches and the countdown.
void holdclocks(int on);
void pausesession();
void resumesession();
void cbCardTimer(Fl_Widget *timer, void *reason);
void relayoutbar(void *);

// ---- Card controls and editing ----

void cbPushback(Fl_Widget *button, void *);
void cbTakeout(Fl_Widget *button, void *);
void cbKnowWell(Fl_Widget *button, void *);
void cbEdit(Fl_Widget *button, void *);
void cbReturnToSession(Fl_Widget *, void *);
void cbAnim(Fl_Widget *cards, void *reason);
void cardclick(Fl_Card_Anim *cards);
