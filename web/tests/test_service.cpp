/*
 * Runs the request functions and the background job classes against a fake service that can answer
 * normally, slowly, with a failure or with too much data. The hosts are read from the settings and
 * lead to the fake, which records each path it was asked for. Downloads land in a temporary folder
 * under the test's own base folder, and the tests delete the files they receive, so a count of
 * that folder shows what failed or dropped work left behind.
 */
#include "web/WebJobs.h"
#include "web/WebService.h"

#include "FakeWebService.h"
#include "testsupport/TempDir.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "platform/HttpGet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{

class WebService : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The members are constructed before SetUp runs, so tmp already has its folder here.
        setbasefolder(tmp.path());
        saved = weblimits(FETCH_PAGE);
    }
    void TearDown() override
    {
        // weblimits gives access to the shared limits themselves, so a time-out shortened by one
        // test would carry over into the next without this. TearDown also runs after a failed
        // ASSERT, and before tmp is destroyed.
        weblimits(FETCH_PAGE) = saved;
        setbasefolder("");
    }
    // Files left in the private temporary folder.
    int tempfiles()
    {
        int n = 0;
        // Only the folder's own entries are looked at, and each regular file adds one. The
        // iterator throws if the folder does not exist.
        for (auto &e : std::filesystem::directory_iterator(tempfolder()))
            n += e.is_regular_file();
        return n;
    }
    TempDir tmp;
    FakeWebService fake;
    HttpLimits saved;
};

} // namespace

TEST_F(WebService, PictureSearchAsksTheExactPathAndScrapesTheAnswer)
{
    sWebHosts hosts = webhostsfromsettings();
    std::vector<sImgUrls> found;
    std::string error;
    // The request functions return 1 on success and 0 on failure, with the reason in error.
    // Stopping here keeps the indexing below from reading an empty list.
    ASSERT_EQ(searchimages(hosts, "black cat", 20, false, found, error), 1) << error;
    ASSERT_EQ(found.size(), 4u);
    // The fake names the page it answered in its pictures' addresses.
    EXPECT_EQ(found[0].image, "http://" + fake.host() + "/pictures/p20-cat.jpg");
    ASSERT_EQ(fake.paths().size(), 1u);
    EXPECT_EQ(fake.paths()[0],
              "/images?hl=en&source=imghp&q=black+cat&safe=off&btnG=Search+Images&start=20&ie=utf8&gbv=1");

    std::string file;
    ASSERT_EQ(fetchfile(found[0].thumb, FETCH_THUMB, file, error), 1) << error;
    EXPECT_EQ(dirpartslash(file), tempfolder());
    EXPECT_GT(filesize(file), 100);
    // A fetched file belongs to the caller, who has to delete it.
    std::remove(file.c_str());
}

TEST_F(WebService, TranslationAndSpeech)
{
    sWebHosts hosts = webhostsfromsettings();
    std::string result = "", error;
    ASSERT_EQ(requesttranslation(hosts, "guten Tag", "de", "fr", result, error), 1) << error;
    EXPECT_EQ(result.substr(0, 7), "bonjour");
    std::string file;
    ASSERT_EQ(fetchspeech(hosts, "de", "guten Tag", file, error), 1) << error;
    EXPECT_EQ(filesize(file), 4170);
    // Paths are recorded in the order of the requests, so the translation is at 0 and the speech
    // at 1.
    EXPECT_EQ(fake.paths()[0], "/?hl=de&layout=1&eotf=1&oe=utf8&ie=utf8&sl=de&tl=fr&q=guten+Tag");
    EXPECT_EQ(fake.paths()[1], "/translate_tts?tl=de&q=guten+Tag&ie=utf8");
    std::remove(file.c_str());
}

