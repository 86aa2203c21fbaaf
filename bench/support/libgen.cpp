/*
 * Generates a synthetic library of folders, databases, cards and session histories in several
 * scripts, and keeps it as a file for reuse. librarypath returns the existing file for a size and
 * seed, or has genlibrary fill a new library and saves it. genlibrary makes the folders first,
 * then gives each database its cards through fillcard and its history through fillstats. One Rng
 * goes by reference through all of this, so an added or moved draw changes what is generated after
 * it. Due dates and sessions count from LIBGEN_TODAY, not the real clock.
 */
#include "libgen.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "treelist/TreeItem.h"

namespace
{

// A small fixed generator, so that files are the same on every machine and library version.
struct Rng {
    uint64_t s;
    // Xorshift can never leave a state of zero, so the added constant keeps seed 0 from starting
    // there.
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    // Gives 0 to n - 1. For n of 0 or less it gives 0 without drawing, so the stream stays where
    // it was.
    int below(int n) { return n > 0 ? int(next() % uint32_t(n)) : 0; }
    bool chance(int percent) { return below(100) < percent; }
};

// Word pools of the languages people learn with cards; UTF-8.
const char *const ENGLISH[] = {"house",   "tree",      "water",      "river",   "mountain", "language",
                               "bread",   "window",    "garden",     "evening", "question", "answer",
                               "letter",  "yellow",    "bone",       "capital", "heart",    "muscle",
                               "theorem", "integral",  "molecule",   "century", "treaty",   "kingdom",
                               "harbour", "to borrow", "to forgive", "although"};
const char *const GERMAN[] = {"Straße", "Mädchen", "Übung",    "schön",  "Fenster",   "Brötchen",
                              "Größe",  "müde",    "Frühling", "Käse",   "Schlüssel", "fünf",
                              "Tür",    "Bär",     "weiß",     "Fußball"};
const char *const FRENCH[] = {"été",  "garçon", "fenêtre", "forêt",   "élève", "château",  "œuvre",
                              "naïf", "déjà",   "très",    "hôpital", "noël",  "français", "cœur"};
const char *const RUSSIAN[] = {"дом",    "вода",  "язык",  "книга", "окно",    "время",   "человек",
                               "работа", "слово", "город", "земля", "ребёнок", "спасибо", "хорошо"};
const char *const JAPANESE[] = {"水",       "山",   "日本語",   "みず",   "やま",   "にほんご",   "学校",
                                "がっこう", "先生", "せんせい", "食べる", "たべる", "ありがとう", "東京"};
const char *const GREEK[] = {"θάλασσα", "ήλιος", "νερό", "σπίτι", "καλημέρα", "ευχαριστώ"};
const char *const KOREAN[] = {"물", "산", "한국어", "학교", "감사합니다"};

struct Pool {
    const char *const *words;
    int count;
};
#define POOL(a)                                                                                              \
    Pool                                                                                                     \
    {                                                                                                        \
        a, int(sizeof a / sizeof a[0])                                                                       \
    }
// genlibrary picks a pool by index modulo 7, and appendwords and fillcard take entry 0 as English,
// so count and order matter.
const Pool POOLS[] = {POOL(ENGLISH),  POOL(GERMAN), POOL(FRENCH), POOL(RUSSIAN),
                      POOL(JAPANESE), POOL(GREEK),  POOL(KOREAN)};
#undef POOL

const char *const STYLES[] = {"\\b1 ", "\\i1 ", "\\ul1 ", "\\col#C00000 ", "\\col#0040A0 ", "\\fs32 "};
// Entry i ends the style that entry i of STYLES starts, so both arrays must keep the same length
// and order.
const char *const UNSTYLES[] = {"\\b0 ", "\\i0 ", "\\ul0 ", "\\col#000000 ", "\\col#000000 ", "\\fs24 "};

// Appends UTF-8 text as the card editor writes it: ASCII as is (with its three escapes), every
// other character as a \u escape (codes from 32768 on as 32768 minus the code).
void appendescaped(std::string &out, const char *s)
{
    const unsigned char *p = (const unsigned char *)s;
    while (*p) {
        unsigned c = *p;
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') out += '\\';
            out += char(c);
            ++p;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        unsigned code = c & (0x3F >> extra);
        ++p;
        for (int i = 0; i < extra && *p; ++i, ++p)
            code = (code << 6) | (*p & 0x3F);
        // For example 한 has code 54620 and is stored as 32768 - 54620 = -21852.
        long stored = code < 32768 ? long(code) : 32768 - long(code);
        out += "\\u" + std::to_string(stored) + "?";
    }
}

void appendwords(std::string &t, Rng &r, const Pool &pool, int words)
{
    // Index of the one open style, or -1 for none; a new style starts only after the last one
    // ended.
    int styled = -1;
    for (int w = 0; w < words; ++w) {
        if (w > 0) t += (r.chance(8) ? ", " : " ");
        if (styled < 0 && r.chance(6)) {
            styled = r.below(6);
            t += STYLES[styled];
        }
        // Now and then a word of English inside the other language, as glosses are.
        const Pool &p = r.chance(15) ? POOLS[0] : pool;
        appendescaped(t, p.words[r.below(p.count)]);
        if (styled >= 0 && r.chance(40)) {
            t += UNSTYLES[styled];
            styled = -1;
        }
    }
    // Closes a style still open after the last word, so it can't run into the text that follows.
    if (styled >= 0) t += UNSTYLES[styled];
}

void appendmedia(std::string &t, Rng &r)
{
    char name[64];
    if (r.chance(70))
        std::snprintf(name, sizeof name, "{\\pict \\file \"Imgs/img_%08x.jpg\"}", r.next());
    else
        std::snprintf(name, sizeof name, "{\\sound \\file \"Sounds/snd_%08x.wav\"}", r.next());
    t += name;
}

// One side: a header with the editor's first-character styles, paragraphs of words, perhaps media.
std::string cardtext(Rng &r, const Pool &pool, int minwords, int maxwords, int maxpars, int mediapercent)
{
    std::string t = "{\\rtf1\\ansi \\fs24 \\f0 \\col#000000 ";
    int pars = 1 + r.below(maxpars);
    for (int p = 0; p < pars; ++p) {
        if (p > 0) t += "\\par ";
        if (p > 0 && r.chance(20)) t += "\\bullet1 ";
        appendwords(t, r, pool, minwords + r.below(maxwords - minwords + 1));
        if (r.chance(30)) t += r.chance(50) ? "." : "?";
    }
    if (r.chance(mediapercent)) appendmedia(t, r);
    t += "}";
    return t;
}

const char *const DBNAMES[] = {
    "Vokabeln Lektion",    "Русский язык",      "日本語 N5 漢字", "Anatomy: bones & muscles",
    "Capitals \"Europe\"", "Français – verbes", "Ελληνικά",       "History <1900>",
    "Chemistry",           "한국어 기초"};
const char *const FOLDERNAMES[] = {
    "Languages", "Sprachen – Deutsch", "Medicine", "École", "Science & Maths", "Archive", "Япония"};

void fillcard(sItem *card, Rng &r, const Pool &pool, bool mostlydue)
{
    // A question is one paragraph of at most 4 words, or 14 for about a fifth of the cards; an
    // answer can reach 4 paragraphs of 40 words.
    card->itemq = cardtext(r, pool, 1, r.chance(20) ? 14 : 4, 1, 6);
    card->itema =
        cardtext(r, r.chance(50) ? POOLS[0] : pool, 1, r.chance(30) ? 40 : 8, r.chance(25) ? 4 : 1, 10);
    for (int side = 0; side < 2; ++side) {
        sRepRecord &rec = card->record(side);
        rec.ED = 1400000000 + int32_t(r.below(300000000));
        if (r.chance(mostlydue ? 5 : 20)) continue; // never learned in this direction
        rec.n = 1 + r.below(9);
        rec.nrs = r.below(4);
        rec.NR = rec.n + rec.nrs + r.below(3);
        rec.In = 1 + r.below(400);
        rec.ef = 1.3f + float(r.below(121)) / 100.0f;
        // With mostlydue, 85% of the records are 0 to 89 days late. The others spread from 30 days
        // ago to 369 days ahead, so about 31 in 400 of them are due.
        rec.ND = mostlydue && r.chance(85) ? LIBGEN_TODAY - r.below(90) : LIBGEN_TODAY - 30 + r.below(400);
        rec.pr = r.chance(3);
        rec.act = r.chance(98);
    }
}

void fillstats(CDbTree *db, Rng &r, int sessions)
{
    // Starts two days back per session. The steps below are 1 to 3 days and average 2, so the
    // history ends near LIBGEN_TODAY.
    qztime t = qztime(LIBGEN_TODAY - sessions * 2) * 86400 + 19 * 3600;
    for (int i = 0; i < sessions; ++i) {
        sStatRec s;
        s.reset();
        s.date = t;
        // At least 5, so the two divisions by nit_rep below never meet a zero.
        s.nit_rep = 5 + r.below(200);
        // At most a quarter of nit_rep, which keeps ret_rate at 0.75 or above: 25 of 100 gives 1 -
        // 0.25.
        s.nit_drill = r.below(s.nit_rep / 4 + 1);
        s.nit_repnew = r.below(s.nit_rep / 5 + 1);
        s.nit_repexp = s.nit_rep - s.nit_repnew;
        s.nit_drillnew = r.below(s.nit_drill + 1);
        s.nit_drillexp = s.nit_drill - s.nit_drillnew;
        s.time_rep = s.nit_rep * (4 + r.below(8));
        s.time = s.time_rep + s.nit_drill * (3 + r.below(6));
        s.avg_time_it = float(s.time_rep) / float(s.nit_rep);
        s.ret_rate = 1.0f - float(s.nit_drill) / float(s.nit_rep);
        db->stats.history.push_back(s);
        t += 86400 * (1 + r.below(3)) + r.below(3600) - 1800;
    }
}

} // namespace

