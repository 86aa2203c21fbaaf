/*
 * Tests the pack reader CResPack on small packs assembled in memory and on the pack that the build
 * makes. The helpers scramble the entries, the catalogue and its length one by one and join them,
 * and the fixture writes the result to a temporary folder and opens it. CResPack is used through
 * static functions only, so the open pack is shared state: it has to be closed before the next
 * test opens its own. The last test holds the generated tables, the catalogue and the file size
 * against each other.
 */
#include "JpegFile.h"
#include "PackScramble.h"
#include "PackTable.h"
#include "ResPack.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Scrambles its own copy of the bytes. Each call passes 0 as the last argument, so the stored form
// of an entry does not depend on where it lies in the pack.
std::string stored(std::string bytes)
{
    packscramble(reinterpret_cast<unsigned char *>(&bytes[0]), bytes.size(), 0);
    return bytes;
}

// The catalogue length as four bytes, lowest first, scrambled on its own. A catalogue of 12 bytes
// gives 12, 0, 0, 0 before scrambling.
std::string lengthfield(uint32_t l)
{
    return stored({char(l & 0xff), char((l >> 8) & 0xff), char((l >> 16) & 0xff), char(l >> 24)});
}

// A pack laid out as the builder does it: entries from offset 0, then catalogue and length.
std::string makepack(const std::vector<std::string> &entries, const std::string &cat)
{
    // Entries are joined without gaps, so the offset of an entry is the sum of the sizes before
    // it.
    std::string pack;
    for (const std::string &e : entries)
        pack += stored(e);
    return pack + stored(cat) + lengthfield(uint32_t(cat.size()));
}

// Bytes that repeat neither every 256 places nor between seeds, so data from a wrong offset is
// noticed. With seed 1, byte 0 is 7 and byte 256 is 8, because i / 251 has grown by one.
std::string pattern(size_t n, int seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = char((i * 31 + size_t(seed) * 7 + i / 251) & 0xff);
    return s;
}

// The buffer from read() belongs to the caller and is released with free(). A refused read becomes
// "<null>", which keeps it apart from an empty entry.
std::string readentry(long long offset, long long size)
{
    unsigned char *p = CResPack::read(offset, size);
    if (!p) return "<null>";
    std::string s(reinterpret_cast<char *>(p), size_t(size));
    std::free(p);
    return s;
}

class PackTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a broken test does not leave its pack open for the
        // next one. Some tests close the pack themselves, hence the question first.
        if (CResPack::isopen()) CResPack::close();
    }
    // ASSERT needs a function returning void, and a failure here leaves only this helper, not the
    // test that called it.
    void openpack(const std::string &bytes)
    {
        path = (dir / "test.dat");
        put(path, bytes);
        ASSERT_EQ(CResPack::open(path.c_str()), 1);
    }
    TempDir dir;
    // Kept so that a test can change the file while the reader has it open.
    std::string path;
};

} // namespace

TEST_F(PackTest, ReadAndExtractRestoreEntries)
{
    // The long entry crosses the copy block, so a position restarted per block would show.
    const std::string a = pattern(25000, 1), b = "hello", c;
    // The entries start at 0, 25000 and 25005; the last one is empty.
    openpack(makepack({a, b, c}, "a 0 25000 x\n"));
    EXPECT_EQ(readentry(0, 25000), a);
    EXPECT_EQ(readentry(25000, 5), b);

    std::string out = (dir / "a.bin");
    EXPECT_EQ(CResPack::extract(0, 25000, out.c_str()), out);
    EXPECT_EQ(slurp(out), a);

    // Extracting nothing is a success: the path comes back and an empty file exists, whereas a
    // failure returns an empty string.
    std::string empty = (dir / "empty.bin");
    EXPECT_EQ(CResPack::extract(25005, 0, empty.c_str()), empty);
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

TEST_F(PackTest, ExtractionsWithoutTargetGetTheirOwnFiles)
{
    // Without a target the reader picks the file itself, below the user data folder, which is
    // moved into the test's folder here.
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "share").c_str());
    openpack(makepack({"first", "second"}, ""));
    std::string one = CResPack::extract(0, 5, nullptr);
    std::string two = CResPack::extract(5, 6, nullptr);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    EXPECT_EQ(slurp(one), "first");
    EXPECT_EQ(slurp(two), "second");
    // A file made without a target is the caller's to remove.
    std::remove(one.c_str());
    std::remove(two.c_str());
}