TEST_F(WebService, SlowFailingAndOversizedAnswersAreClearFailures)
{
    // Shortens the wait for page requests only, so the SLOW row ends after about 0.4 seconds;
    // TearDown puts the old value back.
    weblimits(FETCH_PAGE).totalms = 400;
    const struct {
        FakeWebService::Mode mode;
        const char *error;
    } cases[] = {
        {FakeWebService::SLOW, "the server did not answer in time"},
        {FakeWebService::FAILING, "the server answered with status 503"},
        {FakeWebService::OVERSIZED, "the download is larger than 4194304 bytes"},
    };
    sWebHosts hosts = webhostsfromsettings();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        fake.mode(c.mode);
        // The list starts with one entry to prove that a failed search empties it. A failed
        // translation behaves differently and leaves its result as it was, hence "kept".
        std::vector<sImgUrls> found{sImgUrls()};
        std::string error, result = "kept", file;
        EXPECT_EQ(searchimages(hosts, "cat", 0, true, found, error), 0);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(requesttranslation(hosts, "cat", "en", "de", result, error), 0);
        EXPECT_EQ(result, "kept");
        if (c.mode != FakeWebService::SLOW) { // the sound's own time-out is long
            EXPECT_EQ(fetchspeech(hosts, "en", "cat", file, error), 0);
            EXPECT_EQ(file, "");
            EXPECT_EQ(fetchfile("http://" + fake.host() + "/pictures/a.jpg", FETCH_PICTURE, file, error), 0);
        }
        // A failed download must not leave a partial file behind.
        EXPECT_EQ(tempfiles(), 0);
    }
    std::string file, error;
    EXPECT_EQ(fetchfile("ftp://" + fake.host() + "/a.jpg", FETCH_PICTURE, file, error), 0);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves its ending free.
    EXPECT_EQ(error.rfind("Only http and https", 0), 0u);
    putsetstr(SET_INETTTSHOST, "");
    // The hosts are read again because the copy taken above dates from before the setting was
    // emptied.
    EXPECT_EQ(fetchspeech(webhostsfromsettings(), "en", "cat", file, error), 0);
    EXPECT_EQ(error, "No address is set for this service in the settings.");
}

TEST_F(WebService, ThumbnailsOfAnOldSearchAreDropped)
{
    CThumbJobs jobs;
    std::string thumb = "http://" + fake.host() + "/thumbs/";
    fake.mode(FakeWebService::SLOW);
    for (int k = 0; k < 3; k++)
        jobs.add(k, thumb + std::to_string(k + 1) + ".jpg", k);
    EXPECT_EQ(jobs.running(), 3);
    std::vector<sThumbResult> got;
    auto collect = [&](const sThumbResult &r) { got.push_back(r); };
    // poll hands finished results to the callback and returns how many jobs are still open: three
    // here, and none handed over.
    EXPECT_EQ(jobs.poll(collect), 3);

    // The new search detaches the three that still wait: they end soon, and hand nothing over.
    jobs.newsearch();
    // The mode has to change before the new jobs are added, or they would wait like the old ones.
    fake.mode(FakeWebService::NORMAL);
    jobs.add(7, thumb + "1.jpg", 0);
    jobs.add(8, thumb + "2.jpg", 1);
    ASSERT_TRUE(jobs.waitidle(10000));
    EXPECT_EQ(jobs.poll(collect), 0);
    ASSERT_EQ(got.size(), 2u);
    // The old jobs used tiles 0 to 2, so a late result from one of them would show up as a wrong
    // tile or as a third entry.
    EXPECT_EQ(got[0].tile, 7);
    EXPECT_EQ(got[1].tile, 8);
    for (const sThumbResult &r : got) {
        EXPECT_GT(filesize(r.file), 100) << r.error;
        std::remove(r.file.c_str());
    }
    // A result is handed over once: another poll adds nothing to the two already collected.
    EXPECT_EQ(jobs.poll(collect), 0);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(tempfiles(), 0);
}

TEST_F(WebService, TaskCancelEndsAWaitingRequestSoon)
{
    fake.mode(FakeWebService::SLOW);
    CWebTask task;
    // The work holds its own share of the result, since it can outlive this test if an ASSERT ends
    // it early. The -9 means not finished yet, as the searches here end in 0 or 1.
    auto result = std::make_shared<std::atomic<int>>(-9); // read while the detached work may run
    sWebHosts hosts = webhostsfromsettings();
    task.start([result, hosts](const WebCancel &cancelled) {
        std::vector<sImgUrls> found;
        std::string error;
        *result = searchimages(hosts, "cat", 0, true, found, error, cancelled);
    });
    EXPECT_TRUE(task.busy());
    EXPECT_FALSE(task.finished());
    auto start = std::chrono::steady_clock::now();
    // Gives the first request time to reach the fake while it is still slow.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The next search replaces it; the old one is told to stop and its result goes nowhere.
    fake.mode(FakeWebService::NORMAL);
    // A plain int is enough here, because it is read only after wait has reported the end of this
    // work.
    auto second = std::make_shared<int>(-9);
    task.start([second, hosts](const WebCancel &cancelled) {
        std::vector<sImgUrls> found;
        std::string error;
        *second = searchimages(hosts, "cat", 0, true, found, error, cancelled);
    });
    ASSERT_TRUE(task.wait(10000));
    EXPECT_TRUE(task.finished());
    EXPECT_FALSE(task.busy());
    EXPECT_EQ(*second, 1);
    // The task's wait covers only the second search, so the replaced one is polled for separately,
    // for at most 500 times 10 ms, which is 5 seconds.
    for (int i = 0; i < 500 && *result == -9; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A cancelled search ends like a failed one, with 0.
    EXPECT_EQ(*result, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
