// Card model at library scale: 100,000 cards written to and read from their XML elements, a
// repetition session built over 100,000 due cards, list texts of 100,000 card sides, and the
// card lookups of import and move loops.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cardgen.h"
#include "library/CardList.h"
#include "library/CardTextIndex.h"
#include "xml/Xml_Doc.h"

#ifdef TESSARIN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace
{

const int NCARDS = 100000;

struct Library {
    CCardList list;
    Library(bool allDue = false) { gencards(list, NCARDS, today(), allDue); }
    ~Library() { freecards(list); }
};

std::string librarytext(const CCardList &list)
{
    Xml_Doc doc;
    Xml_Node *folder = doc.top()->addchild("folder");
    for (const sItem *card : list.items)
        card->writexml(folder);
    return doc.savetext();
}

} // namespace

// Card elements of 100,000 cards built in memory and turned into the file's text.
static void BM_WriteCardElements(benchmark::State &state)
{
    Library lib;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = librarytext(lib.list);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = double(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_WriteCardElements)->Unit(benchmark::kMillisecond);

// Only the element tree of 100,000 cards (no text).
static void BM_BuildCardElements(benchmark::State &state)
{
    Library lib;
    for (auto _ : state) {
        Xml_Doc doc;
        Xml_Node *folder = doc.top()->addchild("folder");
        for (const sItem *card : lib.list.items)
            card->writexml(folder);
        benchmark::DoNotOptimize(folder->nchildren());
    }
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_BuildCardElements)->Unit(benchmark::kMillisecond);

// The file's text parsed and every card element read into a new card.
static void BM_ReadCardElements(benchmark::State &state)
{
    std::string text;
    {
        Library lib;
        text = librarytext(lib.list);
    }
    for (auto _ : state) {
        Xml_Doc doc;
        doc.loadbuffer(text.data(), text.size());
        Xml_Node *folder = doc.root();
        CCardList list;
        for (int i = 0; i < folder->nchildren(); ++i) {
            sItem *card = list.createitem();
            card->readxml(folder->child(i));
        }
        benchmark::DoNotOptimize(list.count());
        freecards(list);
    }
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_ReadCardElements)->Unit(benchmark::kMillisecond);

// Only the card reader: elements already parsed.
static void BM_ReadCardsFromTree(benchmark::State &state)
{
    std::string text;
    {
        Library lib;
        text = librarytext(lib.list);
    }
    Xml_Doc doc;
    doc.loadbuffer(text.data(), text.size());
    Xml_Node *folder = doc.root();
    std::vector<sItem> cards(size_t(folder->nchildren()));
    for (auto _ : state) {
        for (int i = 0; i < folder->nchildren(); ++i)
            cards[size_t(i)].readxml(folder->child(i));
        benchmark::DoNotOptimize(cards.data());
    }
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_ReadCardsFromTree)->Unit(benchmark::kMillisecond);

#ifdef TESSARIN_HAVE_PUGIXML
// Yardstick: pugixml parsing the same text (no cards made).
static void BM_PugixmlParseSameText(benchmark::State &state)
{
    std::string text;
    {
        Library lib;
        text = librarytext(lib.list);
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_PugixmlParseSameText)->Unit(benchmark::kMillisecond);
#endif

// A repetition session over 100,000 due cards, unshuffled and shuffled.
static void BM_BuildRepetition(benchmark::State &state)
{
    Library lib(true);
    const int shuffle = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.list.buildrepetitionlist(0, shuffle));
    state.counters["session"] = double(lib.list.sessioncount());
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_BuildRepetition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_DueCount(benchmark::State &state)
{
    Library lib;
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.list.duecount());
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_DueCount)->Unit(benchmark::kMillisecond);

// The card list's one-line texts of 100,000 question sides, and the multi-line export form.
static void BM_ListTexts(benchmark::State &state)
{
    Library lib;
    for (auto _ : state)
        for (const sItem *card : lib.list.items)
            benchmark::DoNotOptimize(card->listtext(0, 200));
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_ListTexts)->Unit(benchmark::kMillisecond);

static void BM_PlainTextExport(benchmark::State &state)
{
    Library lib;
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (const sItem *card : lib.list.items) {
            sItem::appendplaintext(card->curquestion(), 0, out);
            out += '\t';
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * NCARDS);
}
BENCHMARK(BM_PlainTextExport)->Unit(benchmark::kMillisecond);

// A move of every tenth card: find each card's position, then remove them all in one pass.
static void BM_FindAndRemoveTenth(benchmark::State &state)
{
    Library lib;
    std::vector<sItem *> all = lib.list.items;
    std::vector<sItem *> moving;
    for (size_t i = 0; i < all.size(); i += 10)
        moving.push_back(all[i]);
    for (auto _ : state) {
        lib.list.items = all;
        lib.list.reindex();
        long sum = 0;
        for (const sItem *card : moving)
            sum += lib.list.indexof(card);
        lib.list.removeitems(moving);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(moving.size()));
}
BENCHMARK(BM_FindAndRemoveTenth)->Unit(benchmark::kMillisecond);

// An import of 10,000 cards into a database of 100,000 that skips cards it already has (every
// other imported card is a duplicate).
static void BM_ImportSkippingDuplicates(benchmark::State &state)
{
    Library lib;
    std::vector<std::pair<std::string, std::string>> incoming;
    for (int i = 0; i < 10000; ++i) {
        if (i % 2)
            incoming.emplace_back(lib.list.items[size_t(i * 7)]->itemq, lib.list.items[size_t(i * 7)]->itema);
        else
            incoming.emplace_back("new " + std::to_string(i), "text");
    }
    for (auto _ : state) {
        CCardList target = lib.list;
        CCardTextIndex index(target.items);
        std::vector<sItem *> made;
        for (const auto &texts : incoming) {
            if (index.has(texts.first, texts.second)) continue;
            sItem *card = target.createitem();
            card->settexts(texts.first, texts.second);
            index.add(card);
            made.push_back(card);
        }
        for (sItem *card : made)
            delete card;
        target.clearlists();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(incoming.size()));
}
BENCHMARK(BM_ImportSkippingDuplicates)->Unit(benchmark::kMillisecond);