TEST_F(PackTest, RangesOutsideThePackAreRefused)
{
    openpack(makepack({"0123456789"}, "cat"));
    // 10 bytes of entry, 3 of catalogue and 4 of length make 17. So offset 18 is refused even for
    // no bytes, and 3 bytes from 15 would end one past the file. In the last pair offset plus size
    // overflows 64 bits, so a check that adds them would be fooled.
    const long long size = CResPack::filesize();
    const struct {
        long long offset, size;
    } bad[] = {
        {-1, 4},       {0, -1},        {size + 1, 0},  {size - 2, 3},
        {0, size + 1}, {1, 1ll << 40}, {1ll << 40, 1}, {0x7fffffffffffffffll, 0x7fffffffffffffffll},
    };
    std::string target = (dir / "out.bin");
    for (const auto &r : bad) {
        EXPECT_EQ(CResPack::read(r.offset, r.size), nullptr) << r.offset << " " << r.size;
        EXPECT_EQ(CResPack::extract(r.offset, r.size, target.c_str()), "") << r.offset << " " << r.size;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    // The refusals leave the pack open and usable.
    EXPECT_EQ(readentry(0, 10), "0123456789");
}

TEST_F(PackTest, PackThatShrankUnderTheReaderGivesErrors)
{
    openpack(makepack({pattern(30000, 2)}, ""));
    // The pack had 30004 bytes when it was opened. Now the first 1000 bytes of the entry can still
    // be read, but a part must not pass for the whole.
    ASSERT_EQ(truncate(path.c_str(), 1000), 0);
    EXPECT_EQ(CResPack::read(0, 30000), nullptr);
    std::string target = (dir / "out.bin");
    EXPECT_EQ(CResPack::extract(0, 30000, target.c_str()), "");
    EXPECT_FALSE(std::filesystem::exists(target)); // no half copy left
    std::string text;
    EXPECT_EQ(CResPack::catalogue(text), 0);
}

// The trailer takes 4 bytes, so "abc" with length 3 fills the file exactly, while length 4 would
// start the catalogue before the file. 0xffffffff would turn into -1 if it were taken as a signed
// 32-bit number.
TEST_F(PackTest, Catalogue)
{
    const struct {
        const char *name;
        std::string pack;
        int ok;
        std::string text;
    } cases[] = {
        {"lines", makepack({"xy"}, "bin/a\t0\t2\tz\n"), 1, "bin/a\t0\t2\tz\n"},
        {"length 0", makepack({"xy"}, ""), 1, ""},
        {"stops at NUL", makepack({}, std::string("ab\0cd", 5)), 1, "ab"},
        {"whole file is catalogue", stored("abc") + lengthfield(3), 1, "abc"},
        {"length beyond file", stored("abc") + lengthfield(4), 0, ""},
        {"length 4 GiB", stored("abc") + lengthfield(0xffffffffu), 0, ""},
        {"shorter than trailer", "ab", 0, ""},
        {"empty file", "", 0, ""},
    };
    for (const auto &c : cases) {
        openpack(c.pack);
        // Old content shows that a failing call empties the text as well.
        std::string text = "old";
        EXPECT_EQ(CResPack::catalogue(text), c.ok) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        CResPack::close();
    }
}

TEST_F(PackTest, NothingHappensWithoutAnOpenPack)
{
    std::string target = (dir / "keep.txt");
    put(target, "precious");
    // Even a request for no bytes fails while no pack is open, and it must fail before the target
    // is opened for writing.
    EXPECT_EQ(CResPack::extract(0, 0, target.c_str()), "");
    EXPECT_EQ(slurp(target), "precious"); // not truncated
    EXPECT_EQ(CResPack::read(0, 0), nullptr);
    std::string text;
    EXPECT_EQ(CResPack::catalogue(text), 0);
    EXPECT_EQ(CResPack::close(), EOF);

    EXPECT_EQ(CResPack::open((dir / "missing.dat").c_str()), 0);
    EXPECT_EQ(CResPack::open(dir.path().c_str()), 0); // a folder is no pack
    EXPECT_EQ(CResPack::isopen(), 0);
}

TEST_F(PackTest, ReadOnlyPackOpens)
{
    path = (dir / "ro.dat");
    put(path, makepack({"abc"}, ""));
    // An open that asked for write access would be refused here for an ordinary user.
    chmod(path.c_str(), 0444);
    ASSERT_EQ(CResPack::open(path.c_str()), 1);
    EXPECT_EQ(readentry(0, 3), "abc");
    EXPECT_EQ(CResPack::close(), 0);
}

// All threads share the one open pack. If they also shared a file position, one thread's seek
// would move another's read; the entries differ in size and seed, so such a mix shows.
TEST_F(PackTest, ThreadsReadingAtOnceGetTheirOwnEntries)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 8; i++)
        entries.push_back(pattern(20000 + size_t(i), i));
    openpack(makepack(entries, ""));
    // Each thread counts in its own slot, so no lock is needed, and the counts are checked only
    // after all threads are joined.
    std::vector<int> wrong(entries.size(), 0);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while the threads run.
    for (size_t t = 0; t < entries.size(); t++)
        threads.emplace_back([&, t] {
            long long offset = 0;
            for (size_t i = 0; i < t; i++)
                offset += (long long)entries[i].size();
            for (int round = 0; round < 40; round++)
                if (readentry(offset, (long long)entries[t].size()) != entries[t]) wrong[t]++;
        });
    for (auto &th : threads)
        th.join();
    for (size_t t = 0; t < entries.size(); t++)
        EXPECT_EQ(wrong[t], 0) << t;
}

