#include <gtest/gtest.h>

#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Item.h"
#include "testsupport/FixedClock.h"

static const time_t NOON = 1236988800 + 43200;

TEST(Item, NewCardIsFreshAndUnswitched)
{
    FixedClock clock(NOON);
    sItem *card = newitem();
    EXPECT_TRUE(card->itemq.empty());
    EXPECT_TRUE(card->itema.empty());
    EXPECT_EQ(card->type(), 0);
    EXPECT_EQ(card->switched(), 0);
    EXPECT_EQ(card->qlevel, -1);
    EXPECT_EQ(card->qcountdown, -1);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(card->record(side).ND, 0);
        EXPECT_EQ(card->record(side).act, 1);
        EXPECT_EQ(card->record(side).ED, qztime(NOON));
    }
    EXPECT_EQ(card->isnew(), 1);
    delete card;
}

TEST(Item, SwitchedCardMapsCurrentSides)
{
    FixedClock clock(NOON);
    sItem card;
    card.settexts("Q", "A");
    card.toggleside();
    EXPECT_EQ(card.question(), "A");
    EXPECT_EQ(card.answer(), "Q");
    card.setquestion("A2");
    EXPECT_EQ(card.itema, "A2");
    card.setanswer("Q2");
    EXPECT_EQ(card.itemq, "Q2");
    card.grade(4, 0.85f);
    EXPECT_EQ(card.sideAQ.NR, 1);
    EXPECT_EQ(card.sideQA.NR, 0);
    EXPECT_EQ(card.listtext(0, 200), "A2");
    EXPECT_EQ(&card.record(2), &card.sideAQ);
    EXPECT_EQ(&card.record(-1), &card.sideAQ);
    EXPECT_EQ(&card.record(0), &card.sideQA);
    card.toggleside();
    EXPECT_EQ(card.question(), "Q2");

    sItem copy;
    card.setswitched(5);
    copy.copyfrom(card);
    EXPECT_EQ(copy.switched(), 1);
    EXPECT_EQ(copy.question(), card.question());
    EXPECT_EQ(copy.sideAQ.NR, 1);
}

