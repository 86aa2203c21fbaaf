/*
 * Creates, reads, writes and frees the cards of one database. Either readitem form makes a card,
 * fills it from its element and hands it to pushnew; the writers and dump walk items in order and
 * pass over null entries. The destructor deletes the cards only while owns is set.
 */
#include "DbTree.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "xml/XmlFlat.h"
#include "xml/Xml_Node.h"

CDbTree::CDbTree() : owns(1) {}

// The search mark is not copied: a copy of a search database starts with issearch() at 0.
CDbTree::CDbTree(const CDbTree &other) : CDbCore(other), stats(other.stats), name(other.name), owns(0) {}

CDbTree::~CDbTree()
{
    if (owns && knownonce()) {
        // The cards and their texts lie apart in memory: each is fetched a few cards ahead, so
        // that the fetches overlap.
        const size_t n = items.size();
        // Asking for the texts reads the card itself, so the card is fetched first: card 12 is
        // fetched at i = 4, its texts at i = 8, and it is deleted at i = 12.
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n) __builtin_prefetch(items[i + 8]);
            if (i + 4 < n && items[i + 4]) {
                __builtin_prefetch(items[i + 4]->itemq.data());
                __builtin_prefetch(items[i + 4]->itema.data());
            }
            delete items[i];
        }
    } else if (owns) {
        // A card listed twice is still one card.
        std::vector<sItem *> cards(items);
        // unique drops only equal neighbours, so sorting by address has to come first.
        std::sort(cards.begin(), cards.end());
        cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
        for (sItem *card : cards)
            delete card;
    }
    clearlists();
}

void CDbTree::readstats(Xml_Node *dbstat)
{
    // Cleared before the null test, so a missing element leaves no earlier statistics behind.
    stats.clear();
    if (!dbstat) return;
    for (int i = 0; i < dbstat->nchildren(); ++i) {
        Xml_Node *child = dbstat->child(i);
        if (child && child->name() == "stat") stats.readstat(child);
    }
}

int CDbTree::readitem(Xml_Node *element)
{
    if (!element || element->nameview() != "item") return 0;
    // readxml resets the card whole.
    sItem *card = new sItem;
    card->readxml(element);
    pushnew(card);
    return 1;
}

int CDbTree::readitem(const CXmlFlatNode &element, CXmlTextBlock *block)
{
    if (element.nameview() != "item") return 0;
    sItem *card = new sItem;
    card->readxml(element, block);
    pushnew(card);
    return 1;
}

void CDbTree::writestats(Xml_Node *parent) const
{
    if (parent) stats.writexml(parent);
}

int CDbTree::writeitems(Xml_Node *parent) const
{
    if (!parent) return 0;
    int n = 0;
    for (const sItem *card : items)
        if (card) {
            card->writexml(parent);
            ++n;
        }
    return n;
}

int CDbTree::writeitems(CXmlWriter &out, int indent) const
{
    int n = 0;
    for (const sItem *card : items)
        if (card) {
            card->writexml(out, indent);
            ++n;
        }
    return n;
}

int CDbTree::exportstats(const std::string &path, std::string *error) const
{
    CAtomicFile file;
    if (file.open(path)) {
        stats.writecsv(file.stream());
        // A failed commit falls through to the same error report as a failed open.
        if (file.commit()) return 1;
    }
    if (error) *error = file.error();
    return 0;
}

void CDbTree::dump(FILE *file) const
{
    for (const sItem *card : items)
        if (card) card->print(file);
}
