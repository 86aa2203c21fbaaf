/*
 * Hashes a question and answer pair to one 64-bit key, files card pointers under it, and answers
 * lookups by comparing real texts within the matching bucket. The cards are not owned and must
 * outlive the index, because each hit reads through the pointer.
 */
#include "CardTextIndex.h"

#include <functional>

#include "Item.h"

CCardTextIndex::CCardTextIndex(const std::vector<sItem *> &list)
{
    cards.reserve(list.size());
    for (const sItem *card : list)
        add(card);
}

uint64_t CCardTextIndex::key(std::string_view question, std::string_view answer)
{
    uint64_t q = std::hash<std::string_view>()(question);
    uint64_t a = std::hash<std::string_view>()(answer);
    // The mix is not symmetric, so swapping question and answer normally gives another key.
    return q ^ (a + 0x9E3779B97F4A7C15ull + (q << 6) + (q >> 2));
}

void CCardTextIndex::add(const sItem *card)
{
    if (card) cards.emplace(key(card->itemq, card->itema), card);
}

int CCardTextIndex::has(const std::string &question, const std::string &answer) const
{
    // Different texts can share a key, so every entry in the range is compared before answering.
    auto range = cards.equal_range(key(question, answer));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->itemq == question && it->second->itema == answer) return 1;
    return 0;
}
