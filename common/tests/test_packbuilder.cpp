// The build-time pack builder (tools/packbuilder.cxx), run as the build runs it.
#include "common/ResPack.h"
#include "platform/Process.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

const std::string qvpack = std::string(TESSARIN_BINARY_DIR) + "/tools/qvpack";

// Runs the builder on the given manifest and returns its exit code, or -100 if it could not be
// run, so that this is not mistaken for a refusal. Folder a is searched before b.
int runpack(const TempDir &dir, const std::string &manifest)
{
    put(dir / "pack.list", manifest);
    int code = -1;
    std::string out;
    if (!pf_runcapture({qvpack, "--manifest", dir / "pack.list", "--search", dir / "a", "--search", dir / "b",
                        "--pack", dir / "out.dat", "--table", dir / "table.cxx"},
                       out, &code))
        return -100;
    return code;
}

// two.bin lies in both search folders with different content, so the bytes in the pack tell which
// folder was used.
class PackBuilderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "a/sub");
        std::filesystem::create_directories(dir / "b");
        put(dir / "a/sub/one.txt", "first entry");
        put(dir / "b/two.bin", std::string("\0\1\2\3", 4));
        put(dir / "a/two.bin", "found first");
    }
    TempDir dir;
};

} // namespace

TEST_F(PackBuilderTest, BuildsAPackTheReaderRestores)
{
    ASSERT_EQ(runpack(dir, "# comment\n\n1001 two.bin   # searched in order\n1000 sub/one.txt\n"), 0);
    // Id order decides the layout, not the order of the lines.
    std::string table = slurp(dir / "table.cxx");
    // The table starts at id 1000 and both entries have 11 bytes, giving offsets 0 and 11. Ids
    // 1002 and 1003 are not in the manifest: they get size 0 and the offset 22 where the data
    // ends.
    EXPECT_NE(table.find("const int packoffsets[PACK_ID_COUNT] = {\n    0, 11, 22, 22,"), std::string::npos);
    EXPECT_NE(table.find("const int packsizes[PACK_ID_COUNT] = {\n    11, 11, 0, 0,"), std::string::npos);

    ASSERT_EQ(CResPack::open((dir / "out.dat").c_str()), 1);
    const struct {
        int offset, size;
        const char *content;
    } entries[] = {{0, 11, "first entry"}, {11, 11, "found first"}};
    for (const auto &e : entries) {
        unsigned char *p = CResPack::read(e.offset, e.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(p), size_t(e.size)), e.content);
        std::free(p);
    }
    std::string cat;
    EXPECT_EQ(CResPack::catalogue(cat), 1);
    // Each line holds name, offset, size and id separated by tabs, in id order and without the
    // unused ids.
    EXPECT_EQ(cat, "sub/one.txt\t0\t11\t1000\ntwo.bin\t11\t11\t1001\n");
    CResPack::close();
}

// Covers a file that is not found, ids outside the table, an id used twice, an id that is no
// number, a missing name and a surplus word.
TEST_F(PackBuilderTest, BadManifestsFailTheBuild)
{
    const char *bad[] = {
        "1000 missing.txt\n",       "999 sub/one.txt\n",
        "1178 sub/one.txt\n",       "1000 sub/one.txt\n1000 two.bin\n",
        "10x0 sub/one.txt\n",       "1000\n",
        "1000 sub/one.txt extra\n",
    };
    for (const char *manifest : bad) {
        // Removed before every run, so a pack found afterwards can only come from the manifest
        // being tried.
        std::filesystem::remove(dir / "out.dat");
        // Exactly 1 is wanted: the builder ran and refused, which -100 would not show.
        EXPECT_EQ(runpack(dir, manifest), 1) << manifest;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.dat")) << manifest;
    }
}
