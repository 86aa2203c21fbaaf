// The fuzz targets' scratch files and folders are gone once the process is, however it ends: by
// returning, by _Exit (as libFuzzer ends after a crash), or by a signal.
#include <gtest/gtest.h>

#include "fuzz/Scratch.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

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
