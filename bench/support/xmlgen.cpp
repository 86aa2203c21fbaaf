/*
 * Builds card library XML as one string in memory, with its random choices drawn from a single
 * seeded generator. makelibraryxml goes through the cards in order, opens a new database every
 * 5000, and has side and cardtext draw from that shared generator, so adding or moving a draw
 * changes the output after it. ensurelibraryfile builds the whole text first and writes it only
 * when the file on disk differs in size.
 */
#include "xmlgen.h"

#include <cstdio>
#include <random>
#include <sys/stat.h>

namespace
{

// The '&', "<b>" and quotes stand unescaped because the texts go inside CDATA sections; no word
// may hold "]]>", which would end the section.
const char *const kWords[] = {"der",      "Hund",   "maison",       "house",       "quickly",
                              "river",    "Baum",   "\xC3\xA4rger", "caf\xC3\xA9", "\xE6\xB0\xB4",
                              "learn",    "repeat", "interval",     "card",        "answer",
                              "question", "&",      "<b>",          "'quoted'"};

// length is a target, not a limit: the last word may pass it, and about one text in 16 gains a
// picture.
std::string cardtext(std::mt19937 &rng, size_t length)
{
    std::string t = "{\\rtf1\\ansi \\fs20 \\f16 ";
    std::uniform_int_distribution<size_t> pick(0, sizeof kWords / sizeof kWords[0] - 1);
    while (t.size() + 1 < length) {
        t += kWords[pick(rng)];
        t += ' ';
    }
    if (rng() % 16 == 0) t += "{\\pict \\file \"Imgs\\img_ABCDEFGH.jpg\"}";
    t += '}';
    return t;
}

void side(std::string &out, std::mt19937 &rng, const char *type)
{
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "                <side type=\"%s\" ef=\"%f\" NR=\"%u\" In=\"%u\" n=\"%u\" "
                  "nrs=\"%u\" act=\"1\" ED=\"%u\" ND=\"%u\" />\n",
                  type, 1.3 + double(rng() % 1200) / 1000.0, unsigned(rng() % 40), unsigned(rng() % 400),
                  unsigned(rng() % 12), unsigned(rng() % 3), 1600000000u + unsigned(rng() % 100000000),
                  19000u + unsigned(rng() % 2000));
    out += buf;
}

} // namespace

std::string makelibraryxml(int items, int bytesperitem, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(size_t(items) * size_t(bytesperitem) + 4096);
    out += "<?xml version=\"1.0\" ?>\n<TessarinDB version=\"1.0\">\n";
    const int perdb = 5000;
    for (int i = 0; i < items; i++) {
        if (i % perdb == 0) {
            if (i) out += "        </folder>\n    </db>\n";
            out += "    <db name=\"Database " + std::to_string(i / perdb) + "\" retrate=\"0.850000\">\n";
            for (int s = 0; s < 20; s++)
                out += "        <dbstat date=\"" + std::to_string(19000 + s) +
                       "\" reps=\"120\" time=\"1834.000000\" ret=\"0.870000\" />\n";
            out += "        <folder>\n";
        }
        size_t start = out.size();
        out += "            <item type=\"two sided\">\n";
        side(out, rng, "QA");
        side(out, rng, "AQ");
        size_t markup = out.size() - start + 2 * (16 + 21 + 17 + 12) + 8 + 16;
        // The comparison comes before the subtraction because size_t would wrap below zero; the
        // two texts share at least 40 bytes.
        size_t room = size_t(bytesperitem) > markup + 40 ? size_t(bytesperitem) - markup : 40;
        // The question gets one to two thirds: room 600 gives it 200 to 400 and leaves the rest to
        // the answer.
        size_t q = room / 3 + rng() % (room / 3 + 1);
        out += "                <itemq>\n                    <![CDATA[" + cardtext(rng, q) +
               "]]>\n                </itemq>\n";
        out += "                <itema>\n                    <![CDATA[" + cardtext(rng, room - q) +
               "]]>\n                </itema>\n";
        out += "            </item>\n";
    }
    if (items > 0) out += "        </folder>\n    </db>\n";
    out += "</TessarinDB>\n";
    return out;
}

std::string ensurelibraryfile(const std::string &path, int items, int bytesperitem)
{
    std::string text = makelibraryxml(items, bytesperitem);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && size_t(st.st_size) == text.size()) return path;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from the last flush.
    ok = std::fclose(f) == 0 && ok;
    return ok ? path : "";
}
