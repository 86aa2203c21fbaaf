// Counts of due, new and scheduled cards, and the steps of repetition and drill sessions.
#include <algorithm>

#include "DbCore.h"
#include "SessionClock.h"

namespace
{

// Counts the cards whose record on `side` passes `test`.
template <class Test> int countside(const std::vector<sItem *> &items, int side, Test test)
{
    int n = 0;
    for (const sItem *card : items)
        if (card && test(side < 0 ? card->currecord() : card->record(side))) ++n;
    return n;
}

} // namespace

int CDbCore::newcountof(int side) const
{
    return countside(items, side, [](const sRepRecord &r) { return r.ND == 0 && r.act; });
}

int CDbCore::scheduledcountof(int side) const
{
    return countside(items, side, [](const sRepRecord &r) { return r.ND > 0; });
}

// Every count asks each card in its own current direction, as the session builders do, so a
// count never promises a card that the session then leaves out.
int CDbCore::duecount() const
{
    return CCardList::duecount();
}

int CDbCore::newcount() const
{
    return newcountof(-1);
}

int CDbCore::scheduledcount() const
{
    return scheduledcountof(-1);
}

int CDbCore::nextrep()
{
    if (session.empty()) return 0;
    session.pop_back();
    // The failed cards collected so far become the drill part.
    if (session.empty()) queue->setup(drilllevels);
    return 1;
}

int CDbCore::graderep(int grade)
{
    sItem *card = currentrep();
    if (!card) return 0;
    card->grade(grade, retrate);
    if (grade <= 3) queue->add(card);
    return nextrep();
}

namespace
{

// The card commands of a session: "Put this card back to unlearned", "Disable this card" and
// "Set this card to 100% learned", on the card's current side.
void applycommand(sItem *card, int command)
{
    sRepRecord &side = card->currecord();
    if (command == CDbCore::FRESH)
        side.reset();
    else if (command == CDbCore::DISABLE)
        side.setactive(0);
    else
        side.knowwell();
}

} // namespace

int CDbCore::repcommand(int command)
{
    sItem *card = currentrep();
    if (!card) return 0;
    applycommand(card, command);
    return nextrep();
}

// The card commands change the card only while it is still in the running drill or learn part.
int CDbCore::drillcommand(int command)
{
    if (!queue->hascurrent()) return 0;
    applycommand(queue->current(), command);
    return finishdrill();
}

int CDbCore::drillsleft() const
{
    return drillpart ? queue->pending() : 0;
}

sItem *CDbCore::nextdrill()
{
    return queue->next();
}

sItem *CDbCore::currentdrill() const
{
    return queue->current();
}

int CDbCore::gradedrill(int grade)
{
    if (!queue->answer(queue->current(), grade > 3 ? 1 : 0)) return 0;
    if (grade > 3) ++ncorrect;
    ++nanswers;
    return 1;
}

int CDbCore::finishdrill()
{
    return queue->finish(queue->current());
}

int CDbCore::torepstack()
{
    if (!queue->hascurrent()) return 0;
    queue->current()->currecord().ND = currentday();
    ++nputback;
    return 1;
}
