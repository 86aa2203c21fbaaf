// The pictures and sounds a word list names by full paths, imported as text and as CSV: only a
// regular file whose bytes are the picture or sound its markup and name say is copied into the
// library, with no wider permissions than its source; the message names each file copied in (and
// from where) and each one left out (and why); a later backup works and carries what was copied.
#include "files_fixture.h"
#include "testsupport/MediaBytes.h"

#include "files/Archive.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "files/ImportDatabase.h"
#include "files/MediaImport.h"
#include "files/WordListImport.h"
#include "library/EditLock.h"
#include "richtext/MediaKind.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

const std::string PNGBYTES = mediabytes::png();
const std::string WAVBYTES = mediabytes::wav();
const std::string KEYBYTES = "-----BEGIN OPENSSH PRIVATE KEY-----\n";

class WordListMedia : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        oldmask = ::umask(022);
        out = top + "outside/";
        ::mkdir(out.c_str(), 0755);
        ::mkdir((out + "private").c_str(), 0700);
    }
    void TearDown() override
    {
        ::umask(oldmask);
        UserFolder::TearDown();
    }
    void file(const std::string &name, const std::string &bytes, mode_t mode)
    {
        writebinfile(out + name, bytes.data(), bytes.size());
        ASSERT_EQ(::chmod((out + name).c_str(), mode), 0);
    }
    // Imports the list as a new database: what importwordlist returns, with its message.
    int import(const std::string &list, int format, std::string &message, int *made = nullptr,
               const std::string &separator = ",", int swap = 0)
    {
        const std::string path = out + (format == IMPORT_CSV ? "list.csv" : "list.txt");
        writebinfile(path, list.data(), list.size());
        sWordListJob job;
        job.format = format;
        job.path = path;
        job.newname = "Import";
        job.separator = separator;
        job.swap = swap;
        Fl_Tree_Item *target = nullptr;
        return importwordlist(job, thelibrary().root(), nullptr, target, message, made);
    }
    // The card texts of the imported database, questions joined.
    std::string questions()
    {
        std::string all;
        for (int i = 0; i < thelibrary().root()->children(); ++i) {
            const CDbTree *db = static_cast<const CDbTree *>(thelibrary().root()->child(i)->data());
            if (!db) continue;
            for (const sItem *card : db->items)
                all += card->itemq + "\n";
        }
        return all;
    }
    mode_t mode(const std::string &path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The word list: one card per markup, its markup the question, as text (a TAB between the
    // sides) or as CSV (the question quoted, its quotes doubled).
    static std::string list(const std::vector<std::string> &markups, int format)
    {
        std::string text;
        for (size_t i = 0; i < markups.size(); ++i) {
            std::string side = markups[i];
            if (format == IMPORT_CSV) {
                std::string quoted;
                for (char c : side)
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                side = "\"" + quoted + "\"";
            }
            text += side + (format == IMPORT_CSV ? "," : "\t") + "card" + std::to_string(i) + "\n";
        }
        return text;
    }
    // Imports the markups of rows (each row's .markup) as a new database of an emptied library,
    // as import does.
    template <class Rows> int importmarkups(const Rows &rows, int format, std::string &message)
    {
        std::vector<std::string> markups;
        for (const auto &row : rows)
            markups.push_back(row.markup);
        thelibrary().clear();
        return import(list(markups, format), format, message);
    }
    // Whether line is one of the message's lines.
    static bool says(const std::string &message, const std::string &line)
    {
        return (message + "\n").find("\n" + line + "\n") != std::string::npos;
    }
    mode_t oldmask = 022;
    std::string out;
};

} // namespace