// What waits for a card (a picture on its way to it) knows it by its serial: no other card of the
// run has it, neither one made later in the memory of a deleted card, nor a copy, nor a card made on
// another thread at the same moment; an assignment or copyfrom keeps the card's own.
TEST(Item, EachCardHasASerialNoOtherCardHas)
{
    std::set<unsigned> seen;
    alignas(sItem) unsigned char room[sizeof(sItem)];
    sItem *first = ::new (room) sItem;
    const unsigned gone = first->serial.value;
    first->~sItem();
    sItem *second = ::new (room) sItem;
    EXPECT_NE(second->serial.value, gone) << "a card made where a deleted one lay";
    seen.insert(gone);
    seen.insert(second->serial.value);

    sItem copy(*second);
    EXPECT_TRUE(seen.insert(copy.serial.value).second) << "a copy";
    const unsigned own = copy.serial.value;
    copy = *second;
    EXPECT_EQ(copy.serial.value, own) << "an assignment";
    copy.copyfrom(*second);
    EXPECT_EQ(copy.serial.value, own) << "copyfrom";
    second->~sItem();

    std::vector<std::vector<unsigned>> made(4);
    std::vector<std::thread> threads;
    for (auto &list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < 20000; ++i) {
                sItem *card = newitem();
                list.push_back(card->serial.value);
                delete card;
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (const auto &list : made)
        for (unsigned serial : list)
            EXPECT_TRUE(seen.insert(serial).second) << "made on one of several threads: " << serial;
}

TEST(Item, ClearKeepsRecordsResetRenewsThem)
{
    FixedClock clock(NOON);
    sItem card;
    card.settexts("q", "a");
    card.grade(5, 0.85f);
    card.qfailures = 3;
    card.clear();
    EXPECT_EQ(card.sideQA.NR, 1);
    EXPECT_EQ(card.qfailures, 3);
    EXPECT_TRUE(card.itemq.empty());
    clock.advance(100);
    card.reset();
    EXPECT_EQ(card.sideQA.NR, 0);
    EXPECT_EQ(card.sideQA.ED, qztime(NOON + 100));
    card.resetqueue();
    EXPECT_EQ(card.qfailures, 0);
}

TEST(Item, ListTextLengthsAndMark)
{
    struct Case {
        size_t length;
        unsigned max;
        size_t kept;
        bool mark;
    } cases[] = {
        {150, 200, 150, false}, {198, 200, 198, false}, {199, 200, 199, true},
        {200, 200, 200, true},  {300, 200, 200, true},
    };
    sItem card;
    card.reset();
    for (const Case &c : cases) {
        card.itemq = std::string(c.length, 'x');
        std::string text = card.listtext(0, c.max);
        EXPECT_EQ(text, std::string(c.kept, 'x') + (c.mark ? "..." : "")) << c.length;
    }
}

TEST(Item, ListTextNeverSplitsACharacter)
{
    sItem card;
    card.reset();
    // 199 ASCII bytes, then a two-byte and a four-byte character across the cut at 200.
    card.itemq = std::string(199, 'x') + "\\u233?\\u-95744?";
    EXPECT_EQ(card.listtext(0, 200), std::string(199, 'x') + "...");
    card.itemq = std::string(198, 'x') + "\\u233?\\u-95744?";
    EXPECT_EQ(card.listtext(0, 200), std::string(198, 'x') + "\xC3\xA9...");
}

// A "\u" word whose number comes after blanks or a sign: the character is written once, and the
// digits it was read from are not copied again, so no plain text outgrows its card text. The card
// list (200 and 1000 bytes), the search and the exports each get the exact text, one character and
// fifty.
TEST(Item, CharacterCodesAfterABlankOrASignNeverOutgrowTheirCardText)
{
    struct Form {
        const char *word;
        const char *character; // its UTF-8
        const char *digits;    // the digits it was read from, never found as text
    } forms[] = {
        {"\\u 65536?", "\xF0\x90\x80\x80", "65536"},
        {"\\u+65536?", "\xF0\x90\x80\x80", "653"},
        {"\\u -99999?", "\xF0\xA0\x9A\x9F", "99999"},
        {"\\u 1114111?", "\xF4\x8F\xBF\xBF", "1114111"},
    };
    auto repeated = [](const std::string &piece, int n, const char *between) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i ? between : "") + piece;
        return out;
    };
    for (const Form &f : forms) {
        for (int words : {1, 50}) {
            SCOPED_TRACE(std::string(f.word) + " x " + std::to_string(words));
            const std::string side = "{\\rtf1\\ansi " + repeated(f.word, words, " ") + "}";
            const std::string plain = repeated(f.character, words, " ");
            sItem card;
            card.settexts(side, "{\\rtf1\\ansi " + repeated(f.word, words, "\\par ") + "}");
            EXPECT_EQ(sItem::plaintext(side, 1), plain);
            EXPECT_EQ(sItem::plaintext(side, 0), plain);
            EXPECT_EQ(sItem::plaintext(card.itema, 1), repeated(f.character, words, " / "));
            EXPECT_EQ(sItem::plaintext(card.itema, 0), repeated(f.character, words, "\n"));
            std::string out = "x";
            sItem::appendplaintext(side, 1, out);
            EXPECT_EQ(out, "x" + plain);
            // 50 words are 249 bytes: the card list cuts them after 40 and marks the cut.
            EXPECT_EQ(card.listtext(0, 200),
                      words == 1 ? plain : repeated(std::string(f.character) + " ", 40, "") + "...");
            EXPECT_EQ(card.listtext(0, 1000), plain);
            EXPECT_EQ(card.contains(f.character), 1);
            EXPECT_EQ(card.contains(plain), 1);
            EXPECT_EQ(card.contains(plain + "?"), 0);
            EXPECT_EQ(card.contains(f.digits), 0);
            EXPECT_EQ(card.contains(std::string(f.character) + f.digits), 0);
        }
    }
}

// Whatever bytes a card text from another library holds, its plain text is never longer: the list
// text, the search and the exports size their buffers by that.
TEST(Item, NoPlainTextIsLongerThanItsCardText)
{
    static const char *const PIECES[] = {"\\u",
                                         "\\u",
                                         "\\u",
                                         " ",
                                         " ",
                                         "\t",
                                         "+",
                                         "-",
                                         "1",
                                         "6",
                                         "5536",
                                         "99999",
                                         "1114111",
                                         "0",
                                         "?",
                                         "x",
                                         "\\par ",
                                         "{",
                                         "}",
                                         "\\\\ ",
                                         "\\{",
                                         "\\col#FF0000 ",
                                         "\\b1 ",
                                         "{\\pict \\file \"a.png\"}",
                                         "\\sound \\file \"s",
                                         "\xC3\xA9",
                                         "\\ul"};
    std::mt19937 rng(67);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = 1 + int(rng() % 40); n > 0; --n)
            text += PIECES[rng() % (sizeof PIECES / sizeof *PIECES)];
        for (int mode : {0, 1})
            ASSERT_LE(sItem::plaintext(text, mode).size(), text.size()) << mode << " " << text;
        sItem card;
        card.settexts(text, text);
        card.listtext(0, 200);
        card.contains("6");
    }
}

