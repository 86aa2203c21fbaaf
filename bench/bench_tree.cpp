// The library file through the tree: loading and saving a library of 100,000 cards with a per-node
// callback that writes and reads the card elements of every database, beside pugixml parsing and
// saving the same file. Also opening and drawing a tree of 1,000 databases in folders (needs a
// display; skipped without one).
#include "libgen.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "xml/Xml_Doc.h"
#include "xml/Xml_Node.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>

#ifdef TESSARIN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const int FOLDERS = 10, DBS_PER_FOLDER = 10, CARDS_PER_DB = 1000; // 100,000 cards

std::string side(const char *what, int n)
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "{\\rtf1\\ansi \\b %s\\b0  number %d: what does the word in this card mean? "
                  "{\\pict \\file \"Imgs\\img_%08d.jpg\"}}",
                  what, n, n);
    return buf;
}

// Saving: a database leaf becomes a "db" element with its statistics and a folder of cards.
void savecards(Fl_Tree_Item *item, Xml_Node *element)
{
    if (!item) {
        element->addattribute("version", "1.0");
        return;
    }
    if (!item->isitem()) return;
    element->setname("db");
    element->addattribute("retrate", "0.850000");
    for (int s = 0; s < 3; s++) {
        Xml_Node *stat = element->addchild("dbstat");
        stat->addattribute("day", std::to_string(19000 + s));
        stat->addattribute("rep", "25");
        stat->addattribute("time", "612.500000");
    }
    Xml_Node *cards = element->addchild("folder");
    cards->addattribute("name", "cards");
    for (int c = 0; c < CARDS_PER_DB; c++) {
        Xml_Node *card = cards->addchild("item");
        card->addattribute("type", "0");
        card->addattribute("ef", "2.360000");
        card->addattribute("rep", "7");
        card->addattribute("interval", "34");
        card->addattribute("next", "19876");
        card->addattribute("created", "1650000000");
        card->addattribute("ef2", "2.500000");
        card->addattribute("next2", "0");
        card->addchild("q")->addcdata(side("Question", c));
        card->addchild("a")->addcdata(side("Answer", c));
    }
}

struct Loaded {
    long cards = 0;
    size_t bytes = 0;
} loaded;

// Loading: reads every card's attributes and both sides, as building the cards would.
void loadcards(Fl_Tree_Item *item, Xml_Node *element)
{
    if (!item->isitem()) return;
    for (int i = 0; i < element->nchildren(); i++) {
        Xml_Node *cards = element->child(i);
        if (cards->nameview() != "folder") continue;
        for (int c = 0; c < cards->nchildren(); c++) {
            Xml_Node *card = cards->child(c);
            loaded.bytes += card->attribute("ef").size() + card->attribute("next").size();
            for (int k = 0; k < card->nchildren(); k++) {
                Xml_Node *s = card->child(k);
                if (s->nchildren() > 0) loaded.bytes += s->child(0)->textview().size();
            }
            loaded.cards++;
        }
    }
}

void buildtree(Fl_Tree_Single &tree, int folders, int dbs)
{
    for (int f = 0; f < folders; f++) {
        Fl_Tree_Item *folder = tree.root()->addfolder(("Folder " + std::to_string(f)).c_str(), 1,
                                                      f % 3 ? 1 : 2, nullptr, nullptr);
        for (int d = 0; d < dbs; d++)
            folder->additem(("Database " + std::to_string(f) + "." + std::to_string(d)).c_str(), 4, nullptr,
                            nullptr);
    }
}

std::string libraryfile()
{
    static std::string path;
    if (path.empty()) {
        char tmpl[] = "/tmp/tessarin-bench-tree-XXXXXX";
        path = std::string(mkdtemp(tmpl)) + "/library.qv";
        Fl_Tree_Single tree(0, 0, 100, 100);
        buildtree(tree, FOLDERS, DBS_PER_FOLDER);
        tree.savexml(path.c_str(), "TessarinDB", savecards, 1);
    }
    return path;
}

void BM_TreeLoad(benchmark::State &state)
{
    std::string path = libraryfile();
    for (auto _ : state) {
        Fl_Tree_Single tree(0, 0, 100, 100);
        loaded = Loaded();
        if (!tree.loadxml(path.c_str(), loadcards, 1)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.bytes);
    }
    state.counters["cards"] = (double)loaded.cards;
    state.SetBytesProcessed(state.iterations() * filesizeof(path));
}
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);

void BM_TreeSave(benchmark::State &state)
{
    std::string path = libraryfile() + ".out";
    Fl_Tree_Single tree(0, 0, 100, 100);
    buildtree(tree, FOLDERS, DBS_PER_FOLDER);
    for (auto _ : state)
        if (!tree.savexml(path.c_str(), "TessarinDB", savecards, 1)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * filesizeof(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_TreeSave)->Unit(benchmark::kMillisecond);

// The XML layer alone, to show how much of the tree path is the document itself.
void BM_XmlParseOnly(benchmark::State &state)
{
    std::string path = libraryfile();
    for (auto _ : state) {
        Xml_Doc doc;
        if (!doc.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetBytesProcessed(state.iterations() * filesizeof(path));
}
BENCHMARK(BM_XmlParseOnly)->Unit(benchmark::kMillisecond);

void BM_XmlSaveOnly(benchmark::State &state)
{
    std::string path = libraryfile();
    Xml_Doc doc;
    doc.load(path);
    std::string out = path + ".xml";
    for (auto _ : state)
        if (!doc.save(out)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * filesizeof(out));
    std::remove(out.c_str());
}
BENCHMARK(BM_XmlSaveOnly)->Unit(benchmark::kMillisecond);

#ifdef TESSARIN_HAVE_PUGIXML
void BM_PugiParse(benchmark::State &state)
{
    std::string path = libraryfile();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) state.SkipWithError("pugixml load failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * filesizeof(path));
}
BENCHMARK(BM_PugiParse)->Unit(benchmark::kMillisecond);

void BM_PugiSave(benchmark::State &state)
{
    std::string path = libraryfile();
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    std::string out = path + ".pugi";
    for (auto _ : state)
        if (!doc.save_file(out.c_str(), "    ")) state.SkipWithError("pugixml save failed");
    state.SetBytesProcessed(state.iterations() * filesizeof(out));
    std::remove(out.c_str());
}
BENCHMARK(BM_PugiSave)->Unit(benchmark::kMillisecond);
#endif

// Opening a tree of 1,000 databases in 50 folders and drawing it once.
void BM_TreeOpenAndDraw1000(benchmark::State &state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    Fl_Double_Window win(0, 0, 400, 600);
    Fl_Tree box(0, 0, 400, 600);
    win.end();
    win.show();
    for (int i = 0; i < 20; i++)
        Fl::wait(0.02); // mapped and exposed
    for (auto _ : state) {
        box.tree.clear();
        buildtree(box.tree, 50, 20);
        box.tree.redraw();
        Fl::flush();
        XSync(fl_display, False);
    }
    // Rows the last drawing pass laid out (folders closed by the generator hide their databases).
    state.counters["rows"] = (double)box.tree.contenth() / box.tree.rowheight();
}
BENCHMARK(BM_TreeOpenAndDraw1000)->Unit(benchmark::kMillisecond);

} // namespace
