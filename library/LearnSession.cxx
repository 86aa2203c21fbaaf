// Learn and drill sessions: choosing their cards, running them through the learning queue, and what
// happens to a card when the queue reports it done.
#include "DbCore.h"
#include "SessionClock.h"

void onlearned(sItem *card, void *db)
{
    if (db) static_cast<CDbCore *>(db)->learned(card);
}

void CDbCore::buildlearn(int newitems, int levels, int shuffle, int fromlist)
{
    queue->reset();
    queue->setcallback(&onlearned, this);
    if (!fromlist) {
        int day = currentday();
        int remaining = newitems;
        session.clear();
        // Priority cards first, then the others, each pass in stored order.
        for (int priority = 1; priority >= 0; --priority) {
            for (sItem *card : items) {
                if (remaining == 0) break;
                if (!card) continue;
                sRepRecord &side = card->currecord();
                if ((side.pr != 0) != (priority == 1) || !side.active()) continue;
                if (side.ND == 0) {
                    session.push_back(card);
                    --remaining;
                } else if (side.ND < 0 && day + side.ND >= 0) {
                    // Postponed on an earlier day: new again. A card postponed today waits.
                    side.ND = 0;
                    session.push_back(card);
                    --remaining;
                }
            }
        }
    }
    if (shuffle) shufflesession(0);
    for (sItem *card : session)
        queue->add(card);
    queue->setup(levels);
    queue->next();
    nlearned = 0;
    nputback = 0;
    nstart = (int)session.size();
    nanswers = 0;
}

void CDbCore::learned(sItem *card)
{
    if (!card) return;
    sRepRecord &side = card->currecord();
    int day = currentday();
    if (card->qfailures != 0) {
        // Reached the top through the failure limit: offered as new again from tomorrow on.
        side.ND = ~day;
        ++nputback;
        return;
    }
    side.ED = currenttime();
    side.ND = day + 1;
    side.n = 1;
    side.NR = 1;
    ++nlearned;
}

void CDbCore::setlearnmethod(int method)
{
    queue->setmode(method);
}

int CDbCore::learnmethod() const
{
    return queue->getmode();
}

void CDbCore::setfaillimit(int limit)
{
    queue->setfaillimit(limit);
}

int CDbCore::faillimit() const
{
    return queue->faillimit();
}

sItem *CDbCore::nextlearn()
{
    return queue->next();
}

sItem *CDbCore::currentlearn() const
{
    return queue->current();
}

int CDbCore::learnsleft() const
{
    return queue->pending();
}

int CDbCore::gradelearn(int right)
{
    if (!queue->answer(queue->current(), right ? 1 : 0)) return 0;
    ++nanswers;
    return 1;
}

int CDbCore::unlearnedcount() const
{
    int n = 0;
    for (const sItem *card : items)
        if (card && card->currecord().ND == 0) ++n;
    return n;
}

void CDbCore::builddrill(int shuffle, int fromlist)
{
    queue->reset();
    drillpart = 1;
    if (!fromlist) {
        // The learned cards: scheduled on their current side. Disabled cards stay out of the drill.
        session.clear();
        for (sItem *card : items)
            if (card && card->currecord().ND > 0 && card->currecord().active()) session.push_back(card);
    }
    for (sItem *card : session)
        queue->add(card);
    if (shuffle) queue->shuffle();
    queue->setup(1);
    queue->next();
    nstart = (int)session.size();
    nputback = 0;
    ncorrect = 0;
    nanswers = 0;
}
