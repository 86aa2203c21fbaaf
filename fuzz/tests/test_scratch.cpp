// The fuzz targets' scratch files and folders are gone once the process is, however it ends: by
// returning, by _Exit (as libFuzzer ends after a crash), or by a signal; the targets that write
// files leave none behind.
#include <gtest/gtest.h>

#include "fuzz/Scratch.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

size_t entries(const std::string &dir)
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator();
         ++it)
        n++;
    return n;
}

} // namespace

TEST(FuzzScratch, GoneHoweverTheProcessEnds)
{
    const struct {
        const char *how;
        int signal; // 0: returns, -1: _Exit
    } cases[] = {
        {"returns", 0},       {"_Exit", -1},      {"SIGSEGV", SIGSEGV},
        {"SIGABRT", SIGABRT}, {"SIGINT", SIGINT}, {"SIGKILL", SIGKILL},
    };
    for (const auto &c : cases) {
        TempDir tmp;
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            setenv("TMPDIR", tmp.path().c_str(), 1);
            char byte = 0;
            {
                FuzzScratch file("test", ".gif");
                FuzzFolder folder("test");
                file.write(reinterpret_cast<const uint8_t *>("GIF"), 3);
                std::ofstream(folder.path + "/inside") << "x";
                (void)!write(ready[1], &byte, 1);
                (void)!read(go[0], &byte, 1);
                if (c.signal == -1) _Exit(1);
                if (c.signal > 0) {
                    std::signal(c.signal, SIG_DFL);
                    raise(c.signal);
                }
            }
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << c.how;
        EXPECT_EQ(entries(tmp.path()), 2u) << c.how << ": the file and the folder are there";
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        close(ready[0]);
        close(go[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (entries(tmp.path()) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(entries(tmp.path()), 0u) << c.how;
    }
}

namespace
{

// Every entry below folder, as paths relative to it. Entries may go while they are listed (the
// scratch folder of a run is removed as its process ends): the paths are made from the names
// alone, never looked up again.
std::vector<std::string> tree(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        found.push_back(it->path().lexically_relative(folder).string());
    return found;
}

} // namespace

// The corpus replayers of the targets that write files, run as a user runs them: given an input
// that makes them write (a picture inserted looks for the user folder) and ending by themselves, or
// interrupted by Ctrl+C while they wait for their next input. Neither leaves anything in the home
// folder or the temporary folder.
TEST(FuzzScratch, TargetsLeaveNothingInTheHomeOrTemporaryFolder)
{
    const struct {
        const char *replayer;
        std::string input; // what the replayer reads once it has run the empty input
    } targets[] = {
        {"fuzz_pack_replay", "TSRP pack 0 4 x\n"},
        {"fuzz_richedit_replay", std::string("a\x1f\x1f b", 5)}, // typing and two pictures
        {"fuzz_mediakinds_replay", "GIF89a"},                    // a picture's bytes to check
    };
    for (const auto &t : targets)
        for (bool interrupted : {false, true}) {
            SCOPED_TRACE(std::string(t.replayer) + (interrupted ? ", interrupted" : ", ending"));
            const std::string program = std::string(TESSARIN_BINARY_DIR) + "/fuzz/" + t.replayer;
            if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << program;
            TempDir tmp;
            const std::string home = tmp / "home", temp = tmp / "tmp", fifo = tmp / "input";
            std::filesystem::create_directories(home);
            std::filesystem::create_directories(temp);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                struct rlimit none = {0, 0};
                setrlimit(RLIMIT_CORE, &none);
                setenv("HOME", home.c_str(), 1);
                setenv("TMPDIR", temp.c_str(), 1);
                unsetenv("XDG_DATA_HOME");
                std::signal(SIGINT, SIG_DFL);
                int null = open("/dev/null", O_WRONLY);
                if (null >= 0) dup2(null, 1);
                execl(program.c_str(), program.c_str(), fifo.c_str(), static_cast<char *>(nullptr));
                _exit(127);
            }
            // A writer can open the pipe once the replayer has it open for reading: it has run the
            // empty input and waits for this one.
            int fd = -1;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_GE(fd, 0) << "the replayer never read its input";
            if (interrupted) {
                kill(pid, SIGINT);
            } else if (fd >= 0) {
                EXPECT_EQ(write(fd, t.input.data(), t.input.size()), ssize_t(t.input.size()));
            }
            if (fd >= 0) close(fd);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (interrupted)
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
            else
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // What a run leaves in the temporary folder goes once the process has: give it time.
            until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!tree(temp).empty() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(tree(temp), std::vector<std::string>{});
            EXPECT_EQ(tree(home), std::vector<std::string>{});
        }
}
