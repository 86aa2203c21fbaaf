// Word lists: plain files of question-and-answer pairs that users type or edit in other programs.
//
// Two families: plain text in one of three layouts (the index of the dialogs' "Mode" choice) and
// CSV. A side may carry a small markup: img: "name" for a picture, snd: "name" for a sound, and
// "//" for a paragraph break. Files are UTF-8 with LF line ends; the readers also take CR LF and
// skip a byte-order mark (spreadsheet programs write both).
//
// This header holds what the reader and the writer share: the layouts and the separator rules of
// the two dialogs, which differ on purpose (the import takes "<TAB>", the export "<tab>").
#pragma once

#include <string>

enum {
    WORDLIST_TABBED = 0,   // "Q<tab>A<return>": question, TAB, answer on one line
    WORDLIST_TWOLINES = 1, // "Q<return>A<return>": question line, then answer line
    WORDLIST_PREFIXED = 2, // "Q:...<return>A:...<return>": sides may run over several lines
};

// What whoever writes a word list must know, as the readers take it: the encoding, a quote doubled
// inside a quoted CSV field, the picture and the sound mark of a side. The help names each.
extern const char *const wordlistessentials[];
extern const int wordlistessentialcount;

// The entries of the "Mode" choice of both dialogs, by layout.
extern const char *const wordlistlayoutnames[3];

// The CSV separator of the import dialog's "separator" text: "<TAB>" is TAB, an empty text ',',
// any other text its first character, all its bytes (a byte that begins no UTF-8 character alone).
std::string csvimportseparator(const std::string &text);
// The CSV delimiter of the export dialog's "delimiter" text: one character is that character,
// "<tab>" is TAB, anything else (the empty text included) ','.
char csvexportdelimiter(const std::string &text);
