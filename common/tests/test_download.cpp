/*
 * Checks how a download URL is put together and, against a local HTTP server, that a body reaches
 * the caller's buffer or file only when it arrived whole. The fixture gives each server test its
 * own server, folder and session. The tests then compare the result code, the error text and what
 * is left in the buffer or folder.
 */
#include "common/Download.h"
#include "platform/tests/LocalHttpServer.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace
{

struct SessionCloser {
    void operator()(CInetSession *s) const { inetclosesession(s); }
};

class DownloadTest : public testing::Test
{
  protected:
    LocalHttpServer server;
    TempDir dir;
    // Members are destroyed in reverse order, so the session is closed before the folder and the
    // server go.
    std::unique_ptr<CInetSession, SessionCloser> session{inetsession()};
    std::string host = server.host();
};

} // namespace

TEST(Download, UrlFromHostAndPath)
{
    const struct {
        const char *host, *path, *url;
    } cases[] = {
        {"example.org", "/a?b=1", "http://example.org/a?b=1"},
        {"http://example.org", "/x", "http://example.org/x"},
        {"https://example.org", "/x", "https://example.org/x"},
        {"ftp://files.example.org", "/f.zip", "ftp://files.example.org/f.zip"},
        {"example.org", "", "http://example.org/"},
        {"example.org", "/a b", "http://example.org/a%20b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ineturl(c.host, c.path), c.url) << c.host << c.path;
}

TEST_F(DownloadTest, BufferAppendsOnlyWholeSuccessfulBodies)
{
    const struct {
        const char *path;
        int result;
        std::string text;
    } cases[] = {
        {"/ok", 1, "before:hello world"},
        {"/agent", 1, "before:OrvanticAutoUpdate"},
        {"/missing", -1, "before:"},
        {"/short", -1, "before:"},
    };
    for (const auto &c : cases) {
        // The starting text tells appending from replacing: /ok must give "before:hello world",
        // while a failed request must leave "before:" as it was.
        std::string text = "before:", error;
        EXPECT_EQ(inetgetbuf(host.c_str(), c.path, text, error, session.get()), c.result) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
        EXPECT_EQ(error.empty(), c.result == 1) << c.path << ": " << error;
    }
    std::string text, error;
    EXPECT_EQ(inetgetbuf(host.c_str(), "/ok", text, error, nullptr), -1);
}

TEST_F(DownloadTest, FileIsWrittenOnlyWhenTheWholeBodyArrived)
{
    std::string file = dir / "got.txt";
    std::string error;
    ASSERT_EQ(inetgetfile(host.c_str(), "/ok", file.c_str(), error, session.get()), 1) << error;
    EXPECT_EQ(slurp(file), "hello world");

    // Lowered only after the good download, so the limit applies just to the requests that must
    // fail.
    session->limits.totalms = 300;
    for (const char *path : {"/missing", "/short", "/silent"}) {
        error.clear();
        EXPECT_EQ(inetgetfile(host.c_str(), path, file.c_str(), error, session.get()), -1) << path;
        EXPECT_NE(error, "") << path;
        EXPECT_EQ(slurp(file), "hello world") << path << ": the old file stays";
        std::string fresh = dir / "fresh.bin";
        EXPECT_EQ(inetgetfile(host.c_str(), path, fresh.c_str(), error, session.get()), -1) << path;
        EXPECT_FALSE(std::filesystem::exists(fresh)) << path;
    }
    // Nothing but the one good file is left in the folder.
    size_t n = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path()))
        n += e.is_regular_file();
    // A partial file left behind by one of the six failed downloads would raise the count above 1.
    EXPECT_EQ(n, 1u);
}

TEST_F(DownloadTest, TargetThatCannotBeCreated)
{
    std::string error;
    std::string file = dir / "no/such/folder/x.bin";
    EXPECT_EQ(inetgetfile(host.c_str(), "/ok", file.c_str(), error, session.get()), -1);
    EXPECT_EQ(error, "Could not open file");
}