TEST_F(WordListMedia, OnlyPicturesAreCopiedAndEachFileIsNamed)
{
    for (int format : {IMPORT_TEXT, IMPORT_CSV}) {
        SCOPED_TRACE(format == IMPORT_CSV ? "CSV" : "text");
        thelibrary().clear();
        for (const auto &f : tree(imgsfolder()))
            std::remove((imgsfolder() + f.first).c_str());
        std::remove((top + "backup.qva").c_str());
        put("Imgs/here.png", PNGBYTES);

        // A key named like a picture and a picture of the user's own, both private.
        file("private/id_rsa.png", KEYBYTES, 0600);
        file("private/holiday.png", PNGBYTES + "holiday", 0600);
        ::unlink((out + "link.png").c_str());
        ASSERT_EQ(::symlink((out + "private/holiday.png").c_str(), (out + "link.png").c_str()), 0);
        // 2,000,000,000 bytes that take no disk, and a file one byte past the limit: far more than a
        // card's picture, refused by their size alone.
        for (const auto &big : {std::make_pair("big.png", off_t(2000000000)),
                                std::make_pair("over.png", off_t(MEDIA_MAXBYTES) + 1)}) {
            file(big.first, PNGBYTES, 0644);
            int fd = ::open((out + big.first).c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, big.second), 0);
            ::close(fd);
        }
        ::unlink((out + "pipe.png").c_str());
        ASSERT_EQ(::mkfifo((out + "pipe.png").c_str(), 0644), 0);
        ::mkdir((out + "folder.png").c_str(), 0755);
        file("cat.png", PNGBYTES + "cat", 0644);

        const struct {
            std::string name;   // as the list names it
            std::string stored; // the card's name afterwards
            std::string copy;   // the file made in Imgs, "" for none
            mode_t mode;        // the copy's permissions
            std::string said;   // its line in the message ("" for none)
        } rows[] = {
            {out + "big.png", out + "big.png", "", 0,
             out +
                 "big.png (not copied: is larger than 32 MB (33554432 bytes), more than a card's picture or "
                 "sound may be)"},
            {out + "cat.png", "Imgs\\cat.png", "cat.png", 0644, "Imgs\\cat.png (from " + out + "cat.png)"},
            {out + "folder.png", out + "folder.png", "", 0, out + "folder.png (not copied: is a folder)"},
            {out + "link.png", out + "link.png", "", 0, out + "link.png (not copied: is a link)"},
            {out + "over.png", out + "over.png", "", 0,
             out +
                 "over.png (not copied: is larger than 32 MB (33554432 bytes), more than a card's picture or "
                 "sound may be)"},
            {out + "pipe.png", out + "pipe.png", "", 0,
             out + "pipe.png (not copied: is a pipe (FIFO), no regular file)"},
            {out + "private/holiday.png", "Imgs\\holiday.png", "holiday.png", 0600,
             "Imgs\\holiday.png (from " + out + "private/holiday.png)"},
            {out + "private/id_rsa.png", out + "private/id_rsa.png", "", 0,
             out + "private/id_rsa.png (not copied: is no picture the program can show)"},
            // A picture the library has already is used where it is, without a word.
            {imgsfolder() + "here.png", "Imgs\\here.png", "", 0, ""},
        };
        std::vector<std::string> markups;
        std::string copied, missing;
        for (const auto &row : rows) {
            markups.push_back("img: \"" + row.name + "\"");
            if (row.said.empty()) continue;
            (row.copy.empty() ? missing : copied) += "\n" + row.said;
        }
        std::string message;
        ASSERT_EQ(import(list(markups, format), format, message), 2) << message;
        EXPECT_EQ(message, "These files were copied into the library:" + copied +
                               "\n\nThe cards show these pictures and sounds as missing:" + missing);

        const std::string cards = questions();
        std::map<std::string, std::string> imgs = {{"here.png", PNGBYTES}};
        for (const auto &row : rows) {
            EXPECT_NE(cards.find("{\\pict \\file \"" + row.stored + "\"}"), std::string::npos) << row.name;
            if (row.copy.empty()) continue;
            imgs[row.copy] = get(row.name);
            EXPECT_EQ(mode(imgsfolder() + row.copy), row.mode) << row.name;
        }
        EXPECT_EQ(tree(imgsfolder()), imgs);
        EXPECT_TRUE(tree(tempfolder()).empty());

        // The backup works, carries the copies and none of what was left out, and names the full
        // paths the cards keep as not taken along.
        std::string error;
        ASSERT_EQ(backup(top + "backup.qva", 1, error), 1) << error;
        EXPECT_EQ(get(top + "backup.qva").find(KEYBYTES), std::string::npos);
        std::set<std::string> skipped;
        for (const auto &row : rows)
            if (row.stored == row.name && !row.said.empty()) skipped.insert(row.name);
        EXPECT_EQ(mediastate().skipped, skipped);
        const std::string home = base;
        setbasefolder(top + "fresh/");
        makefolder(top + "fresh/");
        makefolder(userfolder());
        thelibrary().clear();
        ASSERT_EQ(restore(top + "backup.qva", error), 1) << error;
        EXPECT_EQ(tree(imgsfolder()), imgs);
        EXPECT_EQ(questions(), cards);
        setbasefolder(home);
    }
}

