// A file put into a media folder: never over another file, numbered on, with the user's usual
// permissions, and nothing left behind when it fails.
#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/MediaStore.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace
{

struct MediaStore : ::testing::Test {
    TempDir tmp;
    std::string folder = tmp / "Imgs";
    mode_t savedmask = ::umask(022);
    MediaStore()
    {
        ::mkdir((tmp / "base").c_str(), 0700);
        setbasefolder(tmp / "base/");
    }
    ~MediaStore() override
    {
        ::umask(savedmask);
        setbasefolder("");
    }
    // A finished temporary file holding text.
    std::string temp(const std::string &text)
    {
        std::string path = newtempfile("t_", ".x");
        EXPECT_FALSE(path.empty());
        FILE *f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        return path;
    }
    static mode_t mode(const std::string &path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

} // namespace

TEST_F(MediaStore, NamesCountOnAndNoFileIsReplaced)
{
    std::string why;
    const struct {
        const char *text;
        int reusesame;
        const char *stored;
    } cases[] = {
        {"one", 0, "cat.jpg"},      {"two", 0, "cat_01.jpg"},
        {"one", 0, "cat_02.jpg"}, // the same bytes again, but not asked to reuse them
        {"two", 1, "cat_01.jpg"}, // asked: the copy that is there is used
        {"three", 1, "cat_03.jpg"},
    };
    for (const auto &c : cases) {
        std::string t = temp(c.text);
        std::string stored = putmediafile(t, folder, "cat.jpg", why, c.reusesame);
        EXPECT_EQ(stored, folder + "/" + c.stored) << c.text << ": " << why;
        EXPECT_EQ(readall(stored), c.text);
        EXPECT_EQ(isfile(t), -1) << "the temporary file is gone";
        // The user's usual permissions (0666 less the umask), not the temporary file's 0600.
        EXPECT_EQ(mode(stored), mode_t(0644)) << c.stored;
    }
    EXPECT_EQ(readall(folder + "/cat.jpg"), "one");
    for (int n = 4; n <= 99; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "/cat_%02d.jpg", n);
        writebinfile(folder + name, "x", 1);
    }
    EXPECT_EQ(putmediafile(temp("four"), folder, "cat.jpg", why), folder + "/cat_100.jpg");
    EXPECT_EQ(putmediafile(temp("five"), folder, "noext", why), folder + "/noext");
    EXPECT_EQ(putmediafile(temp("six"), folder, "noext", why), folder + "/noext_01");
}

TEST_F(MediaStore, FailuresSayWhyAndLeaveNothing)
{
    const struct {
        std::string folder, name, reason;
    } cases[] = {
        {folder, "../b.jpg", "no plain file name"},
        {folder, "", "no plain file name"},
        {folder, "..", "no plain file name"},
        {tmp / "no/such/Imgs", "c.jpg", "cannot be made"},
    };
    for (const auto &c : cases) {
        std::string why, t = temp("x");
        EXPECT_EQ(putmediafile(t, c.folder, c.name, why), "") << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(isfile(t), -1);
    }
    EXPECT_EQ(isfile(tmp / "b.jpg"), -1);
    EXPECT_EQ(isfile(tmp / "no"), -1);
}
