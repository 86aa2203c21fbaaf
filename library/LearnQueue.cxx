#include "LearnQueue.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "Item.h"

namespace
{
// Rounds a card waits at each level; the entry for level 1 is capped by the queue size.
const int kLevelGaps[] = {5, 24, 120};
} // namespace

CLearnQueue::CLearnQueue() : random(nullptr)
{
    reset();
}

CLearnQueue::~CLearnQueue() = default;

void CLearnQueue::reset()
{
    cards.clear();
    picks.clear();
    due.clear();
    levels = 5;
    nonew = 0;
    mode = RANDOMMODE;
    lastpick = 0;
    newpicked = 0;
    phase = 0;
    maxfailures = 0;
    callback = nullptr;
    cbarg = nullptr;
    curcard = nullptr;
    round = 0;
    dueat.clear();
    dueround.clear();
    newcursor = 0;
    curindex = -1;
    levelsum = 0;
    unpicked = 0;
}

void CLearnQueue::setrandom(RandomSource source)
{
    random = std::move(source);
}

void CLearnQueue::setcallback(Callback cb, void *arg)
{
    callback = cb;
    cbarg = arg;
}

sItem *CLearnQueue::cardat(int i) const
{
    return (i >= 0 && i < (int)cards.size()) ? cards[i] : nullptr;
}

int CLearnQueue::gap(int level) const
{
    return (level >= 0 && level < (int)gaps.size()) ? gaps[level] : 0;
}

// What a card at this level still needs before it is at the top: the least number of answers.
int CLearnQueue::contribution(int level) const
{
    if (level >= levels) return 0;
    return level >= 1 ? levels - level : levels;
}

void CLearnQueue::add(sItem *card)
{
    if (!card) return;
    card->resetqueue();
    cards.push_back(card);
    picks.push_back(0);
    dueround.push_back(-1);
    ++unpicked;
    levelsum += contribution(card->qlevel);
    // The card may already sit at a lower index (adding twice is allowed), now never-presented again.
    newcursor = 0;
}

unsigned CLearnQueue::randomvalue()
{
    int v = random ? random() : std::rand();
    return (unsigned)v;
}

template <class T> void CLearnQueue::randomorder(T &list)
{
    for (size_t i = 1; i < list.size(); ++i) {
        size_t j = randomvalue() % (i + 1);
        std::swap(list[i], list[j]);
    }
}

void CLearnQueue::shuffle()
{
    randomorder(cards);
}

void CLearnQueue::setup(int nlevels)
{
    int n = (int)cards.size();
    gaps.assign(6, 0);
    gaps[1] = std::min(5LL * n, 2LL);
    levels = 2;
    for (int i = 0; i < 3; ++i) {
        gaps[2 + i] = kLevelGaps[i];
        if (kLevelGaps[i] > 0) ++levels;
    }
    mode = LEVELMODE;
    if (nlevels <= 4) {
        levels = nlevels;
        mode = nlevels == 1 ? RANDOMMODE : LEVELMODE;
    }

    // Rebuild the level-mode bookkeeping from the cards' own queue words.
    levelsum = 0;
    dueat.clear();
    due.clear();
    dueround.assign(cards.size(), -1);
    for (int i = 0; i < n; ++i) {
        levelsum += contribution(cards[i]->qlevel);
        schedule(i, cards[i]->qcountdown);
    }
    newcursor = 0;
}

// Files card `index` to fall due `countdown` rounds from now. Only cards between level 1 and the top
// count down; a countdown of 0 or less never reaches 0 again, so such a card never falls due.
void CLearnQueue::schedule(int index, int countdown)
{
    sItem *card = cards[index];
    card->qcountdown = countdown;
    dueround[index] = -1;
    if (card->qlevel >= 1 && card->qlevel < levels && countdown > 0) {
        dueround[index] = round + countdown;
        dueat[round + countdown].push_back(index);
    }
}

sItem *CLearnQueue::next()
{
    curcard = pick();
    return curcard;
}