// What the list wrote is what the message names; a sound stays a sound, in the sound folder, or is
// left out when its name or bytes are no sound.
TEST_F(WordListMedia, NamesAsWrittenAndSoundsStaySounds)
{
    file("meow.png", PNGBYTES, 0644);
    file("bark.wav", WAVBYTES + "bark", 0644);
    file("fake.mp3", PNGBYTES, 0644);
    put("Imgs/there.png", PNGBYTES);
    const struct {
        std::string markup, card, said;
    } rows[] = {
        {"img: \"../../x.png\"", "{\\pict \\file \"x.png\"}",
         "../../x.png (lies outside the library's Imgs and Sounds folders: the card names x.png, which is "
         "not in the library's Imgs folder)"},
        {"img: \"Imgs\\..\\..\\there.png\"", "{\\pict \\file \"there.png\"}",
         "Imgs\\..\\..\\there.png (lies outside the library's Imgs and Sounds folders: the card names "
         "there.png)"},
        {"snd: \"" + out + "bark.wav\"", "{\\sound \\file \"Sounds\\bark.wav\"}",
         "Sounds\\bark.wav (from " + out + "bark.wav)"},
        {"snd: \"" + out + "fake.mp3\"", "{\\sound \\file \"" + out + "fake.mp3\"}",
         out + "fake.mp3 (not copied: is a PNG picture, not a sound)"},
        {"snd: \"" + out + "meow.png\"", "{\\sound \\file \"" + out + "meow.png\"}",
         out + "meow.png (not copied: is a PNG picture, not a sound)"},
        {"snd: \"there.png\"", "{\\sound \\file \"there.png\"}", "there.png (is no mp3 or Wave sound)"},
    };
    for (int format : {IMPORT_TEXT, IMPORT_CSV}) {
        SCOPED_TRACE(format == IMPORT_CSV ? "CSV" : "text");
        std::string message;
        ASSERT_EQ(importmarkups(rows, format, message), 2) << message;
        const std::string cards = questions();
        for (const auto &row : rows) {
            EXPECT_NE(cards.find(row.card), std::string::npos) << row.markup;
            EXPECT_TRUE(says(message, row.said)) << row.said << "\n" << message;
        }
        EXPECT_EQ(tree(soundsfolder()),
                  (std::map<std::string, std::string>{{"bark.wav", WAVBYTES + "bark"}}));
        EXPECT_EQ(tree(imgsfolder()), (std::map<std::string, std::string>{{"there.png", PNGBYTES}}));
    }
}

