// A database with helpers to add cards in a given state and to start a repetition session.
#pragma once

#include <string>

#include "DbCore.h"
#include "SessionClock.h"

struct Db : CDbCore {
    Db()
    {
        // Ties in the queue are broken the same way on every run.
        queue->setrandom([] { return 0; });
    }
    ~Db()
    {
        for (sItem *card : items)
            delete card;
    }
    // A card whose question-to-answer side has next day `nd` and active flag `act`.
    sItem *add(int nd, int act = 1, const std::string &name = std::string())
    {
        sItem *card = createitem();
        card->itemq = name;
        card->sideQA.ND = nd;
        card->sideQA.act = act;
        card->sideAQ.ND = nd;
        card->sideAQ.act = act;
        return card;
    }
    // The state a repetition build leaves: the due cards in stored order, the queue reset.
    void startrep(int drill, int levels)
    {
        session.clear();
        int day = currentday();
        for (sItem *card : items)
            if (card->currecord().ND > 0 && card->currecord().ND <= day && card->currecord().act)
                session.push_back(card);
        queue->reset();
        drillpart = drill;
        drilllevels = levels;
    }
};
