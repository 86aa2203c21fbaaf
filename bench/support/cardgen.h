// Generated cards for benchmarks: card texts shaped like the card editor's output (style codes,
// characters outside ASCII, paragraphs, now and then a picture or a sound) with repetition records
// spread over the past and the next weeks.
#pragma once

#include <string>
#include <vector>

#include "library/CardList.h"

// The card text of one side; the same seed gives the same text.
std::string gencardtext(unsigned seed, int paragraphs);
// Appends count cards to list; every card is due on day `due` or earlier when allDue is set, else
// about a third of them.
void gencards(CCardList &list, int count, qzday today, bool allDue);
// Deletes the cards of list and empties it.
void freecards(CCardList &list);
