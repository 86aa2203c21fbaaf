/*
 * Pins down the path, file, folder and text helpers with small tables of inputs and with real
 * files. The path and text tests work on strings alone, while the file and folder tests build what
 * they need in a temporary folder of their own, so they share no state and can run in any order.
 * Within one test the order does matter, because later checks reuse files and buffers that earlier
 * ones left. Return codes are compared exactly, since 0 and the different negative numbers tell a
 * caller different things.
 */
#include "common/FileUtils.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(FileUtilsPaths, TakingPathsApart)
{
    // Both slashes count as separators, and dirslash keeps the one that was written. The root is
    // "/" for an absolute path, else the first part with its separator, so "rel/dir/x" gives
    // "rel/". The extension is cut at the last dot of the whole path, even one in a folder name:
    // "/data/v1.2/README" gives "2/README", while the title of the same path is still "README".
    struct Case {
        std::string path, dir, dirslash, root, title, ext;
    } cases[] = {
        {"file.txt", "", "", "file.txt", "file", "txt"},
        {"/home/u/a.b.jpg", "/home/u", "/home/u/", "/", "a.b", "jpg"},
        {"/home/u/", "/home/u", "/home/u/", "/", "", ""},
        {"Imgs\\cat.jpg", "Imgs", "Imgs\\", "Imgs\\", "cat", "jpg"},
        {"/data/v1.2/README", "/data/v1.2", "/data/v1.2/", "/", "README", "2/README"},
        {"rel/dir/x", "rel/dir", "rel/dir/", "rel/", "x", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dirpart(c.path), c.dir) << c.path;
        EXPECT_EQ(dirpartslash(c.path), c.dirslash) << c.path;
        EXPECT_EQ(pathroot(c.path), c.root) << c.path;
        EXPECT_EQ(filetitle(c.path), c.title) << c.path;
        EXPECT_EQ(fileext(c.path), c.ext) << c.path;
    }
    // Without the separator the whole text comes back, so a caller can't tell "abc" from ",abc" by
    // the result.
    EXPECT_EQ(afterlast("a,b,c", ','), "c");
    EXPECT_EQ(afterlast("abc", ','), "abc");
    EXPECT_TRUE(isabspath("/x"));
    EXPECT_FALSE(isabspath("Imgs\\x"));
}

