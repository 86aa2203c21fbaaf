// Word lists of 100,000 lines: importing a CSV file (quoted fields, line breaks in cells, non-Latin
// text) into a database, and exporting 100,000 cards as CSV and as text. Beside each runs the same
// bytes read line by line or written with plain stream I/O, as the yardstick of what the disk and
// the C++ library cost alone.
//
// The import is timed twice: the reading alone (ImportCsv), and as the user waits for it
// (ImportCsvAsTheUserWaits): the import dialog's "Import" with a new database as the target, which
// reads the file, selects the new database and fills the browser, until the window is drawn. That
// one needs a display (xvfb-run -a build/bench/bench_wordlists); it reports the first import of a
// process (timed in a fresh process) beside the imports that follow it.
#include "QZ/qzfiles.h"
#include "QZ/qzlisttree.h"
#include "files/ImportDatabase.h"
#include "files/WordListExport.h"
#include "files/WordListImport.h"
#include "files/gui/ImportDialog.h"
#include "freshrun.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "settings/SettingTable.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/VistaTheme.h"

#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

const int LINES = 100000;

std::string benchfolder()
{
    static std::string folder = [] {
        char tmpl[] = "/tmp/tessarin-bench-wordlists-XXXXXX";
        const char *made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

// A CSV file as a spreadsheet program writes it, made once.
const std::string &csvfile()
{
    static std::string path = [] {
        std::string p = benchfolder() + "words.csv";
        std::ofstream out(p, std::ios::binary);
        out << "\xEF\xBB\xBF";
        for (int i = 0; i < LINES; ++i) {
            switch (i % 4) {
            case 0:
                out << "Haus " << i << ",house " << i << "\r\n";
                break;
            case 1:
                out << "\"Stra\xC3\x9F"
                       "e, "
                    << i << "\",\"street \"\"" << i << "\"\"\"\r\n";
                break;
            case 2:
                out << "\xE9\xAB\x98 " << i << ",\"tall\r\nhigh " << i << "\"\r\n";
                break;
            default:
                out << "  Baum " << i << "  ,  tree  img: \"t.jpg\" " << i << "\r\n";
                break;
            }
        }
        return p;
    }();
    return path;
}

struct Cards {
    CDbTree db;
    Cards()
    {
        registersettings(1280, 1024);
        std::string error;
        importcsv(csvfile(), &db, 0, ",", error);
    }
};

const Cards &cards()
{
    static Cards c;
    return c;
}

// The reading alone, into a database that is freed again in the loop. A first import (not timed)
// takes the memory that the timed ones reuse.
void ImportCsv(benchmark::State &state)
{
    registersettings(1280, 1024);
    const std::string &path = csvfile();
    {
        CDbTree db;
        std::string error;
        importcsv(path, &db, 0, ",", error);
    }
    for (auto _ : state) {
        CDbTree db;
        std::string error;
        if (!importcsv(path, &db, 0, ",", error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(db.count());
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(ImportCsv)->Unit(benchmark::kMillisecond);

void ReadCsvBytesPlain(benchmark::State &state)
{
    const std::string &path = csvfile();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        size_t n = 0;
        while (std::getline(in, line))
            n += line.size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(ReadCsvBytesPlain)->Unit(benchmark::kMillisecond);

// ---- The import as the user waits for it ------------------------------------------------------

void drawnow()
{
    Fl::flush();
    while (Fl::check() && Fl::damage()) {
    }
}

// The main window with an empty library, up and drawn.
void mainwindow()
{
    if (mainui) return;
    registersettings(1280, 1024);
    setupvistatheme();
    mainui = new CMainUI;
    mainui->layout(0);
    setupbrowser();
    setupfilecommands();
    mainui->winMain->show();
    mainui->winMain->wait_for_expose();
    thelibrary().clear();
    updatetree(1);
    drawnow();
    // The display has done all it was asked for, as by the time a user imports.
    XSync(fl_display, False);
}

// The import dialog, filled in as a user fills it in: the CSV file into a new database.
CImportDialog &filledimport()
{
    CImportDialog &dialog = importdialog();
    dialog.show(thelibrary().root(), thelibrary().root());
    dialog.setfile(csvfile());
    dialog.asnew->setonly();
    dialog.newname->value("Imported");
    return dialog;
}

// "Import" and everything it brings about, until the window is drawn.
double importasuser(CImportDialog &dialog)
{
    const auto t0 = std::chrono::steady_clock::now();
    dialog.cbok();
    drawnow();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

long minorfaults()
{
    struct rusage use {
    };
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// In a fresh process: the first import after the window is up; prints the time and the page faults.
int firstimport()
{
    mainwindow();
    CImportDialog &dialog = filledimport();
    usleep(200000);
    const long faults = minorfaults();
    const double ms = importasuser(dialog);
    std::printf("%f %ld\n", ms, minorfaults() - faults);
    return thelibrary().root()->children() == 1 ? 0 : 1;
}

void ImportCsvAsTheUserWaits(benchmark::State &state)
{
    // The first import of a process, in a fresh one.
    double firstms = 0;
    long firstfaults = 0;
    if (!freshrun({"--first-import"}, firstms, firstfaults)) {
        state.SkipWithError("the fresh process failed");
        return;
    }
    // Then, in this process, an import to take the memory, and the timed ones after it. The new
    // database is removed again after each (not timed).
    mainwindow();
    auto removeimported = [] {
        Fl_Tree_Single &tree = mainui->treeLib->tree;
        tree.gotoitem(thelibrary().root(), 2);
        updatetree(1);
        thelibrary().clear();
        updatetree(1);
        drawnow();
    };
    importasuser(filledimport());
    removeimported();
    for (auto _ : state) {
        CImportDialog &dialog = filledimport();
        state.SetIterationTime(importasuser(dialog) / 1000.0);
        if (thelibrary().root()->children() != 1) state.SkipWithError("the import added no database");
        removeimported();
    }
    state.counters["first_ms"] = firstms;
    state.counters["first_faults"] = double(firstfaults);
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(ImportCsvAsTheUserWaits)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void ExportCsv(benchmark::State &state)
{
    const std::vector<sItem *> &items = cards().db.items;
    const std::string path = benchfolder() + "out.csv";
    for (auto _ : state) {
        std::string error;
        if (!exportcsvcards(path, items, ',', error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(items.size()));
}
BENCHMARK(ExportCsv)->Unit(benchmark::kMillisecond);

void ExportText(benchmark::State &state)
{
    const std::vector<sItem *> &items = cards().db.items;
    const std::string path = benchfolder() + "out.txt";
    for (auto _ : state) {
        std::string error;
        if (!exporttextcards(path, items, 0, error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(items.size()));
}
BENCHMARK(ExportText)->Unit(benchmark::kMillisecond);

// The bytes of the CSV export, written line by line with a plain stream (no sync, no rename).
void WriteCsvBytesPlain(benchmark::State &state)
{
    std::string error;
    const std::string exported = benchfolder() + "ref.csv";
    exportcsvcards(exported, cards().db.items, ',', error);
    std::vector<std::string> lines;
    {
        std::ifstream in(exported, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line + "\n");
    }
    const std::string path = benchfolder() + "plain.csv";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string &line : lines)
            out << line;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cards().db.items.size()));
}
BENCHMARK(WriteCsvBytesPlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--first-import") == 0) return firstimport();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
