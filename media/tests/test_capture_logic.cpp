// The toolkit-free arithmetic of recording and screen capture, and storing their files.
#include "media/CaptureLogic.h"

#include "common/AppFolders.h"
#include "richtext/MediaKind.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{

// Reads four bytes, lowest first: 44 AC 00 00 (hex) gives 68 + 172 * 256 = 44100. Without the
// casts to unsigned char a byte such as AC could be sign-extended where char is signed and spoil
// the higher bits. at + 3 must lie inside s.
uint32_t le32(const std::string &s, size_t at)
{
    return uint32_t((unsigned char)s[at]) | uint32_t((unsigned char)s[at + 1]) << 8 |
           uint32_t((unsigned char)s[at + 2]) << 16 | uint32_t((unsigned char)s[at + 3]) << 24;
}

unsigned le16(const std::string &s, size_t at)
{
    return unsigned((unsigned char)s[at]) | unsigned((unsigned char)s[at + 1]) << 8;
}

// The byte rate is rate * channels * 16 / 8, so 11025 becomes 22050. Quality -1 is in none of the
// three steps and gets the middle rate.
TEST(CaptureLogic, WavHeaderForEachQuality)
{
    struct Case {
        int quality;
        unsigned rate, bytespersec;
    } cases[] = {{0, 11025, 22050}, {1, 22050, 44100}, {2, 44100, 88200}, {-1, 22050, 44100}};
    for (const Case &c : cases) {
        ASSERT_EQ(recordingrate(c.quality), c.rate);
        std::string h = wavheader(1, 16, recordingrate(c.quality), 1000);
        // The fixed offsets below are read without a range check, so a header of another size ends
        // the test here.
        ASSERT_EQ(h.size(), 44u);
        EXPECT_EQ(h.substr(0, 4), "RIFF");
        // The RIFF size counts what follows its own field: 1000 sample bytes + 44 header bytes - 8
        // = 1036.
        EXPECT_EQ(le32(h, 4), 1036u);
        EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(h, 16), 16u);
        EXPECT_EQ(le16(h, 20), 1u); // PCM
        EXPECT_EQ(le16(h, 22), 1u); // mono
        EXPECT_EQ(le32(h, 24), c.rate);
        EXPECT_EQ(le32(h, 28), c.bytespersec);
        EXPECT_EQ(le16(h, 32), 2u); // block alignment
        EXPECT_EQ(le16(h, 34), 16u);
        EXPECT_EQ(h.substr(36, 4), "data");
        EXPECT_EQ(le32(h, 40), 1000u);
    }
}

TEST(CaptureLogic, RectanglesFromEitherCornerAndClipped)
{
    EXPECT_EQ(normrect(10, 20, 50, 70), (sCapRect{10, 20, 40, 50}));
    EXPECT_EQ(normrect(50, 70, 10, 20), (sCapRect{10, 20, 40, 50}));
    EXPECT_EQ(normrect(50, 20, 10, 70), (sCapRect{10, 20, 40, 50}));
    EXPECT_EQ(normrect(5, 5, 5, 9).w, 0); // a straight line has no area
    // The rectangle spans -5 to 15 on both axes; cutting it at 0 and 10 shortens the sides as well
    // as moving the corner.
    EXPECT_EQ(cliprect({-5, -5, 20, 20}, 10, 10), (sCapRect{0, 0, 10, 10}));
    EXPECT_EQ(cliprect({8, 8, 20, 20}, 10, 10), (sCapRect{8, 8, 2, 2}));
    EXPECT_EQ(cliprect({30, 0, 5, 5}, 10, 10).w, 0);

    // A 4 x 3 picture whose pixels hold their own coordinates.
    std::vector<unsigned char> px;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            px.insert(px.end(), {(unsigned char)x, (unsigned char)y, 7});
    std::vector<unsigned char> out;
    EXPECT_EQ(croppixels(px.data(), 4, 3, 3, {1, 1, 2, 2}, out), (sCapRect{1, 1, 2, 2}));
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 1, 7, 2, 1, 7, 1, 2, 7, 2, 2, 7}));
    // Only the pixel at 3, 2 lies inside the picture. The same vector is passed again, so the next
    // check also shows that the 12 bytes of the first crop are gone.
    EXPECT_EQ(croppixels(px.data(), 4, 3, 3, {3, 2, 5, 5}, out), (sCapRect{3, 2, 1, 1}));
    EXPECT_EQ(out, (std::vector<unsigned char>{3, 2, 7}));
}

// Beside the pointer means 20 pixels after it (148 + 20 = 168) or starting 149 before it (500 -
// 149 = 351). In the last case the distance to the edge is 300 - 200 = 100, less than 149, so the
// result is 300 + 20.
TEST(CaptureLogic, MagnifierBesideThePointerAwayFromTheEdge)
{
    EXPECT_EQ(magnifieredge(148, 0), 168); // closer than 149 to the edge: right of / below
    EXPECT_EQ(magnifieredge(149, 0), 0);   // otherwise to the left / above
    EXPECT_EQ(magnifieredge(500, 0), 351);
    EXPECT_EQ(magnifieredge(300, 200), 320); // measured from the widget's own edge
}

