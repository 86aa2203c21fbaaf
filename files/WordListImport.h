// Reading word lists (see WordListFormat.h) into new cards of one database.
//
// Every pair of sides becomes one new card appended to the target database in file order, behind
// the cards it holds already; nothing else changes. The caller holds the edit lock (EditLock.h) for
// the whole import, since the autosave may be reading the same database.
//
//     std::string error;
//     if (!importtext(path, db, WORDLIST_TABBED, 0, "#", 0, error)) showerror(error);
//     if (!importcsv(path, db, 0, ",", error)) ...;
//
// Lines are read whole however long they are, CR LF counts as one line end everywhere (inside
// quoted CSV fields too) and a leading UTF-8 byte-order mark is skipped. A file in UTF-16 or UTF-32
// is refused before anything is read from it, with an error that names its encoding. An import adds every
// card of the file or none: a corrupt line takes back the cards read before it, and the error names the line
// and what is wrong with it. No reader holds more than the current line or record, except layout 2, which
// pairs its lines after reading them all.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDbTree;

// The picture and sound markups a reader met, each once: (1 for a sound, 0 for a picture; the name
// as the list wrote it) -> the name the card text got for it.
using ListMedia = std::map<std::pair<int, std::string>, std::string>;

// Card text of sides: the prefix that opens every side of an import ("{\rtf1\ansi \par \ql \fs",
// twice the font size, " \f0 \col#000000 "), then the body made by texttortf, then "}".
std::string sideprefix(int fontsize);
// The side prefix with the setting set.deffontsize.
std::string importsideprefix();
// The card-text form of one code point: a backslash as "\\ ", braces escaped, ASCII as it is,
// others as "\u<n>?" (from 0x8000 on n is 0x8000 minus the code, negative).
std::string rtfchar(long code);
// The body of a side's card text: characters escaped (bytes that are no valid UTF-8 sequence
// each become "?"; a character beyond U+FFFF is written as its two UTF-16 halves), picture and sound markup
// turned into references and "//" into paragraph breaks. A media name keeps its bytes, a full path included;
// a relative one that climbs out of the media folders with ".." keeps only its file name, and a markup whose
// name never closes stays as text.
std::string texttortf(const std::string &side);
// Cuts line at the first occurrence of marker: the marker and everything up to and including the
// next line feed go. An empty line or marker is left alone.
void stripcomment(std::string &line, const std::string &marker);

// A word-list file as the readers see it: the byte-order mark skipped, CR LF read as LF.
class CWordListSource
{
  public:
    explicit CWordListSource(FILE *file);
    // The reason a file in another encoding than UTF-8 is not read, naming the encoding: a
    // UTF-16 or UTF-32 byte-order mark, or UTF-16 without one (every second byte of its start
    // zero). Empty for a file the readers take.
    const std::string &refusal() const { return refused; }
    // The next character (CR LF as one LF), or EOF; sets eof() when the end is reached.
    int get();
    // Puts back the character that get() returned last.
    void unget(int c);
    // Appends one line with its line feed, however long. 0 (nothing read) at the end of the file.
    int readline(std::string &line);
    // The number of the line the next character belongs to, from 1.
    int line() const { return lines; }
    // True once a read reached the end of the file (as feof: a file that ends with a line end is
    // not at its end until the next read finds nothing).
    bool eof() const { return ateof; }

  private:
    int rawget();
    void rawunget(int c);

    FILE *file;
    std::string head; // the first bytes, read to tell the encoding; then read from here
    size_t headat = 0;
    std::string refused;
    int back[8]; // characters put back, the next one last
    int nback = 0;
    bool ateof = false;
    int lines = 1;
};

// Reads a text word list in layout 0, 1 or 2. swap makes the first side of each pair the answer;
// a non-empty marker cuts comments; skipempty drops empty lines of layout 1. 1 when the file was
// read to its end; 0 with nothing added and error "Could not open file: <path>" or "data file
// corrupt: line <n> ..." (what is wrong there). With media, the markups of the sides are added to
// it (also those of a file that turns out corrupt).
int importtext(const std::string &path, CDbTree *db, int layout, int swap, const std::string &marker,
               int skipempty, std::string &error, ListMedia *media = nullptr);
int importtextfile(FILE *file, CDbTree *db, int layout, int swap, const std::string &marker, int skipempty,
                   std::string &error, ListMedia *media = nullptr);

// Reads a CSV word list; the separator comes from the import dialog's text (csvimportseparator),
// one character of one to four bytes. Lines that hold nothing but blanks between records are skipped. 1 when
// the file was read to its end; 0 with nothing added when it cannot be opened, a record has fewer than two
// fields or a quote never closes, with error saying which line. media as for importtext. With notes, every
// record that is no plain two-field record is named there with its first line: a quote inside a field that
// does not begin with one (kept as a character of the field), a quoted field that runs over line ends, more
// than two fields, text after a closing quote (left out; named with the line it stands on), an empty
// question.
int importcsv(const std::string &path, CDbTree *db, int swap, const std::string &separator,
              std::string &error, ListMedia *media = nullptr, std::vector<std::string> *notes = nullptr);
int importcsvfile(FILE *file, CDbTree *db, int swap, const std::string &separator, std::string &error,
                  ListMedia *media = nullptr, std::vector<std::string> *notes = nullptr);
// One record: 1 when a card was added, or nothing but a blank line or the end of the file was
// left; 0 for a record of fewer than two fields; -1 for a quote that never closes, with the line
// it opens on in quoteline.
int importcsvline(CWordListSource &in, CDbTree *db, const std::string &separator, int swap,
                  const std::string &prefix, int &quoteline, ListMedia *media = nullptr,
                  std::vector<std::string> *notes = nullptr);
// The value of a quoted field, read from just after its opening quote: "" stands for one quote, a
// line end becomes "//". 1 when the closing quote was read; 0 when the file ended first (the value
// then holds the rest of the file).
std::string readquoted(CWordListSource &in);
int readquoted(CWordListSource &in, std::string &value);
