// Day histograms of a database's schedule, and the tools that spread, move and cap its due days.
// All of them look at the current side of each card and change nothing but its next-repetition day.
#include <algorithm>

#include "ScheduleTools.h"

#include "DbCore.h"
#include "SessionClock.h"

void CDbCore::schedulehist(int days, std::vector<int> &hist) const
{
    hist.clear();
    if (days <= 0) return;
    hist.assign(days, 0);
    int day = currentday();
    for (const sItem *card : items) {
        if (!card) continue;
        const sRepRecord &side = card->currecord();
        if (side.ND > 0 && side.ND - day < days && side.active()) ++hist[std::max(side.ND - day, 0)];
    }
}

void CDbCore::creationhist(int days, std::vector<int> &hist) const
{
    hist.clear();
    if (days <= 0) return;
    hist.assign(days, 0);
    int now = daynumber(currenttime());
    for (const sItem *card : items) {
        if (!card) continue;
        const sRepRecord &side = card->currecord();
        if (side.ND <= 0) continue;
        int d = now - daynumber(side.ED);
        if (d >= 0 && d < days) ++hist[d];
    }
}

bool earlierdue(const sItem *a, const sItem *b)
{
    return a->currecord().ND < b->currecord().ND;
}

// Day by day, the cards due on a day (or passed on from the days before) keep that day, at most
// `perday` of them, those due earliest first; the rest move on to the next day. Cards passed on are
// always due earlier than the cards already due on the later day, so one queue ordered by due day
// serves every day, and only the overdue cards need sorting.
void CDbCore::spread(unsigned perday, int days)
{
    if (days <= 0) return;
    int day = currentday();
    std::vector<std::vector<sItem *>> lists(days);
    for (sItem *card : items) {
        if (!card) continue;
        const sRepRecord &side = card->currecord();
        if (side.ND > 0 && side.ND - day < days && side.active())
            lists[std::max(side.ND - day, 0)].push_back(card);
    }
    std::stable_sort(lists[0].begin(), lists[0].end(), earlierdue);
    std::vector<sItem *> waiting;
    size_t head = 0;
    for (int j = 0; j < days; ++j) {
        waiting.insert(waiting.end(), lists[j].begin(), lists[j].end());
        for (unsigned kept = 0; kept < perday && head < waiting.size(); ++kept)
            waiting[head++]->currecord().ND = day + j;
    }
    // The overflow of the last day lands on day `days`, over the limit if need be.
    for (; head < waiting.size(); ++head)
        waiting[head]->currecord().ND = day + days;
}

void CDbCore::moveday(int offset, int direction)
{
    int step = direction > 0 ? 1 : -1;
    int day = currentday();
    for (sItem *card : items) {
        if (!card) continue;
        sRepRecord &side = card->currecord();
        // A day offset never moves overdue cards, even those the schedule shows on day 0.
        if (side.ND > 0 && (offset < 0 || side.ND - day == offset)) side.ND += step;
    }
}

void CDbCore::shiftdates(int days)
{
    for (sItem *card : items)
        if (card && card->currecord().ND > 0) card->currecord().ND += days;
}

int CDbCore::dueonday(int offset) const
{
    int day = currentday();
    int n = 0;
    for (const sItem *card : items) {
        if (!card) continue;
        int nd = card->currecord().ND;
        if (nd > 0 && (offset == 0 ? nd <= day : nd - day == offset)) ++n;
    }
    return n;
}

int CDbCore::latestdue(int offset) const
{
    int day = currentday();
    int best = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        int nd = items[i]->currecord().ND;
        if (nd > 0 && nd - day <= offset && (best < 0 || nd > items[best]->currecord().ND)) best = (int)i;
    }
    return best;
}

int CDbCore::isdueon(int index, int offset) const
{
    if (index < 0 || index >= (int)items.size() || !items[index]) return 0;
    return items[index]->currecord().ND - currentday() == offset ? 1 : 0;
}

// Taking the latest due card (first stored among equals) and moving it past the day, once per card
// over the limit, moves the same cards as taking the first ones of the candidates in that order.
void CDbCore::capday(int offset, int limit)
{
    int over = dueonday(offset) - limit;
    if (over <= 0) return;
    int day = currentday();
    std::vector<int> candidates;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        int nd = items[i]->currecord().ND;
        if (nd > 0 && nd - day <= offset) candidates.push_back((int)i);
    }
    size_t take = std::min(candidates.size(), (size_t)over);
    if (take == 0) return;
    // They all get the same day, so only which cards are taken matters, not their order.
    std::nth_element(candidates.begin(), candidates.begin() + (take - 1), candidates.end(),
                     [this](int a, int b) {
                         int na = items[a]->currecord().ND, nb = items[b]->currecord().ND;
                         return na != nb ? na > nb : a < b;
                     });
    for (size_t k = 0; k < take; ++k)
        items[candidates[k]]->currecord().ND = day + offset + 1;
}

void movedays(CDbCore &db, std::vector<int> days, int direction)
{
    if (days.empty()) {
        db.moveday(-1, direction);
        return;
    }
    std::sort(days.begin(), days.end());
    if (direction > 0) std::reverse(days.begin(), days.end());
    for (int d : days)
        db.moveday(d, direction);
}

int spreadcap(const char *text)
{
    if (!text) return -1;
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long value = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        digits = true;
        if (value <= 10000) value = value * 10 + (*p - '0');
    }
    // "-0" reads as 0, as the C conversion reads it.
    if (!digits || (negative && value > 0) || value > 10000) return -1;
    return int(value);
}

int spreadhorizon(int lastselected)
{
    int n = lastselected + 1;
    return lastselected < 0 || n < 1 || n > 30 ? 30 : n;
}
