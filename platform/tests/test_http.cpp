/*
 * Exercises the download function against a local server, from whole bodies and redirects through
 * size limits, time limits and cancelling. A test asks the server for a path that stands for one
 * behaviour, then compares the result code and, where they matter, the error text and the bytes
 * that reached the sink. The canonical form of an address is checked by itself, without a server.
 */
#include "HttpGet.h"
#include "LocalHttpServer.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Collects the body through a sink that accepts everything. It appends and clears nothing, so
// callers pass a fresh string for each fetch.
int fetch(const std::string &url, std::string &body, std::string &error, HttpLimits limits = HttpLimits())
{
    return httpget(
        url, "TessarinTest", limits,
        [&](const char *p, size_t n) {
            body.append(p, n);
            return true;
        },
        error);
}

} // namespace

TEST(Http, AnswersOfALocalServer)
{
    LocalHttpServer server;
    HttpLimits small;
    // The limit itself is still allowed: 1000 bytes pass, while 1001 announced or 5000 streamed
    // are too many.
    small.maxbytes = 1000;
    const struct {
        const char *path;
        HttpLimits limits;
        int result;
        std::string body; // what reached the sink
    } cases[] = {
        {"/ok", HttpLimits(), HTTP_OK, "hello world"},
        {"/moved", HttpLimits(), HTTP_OK, "hello world"},
        {"/sized/0", HttpLimits(), HTTP_OK, ""},
        {"/sized/1000", small, HTTP_OK, std::string(1000, 'x')},
        {"/missing", HttpLimits(), HTTP_STATUS, ""}, // the error page is not content
        {"/empty404", HttpLimits(), HTTP_STATUS, ""},
        {"/sized/1001", small, HTTP_TOOLARGE, ""},  // refused from the announced length
        {"/stream/5000", small, HTTP_TOOLARGE, ""}, // counted while it streams
    };
    for (const auto &c : cases) {
        std::string body, error;
        int r = fetch(server.url(c.path), body, error, c.limits);
        EXPECT_EQ(r, c.result) << c.path << ": " << error;
        // A transfer that fails may have handed on some bytes first, as a streamed body can before
        // it goes over its limit, so a failure is checked only for the bound of 1000 and for an
        // error text.
        if (c.result == HTTP_OK) {
            EXPECT_EQ(body, c.body) << c.path;
            EXPECT_EQ(error, "") << c.path;
        } else {
            EXPECT_LE(body.size(), 1000u) << c.path;
            EXPECT_NE(error, "") << c.path;
        }
    }
}

TEST(Http, ShortBodyIsAFailure)
{
    LocalHttpServer server;
    std::string body, error;
    EXPECT_EQ(fetch(server.url("/short"), body, error), HTTP_INCOMPLETE);
    EXPECT_NE(error, "");
}

TEST(Http, SilentServerTimesOut)
{
    LocalHttpServer server;
    HttpLimits quick;
    // Kept short because the test has to sit through it.
    quick.totalms = 300;
    std::string body, error;
    EXPECT_EQ(fetch(server.url("/silent"), body, error, quick), HTTP_TIMEOUT);
    EXPECT_EQ(body, "");
}

TEST(Http, CancelEndsAWaitingTransferSoon)
{
    LocalHttpServer server;
    // Written by the canceller thread while the transfer reads it, hence atomic.
    std::atomic<bool> stop{false};
    HttpLimits limits;
    // Far beyond the five seconds allowed below, so a transfer that ignored the cancel could not
    // pass by running into its time limit.
    limits.totalms = 20000;
    limits.cancelled = [&] { return stop.load(); };
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    std::string body, error;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch(server.url("/silent"), body, error, limits), HTTP_CANCELLED);
    // The thread refers to stop, a local of this test, so it has to end before the test returns.
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(error, "the download was cancelled");
}

TEST(Http, NoServerAndBadUrlsFail)
{
    // Declared outside the block, since the server must be gone before its port number is used.
    int port;
    {
        LocalHttpServer gone; // a port that was just free and is closed again
        port = gone.port();
    }
    const struct {
        std::string url;
        int result;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(port) + "/ok", HTTP_NOCONNECTION},
        {"not a url at all", HTTP_FAILED},
        {"file:///etc/hostname", HTTP_FAILED}, // only network schemes are fetched
    };
    for (const auto &c : cases) {
        std::string body, error;
        EXPECT_EQ(fetch(c.url, body, error), c.result) << c.url;
        EXPECT_NE(error, "") << c.url;
    }
}

TEST(Http, SinkThatFailsStopsTheTransfer)
{
    LocalHttpServer server;
    std::string error;
    // Called directly because the sink in fetch() never refuses.
    int r = httpget(
        server.url("/ok"), "x", HttpLimits(), [](const char *, size_t) { return false; }, error);
    EXPECT_EQ(r, HTTP_SINKFAILED);
}

// What is already encoded stays as it is: a space becomes %20, but a %20 in the input is not
// turned into %2520. An address with a host and no path gets a slash, and one without a host is
// refused.
TEST(Http, CanonicalUrlEncodesWhatMayNotStandInAUrl)
{
    const struct {
        const char *in;
        const char *out; // nullptr: refused
    } cases[] = {
        {"http://example.org/a b", "http://example.org/a%20b"},
        {"http://example.org/a%20b?q=1", "http://example.org/a%20b?q=1"},
        {"http://example.org", "http://example.org/"},
        {"http://", nullptr},
    };
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(httpcanonicalurl(c.in, out), c.out ? 1 : 0) << c.in;
        if (c.out) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}