// Private files whose first bytes look like a picture or a sound (a note starting "BM", a text
// starting "ID3", a UTF-16 text starting FF FE) in a private folder: none is copied, each is named
// as no picture or sound, and a backup afterwards carries none of their bytes.
TEST_F(WordListMedia, PrivateFilesThatOnlyStartLikeMediaStayOut)
{
    const std::string notes = "BM secret: password=hunter2\n";
    const std::string voice = "ID3 secret token=0123456789abcdef\n";
    const std::string memo("\xFF\xFE"
                           "m\0e\0m\0o\0:\0 \0p\0i\0n\0=\0"
                           "4\0"
                           "2\0\n\0",
                           28);
    file("private/notes.bmp", notes, 0600);
    file("private/voice.mp3", voice, 0600);
    file("private/memo.mp3", memo, 0600);
    const struct {
        std::string markup, said;
    } rows[] = {
        {"img: \"" + out + "private/notes.bmp\"",
         out +
             "private/notes.bmp (not copied: starts as a BMP picture but the picture reader cannot read it)"},
        {"snd: \"" + out + "private/voice.mp3\"",
         out + "private/voice.mp3 (not copied: is no sound the program can play)"},
        {"snd: \"" + out + "private/memo.mp3\"",
         out + "private/memo.mp3 (not copied: is no sound the program can play)"},
    };
    for (int format : {IMPORT_TEXT, IMPORT_CSV}) {
        SCOPED_TRACE(format == IMPORT_CSV ? "CSV" : "text");
        std::string message;
        ASSERT_EQ(importmarkups(rows, format, message), 2) << message;
        EXPECT_EQ(message.find("copied into the library"), std::string::npos) << message;
        for (const auto &row : rows)
            EXPECT_TRUE(says(message, row.said)) << row.said << "\n" << message;
        EXPECT_TRUE(tree(imgsfolder()).empty());
        EXPECT_TRUE(tree(soundsfolder()).empty());
        EXPECT_TRUE(tree(tempfolder()).empty());

        std::string error;
        std::remove((top + "backup.qva").c_str());
        ASSERT_EQ(backup(top + "backup.qva", 1, error), 1) << error;
        const std::string archive = get(top + "backup.qva");
        for (const std::string &secret : {notes, voice, memo})
            EXPECT_EQ(archive.find(secret), std::string::npos);
    }
}

// The pictures and sounds of a list are checked and copied where the caller runs them (the import
// dialog: on a worker while the window keeps drawing), before the library is locked or changed;
// a PNG named .jpg reaches the card as .png, and a file no card shows is named with the reason.
TEST_F(WordListMedia, ChecksRunWhereTheCallerSaysBeforeTheLibraryChanges)
{
    file("kitten.jpg", PNGBYTES, 0644);
    file("notes.png", KEYBYTES, 0644);
    const std::string list = "img: \"" + out + "kitten.jpg\"\tcat\nimg: \"" + out + "notes.png\"\tnotes\n";
    writebinfile(out + "list.txt", list.data(), list.size());
    thelibrary().clear();
    const unsigned long before = editgeneration();
    static int runs, total, finished;
    static bool locked, changed;
    static unsigned long generation;
    runs = total = finished = 0;
    locked = changed = false;
    generation = before;
    sWordListJob job;
    job.path = out + "list.txt";
    job.newname = "Import";
    job.runmedia = [](const std::function<void()> &work, const std::atomic<int> &done, int count) {
        ++runs;
        total = count;
        locked = geteditlock() != 0;
        changed = editgeneration() != generation || thelibrary().root()->children() != 0;
        std::thread worker(work);
        worker.join();
        finished = done.load();
    };
    Fl_Tree_Item *target = nullptr;
    std::string message;
    ASSERT_EQ(importwordlist(job, thelibrary().root(), nullptr, target, message), 2) << message;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(locked);
    EXPECT_FALSE(changed);
    EXPECT_NE(editgeneration(), before);
    EXPECT_NE(questions().find("{\\pict \\file \"Imgs\\kitten.jpg\"}"), std::string::npos) << questions();
    EXPECT_EQ(message, "These files were copied into the library:\nImgs\\kitten.jpg (from " + out +
                           "kitten.jpg)\n\nThe cards show these pictures and sounds as missing:\n" + out +
                           "notes.png (not copied: is no picture the program can show)");
    EXPECT_EQ(tree(imgsfolder()), (std::map<std::string, std::string>{{"kitten.jpg", PNGBYTES}}));
}

