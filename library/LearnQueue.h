// CLearnQueue: decides in which order the cards of a running learn or drill part are shown.
//
// Level mode (mode 0) runs in rounds: every card climbs the levels 1 .. levels, comes back after the
// number of rounds the gap table gives for its level, and is done at the top level. Random mode
// (mode 1) shows every remaining card once per cycle in random order; a right answer removes it.
// The queue points to cards of its database and never creates or deletes one. Its bookkeeping lives
// in the three queue words of each card (qlevel, qcountdown, qfailures).
//
// Level mode keeps, for every presented card, the round in which it falls due, filed in a table of
// rounds. A round therefore costs only the cards that fall due in it, rounds in which nothing falls
// due are skipped in one step, and the search for the next never-presented card resumes where the
// previous one stopped; the order of the cards is the same as that of a full pass over all cards
// per round.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

struct sItem;

class CLearnQueue
{
  public:
    typedef void (*Callback)(sItem *card, void *arg);
    // Source of random numbers for the random order of cards (non-negative values, like rand()).
    typedef std::function<int()> RandomSource;

    enum { LEVELMODE = 0, RANDOMMODE = 1 };

    CLearnQueue();
    ~CLearnQueue();
    CLearnQueue(const CLearnQueue &) = delete;
    CLearnQueue &operator=(const CLearnQueue &) = delete;

    void reset();
    void add(sItem *card);
    void shuffle();
    void setup(int nlevels);
    void setcallback(Callback cb, void *arg);
    void setfaillimit(int limit) { maxfailures = limit; }
    int faillimit() const { return maxfailures; }
    void setmode(int m) { mode = m; }
    int getmode() const { return mode; }

    sItem *next();
    sItem *current() const { return curcard; }
    // 1 while the current card is still in the session (listed, and below the top level in level
    // mode) and may be answered or finished.
    int hascurrent() const;
    // Both return 1 when the answer or finish was applied, 0 when there was no card to apply it to.
    int answer(sItem *card, int right);
    int finish(sItem *card);
    int pending() const;
    // Takes cards out of the queue (they left the database); the current card among them is no
    // longer current.
    void remove(const std::vector<sItem *> &gone);

    // Replaces the random source (std::rand by default); kept across resets.
    void setrandom(RandomSource source);

    int size() const { return (int)cards.size(); }
    sItem *cardat(int i) const;
    int levelcount() const { return levels; }
    int gap(int level) const;
    int newwaspicked() const { return newpicked; }

  private:
    sItem *pick();
    void tick();
    sItem *firstnew();
    bool hasdue() const { return !due.empty(); }
    sItem *popdue();
    int randomindex();
    unsigned randomvalue();
    template <class T> void randomorder(T &list);

    int contribution(int level) const;
    void schedule(int index, int countdown);
    int indexofcurrent(sItem *card) const;
    void removeat(int index);
    template <class Gone> void compact(Gone gone);

    std::vector<sItem *> cards;
    std::vector<int> gaps;
    std::vector<int> picks;
    std::deque<int> due;
    int levels;
    int nonew;
    int mode;
    int lastpick;
    int newpicked;
    int phase;
    int maxfailures;
    Callback callback;
    void *cbarg;
    sItem *curcard;

    // Level-mode bookkeeping (see the class comment).
    int64_t round;                             // rounds advanced since set-up
    std::map<int64_t, std::vector<int>> dueat; // round -> indices that fall due in it
    std::vector<int64_t> dueround;             // per index: the round its countdown reaches 0
    size_t newcursor;                          // indices below it have all been presented
    int curindex;                              // index of the current card, -1 when none
    long long levelsum;                        // pending work of level mode, kept up to date
    int unpicked;                              // entries of picks that are 0
    RandomSource random;
};
