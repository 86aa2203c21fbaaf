/*
 * Keeps a list of card pointers and draws from it the session list, due counts and panel figures.
 * Positions and repeat checks come from a lazily built pointer index, whose counters are compared
 * with the length of items to tell whether it is current. Appending extends the index or leaves it
 * behind, while assignment, clearing and removal reset it, and the next query that needs it builds
 * it again. Cards are held by pointer, so one card may stand in the list several times; the counts
 * of due cards and the session take it only at its first entry.
 */
#include "CardList.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "MediaFiles.h"

CCardList &CCardList::operator=(const CCardList &other)
{
    if (this != &other) {
        items = other.items;
        session = other.session;
        // Without this, counters from the old contents could match the new length by chance: with
        // five entries before and five after, the old positions would pass as current.
        reindex();
    }
    return *this;
}

void CCardList::clearlists()
{
    items.clear();
    session.clear();
    reindex();
}

void CCardList::pushitem(sItem *card)
{
    if (!card) return;
    items.push_back(card);
    // Keep the index current while it covers every earlier entry; the first position wins.
    if (indexed + 1 == items.size()) {
        // With three entries indexed, the fourth card gets position 3. A card already present
        // keeps its earlier position, and distinct then falls behind the length, so knownonce()
        // turns false.
        if (positions.insert(card, int(items.size() - 1))) {
            if (distinct + 1 == items.size()) distinct = items.size();
        } else {
            ++repeats;
        }
        indexed = items.size();
    }
}

void CCardList::pushnew(sItem *card)
{
    if (!card) return;
    items.push_back(card);
    // The position index is left behind: it is built when a position is first asked for.
    if (distinct + 1 == items.size()) distinct = items.size();
}

void CCardList::pushsession(sItem *card)
{
    if (card) session.push_back(card);
}

// Runs from const queries, which is why the index and its counters are mutable.
void CCardList::buildindex() const
{
    positions.clear();
    positions.reserve(items.size());
    repeats = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (!positions.insert(items[i], int(i))) ++repeats;
    indexed = items.size();
    distinct = repeats == 0 ? items.size() : 0;
}

int CCardList::indexof(const sItem *card) const
{
    if (!card) {
        auto it = std::find(items.begin(), items.end(), card);
        return it == items.end() ? -1 : int(it - items.begin());
    }
    if (indexed != items.size()) buildindex();
    int pos = positions.find(card);
    if (pos < 0 || (size_t(pos) < items.size() && items[size_t(pos)] == card)) return pos;
    // The entry points elsewhere: items was changed in place. Look once more after rebuilding.
    buildindex();
    return positions.find(card);
}

void CCardList::removeitem(const sItem *card)
{
    auto it = std::find(items.begin(), items.end(), card);
    if (it == items.end()) return;
    // Only the first entry of the card goes, and every later entry moves down by one, so the
    // stored positions no longer hold.
    items.erase(it);
    reindex();
}

void CCardList::removeitems(const std::vector<sItem *> &cards)
{
    if (cards.empty()) return;
    // Used as a set: the stored number only has to be non-negative for the test below, and a card
    // named twice in cards does no harm.
    CPointerIndex gone;
    gone.reserve(cards.size());
    for (size_t i = 0; i < cards.size(); ++i)
        gone.insert(cards[i], int(i));
    items.erase(std::remove_if(items.begin(), items.end(), [&](sItem *c) { return gone.find(c) >= 0; }),
                items.end());
    reindex();
}

int CCardList::hasitem(const std::string &question, const std::string &answer) const
{
    for (const sItem *card : items)
        if (card && card->itemq == question && card->itema == answer) return 1;
    return 0;
}

void CCardList::shufflesession(int start)
{
    if (start < 0 || start >= sessioncount()) return;
    for (int i = start + 1; i < sessioncount(); ++i) {
        // j runs from 0 to i - start, so the swap stays between start and i: with start 2 and i 4
        // it picks position 2, 3 or 4. Entries before start keep their place.
        int j = std::rand() % (i - start + 1);
        std::swap(session[size_t(i)], session[size_t(start + j)]);
    }
}

void CCardList::resetall()
{
    for (sItem *card : items) {
        if (!card) continue;
        card->sideQA.reset();
        card->sideAQ.reset();
    }
}

sItem *CCardList::createitem()
{
    sItem *card = newitem();
    pushitem(card);
    return card;
}

sItem *CCardList::cloneitem(const sItem *card, int keep)
{
    if (!card) return nullptr;
    // The copy is already the last entry of items before its contents are filled in. Growing the
    // list moves only pointers, so card stays valid.
    sItem *copy = createitem();
    copy->copyfrom(*card);
    if (!keep) {
        copy->sideQA.reset();
        copy->sideAQ.reset();
    }
    return copy;
}

sItem *CCardList::duplicate(const sItem *card, int keep)
{
    sItem *copy = cloneitem(card, keep);
    if (!copy) return nullptr;
    std::vector<std::string> qnames, anames;
    copy->medialist(qnames, anames);
    if (qnames.empty() && anames.empty()) return copy;
    for (std::string &name : qnames)
        name = copymedia(name, newmedianame(name));
    for (std::string &name : anames)
        name = copymedia(name, newmedianame(name));
    // Each name was replaced in its own slot by what copymedia returned, so both lists go back in
    // the order medialist gave them.
    copy->setmedialist(qnames, anames);
    return copy;
}

