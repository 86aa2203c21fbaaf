// CCardList: the card-holding core of a database: its cards in database order and the session list
// of the running session (the current card is the last entry).
//
// The list never deletes a card: the database that owns the cards deletes them. Both lists are
// plain vectors that callers may read; change `items` through the member functions (or call
// reindex() afterwards), since indexof() answers from a position index that those functions keep
// up to date, so that loops over many cards stay linear.
#pragma once

#include <string>
#include <vector>

#include "DayClock.h"
#include "Item.h"
#include "PointerIndex.h"

// What the summary, schedule and info panels show of a database, found in one pass over its cards:
// the same figures as scheduledcountof, duecountof (for the current side, side 0 and side 1, in
// that order) and schedulehist.
struct sCardFigures {
    int scheduled[3] = {0, 0, 0};
    int due[3] = {0, 0, 0};
    std::vector<int> hist;
};

class CCardList
{
  public:
    CCardList() {}
    // Copies share the cards (the lists hold the same pointers).
    CCardList(const CCardList &other) : items(other.items), session(other.session) {}
    CCardList &operator=(const CCardList &other);

    void clearlists();
    void clearsession() { session.clear(); }
    int count() const { return int(items.size()); }
    int sessioncount() const { return int(session.size()); }
    sItem *lastitem() const { return items.empty() ? nullptr : items.back(); }
    sItem *lastsessionitem() const { return session.empty() ? nullptr : session.back(); }
    void pushitem(sItem *card);
    // Appends a card that was just made, and so is in no list yet (a card read from a file): no
    // look-up is needed to know it is listed once.
    void pushnew(sItem *card);
    void pushsession(sItem *card);
    int indexof(const sItem *card) const;
    sItem *item(int index) const { return validindex(index) ? items[size_t(index)] : nullptr; }
    int validindex(int index) const { return index >= 0 && index < count() ? 1 : 0; }
    void removeitem(const sItem *card);
    // Removes every entry whose card is in cards, keeping the order of the rest; one pass.
    void removeitems(const std::vector<sItem *> &cards);
    int hasitem(const std::string &question, const std::string &answer) const;
    void shufflesession(int start);
    void resetall();
    sItem *createitem();
    sItem *cloneitem(const sItem *card, int keep);
    sItem *cloneitemat(int index, int keep) { return cloneitem(item(index), keep); }
    // Copy of a card that owns copies of its pictures and sounds (see MediaFiles.h).
    sItem *duplicate(const sItem *card, int keep);
    sItem *duplicateat(int index, int keep) { return duplicate(item(index), keep); }

    // Next repetition day and active flag of card index (current side, or the given side); 0 for
    // an index outside the list.
    qzday nextdate(int index) const;
    qzday nextdateof(int index, int side) const;
    int isactive(int index) const;
    int isactiveof(int index, int side) const;

    // A card is due when its current side is scheduled (ND > 0), due by day, and active. The due
    // count and the repetition list both use this rule, so they always agree.
    static bool isdue(const sItem &card, qzday day) { return isdueside(card, card.switched(), day); }
    static bool isdueside(const sItem &card, int side, qzday day);
    // Due cards, each counted once: by their current side, or by the given side (0 or 1).
    int duecount() const;
    int duecountof(int side) const;
    // The panels' figures, with a histogram of histdays days (none for 0).
    void figures(int histdays, sCardFigures &out) const;
    // Fills the session list with the due cards (the first card of items asked first), shuffled
    // from position 0 when asked; returns the session size. With prepareonly only empties it.
    int buildrepetitionlist(int prepareonly, int shuffle);

    // True when every card of `items` was added by pushnew or pushitem as a card not yet listed,
    // so that none is listed twice; false when that is not known.
    bool knownonce() const { return distinct == items.size(); }

    // Forgets the position index after `items` was changed directly.
    void reindex()
    {
        indexed = 0;
        repeats = 0;
        distinct = 0;
        positions.clear();
    }

    std::vector<sItem *> items;   // the cards, in database order
    std::vector<sItem *> session; // the running session; the current card is the last entry

  private:
    void buildindex() const;
    // True when entry i is the first entry of its card in items.
    bool firstentry(size_t i) const;
    // True when no card is listed twice, so that every entry is its card's first.
    bool listedonce() const;

    mutable CPointerIndex positions; // card -> its first position
    mutable size_t indexed = 0;      // entries of items in positions
    mutable size_t repeats = 0;      // entries among those that are not their card's first
    mutable size_t distinct = 0;     // entries known to be different cards, from the first on
};
