// The library file through the tree widget: loading and saving a generated library of 100,000 cards
// with the library's own node callbacks, beside pugixml parsing and saving the same file. Also opening and
// drawing a tree of 1,000 databases in folders (needs a display; skipped without one).
#include "libgen.h"
#include "library/DbTree.h"
#include "library/Library.h"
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

const int CARDS = 100000;

// The databases a load made belong to the items; the tree widget leaves them to their owner.
void freedbs(Fl_Tree_Item *root)
{
    root->clear([](Fl_Tree_Item *item) {
        if (item->isitem()) delete static_cast<CDbTree *>(item->data());
        item->data(nullptr);
    });
}

long countcards(Fl_Tree_Item *item)
{
    if (item->isitem()) return item->data() ? long(static_cast<CDbTree *>(item->data())->items.size()) : 0;
    long n = 0;
    for (int i = 0; i < item->children(); i++)
        n += countcards(item->child(i));
    return n;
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
    setclocksource(libgenclock);
    return librarypath(CARDS);
}

// The widget's own load and save with the library's node callbacks.
void BM_TreeLoad(benchmark::State &state)
{
    std::string path = libraryfile();
    long cards = 0;
    for (auto _ : state) {
        Fl_Tree_Single tree(0, 0, 100, 100);
        if (!tree.loadxml(path.c_str(), loadtreenode, 1)) state.SkipWithError("load failed");
        state.PauseTiming();
        cards = countcards(tree.root());
        freedbs(tree.root());
        state.ResumeTiming();
    }
    state.counters["cards"] = (double)cards;
    state.SetBytesProcessed(state.iterations() * filesizeof(path));
}
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);

void BM_TreeSave(benchmark::State &state)
{
    std::string path = libraryfile();
    std::string out = path + ".out";
    Fl_Tree_Single tree(0, 0, 100, 100);
    tree.loadxml(path.c_str(), loadtreenode, 1);
    for (auto _ : state)
        if (!tree.savexml(out.c_str(), "TessarinDB", savetreenode, 1)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * filesizeof(out));
    freedbs(tree.root());
    std::remove(out.c_str());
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
