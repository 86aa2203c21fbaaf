// Splits card text into items: braces, characters, control words, picture and sound groups and colour
// words. The reader and the group scan both step through a text with it, so they always agree on
// which braces open and close groups, whatever a file name or a cut-off word holds.
#ifndef Fl_RT_Card_Lexer_H
#define Fl_RT_Card_Lexer_H

#include <cstddef>

struct Fl_RT_Card_Item {
    enum Kind {
        NEWLINE,   // CR or LF, ignored
        OPEN,      // {
        CLOSE,     // }
        CHAR,      // a character: code
        BACKSLASH, // two backslashes: a backslash character; the second one is read again
        SYMBOL,    // a backslash that starts nothing: skipped alone
        WORD,      // a control word: word, hasnum, num
        UCHAR,     // a \u word with its number: code
        MEDIA,     // a picture or sound group up to (not including) its closing brace: picture, name
        COLOR,     // \col#rrggbb: r, g, b
        STAR       // \*
    };
    enum Word {
        FS,
        B,
        I,
        UL,
        STRIKE,
        SCAPS,
        SUPER,
        SUB,
        PAR,
        QL,
        QR,
        QC,
        QJ,
        BULLET,
        ENUM,
        TILDE,
        IGNORED,
        OTHER
    };

    Kind kind = NEWLINE;
    const char *next = nullptr; // where the next item starts
    int code = 0;
    Word word = OTHER;
    bool hasnum = false;
    int num = 0;
    bool picture = false;
    const char *name = nullptr;
    size_t namelen = 0;
    int r = 0, g = 0, b = 0;
};

// Reads the item at p; p < end. Never reads at or past end.
Fl_RT_Card_Item rtcarditem(const char *p, const char *end);
bool rtcardblank(char c);

#endif