TEST(Item, SearchUsesListTexts)
{
    sItem card;
    card.settexts("{\\rtf1\\ansi Hello\\par World}", "{\\rtf1\\ansi {\\pict \\file \"Imgs\\\\a.jpg\"}}");
    EXPECT_EQ(card.contains(""), 1);
    EXPECT_EQ(card.contains("Hello / World"), 1);
    EXPECT_EQ(card.contains("hello"), 0);
    EXPECT_EQ(card.contains("img"), 1);
    card.toggleside();
    EXPECT_EQ(card.contains("World"), 1);
}

TEST(Item, SearchResultsOfTrickyCards)
{
    // What a search finds is fixed by the list texts: these cards pin it where the card text and the
    // text the user sees differ the most.
    struct Case {
        const char *question;
        const char *answer;
        const char *word;
        int found;
    } cases[] = {
        // characters from 128 on, written as codes; case counts byte for byte
        {"{\\rtf1\\ansi \\fs24 \\f0 \\col#000000 Schl\\u252?ssel}", "", "Schl\xC3\xBCssel", 1},
        {"{\\rtf1\\ansi \\fs24 \\f0 \\col#000000 Schl\\u252?ssel}", "", "Schlussel", 0},
        {"{\\rtf1\\ansi \\fs24 \\f0 \\col#000000 Schl\\u252?ssel}", "", "schl\xC3\xBCssel", 0},
        {"{\\rtf1\\ansi \\fs24 \\f0 \\col#000000 Schl\\u252?ssel}", "", "u252", 0},
        {"\\u1082?\\u1083?\\u1102?\\u1095?", "", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", 1},
        {"\\u-32767?x", "", "\xEF\xBF\xBFx", 1},
        {"\\u0?", "", "\xE8\x80\x80", 1},
        {"x\\u233", "", "x\xC3\xA9", 1},
        {"caf\xC3\xA9", "", "caf\xC3\xA9", 1},
        // a character beyond U+FFFF, stored as its two halves: alone, beside ASCII, in a bold
        // group, with positive numbers, after a lone half; halves apart are no character
        {"\\u-22589?\\u-24064?", "", "\xF0\x9F\x98\x80", 1},
        {"Haus \\u-22589?\\u-24064?", "", "Haus \xF0\x9F\x98\x80", 1},
        {"x\\u-22589?\\u-24064?", "", "x\xF0\x9F\x98\x80", 1},
        {"", "{\\b \\u-22592?\\u-23563?}", "\xF0\xA0\x80\x8B", 1},
        {"\\u55357?\\u56832?", "", "\xF0\x9F\x98\x80", 1},
        {"\\u-22589?\\u-22589?\\u-24064?", "", "?\xF0\x9F\x98\x80", 1},
        {"\\u-22589?x", "", "?x", 1},
        {"\\u-22589?x", "", "\xF0\x9F\x98\x80", 0},
        {"\\u-22589?{\\b \\u-24064?}", "", "\xF0\x9F\x98\x80", 0},
        {"\\u-22589?{\\b \\u-24064?}", "", "??", 1},
        {"\\u-22589?\\u-24065?", "", "\xF0\x9F\x98\x80", 0},
        {"\\u128512?", "", "\xF0\x9F\x98\x80", 1},
        // a code that is no character reads as U+FFFD, which a search finds
        {"x\\u2000000?y", "", "\xEF\xBF\xBD", 1},
        {"x\\u2000000?y", "", "x\xEF\xBF\xBDy", 1},
        // codes below 128 are plain letters, also with leading zeros; a negative number is not
        {"\\u72?\\u105?", "", "Hi", 1},
        {"\\u083?chl\\u252?ssel", "", "Schl\xC3\xBCssel", 1},
        {"\\u55?", "", "7", 1},
        {"\\u81?", "", "Q", 1},
        {"\\u-81?", "", "Q", 0},
        // letters of a control word are not text
        {"\\b1 x", "", "b", 0},
        {"\\b1 x\\u98?", "", "xb", 1},
        // style words, braces and colours inside a word vanish with the one blank that ends them;
        // a blank after that is the user's
        {"Haus\\b1 t\\b0 \\u252?r", "", "Haust\xC3\xBCr", 1},
        {"{Ha}{us}", "", "Haus", 1},
        {"a\\b1  b", "", "a b", 1},
        {"a\\b1  b", "", "ab", 0},
        {"a\\b1   b", "", "a  b", 1},
        {"\\ul1 x\\ulnone y", "", "xy", 1},
        {"\\col#FF0000 \\u252?ber", "",
         "\xC3\xBC"
         "ber",
         1},
        {"a\\col#FF0000 b", "", "ab", 1},
        // codes right after a colour are codes too
        {"\\col#FF0000 {x}", "", "{x", 0},
        {"\\col#FF0000 {x}", "", "x", 1},
        {"\\col#FF00", "", "#", 0},
        // escapes
        {"D:\\\\ dir", "", "D:\\dir", 1},
        {"D:\\\\ dir", "", "D:\\ dir", 0},
        {"a\\{b\\}c", "", "a{b}c", 1},
        // paragraphs read as " / ", never as a line end, and not before the first text
        {"a\\par b", "", "a / b", 1},
        {"a\\pard b", "", "a / b", 1},
        {"a\\par b", "", "a\nb", 0},
        {"\\par x", "", " / ", 0},
        // pictures and sounds read as their list markers with the file name
        {"{\\pict \\file \"Imgs\\\\cat.jpg\"}", "", "img", 1},
        {"{\\pict \\file \"Imgs\\\\cat.jpg\"}", "", "@iimg@r \"Imgs\\\\cat.jpg\" ", 1},
        {"{\\pict \\file \"Imgs\\\\cat.jpg\"}", "", " img: ", 0},
        {"{\\pict \\file \"Imgs\\\\cat.jpg\"}", "", "pict", 0},
        {"{\\pict \\file \"a.jpg\"}", "", "g@r \"a", 1},
        {"", "{\\sound \\file \"a.wav\"}", "snd", 1},
        {"{\\pict \\file \"open", "", "open\" ", 1},
        // each side on its own: a word across the two sides is not found
        {"foo", "bar", "foobar", 0},
        {"foo", "bar", "bar", 1},
        {"", "", "", 1},
    };
    for (const Case &c : cases) {
        sItem card;
        card.settexts(c.question, c.answer);
        EXPECT_EQ(card.contains(c.word), c.found) << c.question << " | " << c.answer << " | " << c.word;
        card.toggleside();
        EXPECT_EQ(card.contains(c.word), c.found) << "switched: " << c.question << " | " << c.word;
    }
}

TEST(Item, SearchSeesTheCutListTextOfLongSides)
{
    // The search reads the list text cut at 32,767 bytes, with "..." from 32,766 bytes on.
    struct Case {
        std::string side;
        const char *word;
        int found;
    } cases[] = {
        {std::string(32765, 'x'), "...", 0},
        {std::string(32766, 'x'), "...", 1},
        {std::string(40000, 'x') + "end", "end", 0},
        {std::string(40000, 'x') + "end", "x...", 1},
        // a word across the cut is gone; a code across it is left out whole
        {std::string(32760, 'x') + "Schl\\u252?ssel", "Schl", 1},
        {std::string(32760, 'x') + "Schl\\u252?ssel", "Schl\xC3\xBCs", 1},
        {std::string(32760, 'x') + "Schl\\u252?ssel", "Schl\xC3\xBCss", 0},
        {std::string(32764, 'x') + "\\u252?", "x\xC3\xBC...", 1},
        {std::string(32766, 'x') + "\\u252?", "x...", 1},
        {std::string(32766, 'x') + "\\u252?", "\xC3\xBC", 0},
        // a long card text whose plain text is short
        {std::string(20000, '{') + "Haus" + std::string(20000, '}'), "...", 0},
        {std::string(20000, '{') + "Haus" + std::string(20000, '}'), "Haus", 1},
    };
    for (const Case &c : cases) {
        sItem card;
        card.settexts("q", c.side);
        EXPECT_EQ(card.contains(c.word), c.found) << c.side.size() << " | " << c.word;
    }
}

TEST(Item, SearchAgreesWithTheListTextsOfGeneratedCards)
{
    // The search rules out sides without converting them where it can; on cards made of the pieces
    // where card text and list text differ most, it must still find exactly what the list texts hold.
    static const char *const PIECES[] = {"{",
                                         "}",
                                         "\\",
                                         "\\par ",
                                         "\\pard",
                                         "\\pict \\file \"",
                                         "\\sound \\file \"",
                                         "\"",
                                         "\\col#FF0000 ",
                                         "\\col#",
                                         "\\u",
                                         "\\ul1 ",
                                         "\\ulnone ",
                                         "-",
                                         "1",
                                         "0",
                                         "?",
                                         " ",
                                         "  ",
                                         "a",
                                         "b",
                                         "x",
                                         "\\b1 ",
                                         "\\b1  ",
                                         "\\\\",
                                         "\\{",
                                         "\\}",
                                         "\xC3",
                                         "\xA9",
                                         "\\u-32767?",
                                         "\\u252?",
                                         "\\u72?",
                                         "\\u083?",
                                         "\\u81?",
                                         "\\u-81?",
                                         "\\u55?",
                                         "\\u46?",
                                         "\\u5-3?",
                                         "\\u--5",
                                         "99999999999",
                                         "\\fs-20 ",
                                         "S",
                                         "Schl",
                                         "ssel",
                                         "@",
                                         "/",
                                         "83",
                                         ".",
                                         "\xD0",
                                         "\xB4",
                                         "\xD0\xB4",
                                         "\\u1076?",
                                         "\\u01076?",
                                         "\\u-11264?",
                                         "\\u44032?",
                                         "\xEA\xB0\x80",
                                         "\\u0?",
                                         "\\u-0?",
                                         "\\u65533?",
                                         "\\u55296?",
                                         "\xEF\xBF\xBD",
                                         "1076",
                                         "11264",
                                         "\\u-22589?",
                                         "\\u-24064?",
                                         "\\u55357?",
                                         "\\u56832?",
                                         "\\u128512?",
                                         "\xF0\x9F\x98\x80",
                                         "\xF0\x9F",
                                         "\x98\x80",
                                         "24064"};
    const size_t npieces = sizeof PIECES / sizeof *PIECES;
    const char LETTERS[] = "SHQxb7.@r /iks\"";
    std::mt19937 rng(11);
    auto cardtext = [&]() {
        std::string text;
        for (int n = int(rng() % 24); n > 0; --n)
            text += PIECES[rng() % npieces];
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        sItem card;
        card.settexts(cardtext(), cardtext());
        const std::string q = card.listtext(0, 32767), a = card.listtext(1, 32767);
        for (int k = 0; k < 6; ++k) {
            std::string word;
            const std::string &from = k % 2 ? a : q;
            if (k < 4 && !from.empty()) {
                word = from.substr(rng() % from.size(), 1 + rng() % 8);
                if (k >= 2) word[rng() % word.size()] = LETTERS[rng() % (sizeof LETTERS - 1)];
            } else {
                for (int n = 1 + int(rng() % 3); n > 0; --n)
                    word += LETTERS[rng() % (sizeof LETTERS - 1)];
            }
            int expected = q.find(word) != std::string::npos || a.find(word) != std::string::npos;
            ASSERT_EQ(card.contains(word), expected) << card.itemq << " | " << card.itema << " | " << word;
        }
    }
}

TEST(Item, ShortenText)
{
    struct Case {
        std::string text;
        std::string shortened;
    } cases[] = {
        {std::string(39, 'a'), std::string(39, 'a')},
        {std::string(40, 'a'), std::string(40, 'a') + "..."},
        {std::string(45, 'a'), std::string(40, 'a') + "..."},
        // A character across the 40-byte cut is left out whole, never split.
        {std::string(39, 'a') + "\xC3\xA9", std::string(39, 'a') + "..."},
        {std::string(38, 'a') + "\xF0\x9F\x98\x80", std::string(38, 'a') + "..."},
        {std::string(38, 'a') + "\xC3\xA9" + "b", std::string(38, 'a') + "\xC3\xA9..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortentext(c.text), c.shortened) << c.text;
    EXPECT_EQ(itemtypename(0), "two sided");
    EXPECT_EQ(itemtypename(1), "");
    EXPECT_EQ(itemtypename(-1), "");
}