// Noon of the day that the due dates count from, so code run on this clock finds the intended
// share of cards due.
time_t libgenclock()
{
    return time_t(LIBGEN_TODAY) * 86400 + 12 * 3600;
}

void genlibrary(Fl_Tree_Item *root, int cards, unsigned seed)
{
    Rng r(seed);
    // At least 3 databases and 1 folder, however few the cards; 8000 cards give 10 databases and 1
    // folder.
    int ndbs = cards / 800 < 3 ? 3 : cards / 800;
    int nfolders = ndbs / 6 < 1 ? 1 : ndbs / 6;
    std::vector<Fl_Tree_Item *> folders;
    for (int f = 0; f < nfolders; ++f) {
        // Every third folder sits inside an earlier one.
        Fl_Tree_Item *parent = f > 0 && f % 3 == 0 ? folders[size_t(r.below(f))] : root;
        std::string name = std::string(FOLDERNAMES[f % 7]) + " " + std::to_string(f + 1);
        folders.push_back(parent->addfolder(name.c_str(), 1, r.chance(30) ? 2 : 1, nullptr, nullptr));
    }
    // One database holds a quarter of the cards (the large one people repeat daily); the others
    // share the rest unevenly.
    int large = cards / 4;
    std::vector<int> weights(size_t(ndbs - 1));
    long total = 0;
    for (int &w : weights)
        total += (w = 1 + r.below(r.chance(20) ? 40 : 8));
    int left = cards - large;
    for (int d = 0; d < ndbs; ++d) {
        // The first database takes its quarter, and the middle ones a share by weight. With 8000
        // cards, 6000 are shared, so a weight of 5 in a total of 50 gives 600. The division rounds
        // down, and the last database takes what is left, so the counts add up to cards exactly.
        int n = d == 0          ? large
                : d == ndbs - 1 ? left
                                : int(long(cards - large) * weights[size_t(d - 1)] / total);
        if (n > left && d > 0) n = left;
        if (d > 0) left -= n;
        Fl_Tree_Item *parent = r.chance(10) ? root : folders[size_t(r.below(nfolders))];
        std::string name = std::string(DBNAMES[d % 10]) + " " + std::to_string(d + 1);
        CDbTree *db = new CDbTree;
        db->name = name;
        db->setretention(0.80f + float(r.below(15)) / 100.0f);
        const Pool &pool = POOLS[d % 7];
        for (int c = 0; c < n; ++c) {
            sItem *card = newitem();
            fillcard(card, r, pool, d == 0);
            db->pushitem(card);
        }
        // A database of 2000 cards gets 100 to 159 sessions.
        fillstats(db, r, n / 20 + r.below(60));
        parent->additem(name.c_str(), 4, db, nullptr);
    }
}

// Gives 0 for a missing file as for an empty one, so librarypath generates anew in both cases.
long filesizeof(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// Returns an empty string when the save fails, so check the result before loading it. The
// generated library lives only until the return; the file is what remains.
std::string librarypath(int cards, unsigned seed)
{
    // The generator's revision is part of the name, so a changed generator never reuses old files.
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessarin-library-g1-" +
                       std::to_string(cards) + "-" + std::to_string(seed) + ".qv";
    // Saves are atomic, so a file that exists is a whole one.
    if (filesizeof(path) > 0) return path;
    CLibrary lib;
    genlibrary(lib.root(), cards, seed);
    return lib.savefile(path.c_str()) ? path : std::string();
}

// Walks depth first, so databases come out in tree order, and items without data are left out. The
// pointers are the ones the items hold, not copies.
std::vector<CDbTree *> librarydbs(Fl_Tree_Item *root)
{
    std::vector<CDbTree *> out;
    if (root->isitem()) {
        if (root->data()) out.push_back(static_cast<CDbTree *>(root->data()));
        return out;
    }
    for (int i = 0; i < root->children(); ++i)
        for (CDbTree *db : librarydbs(root->child(i)))
            out.push_back(db);
    return out;
}
