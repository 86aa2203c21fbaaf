/*
 * Changes the tree, its databases and their cards, and words the questions asked before a removal.
 * Tree commands recurse through the nodes and reach a database through the data pointer of an item
 * node. Removal follows a fixed order: cards first leave the lists that name them, and only then
 * does their ownership move to the kept list or their database get destroyed. Commands that take
 * the library call its changed() after altering it.
 */
#include "Commands.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "DayClock.h"
#include "DbTree.h"
#include "Item.h"
#include "Library.h"
#include "Search.h"

const char *const RESERVEDNAMETEXT = "'Search' cannot be used as a data base name";

namespace
{
const int DATABASE_ICON = 4;
const int FOLDER_ICON = 1;

std::vector<std::unique_ptr<sItem>> &removedcards()
{
    static std::vector<std::unique_ptr<sItem>> cards;
    return cards;
}

// Null for a null node, a folder, or an item with no database attached, so callers need a single
// test on the result.
CDbTree *dbof(Fl_Tree_Item *node)
{
    return node && node->isitem() ? static_cast<CDbTree *>(node->data()) : nullptr;
}

// Gathers cards only from databases that own them, so a list that merely refers to cards adds
// nothing.
void collectowned(Fl_Tree_Item *node, std::vector<sItem *> &cards)
{
    if (CDbTree *db = dbof(node)) {
        if (db->ownscards()) cards.insert(cards.end(), db->items.begin(), db->items.end());
        return;
    }
    for (int i = 0; i < node->children(); ++i)
        collectowned(node->child(i), cards);
}

void flipall(Fl_Tree_Item *node)
{
    CDbTree *db = dbof(node);
    // The search results list cards of the other databases, which flip them already.
    if (db && !db->issearch())
        for (sItem *card : db->items)
            if (card) card->toggleside();
    for (int i = 0; i < node->children(); ++i)
        flipall(node->child(i));
}

void destroy(Fl_Tree_Item *node)
{
    // Each destroyed child unlinks itself from this node, so child(0) is a new node every time and
    // the loop ends.
    while (node->children() > 0)
        destroy(node->child(0));
    // The search results own no card: deleting them leaves the cards alone.
    if (CDbTree *db = dbof(node)) {
        delete db;
        node->data(nullptr);
    }
    // The root loses its children but stays allocated and linked, so the tree remains usable.
    if (node->isroot()) return;
    node->unlink();
    delete node;
}
} // namespace

sItem *addcard(CDbTree *db, int switched)
{
    if (!db) return nullptr;
    sItem *card = db->createitem();
    card->setswitched(switched);
    return card;
}

void removecards(CLibrary &library, CDbTree *db, const std::vector<sItem *> &cards)
{
    if (!db || db->issearch() || cards.empty()) return;
    std::vector<sItem *> gone(cards);
    // Sorting brings duplicates together and puts a null first, where one erase removes it: {b,
    // null, a, b} becomes {a, b}. Each pointer left is handed to a unique_ptr below, and two of
    // those for one card would free it twice.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    if (!gone.empty() && !gone.front()) gone.erase(gone.begin());
    db->eraseitems(gone);
    if (Fl_Tree_Item *search = library.searchnode())
        if (CDbTree *results = dbof(search)) results->eraseitems(gone);
    if (db->ownscards()) {
        std::vector<std::unique_ptr<sItem>> &kept = removedcards();
        // With the room reserved, emplace_back cannot fail on a reallocation halfway and leave a
        // card without an owner.
        kept.reserve(kept.size() + gone.size());
        for (sItem *card : gone)
            kept.emplace_back(card);
    }
    library.changed();
}

size_t removedcardcount()
{
    return removedcards().size();
}

int askremovecards(int n, int askmany, int askone)
{
    // The two settings do not overlap: askmany alone lets a single card go unasked, askone alone
    // lets five go unasked, and n = 0 never asks.
    return (n > 1 && askmany) || (n == 1 && askone) ? 1 : 0;
}

std::string removecardstext(int n)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "You are about to delete %d card%s.\nAre you sure you want to delete %s?", n,
                  n > 1 ? "s" : "", n > 1 ? "them" : "it");
    return text;
}