// The pack that the build puts beside the program.
TEST(BuiltPack, HoldsEveryListedEntry)
{
    const std::string pack = std::string(TESSARIN_BINARY_DIR) + "/QZ/qvdat.dat";
    ASSERT_EQ(CResPack::open(pack.c_str()), 1);
    TempDir dir;

    // Sums the sizes, so after the loop it is the offset at which the catalogue starts.
    long long end = 0;
    for (int i = 0; i < PACK_ID_COUNT; i++) {
        EXPECT_EQ(packoffsets[i], end) << "entries follow each other in id order";
        end += packsizes[i];
    }
    for (int id = 1004; id <= 1010; id++) {
        int offset = 0, size = 0;
        ASSERT_EQ(packentry(id, offset, size), 1);
        // The same target serves every id, so each extraction also has to replace the picture
        // before it.
        std::string file = CResPack::extract(offset, size, (dir / "card.jpg").c_str());
        ASSERT_FALSE(file.empty()) << id;
        CFrameBuffer *fb = loadjpegfile(file.c_str());
        ASSERT_NE(fb, nullptr) << id;
        EXPECT_GE(fb->w(), 128) << id;
        EXPECT_GE(fb->h(), 128) << id;
        fb->release();
        delete fb;
    }
    int offset = 0, size = 0;
    ASSERT_EQ(packentry(1039, offset, size), 1);
    std::string xml = slurp(std::string(TESSARIN_SOURCE_DIR) + "/assets/text/qv_errors.xml");
    EXPECT_EQ(readentry(offset, size), xml);

    // The catalogue names every non-empty entry with its place in the tables.
    std::string text;
    ASSERT_EQ(CResPack::catalogue(text), 1);
    // Entries, catalogue and the 4 length bytes account for the whole file.
    EXPECT_EQ(CResPack::filesize(), end + (long long)text.size() + 4);
    std::istringstream lines(text);
    std::string name;
    long long off = 0, sz = 0;
    int id = 0, listed = 0;
    // Fields are split at white space, so a name containing a space would end the loop early and
    // make the count below too small.
    while (lines >> name >> off >> sz >> id) {
        ASSERT_EQ(packentry(id, offset, size), 1) << name;
        EXPECT_EQ(off, offset) << name;
        EXPECT_EQ(sz, size) << name;
        listed++;
    }
    // An id without an entry has size 0 and no catalogue line. Comparing the counts finds lines
    // that are missing, which the loop above cannot.
    int nonempty = 0;
    for (int i = 0; i < PACK_ID_COUNT; i++)
        nonempty += packsizes[i] > 0;
    EXPECT_EQ(listed, nonempty);
    EXPECT_EQ(packentry(999, offset, size), 0);
    EXPECT_EQ(packentry(PACK_FIRST_ID + PACK_ID_COUNT, offset, size), 0);
    CResPack::close();
}