// The user cancels the check of a list's pictures and sounds: the check stops, and the import adds
// no database and no card, with a message that says so.
TEST_F(WordListMedia, ACancelledCheckAddsNothing)
{
    file("kitten.png", PNGBYTES, 0644);
    file("puppy.png", PNGBYTES, 0644);
    const std::string list = "img: \"" + out + "kitten.png\"\tcat\nimg: \"" + out + "puppy.png\"\tdog\n";
    writebinfile(out + "list.txt", list.data(), list.size());
    thelibrary().clear();
    static std::atomic<bool> cancel;
    static int finished;
    cancel = false;
    finished = 0;
    sWordListJob job;
    job.path = out + "list.txt";
    job.newname = "Import";
    job.cancel = &cancel;
    job.runmedia = [](const std::function<void()> &work, const std::atomic<int> &done, int) {
        // The user's Cancel comes before the worker has looked at a file.
        cancel = true;
        std::thread worker(work);
        worker.join();
        finished = done.load();
    };
    Fl_Tree_Item *target = nullptr;
    std::string message;
    EXPECT_EQ(importwordlist(job, thelibrary().root(), nullptr, target, message), 0);
    EXPECT_EQ(message, "The import was cancelled: no cards were added.");
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(thelibrary().root()->children(), 0);
    EXPECT_EQ(finished, 0) << "the check went on after the cancel";
    EXPECT_TRUE(tree(imgsfolder()).empty());
}

namespace
{
// A CSV list with records that are not plain two-field records: each becomes a card as its fields
// say, the count of cards made is given, and the message names each such record with its line. A
// quote inside an unquoted field swallows no line after it.
TEST_F(WordListMedia, CsvRecordsReadOtherwiseAreNamedWithTheirLines)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string list = "eins,one\n"
                             "ein \"kaputtes\" Wort,broken \"quote\n"
                             "zwei,two\n"
                             "drei,felder,hier\n"
                             "\"ueber\nzwei Zeilen\",over\n"
                             "\xE5\xAD\xA6\xE4\xB8\xAD\xE6\x9B\xB8 \xF0\xA0\x80\x8B" +
                             smile + ",x\n";
    std::string message;
    int made = -1;
    ASSERT_EQ(import(list, IMPORT_CSV, message, &made), 2) << message;
    EXPECT_EQ(made, 6);
    ASSERT_EQ(thelibrary().root()->children(), 1);
    const CDbTree *db = static_cast<const CDbTree *>(thelibrary().root()->child(0)->data());
    const std::vector<std::pair<std::string, std::string>> cards = {
        {"eins", "one"},
        {"ein \"kaputtes\" Wort", "broken \"quote"},
        {"zwei", "two"},
        {"drei", "felder"},
        {"ueber / zwei Zeilen", "over"},
        {"\xE5\xAD\xA6\xE4\xB8\xAD\xE6\x9B\xB8 \xF0\xA0\x80\x8B" + smile, "x"},
    };
    ASSERT_EQ(db->items.size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(sItem::plaintext(db->items[i]->itemq, 1), cards[i].first) << i;
        EXPECT_EQ(sItem::plaintext(db->items[i]->itema, 1), cards[i].second) << i;
    }
    EXPECT_EQ(message, "These records were read otherwise than as a question and an answer:\n"
                       "line 2: a quote inside a field that does not begin with one, kept as a character\n"
                       "line 4: 3 fields, of which only the first two are used\n"
                       "line 5: a quoted field runs over the line end, to line 6 (its lines became "
                       "paragraphs)");
}