sItem *CLearnQueue::pick()
{
    newpicked = 0;
    curindex = -1;
    if (mode == RANDOMMODE) {
        if (cards.empty()) return nullptr;
        int i = randomindex();
        lastpick = i;
        if (picks[i]++ == 0) --unpicked;
        curindex = i;
        return cards[i];
    }
    if (mode != LEVELMODE) return nullptr;
    for (;;) {
        if (phase == 0) {
            tick();
            phase = 1;
        }
        if (phase == 1) {
            phase = 2;
            if (sItem *card = firstnew()) {
                newpicked = 1;
                return card;
            }
        }
        if (hasdue()) return popdue();
        phase = 0;
        if (pending() == 0) return nullptr;
        // Nothing new is left and no presented card will ever fall due again: another round would
        // find nothing either.
        if (nonew && dueat.empty()) return nullptr;
    }
}

// Advances one round; once no never-presented card is left, rounds in which nothing falls due are
// skipped by jumping to the next round that has a card due.
void CLearnQueue::tick()
{
    std::vector<int> fallen;
    for (;;) {
        ++round;
        auto it = dueat.begin();
        if (it != dueat.end() && it->first <= round) {
            for (int i : it->second)
                if (i < (int)cards.size() && dueround[i] == it->first && cards[i]->qlevel >= 1 &&
                    cards[i]->qlevel < levels)
                    fallen.push_back(i);
            dueat.erase(it);
        }
        if (!fallen.empty() || !nonew || levelsum <= 0 || dueat.empty()) break;
        round = dueat.begin()->first - 1;
    }
    // A full pass would meet the cards in queue order.
    std::sort(fallen.begin(), fallen.end());
    fallen.erase(std::unique(fallen.begin(), fallen.end()), fallen.end());
    for (int i : fallen) {
        cards[i]->qcountdown = 0;
        dueround[i] = -1;
    }
    if (fallen.size() >= 2) randomorder(fallen);
    due.insert(due.end(), fallen.begin(), fallen.end());
}

sItem *CLearnQueue::firstnew()
{
    while (newcursor < cards.size() && cards[newcursor]->qlevel >= 0)
        ++newcursor;
    if (newcursor < cards.size()) {
        nonew = 0;
        curindex = (int)newcursor;
        return cards[newcursor];
    }
    nonew = 1;
    return nullptr;
}

sItem *CLearnQueue::popdue()
{
    while (!due.empty()) {
        int i = due.front();
        due.pop_front();
        if (i >= 0 && i < (int)cards.size()) {
            curindex = i;
            return cards[i];
        }
    }
    return nullptr;
}

int CLearnQueue::randomindex()
{
    int n = (int)cards.size();
    for (;;) {
        int r = (int)(randomvalue() % (unsigned)n);
        if (picks[r] == 0) return r;
        if (unpicked > 0) {
            for (int k = 1; k < n; ++k) {
                int i = (r + k) % n;
                if (picks[i] == 0) return i;
            }
        }
        // Every card was shown in this cycle: start the next one.
        std::fill(picks.begin(), picks.end(), 0);
        unpicked = n;
    }
}

// The index of `card` as the current card of the queue, -1 when it is not in the queue.
int CLearnQueue::indexofcurrent(sItem *card) const
{
    if (!card) return -1;
    if (curindex >= 0 && curindex < (int)cards.size() && cards[curindex] == card) return curindex;
    auto it = std::find(cards.begin(), cards.end(), card);
    return it == cards.end() ? -1 : (int)(it - cards.begin());
}

void CLearnQueue::removeat(int index)
{
    if (!due.empty() || !dueat.empty()) {
        compact([index](int i) { return i == index; });
        return;
    }
    // Random mode: nothing refers to positions but the lists themselves.
    levelsum -= contribution(cards[index]->qlevel);
    if (picks[index] == 0) --unpicked;
    cards.erase(cards.begin() + index);
    picks.erase(picks.begin() + index);
    dueround.erase(dueround.begin() + index);
    newcursor = 0;
    curindex = -1;
    lastpick = -1;
}

