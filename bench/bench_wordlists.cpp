// Word lists of 100,000 lines: importing a CSV file (quoted fields, line breaks in cells, non-Latin
// text) into a database, and exporting 100,000 cards as CSV and as text. Beside each runs the same
// bytes read line by line or written with plain stream I/O, as the yardstick of what the disk and
// the C++ library cost alone, and the allocation of the same cards without any reading.
#include "files/WordListExport.h"
#include "files/WordListImport.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "settings/SettingTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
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

void ImportCsv(benchmark::State &state)
{
    registersettings(1280, 1024);
    const std::string &path = csvfile();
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

// The floor under any import on this machine: making the same 100,000 cards with texts of the same
// lengths, without reading anything. Fresh heap pages cost a page fault each, which on a loaded
// virtual machine is most of the import's time.
void AllocateCardsOnly(benchmark::State &state)
{
    std::vector<size_t> lengths;
    for (const sItem *card : cards().db.items) {
        lengths.push_back(card->itemq.size());
        lengths.push_back(card->itema.size());
    }
    for (auto _ : state) {
        CDbTree db;
        for (size_t i = 0; i < lengths.size(); i += 2) {
            sItem *card = new sItem;
            card->reset();
            card->itemq.assign(lengths[i], 'q');
            card->itema.assign(lengths[i + 1], 'a');
            db.items.push_back(card);
        }
        benchmark::DoNotOptimize(db.items.data());
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(AllocateCardsOnly)->Unit(benchmark::kMillisecond);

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