int toggleprio(sItem *card)
{
    if (!card) return 0;
    sRepRecord &r = card->currecord();
    // A card with ND above 0 is left as it is, and the 0 tells the caller nothing changed.
    if (r.ND > 0) return 0;
    r.pr = r.pr == 0 ? 1 : 0;
    return 1;
}

int togglestall(sItem *card)
{
    if (!card) return 0;
    sRepRecord &r = card->currecord();
    r.setactive(r.active() == 0 ? 1 : 0);
    return 1;
}

int markexcellent(sItem *card)
{
    if (!card) return 0;
    card->currecord().knowwell();
    return 1;
}

int resetcard(sItem *card)
{
    if (!card) return 0;
    card->currecord().reset();
    return 1;
}

void switchqa(Fl_Tree_Item *node)
{
    if (node) flipall(node);
}

void cleardatabase(CDbTree *db)
{
    if (!db) return;
    db->resetall();
    db->stats.clearhistory();
}

Fl_Tree_Item *addnode(CLibrary &library, Fl_Tree_Item *parent, const std::string &name, int folder)
{
    // The name is checked before anything is created, so a refusal leaves the tree untouched.
    if (!parent || isreservedname(name.c_str())) return nullptr;
    Fl_Tree_Item *node;
    if (folder) {
        node = parent->addfolder(name.c_str(), FOLDER_ICON, 1, nullptr, nullptr);
    } else {
        node = parent->additem(name.c_str(), DATABASE_ICON, nullptr, nullptr);
        CDbTree *db = new CDbTree;
        // Takes the name back from the node, so database and node agree on what the tree stored.
        db->name = node->name();
        node->data(db);
    }
    reshufflesearch(library);
    library.changed();
    return node;
}

// Adds to databases without resetting it, so the caller must start it at 0. An item without a
// database still counts as one, with no cards.
int checkrmfolder(Fl_Tree_Item *node, int &databases)
{
    if (!node) return 0;
    if (node->isitem()) {
        ++databases;
        CDbTree *db = dbof(node);
        return db ? db->count() : 0;
    }
    int cards = 0;
    for (int i = 0; i < node->children(); ++i)
        cards += checkrmfolder(node->child(i), databases);
    return cards;
}

std::string rmfoldertext(Fl_Tree_Item *node, int askmany, int askone)
{
    // Either setting is enough to ask here, whatever the number of cards, unlike askremovecards.
    if (!node || (!askmany && !askone)) return std::string();
    int databases = 0;
    const int cards = checkrmfolder(node, databases);
    if (cards < 1) return std::string();
    std::string text;
    if (node->isitem()) {
        text = "You are about to delete the database '";
        text += node->name();
        text += "' with " + std::to_string(cards) + " card" + (cards > 1 ? "s" : "") +
                ".\nAre you sure you want to delete it?";
    } else {
        text = "You are about to delete " + std::to_string(databases) + " database" +
               (databases > 1 ? "s" : "") + " with a total of " + std::to_string(cards) + " card" +
               (cards > 1 ? "s" : "") + ".\nAre you sure you want to delete " +
               (databases < 2 ? "it" : "them") + "?";
    }
    return text;
}

void rmfolderdb(CLibrary &library, Fl_Tree_Item *node)
{
    if (!node) return;
    Fl_Tree_Item *search = library.searchnode();
    CDbTree *results = dbof(search);
    // The search results may list cards of the databases that go: they leave it first. When the
    // search node itself goes, its list goes with it.
    if (results) {
        // Climbs from the search node to the root. Meeting node on the way means the results are
        // destroyed along with it and need no cleaning.
        bool inside = false;
        for (Fl_Tree_Item *n = search; n; n = n->isroot() ? nullptr : n->parent())
            if (n == node) inside = true;
        if (!inside) {
            std::vector<sItem *> cards;
            collectowned(node, cards);
            // This has to come before destroy(): once the databases are deleted, their card
            // pointers can no longer be used to clean the results.
            results->eraseitems(cards);
        }
    }
    destroy(node);
    library.changed();
}
