#include "common/AppFolders.h"
#include "common/PackItems.h"
#include "common/PackTable.h"
#include "common/ResPack.h"
#include "common/Version.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// Temporary files go to the private folder of a user data folder inside the test's own folder.
class PackItemsTest : public testing::Test
{
  protected:
    TempDir tmp;
    ScopedEnv xdg{"XDG_DATA_HOME", (tmp / "share").c_str()};

    void TearDown() override
    {
        if (CResPack::isopen()) closepackfile();
    }
    // Files left in the private temporary folder.
    size_t leftovers()
    {
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(tempfolder(), ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            n++;
        return n;
    }
};

void dropfb(CFrameBuffer *fb)
{
    if (fb) {
        fb->release();
        delete fb;
    }
}

} // namespace

TEST_F(PackItemsTest, CardBackgroundsComeFromThePack)
{
    ASSERT_EQ(openpackfile(), 1) << packpath();
    for (int choice = 0; choice <= 6; choice++) {
        CFrameBuffer *fb = cardbackground(choice, "");
        ASSERT_NE(fb, nullptr) << choice;
        EXPECT_GE(fb->w(), 128);
        EXPECT_EQ(fb->d(), 3);
        dropfb(fb);
    }
    EXPECT_EQ(leftovers(), 0u); // every temporary picture was removed
    EXPECT_EQ(closepackfile(), 0);
    EXPECT_EQ(cardbackground(0, ""), nullptr); // pack closed
}

namespace
{
// The mean brightness of the band of rows (or columns) from `first`, `n` wide.
double bandmean(const CFrameBuffer &fb, bool rows, int first, int n)
{
    const int along = rows ? fb.width : fb.height;
    long sum = 0;
    for (int i = first; i < first + n; i++)
        for (int j = 0; j < along; j++) {
            const unsigned char *p =
                fb.data() + (rows ? size_t(i) * fb.width + j : size_t(j) * fb.width + i) * 3;
            sum += p[0] + p[1] + p[2];
        }
    return double(sum) / (double(n) * along * 3);
}
} // namespace

// The card view repeats its background picture: the bands along its edges, where the copies meet,
// look as the bands inside it do (a lawn whose blades stop at the edge shows a dark seam there).
TEST_F(PackItemsTest, CardBackgroundsTileWithoutSeams)
{
    ASSERT_EQ(openpackfile(), 1) << packpath();
    const int band = 24;
    for (int choice = 0; choice <= 6; choice++) {
        CFrameBuffer *fb = cardbackground(choice, "");
        ASSERT_NE(fb, nullptr) << choice;
        for (bool rows : {true, false}) {
            const int n = rows ? fb->height : fb->width;
            double lo = 1e9, hi = -1;
            for (int first = 2 * band; first + 3 * band <= n; first += band / 3) {
                double m = bandmean(*fb, rows, first, band);
                lo = std::min(lo, m);
                hi = std::max(hi, m);
            }
            for (int first : {0, n - band}) {
                double m = bandmean(*fb, rows, first, band);
                EXPECT_TRUE(m >= lo - 2 && m <= hi + 2)
                    << "picture " << choice << (rows ? ", rows " : ", columns ") << first << ": " << m
                    << " outside " << lo << " to " << hi;
            }
        }
        dropfb(fb);
    }
}

TEST_F(PackItemsTest, OtherChoicesAndTheUsersPicture)
{
    ASSERT_EQ(openpackfile(), 1);
    // The user's own picture: take one out of the pack to have a real JPEG file.
    std::string mine = extractpackitem(PACK_CARDS_MARBLE_JPG);
    ASSERT_FALSE(mine.empty());
    CFrameBuffer *fb = cardbackground(7, mine);
    EXPECT_NE(fb, nullptr);
    dropfb(fb);
    std::remove(mine.c_str());

    for (int choice : {7, 8, 9, 10, -1})
        EXPECT_EQ(cardbackground(choice, ""), nullptr) << choice;
    testing::internal::CaptureStderr();
    EXPECT_EQ(cardbackground(7, tmp / "gone.jpg"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + (tmp / "gone.jpg") + "\n");
}

TEST_F(PackItemsTest, EntriesById)
{
    ASSERT_EQ(openpackfile(), 1);
    std::string file = extractpackitem(PACK_TEXT_QV_ERRORS_XML);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(slurp(file), slurp(std::string(TESSARIN_SOURCE_DIR) + "/assets/text/qv_errors.xml"));
    // The same entry read into memory, and no buffer for an id the tables do not hold.
    int size = 0;
    unsigned char *data = readpackitem(PACK_TEXT_QV_ERRORS_XML, size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), size_t(size)), slurp(file));
    std::free(data);
    std::remove(file.c_str());
    for (int id : {999, PACK_FIRST_ID + PACK_ID_COUNT}) {
        EXPECT_EQ(extractpackitem(id), "") << id;
        EXPECT_EQ(readpackitem(id, size), nullptr) << id;
    }
    EXPECT_EQ(loadpackjpeg(1039), nullptr) << "a text is no picture";
    EXPECT_EQ(leftovers(), 0u);
}

TEST(Version, TextOfTheParts)
{
    const struct {
        int a, b, c;
        const char *text;
    } cases[] = {{1, 2, 3, "1.2.3"}, {2, 0, 10, "2.0.10"}, {0, 0, 0, "0.0.0"}};
    for (const auto &c : cases) {
        setversion(c.a, c.b, c.c);
        EXPECT_EQ(versiontext(), c.text);
    }
}