// Removes every entry whose index passes `gone`, in one pass, and renumbers what refers to the
// positions of the rest.
template <class Gone> void CLearnQueue::compact(Gone gone)
{
    std::vector<int> newindex(cards.size(), -1);
    size_t k = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (gone((int)i)) {
            levelsum -= contribution(cards[i]->qlevel);
            if (picks[i] == 0) --unpicked;
            continue;
        }
        newindex[i] = (int)k;
        cards[k] = cards[i];
        picks[k] = picks[i];
        dueround[k] = dueround[i];
        ++k;
    }
    cards.resize(k);
    picks.resize(k);
    dueround.resize(k);
    auto renumber = [&newindex](int i) { return i >= 0 && i < (int)newindex.size() ? newindex[i] : -1; };
    std::deque<int> keptdue;
    for (int i : due)
        if (renumber(i) >= 0) keptdue.push_back(renumber(i));
    due.swap(keptdue);
    for (auto it = dueat.begin(); it != dueat.end();) {
        std::vector<int> kept;
        for (int i : it->second)
            if (renumber(i) >= 0) kept.push_back(renumber(i));
        it->second.swap(kept);
        it = it->second.empty() ? dueat.erase(it) : std::next(it);
    }
    newcursor = 0;
    curindex = -1;
    lastpick = -1;
}

void CLearnQueue::remove(const std::vector<sItem *> &gone)
{
    if (gone.empty() || cards.empty()) return;
    std::unordered_set<const sItem *> set(gone.begin(), gone.end());
    sItem *current = curcard;
    int lastcard = lastpick;
    bool currentgone = current && set.count(current) != 0;
    bool keepslast =
        lastcard >= 0 && lastcard < (int)cards.size() && cards[lastcard] == current && !currentgone;
    compact([this, &set](int i) { return set.count(cards[i]) != 0; });
    if (currentgone) {
        curcard = nullptr;
        return;
    }
    // The current card stays answerable where it now stands.
    if (keepslast) lastpick = indexofcurrent(current);
}

int CLearnQueue::hascurrent() const
{
    if (!curcard) return 0;
    if (mode == RANDOMMODE)
        return lastpick >= 0 && lastpick < (int)cards.size() && cards[lastpick] == curcard;
    return indexofcurrent(curcard) >= 0 && curcard->qlevel < levels;
}

int CLearnQueue::answer(sItem *card, int right)
{
    bool done = false;
    bool handed = false;
    if (mode == LEVELMODE) {
        // A card at the top is done: it has left the session although it is still listed.
        int i = indexofcurrent(card);
        if (i < 0 || card->qlevel >= levels) return 0;
        int old = card->qlevel;
        int level;
        // A card never presented before counts as new also when it was not picked as one: the
        // first card of a session is picked in the mode that set-up chose, which the session may
        // change before the answer (a one-level set-up picks in random mode).
        if (newpicked || old < 1) {
            level = 1;
        } else if (right) {
            level = std::min(old + 1, levels);
            card->qfailures = 0;
        } else {
            level = std::max(old - 1, 1);
        }
        card->qlevel = level;
        levelsum += contribution(level) - contribution(old);
        schedule(i, gap(level));
        done = level == levels;
        if (maxfailures != 0 && !right) {
            ++card->qfailures;
            if (card->qfailures >= maxfailures) {
                levelsum -= contribution(card->qlevel);
                card->qlevel = levels;
                dueround[i] = -1;
                if (callback) callback(card, cbarg);
                handed = true;
            }
        }
    } else if (mode == RANDOMMODE) {
        // Acts on the card of the last pick, and only while that card is still in the queue.
        if (!hascurrent()) return 0;
        card = curcard;
        if (right) {
            removeat(lastpick);
            done = true;
        }
    } else {
        return 0;
    }
    if (done && !handed && callback) callback(card, cbarg);
    return 1;
}

int CLearnQueue::finish(sItem *card)
{
    if (mode == LEVELMODE) {
        int i = indexofcurrent(card);
        if (i < 0 || card->qlevel >= levels) return 0;
        levelsum -= contribution(card->qlevel);
        card->qlevel = levels;
        dueround[i] = -1;
        return 1;
    }
    if (mode == RANDOMMODE) {
        if (!hascurrent()) return 0;
        removeat(lastpick);
        return 1;
    }
    return 0;
}

int CLearnQueue::pending() const
{
    if (mode == LEVELMODE) return levelsum > 0 ? (int)levelsum : 0;
    if (mode == RANDOMMODE) return (int)cards.size();
    return 0;
}
