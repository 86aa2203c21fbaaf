#include "platform/AtomicFile.h"
#include "testsupport/TempDir.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Only the target itself may be left in the folder: no temporary files.
int entries(const std::string &folder)
{
    int n = 0;
    for (auto &e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

} // namespace

TEST(AtomicFile, WritesNewAndReplacesExisting)
{
    TempDir tmp;
    struct Case {
        std::string before; // empty: no file yet
        std::string data;
    } cases[] = {{"", "hello"}, {"old content", "new"}, {"old", ""}, {"", std::string("a\0b", 3)}};
    for (const Case &c : cases) {
        std::string p = tmp / "f.txt";
        std::remove(p.c_str());
        if (!c.before.empty()) put(p, c.before);
        std::string err;
        ASSERT_EQ(atomicwritefile(p, c.data.data(), c.data.size(), &err), 1) << err;
        EXPECT_EQ(slurp(p), c.data);
        EXPECT_EQ(entries(tmp.path()), 1);
    }
}

TEST(AtomicFile, KeepsModeOfReplacedFile)
{
    TempDir tmp;
    std::string p = tmp / "m";
    put(p, "x");
    ::chmod(p.c_str(), 0640);
    ASSERT_EQ(atomicwritefile(p, "yz", 2), 1);
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FailuresLeaveOldFileAndNoLeftovers)
{
    TempDir tmp;
    std::string err;
    EXPECT_EQ(atomicwritefile(tmp / "missing/f", "x", 1, &err), 0);
    EXPECT_NE(err.find("missing/f"), std::string::npos) << err;
    EXPECT_EQ(atomicwritefile(tmp.path(), "x", 1, &err), 0);

    // A folder in the way of the rename.
    ::mkdir((tmp / "dir").c_str(), 0755);
    EXPECT_EQ(atomicwritefile(tmp / "dir", "x", 1, &err), 0);
    EXPECT_EQ(entries(tmp.path()), 1);

    // Discarded and aborted replacements do not touch the target.
    std::string p = tmp / "keep";
    put(p, "precious");
    {
        CAtomicFile f;
        ASSERT_EQ(f.open(p), 1);
        f.write("half");
    }
    CAtomicFile g;
    ASSERT_EQ(g.open(p), 1);
    std::fputs("formatted", g.stream());
    g.abort();
    EXPECT_EQ(g.commit(), 0);
    EXPECT_EQ(slurp(p), "precious");
    EXPECT_EQ(entries(tmp.path()), 2);
}

TEST(AtomicFile, StreamOutputIsCommitted)
{
    TempDir tmp;
    CAtomicFile f;
    ASSERT_EQ(f.open(tmp / "s"), 1);
    std::fprintf(f.stream(), "%d-%s", 42, "x");
    ASSERT_EQ(f.write(std::string("!")), 1);
    ASSERT_EQ(f.commit(), 1);
    EXPECT_EQ(slurp(tmp / "s"), "42-x!");
}

TEST(AtomicFile, DiskFullMidWriteKeepsOldFile)
{
    TempDir tmp;
    std::string p = tmp / "big";
    put(p, "previous version");
    // A file-size limit makes the writes fail part way, as a full disk would; its signal must not
    // end the process. Done in a child so the limit does not reach the rest of the tests.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct rlimit rl = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::string data(1 << 20, 'z');
        std::string err;
        int ok = atomicwritefile(p, data.data(), data.size(), &err);
        _exit(ok == 0 && err.find(std::strerror(EFBIG)) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write was reported as success";
    EXPECT_EQ(slurp(p), "previous version");
    EXPECT_EQ(entries(tmp.path()), 1);
}

TEST(AtomicFile, SaveRemovesTemporaryFilesOfKilledSavesOnly)
{
    TempDir tmp;
    std::string p = tmp / "lib.qv";
    put(p, "old");
    // A save killed before its rename left its temporary file; an unfinished save of another
    // process still holds its own; a file of the user merely looks alike.
    std::string killed = tmp / ".lib.qv.tmp-Ab12Cd", running = tmp / ".lib.qv.tmp-Xy34Zw",
                user = tmp / ".lib.qv.backup";
    put(killed, "half");
    put(running, "half");
    put(user, "keep");
    int fd = ::open(running.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    put(killed, "half");
    CAtomicFile other;
    ASSERT_EQ(other.open(p), 1); // its own temporary file stays locked while open
    EXPECT_FALSE(std::filesystem::exists(killed));
    put(killed, "half");

    ASSERT_EQ(atomicwritefile(p, "new", 3), 1);
    EXPECT_EQ(slurp(p), "new");
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_EQ(slurp(user), "keep");
    EXPECT_EQ(entries(tmp.path()), 4); // target, running, user's file, other's temporary file
    ::close(fd);
    other.abort();
    EXPECT_EQ(entries(tmp.path()), 3);
}

TEST(AtomicFile, SavingThroughASymbolicLinkKeepsTheLink)
{
    // Relative and absolute links, a chain of two, and a link whose target does not exist yet.
    TempDir tmp;
    std::filesystem::create_directory(tmp / "real");
    put(tmp / "real/data", "old");
    std::filesystem::create_symlink("real/data", tmp / "relative");
    std::filesystem::create_symlink(tmp / "real/data", tmp / "absolute");
    std::filesystem::create_symlink("relative", tmp / "chain");
    std::filesystem::create_symlink("real/new", tmp / "dangling");
    for (const char *link : {"relative", "absolute", "chain", "dangling"}) {
        SCOPED_TRACE(link);
        std::string content = std::string("saved through ") + link;
        ASSERT_EQ(atomicwritefile(tmp / link, content.data(), content.size()), 1);
        EXPECT_TRUE(std::filesystem::is_symlink(tmp / link));
        EXPECT_EQ(slurp(tmp / link), content);
        std::string target = std::string(link) == "dangling" ? "real/new" : "real/data";
        EXPECT_EQ(slurp(tmp / target), content);
    }
    // Only the two real files are in their folder: no temporary file was left beside the links.
    EXPECT_EQ(entries(tmp / "real"), 2);
    EXPECT_EQ(entries(tmp.path()), 5);
}
