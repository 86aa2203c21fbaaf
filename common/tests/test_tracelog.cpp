#include "common/FileUtils.h"
#include "common/TraceLog.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

std::vector<std::string> storedlines(const std::string &path)
{
    std::vector<std::string> lines;
    std::stringstream ss(slurp(path));
    std::string l;
    while (std::getline(ss, l))
        lines.push_back(l);
    return lines;
}

std::vector<std::string> plainlines(const std::string &path)
{
    std::vector<std::string> out;
    for (const std::string &l : storedlines(path))
        out.push_back(traceunscrambleline(l));
    return out;
}

int seqof(const std::string &plain)
{
    return std::stoi(plain.substr(0, 5));
}

// The line count of the log runs on across openings; writes lines until the file was just emptied
// and holds one line, so a test knows where the next rotation falls (after 400 more lines).
void rotatenow(const std::string &path)
{
    tracelog("sync.cxx", 0, "sync", "");
    int first = seqof(plainlines(path)[0]);
    for (int i = 0; i < 402; ++i) {
        tracelog("sync.cxx", 0, "sync", "");
        std::vector<std::string> lines = plainlines(path);
        if (lines.size() == 1 && seqof(lines[0]) != first) return;
    }
    FAIL() << "the log was never emptied";
}

// The log is process-wide: each test opens its own file and closes it again.
class TraceLogTest : public ::testing::Test
{
  protected:
    TempDir tmp;
    std::string path = tmp / "qvdata.log";
    void TearDown() override { closetracelog(); }
};

} // namespace

TEST_F(TraceLogTest, ClosedLogWritesNothing)
{
    closetracelog();
    EXPECT_EQ(tracelog("a.cxx", 1, "void f()", ""), 0);
    EXPECT_EQ(opentracelog(path.c_str()), 1);
    EXPECT_EQ(tracelog("a.cxx", 12, "int main(int, char**)", "start"), 0);
    closetracelog();
    std::vector<std::string> lines = plainlines(path);
    ASSERT_GE(lines.size(), 1u);
    // Numbers continue over the run, so only the fields after the number are compared.
    EXPECT_EQ(lines.back().substr(5), ":a.cxx:12:int main(int, char**):start");
    EXPECT_EQ(opentracelog((tmp / "missing/x.log").c_str()), 0);
    EXPECT_EQ(tracelog("a.cxx", 1, "f", ""), 0);
}

TEST_F(TraceLogTest, LinesAreScrambledAndStayOneLineEach)
{
    ASSERT_EQ(opentracelog(path.c_str()), 1);
    rotatenow(path);
    tracelog("b.cxx", 3, "void g()", "two\nlines");
    tracelog("b.cxx", 4, "void g()", "plain text");
    std::string raw = slurp(path);
    EXPECT_EQ(raw.find("plain text"), std::string::npos); // not readable as it stands
    std::vector<std::string> stored = storedlines(path);
    ASSERT_GE(stored.size(), 2u);
    stored.erase(stored.begin(), stored.end() - 2); // a rotation may have fallen before them
    // The message's line feed is stored scrambled: it never ends the line.
    std::string first = traceunscrambleline(stored[0]);
    EXPECT_EQ(first.size(), std::string("00000:b.cxx:3:void g():two\nlines").size());
    EXPECT_NE(first.find("b.cxx:3:void g():two"), std::string::npos);
    EXPECT_NE(traceunscrambleline(stored[1]).find(":b.cxx:4:void g():plain text"), std::string::npos);
    for (size_t pos = 0; pos < 1008; ++pos)
        for (int c = 0; c < 256; ++c) {
            ASSERT_EQ(traceunscramble(tracescramble((unsigned char)c, pos), pos), c);
            if (c < 128) {
                ASSERT_NE(tracescramble((unsigned char)c, pos), '\n') << "ASCII would be lost";
            }
        }
}

TEST_F(TraceLogTest, RotationKeepsAtMost401LinesAndNumbersRunOn)
{
    ASSERT_EQ(opentracelog(path.c_str()), 1);
    rotatenow(path);
    int base = seqof(plainlines(path)[0]);
    for (int i = 1; i < 401; ++i)
        tracelog("c.cxx", 1, "f", "");
    EXPECT_EQ(plainlines(path).size(), 401u);
    tracelog("c.cxx", 1, "f", "after");
    std::vector<std::string> lines = plainlines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::stoi(lines[0].substr(0, 5)), base + 401);
    tracelog("c.cxx", 1, "f", "");
    EXPECT_EQ(std::stoi(plainlines(path)[1].substr(0, 5)), base + 402);
}

TEST_F(TraceLogTest, LongLinesAreBounded)
{
    ASSERT_EQ(opentracelog(path.c_str()), 1);
    std::string huge(5000, 'm');
    tracelog("d.cxx", 1, "f", huge.c_str());
    std::vector<std::string> lines = storedlines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().size(), 1007u);
}

TEST_F(TraceLogTest, ThreadsNeverInterleaveLines)
{
    ASSERT_EQ(opentracelog(path.c_str()), 1);
    rotatenow(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::string msg = "thread" + std::to_string(t) + std::string(50, char('a' + t));
            for (int i = 0; i < 150; ++i)
                tracelog("e.cxx", t, "worker", msg.c_str());
        });
    for (auto &th : threads)
        th.join();
    // 1 + 600 lines: 401 in the first file, then 200 in the emptied one, numbered without gaps.
    std::vector<std::string> lines = plainlines(path);
    ASSERT_EQ(lines.size(), 200u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(seqof(lines[i]), seqof(lines[i - 1]) + 1);
    for (const std::string &l : lines) {
        size_t k = l.find(":worker:thread");
        ASSERT_NE(k, std::string::npos) << l;
        char t = l[k + 14];
        EXPECT_EQ(l.substr(k + 15), std::string(50, char('a' + (t - '0'))));
    }
}

TEST_F(TraceLogTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    // In a child, so the limit reaches no other test.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct rlimit rl = {512, 512};
        setrlimit(RLIMIT_FSIZE, &rl);
        if (opentracelog(path.c_str()) != 1) _exit(2);
        int failed = 0;
        for (int i = 0; i < 50; ++i)
            failed += tracelog("c.cxx", i, "void h()", "a line long enough to pass the limit soon") != 0;
        _exit(failed > 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
