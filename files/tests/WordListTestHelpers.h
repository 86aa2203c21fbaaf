// Running the word-list readers on text in memory, and reading cards back as plain texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "files/WordListFormat.h"
#include "files/WordListImport.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Settings at their defaults (set.deffontsize 20) for every test of the program.
struct DefaultSettings : ::testing::Environment {
    void SetUp() override { registersettings(1280, 1024); }
};
inline const bool defaultsettings = (::testing::AddGlobalTestEnvironment(new DefaultSettings), true);

// The cards' stored texts as plain text (paragraph breaks as line feeds).
inline Pairs plainpairs(const CDbTree &db)
{
    Pairs out;
    for (const sItem *card : db.items)
        out.emplace_back(sItem::plaintext(card->itemq, 0), sItem::plaintext(card->itema, 0));
    return out;
}

struct ReadResult {
    int ok = 0;
    std::string error;
    Pairs cards;
};

// format: 0..2 text layouts, 3 CSV (separator from septext).
inline ReadResult readwords(const std::string &bytes, int format, const std::string &marker = "",
                            int skipempty = 0, int swap = 0, const std::string &septext = ",")
{
    ReadResult r;
    CDbTree db;
    // fmemopen wants a non-empty buffer; an empty file is a real empty file.
    std::string copy = bytes;
    FILE *f = copy.empty() ? tmpfile() : fmemopen(&copy[0], copy.size(), "rb");
    if (format == 3)
        r.ok = importcsvfile(f, &db, swap, csvimportseparator(septext), r.error);
    else
        r.ok = importtextfile(f, &db, format, swap, marker, skipempty, r.error);
    fclose(f);
    r.cards = plainpairs(db);
    return r;
}
