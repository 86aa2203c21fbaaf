// CCardTextIndex: finds a card by its stored question and answer texts in constant time, for
// loops that test many texts against one database (an import that skips cards it already has).
//
// It is a snapshot: cards added to the database during the loop are added here with add(); a card
// whose texts change after it was indexed is only found under its old texts. A hit is always
// checked against the card's current texts, so the index never reports a card that does not match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sItem;

class CCardTextIndex
{
  public:
    CCardTextIndex() {}
    explicit CCardTextIndex(const std::vector<sItem *> &cards);
    void add(const sItem *card);
    // 1 when some indexed card's stored texts equal both texts (as CCardList::hasitem), else 0.
    int has(const std::string &question, const std::string &answer) const;

  private:
    static uint64_t key(std::string_view question, std::string_view answer);
    std::unordered_multimap<uint64_t, const sItem *> cards;
};