// The expected values fit bg + (v - bg) / 3 with the division cut towards zero: white on 242 gives
// 242 + 13 / 3 = 246, black gives 242 - 80 = 162. Computing (v + 2 * bg) / 3 instead would give
// 161 for black.
TEST(CaptureLogic, DimmingMovesTwoThirdsTowardsTheBackground)
{
    const int bg[3] = {242, 249, 252};
    const int white[3] = {246, 251, 253}, black[3] = {162, 166, 168};
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(dimchannel(255, bg[c]), white[c]);
        EXPECT_EQ(dimchannel(0, bg[c]), black[c]);
        EXPECT_EQ(dimchannel(bg[c], bg[c]), bg[c]);
    }
}

// A name depends on the second it is given, so two captures within one second propose the same
// one; storemediafile then keeps their files apart by a number. The 16 characters are the prefix
// of 4, eight capital letters and the extension of 4.
TEST(CaptureLogic, ProposedNamesRepeatWithinOneSecond)
{
    std::string a = proposedname("cap_", ".jpg", 1700000000), b = proposedname("cap_", ".jpg", 1700000000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, proposedname("cap_", ".jpg", 1700000001));
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a.substr(0, 4), "cap_");
    for (int i = 4; i < 12; i++)
        EXPECT_TRUE(a[i] >= 'A' && a[i] <= 'Z') << a;
    EXPECT_EQ(proposedname("snd_", ".wav", 5).substr(12), ".wav");
}

TEST(CaptureLogic, StoredFilesNeverReplaceAnotherAndFailuresLeaveNothing)
{
    TempDir tmp;
    setbasefolder(tmp.path());
    std::filesystem::create_directories(soundsfolder());
    // Builds the writer that storemediafile calls with the path to fill; 1 reports success, and
    // the failing writer further down returns 0.
    auto writes = [](const std::string &bytes) {
        return [bytes](const std::string &p) {
            put(p, bytes);
            return 1;
        };
    };
    // Two recordings of other samples.
    const std::string one = mediabytes::wav(), two = mediabytes::with(one, 100, "xyz");
    std::string why;
    std::string first = storemediafile(soundsfolder(), "take.wav", MEDIA_SOUND, writes(one), why);
    // The same name with other bytes: the contents compared below show that the first file was not
    // overwritten.
    std::string second = storemediafile(soundsfolder(), "take.wav", MEDIA_SOUND, writes(two), why);
    EXPECT_EQ(std::filesystem::path(first).filename(), "take.wav");
    EXPECT_EQ(std::filesystem::path(second).filename(), "take_01.wav");
    EXPECT_EQ(slurp(first), one);
    EXPECT_EQ(slurp(second), two);
    // A typed sound name is kept (the player reads the bytes); another name gets the kind that was
    // written.
    EXPECT_EQ(
        std::filesystem::path(storemediafile(soundsfolder(), "voice.mp3", MEDIA_SOUND, writes(one), why))
            .filename(),
        "voice.mp3");
    EXPECT_EQ(
        std::filesystem::path(storemediafile(soundsfolder(), "voice.txt", MEDIA_SOUND, writes(one), why))
            .filename(),
        "voice.wav");

    // A failed write, a name that would leave the folder, an empty name, and what no card plays
    // store nothing.
    EXPECT_EQ(storemediafile(
                  soundsfolder(), "x.wav", MEDIA_SOUND, [](const std::string &) { return 0; }, why),
              "");
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(storemediafile(soundsfolder(), "../x.wav", MEDIA_SOUND, writes(one), why), "");
    EXPECT_EQ(storemediafile(soundsfolder(), "", MEDIA_SOUND, writes(one), why), "");
    // The writer succeeds here, so the refusal comes from checking the bytes written, not from the
    // name or the writer's result.
    EXPECT_EQ(storemediafile(soundsfolder(), "y.wav", MEDIA_SOUND, writes("RIFF....WAVE"), why), "");
    EXPECT_EQ(
        why, "The file starts as a Wave sound but the sound player cannot play it (Missing fmt chunk in WAVE "
             "file).");
    EXPECT_EQ(storemediafile(soundsfolder(), "z.wav", MEDIA_SOUND, writes(mediabytes::png()), why), "");
    EXPECT_EQ(why, "The file is a PNG picture, not a sound.");
    // Counting from the base folder rather than the sound folder also finds a file that "../x.wav"
    // might have put beside it. The four are take.wav, take_01.wav, voice.mp3 and voice.wav.
    size_t files = 0;
    for (auto &e : std::filesystem::recursive_directory_iterator(tmp.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 4u); // no temporary file stays behind
    setbasefolder("");
}

} // namespace
