#include "DbCore.h"

#include <algorithm>
#include <unordered_set>

CDbCore::CDbCore()
    : drillpart(0), drilllevels(0), nlearned(0), nputback(0), nstart(0), nanswers(0), ncorrect(0),
      queue(new CLearnQueue()), retrate(0.85f)
{
    setretention(0.85f);
}

CDbCore::CDbCore(const CDbCore &other)
    : CCardList(other), drillpart(other.drillpart), drilllevels(other.drilllevels), nlearned(other.nlearned),
      nputback(other.nputback), nstart(other.nstart), nanswers(other.nanswers), ncorrect(other.ncorrect),
      queue(new CLearnQueue()), retrate(other.retrate)
{
}

CDbCore::~CDbCore()
{
    delete queue;
    queue = nullptr;
}

void CDbCore::setretention(float r)
{
    if (r < 0.6f)
        retrate = 0.6f;
    else if (r > 0.99f)
        retrate = 0.99f;
    else if (r == r)
        retrate = r;
    else
        retrate = 0.85f; // not a number: keep the invariant with the default
}

void CDbCore::buildrepetition(int prepareonly, int shuffle, int drill, int levels)
{
    clearsession();
    // Failed cards of an earlier session must not carry over into this one's drill part.
    queue->reset();
    drillpart = drill;
    drilllevels = levels;
    buildrepetitionlist(prepareonly, shuffle);
}

void CDbCore::eraseitem(sItem *card)
{
    eraseitems(std::vector<sItem *>(1, card));
}

// The running session lets go of the cards as well, so that a card deleted after leaving the
// database is never shown or graded.
void CDbCore::eraseitems(const std::vector<sItem *> &cards)
{
    if (cards.empty()) return;
    removeitems(cards);
    queue->remove(cards);
    if (session.empty()) return;
    std::unordered_set<const sItem *> gone(cards.begin(), cards.end());
    session.erase(std::remove_if(session.begin(), session.end(),
                                 [&gone](const sItem *c) { return gone.count(c) != 0; }),
                  session.end());
}
