/*
 * Builds benchmark cards from a small generator whose state the caller holds, so the same
 * arguments give the same texts and records. gencards draws the records from one fixed stream,
 * while gencardtext starts a stream of its own from each seed. freecards deletes the cards before
 * it clears the list that points to them.
 */
#include "cardgen.h"

#include <cstdint>

namespace
{

uint32_t nextrandom(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so they are dropped before
    // callers take a remainder.
    return state >> 8;
}

const char *const WORDS[] = {"house",  "tree",   "water",   "river",    "mountain", "language", "bread",
                             "window", "garden", "evening", "question", "answer",   "letter",   "yellow"};

} // namespace

std::string gencardtext(unsigned seed, int paragraphs)
{
    uint32_t state = seed * 2654435761u + 1;
    std::string t = "{\\rtf1\\ansi \\fs24 ";
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0) t += "\\par ";
        int words = 2 + int(nextrandom(state) % 6);
        for (int w = 0; w < words; ++w) {
            if (w > 0) t += ' ';
            uint32_t r = nextrandom(state);
            if (r % 7 == 0) t += "\\col#C00000 ";
            // The same r decides on the closing \b0 below, so the bold pair stays balanced.
            if (r % 5 == 0) t += "\\b1 ";
            t += WORDS[r % (sizeof WORDS / sizeof WORDS[0])];
            if (r % 3 == 0) t += "\\u" + std::to_string(224 + r % 400) + "?";
            if (r % 11 == 0) t += "\\u-" + std::to_string(r % 30000) + "?";
            if (r % 5 == 0) t += "\\b0 ";
        }
    }
    uint32_t r = nextrandom(state);
    if (r % 9 == 0) t += "{\\pict \\file \"Imgs\\\\img_ABCDEFGH.jpg\"}";
    if (r % 13 == 0) t += "{\\sound \\file \"Sounds\\\\snd_ABCDEFGH.wav\"}";
    t += "}";
    return t;
}

void gencards(CCardList &list, int count, qzday today, bool allDue)
{
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        sItem *card = list.createitem();
        card->itemq = gencardtext(unsigned(2 * i), 1);
        card->itema = gencardtext(unsigned(2 * i + 1), 1 + int(nextrandom(state) % 2));
        for (int side = 0; side < 2; ++side) {
            sRepRecord &r = card->record(side);
            r.n = 1 + int(nextrandom(state) % 8);
            r.NR = r.n + int(nextrandom(state) % 3);
            r.In = 1 + int(nextrandom(state) % 200);
            r.ef = 1.3f + float(nextrandom(state) % 120) / 100.0f;
            int offset = int(nextrandom(state) % 60);
            // With allDue, 0 to 59 days late; otherwise from 20 days ago to 39 ahead, where
            // offsets 0 to 20 are due, 21 of 60.
            r.ND = allDue ? today - offset : today - 20 + offset;
            r.ED = 1236988800 + int32_t(nextrandom(state) % 100000000);
        }
    }
}

void freecards(CCardList &list)
{
    for (sItem *card : list.items)
        delete card;
    list.clearlists();
}