qzday CCardList::nextdate(int index) const
{
    const sItem *card = item(index);
    return card ? card->currecord().ND : 0;
}

qzday CCardList::nextdateof(int index, int side) const
{
    const sItem *card = item(index);
    return card ? card->record(side).ND : 0;
}

int CCardList::isactive(int index) const
{
    const sItem *card = item(index);
    return card ? card->currecord().act : 0;
}

int CCardList::isactiveof(int index, int side) const
{
    const sItem *card = item(index);
    return card ? card->record(side).act : 0;
}

bool CCardList::isdueside(const sItem &card, int side, qzday day)
{
    const sRepRecord &r = card.record(side);
    // Overdue cards count as well: on day 100 an active side with ND 98 is due, one with ND 101 is
    // not, and ND 0 means not scheduled.
    return r.ND > 0 && r.ND <= day && r.act != 0;
}

bool CCardList::listedonce() const
{
    // Answers without building the index when all cards came in as new ones; an empty list also
    // ends here.
    if (distinct == items.size()) return true;
    if (indexed != items.size()) buildindex();
    return repeats == 0;
}

bool CCardList::firstentry(size_t i) const
{
    if (indexed != items.size()) buildindex();
    int pos = positions.find(items[i]);
    // A current index can only give a position at or before i that holds the same card. Anything
    // else shows that items changed under it, so the index is rebuilt before answering.
    if (pos >= 0 && size_t(pos) <= i && items[size_t(pos)] == items[i]) return size_t(pos) == i;
    buildindex(); // stale after a change in place
    return positions.find(items[i]) == int(i);
}

int CCardList::duecount() const
{
    return duecountof(-1);
}

int CCardList::duecountof(int side) const
{
    const qzday day = today();
    const bool once = listedonce();
    int n = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const sItem *card = items[i];
        // A negative side stands for the side each card is currently on. The due test comes first,
        // so only due cards cost a look-up in firstentry().
        if (!card || !isdueside(*card, side < 0 ? card->switched() : side, day)) continue;
        if (once || firstentry(i)) ++n;
    }
    return n;
}

void CCardList::figures(int histdays, sCardFigures &out) const
{
    out = sCardFigures();
    if (histdays > 0) out.hist.assign(size_t(histdays), 0);
    const qzday day = today();
    const bool once = listedonce();
    const size_t ahead = 8;
    for (size_t i = 0; i < items.size(); ++i) {
        // The cards lie apart in memory: each is fetched a few entries ahead.
        if (i + ahead < items.size() && items[i + ahead]) {
            const char *next = reinterpret_cast<const char *>(items[i + ahead]);
            __builtin_prefetch(next + offsetof(sItem, sideQA));
            __builtin_prefetch(next + offsetof(sItem, qaswitched));
        }
        const sItem *card = items[i];
        if (!card) continue;
        // Slot 0 is the current side and repeats one of the other two, so the three figures are
        // not meant to be added up.
        const sRepRecord *sides[3] = {&card->currecord(), &card->sideQA, &card->sideAQ};
        // asked starts true when no card repeats, which saves the look-up; otherwise it is made at
        // most once for the three sides. Only the due figures use it: scheduled and hist count
        // every entry.
        bool first = true, asked = once;
        for (int k = 0; k < 3; ++k) {
            const sRepRecord &r = *sides[k];
            if (r.ND <= 0) continue;
            out.scheduled[k]++;
            if (r.ND <= day && r.act != 0) {
                // A card listed twice is due once.
                if (!asked) {
                    first = firstentry(i);
                    asked = true;
                }
                if (first) out.due[k]++;
            }
        }
        const sRepRecord &current = *sides[0];
        // Overdue cards fall into slot 0. With day 100 and histdays 7, ND 97 goes to slot 0 and ND
        // 106 to slot 6, while ND 107 is left out.
        if (histdays > 0 && current.ND > 0 && current.ND - day < histdays && current.active())
            ++out.hist[size_t(std::max(current.ND - day, 0))];
    }
}

int CCardList::buildrepetitionlist(int prepareonly, int shuffle)
{
    session.clear();
    if (prepareonly) return 0;
    const qzday day = today();
    // Without a card listed twice every entry is its card's first: no look-up is needed.
    const bool once = listedonce();
    // The last entry is asked first: collect from the end so that, unshuffled, the session
    // follows the database order. A card listed twice is taken once. The cards lie apart in
    // memory; each is fetched a few entries ahead, so that the fetches overlap.
    const size_t ahead = 8;
    // The test comes before the decrement, so the body sees the last index down to 0 and the
    // unsigned i is never used after wrapping; an empty list gives no pass.
    for (size_t i = items.size(); i-- > 0;) {
        if (i >= ahead && items[i - ahead]) {
            const char *next = reinterpret_cast<const char *>(items[i - ahead]);
            __builtin_prefetch(next + offsetof(sItem, sideQA));
            __builtin_prefetch(next + offsetof(sItem, qaswitched));
        }
        sItem *card = items[i];
        if (card && isdue(*card, day) && (once || firstentry(i))) session.push_back(card);
    }
    if (shuffle) shufflesession(0);
    return sessioncount();
}