TEST(FileUtilsPaths, JoiningAndConverting)
{
    // A separator is added only when the first part doesn't end in one, and a final backslash
    // counts as one. With norm set, slashes in the whole result become backslashes, those of the
    // second part too: "Sounds" and "a/b.mp3" give "Sounds\a\b.mp3".
    struct Case {
        std::string a, b;
        int norm;
        std::string want;
    } cases[] = {
        {"", "x.jpg", 0, "x.jpg"},
        {"/u/Imgs", "x.jpg", 0, "/u/Imgs/x.jpg"},
        {"/u/Imgs/", "x.jpg", 0, "/u/Imgs/x.jpg"},
        {"Imgs\\", "x.jpg", 0, "Imgs\\x.jpg"},
        {"Sounds", "a/b.mp3", 1, "Sounds\\a\\b.mp3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(joinpath(c.a, c.b, c.norm), c.want) << c.a << " + " << c.b;
    EXPECT_EQ(tobackslash("a/b/c"), "a\\b\\c");
    EXPECT_EQ(nativepath("Imgs\\cat.jpg"), "Imgs/cat.jpg");
}

TEST(FileUtilsFiles, TestsOnFilesAndFolders)
{
    TempDir tmp;
    put(tmp / "five.txt", "12345");
    ::mkdir((tmp / "sub").c_str(), 0755);
    // fileexists counts files only, so the folder gives 0 there. For a missing path isfile and
    // isfolder return -1, which is nonzero: a plain truth test can't tell missing from found, so
    // callers have to compare with 1.
    struct Case {
        std::string path;
        int exists;
        int64_t size;
        int file, folder;
    } cases[] = {
        {tmp / "five.txt", 1, 5, 1, 0},
        {tmp / "sub", 0, 0, 0, 1},
        {tmp / "none", 0, -1, -1, -1},
        {"", 0, -1, -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileexists(c.path), c.exists) << c.path;
        EXPECT_EQ(filesize(c.path), c.size) << c.path;
        EXPECT_EQ(isfile(c.path), c.file) << c.path;
        EXPECT_EQ(isfolder(c.path), c.folder) << c.path;
    }
    // A stored name with a backslash reaches the file it names.
    ::mkdir((tmp / "Imgs").c_str(), 0755);
    put(tmp / "Imgs/cat.jpg", "jpg");
    // The name is appended to path() without a separator, so this line relies on path() ending in
    // one.
    EXPECT_EQ(fileexists(tmp.path() + "Imgs\\cat.jpg"), 1);

    sFileStat st;
    EXPECT_EQ(filestat(tmp / "five.txt", st), 1);
    EXPECT_EQ(st.size, 5);
    EXPECT_GT(st.modified, 0);
    // On failure filestat must leave the caller's struct as it was; the 77 would show any write to
    // it.
    sFileStat untouched;
    untouched.size = 77;
    EXPECT_EQ(filestat(tmp / "none", untouched), -1);
    EXPECT_EQ(untouched.size, 77);
}

TEST(FileUtilsFiles, TextFilesRoundTripAndAcceptCrLf)
{
    TempDir tmp;
    std::string p = tmp / "t.txt";
    ASSERT_EQ(writetextfile(p, "line 1\nline 2\n"), 1);
    EXPECT_EQ(slurp(p), "line 1\nline 2\n"); // written with LF
    // Only the pair CR LF is turned into LF on reading. The lone CR between b and c is text and
    // has to survive.
    put(p, "a\r\nb\rc\r\n");
    // The old content shows that reading replaces the string and doesn't append to it.
    std::string text = "old";
    ASSERT_EQ(readtextfile(p, text), 1);
    EXPECT_EQ(text, "a\nb\rc\n");
    // The block comes from the C allocator and belongs to the caller, who must release it with
    // free. It ends in a null byte, which the string comparison relies on.
    char *buf = nullptr;
    ASSERT_EQ(readtextalloc(p, buf), 1);
    EXPECT_STREQ(buf, "a\nb\rc\n");
    std::free(buf);

    EXPECT_EQ(readtextfile(tmp / "none", text), 0);
    EXPECT_EQ(readtextfile(tmp.path(), text), 0);
    // buf still holds the freed address here, so the null check after this call proves that a
    // failed read resets the pointer. A caller may then free it without harm.
    EXPECT_EQ(readtextalloc(tmp / "none", buf), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(writetextfile(tmp / "missing/t.txt", "x"), 0);
}

TEST(FileUtilsFiles, BinaryFilesCheckEveryByte)
{
    TempDir tmp;
    std::string p = tmp / "b.bin";
    // A null byte and a CR LF pair are what text handling would cut short or convert. The
    // comparison below goes by length for the same reason.
    const char data[] = {'a', '\0', 'b', '\r', '\n'};
    ASSERT_EQ(writebinfile(p, data, sizeof data), 1);
    char *buf = nullptr;
    ASSERT_EQ(readbinfile(p, buf), int64_t(sizeof data));
    EXPECT_EQ(std::memcmp(buf, data, sizeof data), 0);
    std::free(buf);

    // An empty write is a success and leaves an empty file.
    ASSERT_EQ(writebinfile(p, nullptr, 0), 1);
    EXPECT_EQ(filesize(p), 0);
    // Zero is the length of an empty file, not a failure; failures are negative. The free that
    // follows is valid whether buf is null or a block.
    ASSERT_EQ(readbinfile(p, buf), 0);
    std::free(buf);

    // A pointer that is neither null nor usable shows that the failing call itself sets null. It
    // must not be freed or read.
    buf = reinterpret_cast<char *>(1);
    EXPECT_EQ(readbinfile(tmp / "none", buf), -1);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(readbinfile(tmp.path(), buf), -1);

    put(p, "old");
    EXPECT_EQ(writebinfile(tmp / "missing/b.bin", "x", 1), 0);
    // Null data with a length of 3 has to be refused before the target is opened for writing, or
    // the old content checked below would be lost.
    EXPECT_EQ(writebinfile(p, nullptr, 3), 0);
    EXPECT_EQ(slurp(p), "old");
}

TEST(FileUtilsFiles, ReadbinfileOfUnreadableFile)
{
    // Mode 0 doesn't stop root from reading, so the checks have to run without privileges to see
    // the failure at all.
    asunprivileged([](const std::string &folder) {
        std::string p = folder + "/locked";
        put(p, "secret");
        ::chmod(p.c_str(), 0);
        char *buf = nullptr;
        // An unreadable file gives -3 where a missing one gives -1. fileexists answers 0 for it,
        // so its 0 doesn't prove that the name is free. In copyfile -2 stands for a source that
        // can't be opened.
        EXPECT_EQ(readbinfile(p, buf), -3);
        EXPECT_EQ(buf, nullptr);
        EXPECT_EQ(fileexists(p), 0);
        EXPECT_EQ(copyfile(p, folder + "/copy"), -2);
    });
}

TEST(FileUtilsFiles, CopyFile)
{
    TempDir tmp;
    std::string big(200000, 'x');
    // Marks the text at a step that shares no factor with a power of two, so blocks lost or
    // swapped in copying would change it. Each mark is the low byte of its index: at 997 it is 997
    // - 3 * 256 = 229.
    for (size_t i = 0; i < big.size(); i += 997)
        big[i] = char(i);
    put(tmp / "src", big);
    put(tmp / "empty", "");
    // The target exists with shorter content, so the copy has to replace it, not refuse it.
    put(tmp / "dst", "old target");

    ASSERT_EQ(copyfile(tmp / "src", tmp / "dst"), 1);
    EXPECT_EQ(slurp(tmp / "dst"), big);
    // An empty file is copied as what it is.
    ASSERT_EQ(copyfile(tmp / "empty", tmp / "e2"), 1);
    EXPECT_EQ(fileexists(tmp / "e2"), 1);
    EXPECT_EQ(slurp(tmp / "e2"), "");

    // A missing source and a folder as source both give -1, and a target that can't be created
    // gives -3. None of these may leave a target behind.
    struct Case {
        std::string src, dst;
        int want;
    } cases[] = {
        {tmp / "none", tmp / "n2", -1},
        {tmp.path(), tmp / "d2", -1},
        {tmp / "src", tmp / "missing/x", -3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(copyfile(c.src, c.dst), c.want) << c.src << " -> " << c.dst;
        EXPECT_EQ(fileexists(c.dst), 0) << c.dst;
    }
    // The source is closed on the failure path: it can be removed at once.
    EXPECT_EQ(std::remove((tmp / "src").c_str()), 0);
}

TEST(FileUtilsFolders, MakeAndList)
{
    TempDir tmp;
    // A folder that already exists is a success, with or without a final slash. Only one level is
    // made: "a/b" fails because "a" isn't there.
    EXPECT_EQ(makefolder(tmp / "new"), 1);
    EXPECT_EQ(makefolder(tmp / "new/"), 1);
    EXPECT_EQ(makefolder(tmp / "a/b"), 0);
    put(tmp / "new/one.jpg", "1");
    put(tmp / "new/two.JPG", "2");
    put(tmp / "new/three.png", "3");
    ::mkdir((tmp / "new/dir.jpg").c_str(), 0755);

    // The kind is 2 for files, 1 for folders and 0 for both, so "dir.jpg" is left out of the file
    // rows in spite of its name. The pattern in the path minds case and misses "two.JPG", while
    // the separate wildcard doesn't. No match and a missing folder both give -1, so the code can't
    // tell them apart.
    struct Case {
        std::string pattern;
        int withdots;
        const char *wildcard;
        int kind;
        int rc;
        std::vector<std::string> want;
    } cases[] = {
        {tmp / "new/*.*", 0, nullptr, 2, 1, {"one.jpg", "three.png", "two.JPG"}},
        {tmp / "new/*.jpg", 0, nullptr, 2, 1, {"one.jpg"}},
        {tmp / "new/*", 0, "*.jpg", 2, 1, {"one.jpg", "two.JPG"}},
        {tmp / "new/*", 1, nullptr, 1, 1, {".", "..", "dir.jpg"}},
        {tmp / "new/*", 0, nullptr, 0, 1, {"dir.jpg", "one.jpg", "three.png", "two.JPG"}},
        {tmp / "new/*.gif", 0, nullptr, 2, -1, {}},
        {tmp / "none/*", 0, nullptr, 2, -1, {}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(listfolder(c.pattern, names, c.withdots, c.wildcard, c.kind), c.rc) << c.pattern;
        // The system lists a folder in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.want) << c.pattern;
    }
    // Names are appended and the list is not cleared; a caller who reuses a list has to empty it
    // first.
    std::vector<std::string> names{"kept"};
    listfolder(tmp / "new/*.png", names, 0, nullptr, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "three.png"}));
    EXPECT_EQ(isdots(".."), 1);
    EXPECT_EQ(isdots("..."), 0);
}

TEST(FileUtilsFolders, Wildmatch)
{
    // A nonzero exact makes the comparison mind case. In the row "a.b.jpg" the star takes "a",
    // then ".jpg" meets ".b" and fails, so "*.jpg" misses names with a second dot.
    struct Case {
        const char *name;
        const char *pattern;
        int exact, want;
    } cases[] = {
        {"picture.jpg", "pic", 0, 1}, // a pattern that runs out matches as a prefix
        {"picture.jpg", "*.jpg", 0, 1},
        {"PICTURE.JPG", "*.jpg", 0, 1},
        {"PICTURE.JPG", "*.jpg", 1, 0},
        {"a.b.jpg", "*.jpg", 0, 0}, // the star stops at the first dot
        {"abc", "a?c", 0, 1},
        {"ab", "ab?", 0, 1}, // a last '?' may meet the end of the name
        {"ab", "ab?x", 0, 0},
        {"abc", "a*", 0, 1},
        {"a", "a*", 0, 0}, // a star takes at least one character
        {"abc", "x*", 0, 0},
        {"", "", 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wildmatch(c.name, c.pattern, c.exact), c.want) << c.name << " ~ " << c.pattern;
}

TEST(FileUtilsTexts, ExtensionsAndSizes)
{
    // The last argument has opposite senses in two of these helpers: 1 makes sameext ignore case
    // but makes hasext demand the same case.
    EXPECT_EQ(sameext("a.JPG", "b.jpg", 1), 1);
    EXPECT_EQ(sameext("a.JPG", "b.jpg", 0), 0);
    EXPECT_EQ(extequals("noext", ""), 1);
    EXPECT_EQ(extequals("a.Mp3", "mp3"), 1);
    EXPECT_EQ(hasext("name.", "", 0), 0);
    EXPECT_EQ(hasext("name", "", 0), 0);
    EXPECT_EQ(hasext("a.WAV", "wav", 0), 1);
    EXPECT_EQ(hasext("a.WAV", "wav", 1), 0);
    // Only a dot in the last part of the path starts an extension, after a slash or a backslash.
    // So "/a.b/file" gets one added, "b.x.csv" loses only its last, and "x." doesn't end up with
    // two dots.
    const struct {
        const char *path, *ext, *want;
    } changes[] = {{"/data/words.txt", "csv", "/data/words.csv"}, {"words", "csv", "words.csv"},
                   {"/a.b/file", "qva", "/a.b/file.qva"},         {"b.x.csv", "txt", "b.x.txt"},
                   {"C:\\a.b\\file", "qv", "C:\\a.b\\file.qv"},   {"x.", "qva", "x.qva"}};
    for (const auto &c : changes)
        EXPECT_EQ(changeext(c.path, c.ext), c.want) << c.path;

    // A unit is left only above 1024 of it, not at 1024: 1024 bytes stay "1024 B", and 1025 / 1024
    // = 1.0009 prints as "1.00 kB". Negative sizes, which filesize returns on failure, are marked
    // ERR.
    struct Case {
        int64_t bytes;
        const char *want;
    } cases[] = {{0, "0 B"},
                 {1024, "1024 B"},
                 {1025, "1.00 kB"},
                 {1048576, "1024.00 kB"},
                 {1073741824, "1024.00 MB"},
                 {-1, "-1 ERR"},
                 {5368709120LL, "5.00 GB"}};
    for (const Case &c : cases)
        EXPECT_EQ(sizetext(c.bytes), c.want) << c.bytes;
}

TEST(FileUtilsTexts, UrlEncoding)
{
    // Encoding goes byte by byte, with lower-case hex digits: the single byte E9 becomes "%e9". A
    // blank becomes a plus, so a real plus has to be written as an escape.
    struct Case {
        std::string in, enc;
    } cases[] = {
        {"a b", "a+b"}, {"caf\xE9", "caf%e9"}, {"-_.~AZaz09", "-_.~AZaz09"}, {"a&b=c/d", "a%26b%3dc%2fd"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char *e = urlencode(c.in);
        EXPECT_STREQ(e, c.enc.c_str());
        char *d = urldecode(e);
        EXPECT_STREQ(d, c.in.c_str());
        std::free(e);
        std::free(d);
    }
    // A broken escape loses only its percent sign, so "%4" at the end leaves "4". Hex digits of
    // either case are read, and "%2B" gives a real plus while a bare plus gives a blank.
    struct Dec {
        std::string in, out;
    } decs[] = {{"ab%4", "ab4"}, {"ab%", "ab"}, {"%41%2B+", "A+ "}, {"%4a", "J"}};
    for (const Dec &c : decs) {
        char *d = urldecode(c.in);
        EXPECT_STREQ(d, c.out.c_str()) << c.in;
        std::free(d);
    }
    EXPECT_EQ(hexdigit('7'), 7);
    EXPECT_EQ(hexdigit('F'), 15);
    // Only the low four bits count: 0x1c leaves 12, which is 'c'.
    EXPECT_EQ(hexchar(0x1c), 'c');
}

TEST(FileUtilsTexts, FindLineValue)
{
    std::string v = "old";
    // The key is found without regard to case, and the value runs from right behind it to the line
    // end. The blank after the colon stays and the CR goes.
    findlinevalue("Version: 1.2\r\nName: x", "version:", v);
    EXPECT_EQ(v, " 1.2");
    // A key that isn't found empties the string, so an earlier value can't pass for this one.
    findlinevalue("a=1", "b=", v);
    EXPECT_EQ(v, "");
    // Values are cut at 999 characters, here from 5000.
    findlinevalue("k=" + std::string(5000, 'z'), "K=", v);
    EXPECT_EQ(v.size(), 999u);
}
