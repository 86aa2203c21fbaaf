// CDbCore: the scheduling part of a database: its card lists (CCardList), the learning queue of its
// learn and drill parts, the requested retention, and the flags and counters of the running
// session. It counts due, new and scheduled cards, builds and steps repetition, drill and learn
// sessions, and counts, spreads and moves the schedule (see the .cxx files named after each task).
//
// Session steps that act on a current card return 1, or 0 when there is no current card (an empty
// session list, or a card that has already left the drill or learn part); they never read past a
// list. CDbCore never deletes a card; CDbTree owns them.
#pragma once

#include <cstdint>
#include <vector>

#include "CardList.h"
#include "LearnQueue.h"

// The learning queue's callback of learn sessions: CDbCore::learned for the card, db the CDbCore.
void onlearned(sItem *card, void *db);
// Sort order of spreading: the first card's current side is due earlier than the second's.
bool earlierdue(const sItem *a, const sItem *b);

class CDbCore : public CCardList
{
  public:
    // Card commands of every session kind: a fresh record, disabled, known well.
    enum { FRESH = 0, DISABLE = 1, KNOWN = 2 };

    CDbCore();
    // Same counters, card pointers and retention; a new, empty learning queue of its own.
    CDbCore(const CDbCore &other);
    CDbCore &operator=(const CDbCore &) = delete;
    ~CDbCore();

    float retention() const { return retrate; }
    // Keeps the retention within 0.6 .. 0.99.
    void setretention(float r);

    // Counts: each card in its current direction; the ...of forms count one direction (-1: each
    // card's current one). duecountof is CCardList's.
    int duecount() const;
    int newcountof(int side) const;
    int scheduledcountof(int side) const;
    int newcount() const;
    int scheduledcount() const;
    int unlearnedcount() const;

    // Repetition sessions: the due cards, asked last entry first, then the drill of failed cards.
    void buildrepetition(int prepareonly, int shuffle, int drill, int levels);
    int repsleft() const { return sessioncount(); }
    sItem *currentrep() const { return lastsessionitem(); }
    int nextrep();
    int graderep(int grade);
    int resetrep() { return repcommand(FRESH); }
    int takeoutrep() { return repcommand(DISABLE); }
    int knowwellrep() { return repcommand(KNOWN); }
    void holdrep() {}

    // Drill part of a repetition session, and drill sessions.
    void builddrill(int shuffle, int fromlist);
    int drillsleft() const;
    sItem *nextdrill();
    sItem *currentdrill() const;
    int gradedrill(int grade);
    int resetdrill() { return drillcommand(FRESH); }
    int takeoutdrill() { return drillcommand(DISABLE); }
    int knowwelldrill() { return drillcommand(KNOWN); }
    int finishdrill();
    int torepstack();

    // Learn sessions.
    void buildlearn(int newitems, int levels, int shuffle, int fromlist);
    void learned(sItem *card);
    void setlearnmethod(int method);
    int learnmethod() const;
    void setfaillimit(int limit);
    int faillimit() const;
    sItem *nextlearn();
    sItem *currentlearn() const;
    int learnsleft() const;
    int gradelearn(int right);
    int resetlearn() { return drillcommand(FRESH); }
    int takeoutlearn() { return drillcommand(DISABLE); }
    int knowwelllearn() { return drillcommand(KNOWN); }
    int finishlearn() { return finishdrill(); }

    // Counters of the running session.
    int learnedtotal() const { return nlearned; }
    int sessionsize() const { return nstart; }
    int putbacktotal() const { return nputback; }
    int answertotal() const { return nanswers; }
    int correcttotal() const { return ncorrect; }

    // Schedule histograms and tools (current side of each card; only next-repetition days change).
    void schedulehist(int days, std::vector<int> &hist) const;
    void creationhist(int days, std::vector<int> &hist) const;
    void spread(unsigned perday, int days);
    void moveday(int offset, int direction);
    void shiftdates(int days);
    void capday(int offset, int limit);
    int dueonday(int offset) const;
    int latestdue(int offset) const;
    int isdueon(int index, int offset) const;

    // Removes every occurrence of the card(s) from the card list, the session list and the learning
    // queue, in one pass over each; the cards stay alive.
    void eraseitem(sItem *card);
    void eraseitems(const std::vector<sItem *> &cards);

    int32_t drillpart;   // 1 while the running session drills through the queue
    int32_t drilllevels; // levels of the drill part of a repetition session
    int32_t nlearned;    // cards learned in this session
    int32_t nputback;    // cards postponed, or sent to the repetition stack by a drill
    int32_t nstart;      // cards in the session at its start
    int32_t nanswers;    // learn or drill answers given
    int32_t ncorrect;    // right drill answers
    CLearnQueue *queue;  // owned
    float retrate;       // requested retention, 0.6 .. 0.99

  private:
    int repcommand(int command);
    int drillcommand(int command);
};
