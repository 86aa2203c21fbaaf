#include "WordListImport.h"

#include "WordListFormat.h"
#include "library/CardScan.h"
#include "library/DbTree.h"
#include "library/MediaFiles.h"
#include "platform/FileAccess.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "xml/XmlEntities.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{

bool istrimmed(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// Removes trailing CR, LF, blanks and TABs; true when a TAB was among them.
bool rtrimline(std::string &text)
{
    size_t n = text.size();
    bool tab = false;
    while (n > 0 && istrimmed(text[n - 1])) {
        tab = tab || text[n - 1] == '\t';
        --n;
    }
    text.resize(n);
    return tab;
}

void trimfield(std::string &text)
{
    rtrimline(text);
    size_t start = 0;
    while (start < text.size() && istrimmed(text[start]))
        ++start;
    text.erase(0, start);
}

void appendrtfchar(std::string &out, long code)
{
    if (code == '\\') {
        out += "\\\\ ";
    } else if (code == '{') {
        out += "\\{";
    } else if (code == '}') {
        out += "\\}";
    } else if (!xmlentities::carries(code)) {
        // dropped: a control character would make the library file unreadable as XML
    } else if (code < 0x80) {
        out += char(code);
    } else {
        appendcardunicode(out, code);
    }
}

// The length of the valid UTF-8 sequence at p, or 0 (NUL counts as invalid:
// it would end the card text when the library is written).
size_t utf8length(const unsigned char *p, const unsigned char *end, long &code)
{
    unsigned char b = p[0];
    if (b >= 0x01 && b < 0x80) {
        code = b;
        return 1;
    }
    auto cont = [&](size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        code = long(b & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2) && !(b == 0xE0 && p[1] < 0xA0)) {
        code = long(b & 0x0F) << 12 | long(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    // Four bytes up to U+10FFFF (F0 with a second byte below 90 is overlong, F4 above 8F too high).
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3) && !(b == 0xF0 && p[1] < 0x90) &&
        !(b == 0xF4 && p[1] > 0x8F)) {
        code = long(b & 0x07) << 18 | long(p[1] & 0x3F) << 12 | long(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// A media name of a word list names the file as the card will: a bare name a file of the media
// folders, a full path the file itself (kept, for the import to bring into the library). A
// relative name that climbs out with ".." keeps only its file name.
std::string safemedianame(const std::string &name)
{
    if (isabsolutemedianame(name) || !climbsoutmedianame(name)) return name;
    size_t cut = name.find_last_of("/\\:");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    return base == ".." ? std::string() : base;
}

void appendtexttortf(std::string &out, const std::string &side, ListMedia *media);

// What every side of one import is made with: the prefix, and where the media markups met go.
struct sSides {
    const std::string &prefix;
    ListMedia *media;
};

// Card text of a side: the prefix, the body and the closing; closing " }" gives an empty side of
// layout 1 or 2 or an empty CSV field one blank, since right after the prefix's colour a bare
// brace would be read back as the text "}".
void sidetext(std::string &out, const sSides &sides, const std::string &side, const char *emptyclosing)
{
    out.reserve(sides.prefix.size() + side.size() + side.size() / 4 + 8);
    out += sides.prefix;
    appendtexttortf(out, side, sides.media);
    out += side.empty() ? emptyclosing : "}";
}

// A new card of the pair, appended to the database. The cards go straight into the list: keeping
// the position index current card by card costs more than the reading; it is rebuilt when next
// needed. A new card is in no list yet, so the database still knows that none is listed twice and
// counts its figures without building that index.
void makecard(CDbTree *db, const sSides &sides, const std::string &first, const std::string &second, int swap,
              const char *emptyclosing = " }")
{
    sItem *card = new sItem;
    card->reset();
    std::string text;
    sidetext(text, sides, first, emptyclosing);
    (swap ? card->itema : card->itemq) = text;
    text.clear();
    sidetext(text, sides, second, emptyclosing);
    (swap ? card->itemq : card->itema) = text;
    db->pushnew(card);
}

const char CORRUPT[] = "data file corrupt";

// "data file corrupt: line <n> <what>".
std::string corruptline(int line, const char *what)
{
    return std::string(CORRUPT) + ": line " + std::to_string(line) + " " + what;
}

// Takes back the cards an import appended from position from on: an import adds all or nothing.
void dropcards(CDbTree *db, size_t from)
{
    for (size_t i = from; i < db->items.size(); ++i)
        delete db->items[i];
    db->items.resize(from);
    db->reindex();
}

// One line of layout 1 (the steps of the reading side): -1 at the end of the file.
int readtextline(CWordListSource &in, std::string &line, const std::string &marker, int skipempty)
{
    for (;;) {
        if (in.eof()) return -1;
        line.clear();
        in.readline(line);
        stripcomment(line, marker);
        if (line.empty()) continue;
        rtrimline(line);
        if (line.empty() && skipempty) continue;
        return 1;
    }
}

int readtabbed(CWordListSource &in, CDbTree *db, int swap, const std::string &marker, const sSides &sides,
               std::string &error)
{
    std::string line;
    std::vector<std::string> pieces;
    while (!in.eof()) {
        line.clear();
        const int number = in.line();
        if (!in.readline(line)) break;
        if (line.empty() || line[0] == '\n') continue;
        if (!marker.empty()) {
            stripcomment(line, marker);
            if (line.empty()) continue;
        }
        // An empty answer ends the line with its TAB, which the trimming takes away: it comes back
        // as an answer of one blank, as an empty question does below.
        if (rtrimline(line) && line.find('\t') == std::string::npos) line += "\t ";
        if (!line.empty() && line[0] == '\t') line.insert(0, 1, ' ');
        pieces.clear();
        size_t start = 0;
        while (start < line.size()) {
            size_t end = line.find('\t', start);
            if (end == std::string::npos) end = line.size();
            if (end > start) pieces.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        if (pieces.size() != 2) {
            error = corruptline(number, "does not hold a question and an answer separated by a TAB");
            return 0;
        }
        makecard(db, sides, pieces[0], pieces[1], swap);
    }
    return 1;
}

int readtwolines(CWordListSource &in, CDbTree *db, int swap, const std::string &marker, int skipempty,
                 const sSides &sides)
{
    std::string question, answer;
    for (;;) {
        question.clear();
        answer.clear();
        readtextline(in, question, marker, skipempty);
        if (in.eof()) return 1;
        readtextline(in, answer, marker, skipempty);
        makecard(db, sides, question, answer, swap);
    }
}

int readprefixed(CWordListSource &in, CDbTree *db, int swap, const std::string &marker, const sSides &sides,
                 std::string &error)
{
    std::vector<std::string> lines;
    while (!in.eof()) {
        std::string line;
        in.readline(line);
        rtrimline(line);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> pending;
    size_t current = 0;
    int begun = 1; // the line where the pending card began
    auto finish = [&]() {
        if (pending.size() == 2) {
            makecard(db, sides, pending[0], pending[1], swap);
            pending.clear();
            return true;
        }
        // Nothing pending can only be the end of a file that never began a card.
        error = pending.empty()
                    ? std::string(CORRUPT) + ": the file holds no \"Q:\" line"
                    : corruptline(begun, "begins a card that does not hold exactly one \"Q:\" and "
                                         "one \"A:\" line");
        return false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string &line = lines[i];
        const int number = int(i) + 1;
        const bool last = i + 1 == lines.size();
        if (!marker.empty()) stripcomment(line, marker);
        if (line.empty()) {
            if (last && !finish()) return 0;
            continue;
        }
        if (line.compare(0, 2, "Q:") == 0) {
            if (!pending.empty() && !finish()) return 0;
            if (last) break; // a question without an answer at the very end is dropped
            pending.assign(1, line.substr(2));
            current = 0;
            begun = number;
            continue;
        }
        if (line.compare(0, 2, "A:") == 0) {
            if (pending.empty()) begun = number;
            current = 1;
            pending.push_back(line.substr(2));
        } else {
            // A continuation needs a side to continue: lines before the first question and after
            // an answer that had no question make the file corrupt.
            if (current >= pending.size()) {
                error = corruptline(number, "continues no \"Q:\" or \"A:\" line");
                return 0;
            }
            pending[current] += "//";
            pending[current] += line;
        }
        if (last && !finish()) return 0;
    }
    return 1;
}

} // namespace

// ---- Card text -------------------------------------------------------------------------------

std::string sideprefix(int fontsize)
{
    return "{\\rtf1\\ansi \\par \\ql \\fs" + std::to_string(fontsize * 2) + " \\f0 \\col#000000 ";
}

std::string importsideprefix()
{
    return sideprefix(getsetint(SET_DEFFONTSIZE));
}

std::string rtfchar(long code)
{
    std::string out;
    appendrtfchar(out, code);
    return out;
}

std::string texttortf(const std::string &side)
{
    std::string out;
    out.reserve(side.size() + 8);
    appendtexttortf(out, side, nullptr);
    return out;
}

namespace
{
void appendtexttortf(std::string &out, const std::string &side, ListMedia *media)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(side.data());
    const unsigned char *end = p + side.size();
    while (p < end) {
        const size_t left = size_t(end - p);
        if (left >= 6 && (memcmp(p, "img: \"", 6) == 0 || memcmp(p, "snd: \"", 6) == 0)) {
            const unsigned char *close = static_cast<const unsigned char *>(memchr(p + 6, '"', left - 6));
            if (close) {
                out += p[0] == 'i' ? "{\\pict \\file \"" : "{\\sound \\file \"";
                std::string written(reinterpret_cast<const char *>(p + 6), size_t(close - p - 6));
                std::string name = safemedianame(written);
                out += name;
                out += "\"}";
                if (media)
                    media->emplace(std::make_pair(p[0] == 's' ? 1 : 0, std::move(written)), std::move(name));
                p = close + 1;
                continue;
            }
        }
        if (left >= 2 && p[0] == '/' && p[1] == '/') {
            out += "\\par ";
            p += 2;
            continue;
        }
        long code = 0;
        size_t length = utf8length(p, end, code);
        if (length == 0) {
            out += '?';
            ++p;
        } else {
            appendrtfchar(out, code);
            p += length;
        }
    }
}
} // namespace

void stripcomment(std::string &line, const std::string &marker)
{
    if (line.empty() || marker.empty()) return;
    size_t at = line.find(marker);
    if (at == std::string::npos) return;
    size_t lf = line.find('\n', at);
    line.erase(at, lf == std::string::npos ? std::string::npos : lf + 1 - at);
}

// ---- The source ------------------------------------------------------------------------------

namespace
{
// How much of a file's start tells UTF-16 without a byte-order mark.
const size_t HEAD = 64;

// The encoding a file's first bytes show, when it is one the readers do not take: its name and
// what shows it. Empty for UTF-8 (and for ASCII, which is UTF-8 too).
std::string otherencoding(const std::string &head)
{
    auto starts = [&](const char *mark, size_t n) { return head.compare(0, n, mark, n) == 0; };
    const char *const MARKED = " (it begins with that encoding's byte-order mark)";
    if (starts("\x00\x00\xFE\xFF", 4)) return std::string("UTF-32 big-endian") + MARKED;
    if (starts("\xFF\xFE\x00\x00", 4)) return std::string("UTF-32 little-endian") + MARKED;
    if (starts("\xFE\xFF", 2)) return std::string("UTF-16 big-endian") + MARKED;
    if (starts("\xFF\xFE", 2)) return std::string("UTF-16 little-endian") + MARKED;
    // Text of Latin letters in UTF-16 has a zero byte beside every letter; UTF-8 text has none.
    const size_t n = head.size() & ~size_t(1);
    bool evenzero = n > 0, oddzero = n > 0, evenset = false, oddset = false;
    for (size_t i = 0; i < n; ++i) {
        const bool zero = head[i] == '\0';
        bool &allzero = i % 2 ? oddzero : evenzero;
        bool &someset = i % 2 ? oddset : evenset;
        allzero = allzero && zero;
        someset = someset || !zero;
    }
    const char *const UNMARKED = " (every second byte of it is zero)";
    if (oddzero && evenset) return std::string("UTF-16 little-endian") + UNMARKED;
    if (evenzero && oddset) return std::string("UTF-16 big-endian") + UNMARKED;
    return std::string();
}
} // namespace

CWordListSource::CWordListSource(FILE *f) : file(f)
{
    for (int c; head.size() < HEAD && (c = getc_unlocked(file)) != EOF;)
        head += char(c);
    const std::string encoding = otherencoding(head);
    if (!encoding.empty())
        refused = "the file is in " + encoding +
                  ", but word lists are read as UTF-8 only: save the file as "
                  "UTF-8 text and import it again";
    // A byte-order mark is no part of the first side.
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) headat = 3;
    ateof = false;
}

int CWordListSource::rawget()
{
    if (nback > 0) return back[--nback];
    if (headat < head.size()) return static_cast<unsigned char>(head[headat++]);
    int c = getc_unlocked(file);
    if (c == EOF) ateof = true;
    return c;
}

void CWordListSource::rawunget(int c)
{
    if (c != EOF && nback < int(sizeof back / sizeof back[0])) back[nback++] = c;
}

int CWordListSource::get()
{
    int c = rawget();
    if (c == '\r') {
        int next = rawget();
        if (next == '\n')
            c = '\n';
        else
            rawunget(next);
    }
    if (c == '\n') ++lines;
    return c;
}

void CWordListSource::unget(int c)
{
    if (c == '\n') --lines;
    rawunget(c);
}

int CWordListSource::readline(std::string &line)
{
    const size_t start = line.size();
    for (;;) {
        int c = get();
        if (c == EOF) return line.size() > start ? 1 : 0;
        line += char(c);
        if (c == '\n') return 1;
    }
}

// ---- Text layouts ----------------------------------------------------------------------------

int importtextfile(FILE *file, CDbTree *db, int layout, int swap, const std::string &marker, int skipempty,
                   std::string &error, ListMedia *media)
{
    CWordListSource in(file);
    if (!in.refusal().empty()) {
        error = in.refusal();
        return 0;
    }
    const std::string prefix = importsideprefix();
    const sSides sides{prefix, media};
    const size_t before = db->items.size();
    int ok = 1;
    if (layout == WORDLIST_TABBED) ok = readtabbed(in, db, swap, marker, sides, error);
    if (layout == WORDLIST_TWOLINES) ok = readtwolines(in, db, swap, marker, skipempty, sides);
    if (layout == WORDLIST_PREFIXED) ok = readprefixed(in, db, swap, marker, sides, error);
    if (!ok) dropcards(db, before);
    return ok;
}

int importtext(const std::string &path, CDbTree *db, int layout, int swap, const std::string &marker,
               int skipempty, std::string &error, ListMedia *media)
{
    std::string why;
    FILE *file = pf_fopenread(path, &why);
    if (!file) {
        error = errno == ENOENT ? "Could not open file: " + path : why;
        return 0;
    }
    int ok = importtextfile(file, db, layout, swap, marker, skipempty, error, media);
    fclose(file);
    return ok;
}

// ---- CSV -------------------------------------------------------------------------------------

std::string readquoted(CWordListSource &in)
{
    std::string value;
    readquoted(in, value);
    return value;
}

int readquoted(CWordListSource &in, std::string &value)
{
    value.clear();
    for (;;) {
        int c = in.get();
        if (c == EOF) return 0;
        if (c == '"') {
            int next = in.get();
            if (next == '"') {
                value += '"';
                continue;
            }
            in.unget(next);
            return 1;
        }
        if (c == '\n')
            value += "//";
        else
            value += char(c);
    }
}

namespace
{
// A text left out of a record, as the import's message quotes it: long ones cut at a character.
std::string quotedtext(const std::string &text)
{
    const size_t most = 60;
    if (text.size() <= most) return "\"" + text + "\"";
    size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + text.substr(0, cut) + "...\"";
}

// True when the character c that was just read and the bytes after it are the separator, which
// they then were read as; otherwise every byte after c is put back.
bool atseparator(CWordListSource &in, int c, const std::string &separator)
{
    if (c == EOF || separator.empty() || c != static_cast<unsigned char>(separator[0])) return false;
    int read[4];
    size_t n = 0;
    for (size_t k = 1; k < separator.size() && k < 4; ++k) {
        const int next = in.get();
        read[n++] = next;
        if (next != static_cast<unsigned char>(separator[k])) {
            while (n > 0)
                in.unget(read[--n]);
            return false;
        }
    }
    return true;
}
} // namespace

int importcsvline(CWordListSource &in, CDbTree *db, const std::string &separator, int swap,
                  const std::string &prefix, int &quoteline, ListMedia *media,
                  std::vector<std::string> *notes)
{
    // Only the first two fields are kept; the buffers are reused from record to record.
    thread_local std::string kept[2], field, quoted;
    int nfields = 0;
    const int first = in.line();
    int quoteinside = 0, overlines = 0, overend = 0;
    bool quotedlast = false;
    std::vector<std::string> afterquote;
    auto take = [&](std::string &value) {
        if (nfields < 2) kept[nfields].swap(value);
        ++nfields;
        value.clear();
    };
    auto blank = [](const std::string &text) {
        for (char c : text)
            if (!istrimmed(c)) return false;
        return true;
    };
    field.clear();
    for (;;) {
        int c = in.get();
        if (c == '\n' || c == EOF) {
            trimfield(field);
            // A line of nothing but blanks (or the end of the file) is no record.
            if (nfields == 0 && field.empty()) return 1;
            // A quoted field that ends the line is its last field: no empty one follows it, except
            // as the answer of a record of one quoted field.
            if (!quotedlast || !field.empty() || nfields < 2) take(field);
            break;
        }
        quotedlast = false;
        if (c == '"' && !blank(field)) {
            // A quote inside an unquoted field is a character of it: opening a quoted field there
            // would drop the text before it and could swallow the lines after it.
            if (!quoteinside) quoteinside = in.line();
            field += char(c);
            continue;
        }
        if (c == '"') {
            const int opened = in.line();
            // A quote left open would swallow every record after it into one side.
            if (!readquoted(in, quoted)) {
                quoteline = opened;
                return -1;
            }
            if (in.line() > opened && !overlines) overlines = opened, overend = in.line();
            take(quoted);
            quotedlast = true;
            field.clear();
            // What follows the closing quote up to the separator is dropped; a line end is left
            // for the next read.
            std::string dropped;
            for (;;) {
                int skip = in.get();
                if (skip == EOF) break;
                if (atseparator(in, skip, separator)) {
                    quotedlast = false;
                    break;
                }
                if (skip == '\n') {
                    in.unget(skip);
                    break;
                }
                dropped += char(skip);
            }
            if (!blank(dropped)) {
                trimfield(dropped);
                afterquote.push_back("line " + std::to_string(in.line()) + ": " + quotedtext(dropped) +
                                     " after a closing quote, left out");
            }
            continue;
        }
        if (atseparator(in, c, separator)) {
            trimfield(field);
            take(field);
            continue;
        }
        field += char(c);
    }
    if (nfields < 2) return 0;
    const bool noquestion = kept[swap ? 1 : 0].empty();
    makecard(db, sSides{prefix, media}, kept[0], kept[1], swap);
    if (notes) {
        const std::string line = "line " + std::to_string(first) + ": ";
        if (quoteinside)
            notes->push_back(line +
                             "a quote inside a field that does not begin with one, kept as a character");
        if (overlines)
            notes->push_back(line + "a quoted field runs over the line end, to line " +
                             std::to_string(overend) + " (its lines became paragraphs)");
        notes->insert(notes->end(), afterquote.begin(), afterquote.end());
        if (nfields > 2)
            notes->push_back(line + std::to_string(nfields) +
                             " fields, of which only the first two are used");
        if (noquestion) notes->push_back(line + "an empty question, the card was made without one");
    }
    return 1;
}

int importcsvfile(FILE *file, CDbTree *db, int swap, const std::string &separator, std::string &error,
                  ListMedia *media, std::vector<std::string> *notes)
{
    CWordListSource in(file);
    if (!in.refusal().empty()) {
        error = in.refusal();
        return 0;
    }
    const std::string prefix = importsideprefix();
    const size_t before = db->items.size();
    const size_t noted = notes ? notes->size() : 0;
    while (!in.eof()) {
        const int line = in.line();
        int quoteline = 0;
        const int read = importcsvline(in, db, separator, swap, prefix, quoteline, media, notes);
        if (read <= 0) {
            dropcards(db, before);
            if (notes) notes->resize(noted);
        }
        if (read < 0) {
            error = "line " + std::to_string(quoteline) +
                    " opens a quote that never closes: a field that begins with '\"' ends at the next '\"'";
            return 0;
        }
        if (!read) {
            error = "line " + std::to_string(line) +
                    " holds only one field: a record is a question and an answer separated by " +
                    (separator == "\t" ? std::string("a TAB") : "'" + separator + "'");
            return 0;
        }
    }
    return 1;
}

int importcsv(const std::string &path, CDbTree *db, int swap, const std::string &separator,
              std::string &error, ListMedia *media, std::vector<std::string> *notes)
{
    std::string why;
    FILE *file = pf_fopenread(path, &why);
    if (!file) {
        error = errno == ENOENT ? "Could not open file: " + path : why;
        return 0;
    }
    int ok = importcsvfile(file, db, swap, csvimportseparator(separator), error, media, notes);
    fclose(file);
    return ok;
}