// Text after a closing quote is left out of the card, and the message says so with the line the text
// stands on and the text itself (a long one cut at a character's start); a card made without a
// question is named too, whichever side "switch Q/A" made its question. Blanks after a quote are no
// text.
TEST_F(WordListMedia, CsvTextLeftOutOrMissingIsNamed)
{
    const std::string FULLSEMI = "\xEF\xBC\x9B", JIAYI = "\xE7\x94\xB2\xE4\xB9\x99",
                      BINGDING = "\xE4\xB8\x99\xE4\xB8\x81";
    // A text whose characters start at odd bytes: the 60th byte is the second of an umlaut.
    std::string umlauts = "x";
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xA4";
    const std::string HEAD = "These records were read otherwise than as a question and an answer:\n";
    const std::vector<std::string> filler(7, "x,y\n");
    std::string longer;
    for (const std::string &l : filler)
        longer += l;
    const struct {
        const char *name;
        std::string separator, list;
        std::vector<std::pair<std::string, std::string>> cards;
        std::string message;
        int swap = 0; // "switch Q/A"
    } rows[] = {
        {"text after a closing quote on its line",
         FULLSEMI,
         "\"" + JIAYI + "\"" + BINGDING + FULLSEMI + "ji\xC7\x8E\n",
         {{JIAYI, "ji\xC7\x8E"}},
         HEAD + "line 1: \"" + BINGDING + "\" after a closing quote, left out"},
        {"text after a closing quote on a later line",
         ",",
         "a,b\n\"open\n" + longer + "shut\" and more ,answer\nc,d\n",
         {{"a", "b"}, {"open / x,y / x,y / x,y / x,y / x,y / x,y / x,y / shut", "answer"}, {"c", "d"}},
         HEAD + "line 2: a quoted field runs over the line end, to line 10 (its lines became paragraphs)\n"
                "line 10: \"and more\" after a closing quote, left out"},
        {"blanks after a closing quote", ",", "\"a\"  ,b\n", {{"a", "b"}}, ""},
        {"an empty question",
         ",",
         "eins,one\n ,two\n\"\",three\n",
         {{"eins", "one"}, {" ", "two"}, {" ", "three"}}, // the list shows an empty side as a blank
         HEAD + "line 2: an empty question, the card was made without one\n"
                "line 3: an empty question, the card was made without one"},
        {"an empty answer", ",", "vier,\n", {{"vier", " "}}, ""},
        {"an empty answer, the sides switched",
         ",",
         "vier,\n,four\n",
         {{" ", "vier"}, {"four", " "}},
         HEAD + "line 1: an empty question, the card was made without one",
         1},
        {"text after a closing quote on the last line, without a line end",
         ",",
         "eins,one\nzwei,\"two\" extra",
         {{"eins", "one"}, {"zwei", "two"}},
         HEAD + "line 2: \"extra\" after a closing quote, left out"},
        {"a long text after a closing quote",
         ",",
         "\"drei\"" + umlauts + ",three\n",
         {{"drei", "three"}},
         HEAD + "line 1: \"" + umlauts.substr(0, 59) + "...\" after a closing quote, left out"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        thelibrary().clear();
        std::string message;
        int made = -1;
        ASSERT_GE(import(r.list, IMPORT_CSV, message, &made, r.separator, r.swap), 1) << message;
        EXPECT_EQ(made, int(r.cards.size()));
        ASSERT_EQ(thelibrary().root()->children(), 1);
        const CDbTree *db = static_cast<const CDbTree *>(thelibrary().root()->child(0)->data());
        ASSERT_EQ(db->items.size(), r.cards.size());
        for (size_t i = 0; i < r.cards.size(); ++i) {
            EXPECT_EQ(sItem::plaintext(db->items[i]->itemq, 1), r.cards[i].first) << i;
            EXPECT_EQ(sItem::plaintext(db->items[i]->itema, 1), r.cards[i].second) << i;
        }
        EXPECT_EQ(message, r.message);
    }
}
} // namespace
