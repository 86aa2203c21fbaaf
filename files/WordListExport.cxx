/*
 * Turns cards into word list text and puts it into a file as a whole. Each export to a path hands
 * exportwhole a lambda, which runs between the opening and the commit of a CAtomicFile. For a tree
 * node that lambda goes through walktree to the databases and from there card by card to
 * writetextline or writecsvline, which the exports of a card list call directly. No state is kept
 * between calls.
 */
#include "WordListExport.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "platform/AtomicFile.h"
#include "treelist/TreeItem.h"

#include <cstring>

namespace
{

// Writes by length, so a zero byte inside the text would not cut it short.
void put(FILE *file, const std::string &text)
{
    fwrite(text.data(), 1, text.size(), file);
}

void putcsvfield(FILE *file, const std::string &text, char delimiter)
{
    if (!csvneedsquotes(text, delimiter)) {
        put(file, text);
        return;
    }
    putc_unlocked('"', file);
    put(file, csvescape(text));
    putc_unlocked('"', file);
}

// Only open and commit decide the result: whatever write returns is dropped, and error is set only
// when one of those two fails.
template <typename Writer> int exportwhole(const std::string &path, std::string &error, Writer write)
{
    CAtomicFile out;
    if (!out.open(path)) {
        error = out.error();
        return 0;
    }
    write(out.stream());
    if (!out.commit()) {
        error = out.error();
        return 0;
    }
    return 1;
}

} // namespace

// The import reads "//" as a paragraph break, so a side of several lines fits on one: "a", a line
// feed and "b" become "a // b".
std::string joinlines(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += " // ";
        else
            out += c;
    }
    return out;
}

bool csvneedsquotes(const std::string &text, char delimiter)
{
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\n') return true;
    return false;
}

// Adds no outer quotes, since putcsvfield writes those around the result: say "hi" comes out as
// say ""hi"".
std::string csvescape(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

void writetextline(FILE *file, const sItem *card, int layout)
{
    const std::string question = sItem::plaintext(card->curquestion(), 0);
    const std::string answer = sItem::plaintext(card->curanswer(), 0);
    switch (layout) {
    case 0:
        put(file, joinlines(question));
        putc_unlocked('\t', file);
        put(file, joinlines(answer));
        putc_unlocked('\n', file);
        break;
    case 1:
        put(file, joinlines(question));
        putc_unlocked('\n', file);
        put(file, joinlines(answer));
        putc_unlocked('\n', file);
        break;
    case 2:
        // The line breaks can stay, because the import adds a line that begins with neither "Q:"
        // nor "A:" to the side before it.
        put(file, "Q:" + question + "\nA:" + answer + "\n");
        break;
    default:
        break;
    }
}

void writecsvline(FILE *file, const sItem *card, char delimiter)
{
    putcsvfield(file, sItem::plaintext(card->curquestion(), 0), delimiter);
    putc_unlocked(delimiter, file);
    putcsvfield(file, sItem::plaintext(card->curanswer(), 0), delimiter);
    putc_unlocked('\n', file);
}

int exporttextdb(FILE *file, const CDbTree *db, int layout)
{
    for (int i = 0; i < db->count(); ++i)
        writetextline(file, db->item(i), layout);
    return db->count();
}

int exportcsvdb(FILE *file, const CDbTree *db, char delimiter)
{
    for (int i = 0; i < db->count(); ++i)
        writecsvline(file, db->item(i), delimiter);
    return db->count();
}

namespace
{
// top is true only for the node the caller passed, so a search results node exported by itself is
// written, while the same node below a folder is skipped. A database node ends the descent, and
// one without data writes nothing.
template <typename DbWriter> void walktree(Fl_Tree_Item *node, bool top, DbWriter write)
{
    if (node->isitem()) {
        // Search results list cards of other databases: below a folder they would come twice.
        if (node->data() && (top || !issearchnode(node))) write(static_cast<CDbTree *>(node->data()));
        return;
    }
    for (int i = 0; i < node->children(); ++i)
        walktree(node->child(i), false, write);
}
} // namespace

void exporttexttree(FILE *file, Fl_Tree_Item *node, int layout)
{
    walktree(node, true, [&](CDbTree *db) { exporttextdb(file, db, layout); });
}

void exportcsvtree(FILE *file, Fl_Tree_Item *node, char delimiter)
{
    walktree(node, true, [&](CDbTree *db) { exportcsvdb(file, db, delimiter); });
}

// An empty list still goes through open and commit. The pointers must not be null, since the line
// writers use them unchecked.
int exporttextcards(const std::string &path, const std::vector<sItem *> &cards, int layout,
                    std::string &error)
{
    return exportwhole(path, error, [&](FILE *file) {
        for (const sItem *card : cards)
            writetextline(file, card, layout);
    });
}

int exportcsvcards(const std::string &path, const std::vector<sItem *> &cards, char delimiter,
                   std::string &error)
{
    return exportwhole(path, error, [&](FILE *file) {
        for (const sItem *card : cards)
            writecsvline(file, card, delimiter);
    });
}

int exporttextnode(const std::string &path, Fl_Tree_Item *node, int layout, std::string &error)
{
    return exportwhole(path, error, [&](FILE *file) { exporttexttree(file, node, layout); });
}

int exportcsvnode(const std::string &path, Fl_Tree_Item *node, char delimiter, std::string &error)
{
    return exportwhole(path, error, [&](FILE *file) { exportcsvtree(file, node, delimiter); });
}
