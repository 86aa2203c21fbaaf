#include "Search.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <thread>

#include "DbTree.h"
#include "Item.h"
#include "Library.h"

namespace
{
const int SEARCH_ICON = 5;

// Below this many cards one thread is quicker than starting others.
const size_t PARALLEL_FROM = 20000;

void collectcards(Fl_Tree_Item *node, std::vector<sItem *> &cards)
{
    if (node->isitem()) {
        CDbTree *db = static_cast<CDbTree *>(node->data());
        if (db && !db->issearch()) cards.insert(cards.end(), db->items.begin(), db->items.end());
        return;
    }
    for (int i = 0; i < node->children(); ++i)
        collectcards(node->child(i), cards);
}
} // namespace

int isblank(const char *text)
{
    if (!text) return 1;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        if (!std::isspace(*p)) return 0;
    return 1;
}

void recsearch(Fl_Tree_Item *node, const std::string &text, std::vector<sItem *> &found)
{
    if (!node) return;
    std::vector<sItem *> cards;
    collectcards(node, cards);
    // Every card is tested on its own, so the list is cut into one stretch per thread; each stretch
    // marks its hits and the hits are gathered in list order afterwards.
    std::vector<unsigned char> hit(cards.size(), 0);
    auto test = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            hit[i] = cards[i] && cards[i]->contains(text) ? 1 : 0;
    };
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    if (cards.size() < PARALLEL_FROM) threads = 1;
    std::vector<std::thread> workers;
    const size_t step = (cards.size() + threads - 1) / threads;
    try {
        for (unsigned t = 1; t < threads; ++t) {
            const size_t from = std::min(cards.size(), t * step), to = std::min(cards.size(), from + step);
            workers.emplace_back(test, from, to);
        }
    } catch (const std::system_error &) {
        // No more threads to be had: the stretches not started are tested here.
        for (size_t t = workers.size() + 1; t < threads; ++t)
            test(std::min(cards.size(), t * step), std::min(cards.size(), (t + 1) * step));
    }
    test(0, std::min(cards.size(), step));
    for (std::thread &w : workers)
        w.join();
    for (size_t i = 0; i < cards.size(); ++i)
        if (hit[i]) found.push_back(cards[i]);
}

CDbTree *runsearch(CLibrary &library, const std::string &text)
{
    CDbTree *results = library.getsearch();
    results->clearlists();
    results->reindex();
    if (!isblank(text.c_str())) {
        std::vector<sItem *> found;
        recsearch(library.root(), text, found);
        results->items.swap(found);
        results->reindex();
    }
    return results;
}

int reshufflesearch(CLibrary &library)
{
    Fl_Tree_Item *search = library.searchnode();
    if (!search) return 0;
    search->icon(SEARCH_ICON);
    Fl_Tree_Item *root = library.root();
    search->unlink();
    root->attach(search);
    return 1;
}
