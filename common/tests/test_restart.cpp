#include "common/AppFolders.h"
#include "common/Restart.h"
#include "common/RestartGuard.h"
#include "platform/Process.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

const std::string helper = std::string(TESSARIN_BINARY_DIR) + "/QZ/qvrestart";

// A stand-in for the program: a script that leaves a marker file when it starts.
std::string markerprogram(const TempDir &dir)
{
    std::string script = dir / "prog.sh";
    put(script, "#!/bin/sh\necho started \"$@\" > '" + (dir / "marker") + "'\n");
    chmod(script.c_str(), 0755);
    return script;
}

bool waitforfile(const std::string &path, int ms)
{
    for (int t = 0; t < ms; t += 20) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(path);
}

} // namespace

TEST(Restart, CommandNamesHelperGuardProcessAndProgram)
{
    char arg0[] = "/somewhere/else/tessarin-old";
    char *argv[] = {arg0, nullptr};
    setargs(1, argv);
    std::vector<std::string> cmd = restartcommand();
    ASSERT_EQ(cmd.size(), 4u);
    EXPECT_EQ(cmd[0], programfolder() + "qvrestart");
    EXPECT_TRUE(isrestartguard(std::stol(cmd[1])));
    EXPECT_EQ(cmd[2], std::to_string(getpid()));
    // The name the program was started under, in the folder of the running file.
    EXPECT_EQ(cmd[3], programfolder() + "tessarin-old");

    // The new program opens the same library with the same options.
    char db[] = "-db", file[] = "my library.qv", nosplash[] = "-nosplash";
    char *withargs[] = {arg0, db, file, nosplash, nullptr};
    setargs(4, withargs);
    cmd = restartcommand();
    ASSERT_EQ(cmd.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(cmd.begin() + 3, cmd.end()),
        (std::vector<std::string>{programfolder() + "tessarin-old", "-db", "my library.qv", "-nosplash"}));
    setargs(0, nullptr);
}

TEST(Restart, GuardNumbers)
{
    for (int k = 0; k < RESTART_GUARD_COUNT; k++)
        EXPECT_TRUE(isrestartguard(restartguard(k)));
    for (long n :
         {0l, restartguard(0) - 1, restartguard(0) + 1, restartguard(RESTART_GUARD_COUNT), -restartguard(3)})
        EXPECT_FALSE(isrestartguard(n)) << n;
}

TEST(Restart, HelperStartsTheProgramOnlyAfterTheOldProcessEnded)
{
    TempDir dir;
    std::string prog = markerprogram(dir);
    int old = 0;
    ASSERT_EQ(pf_spawn({"sleep", "0.5"}, &old), 1);
    // The old process is our child: reap it as soon as it ends, as its shell would.
    std::thread reaper([old] { pf_waitprocess(old); });

    int helperpid = 0, code = -1;
    bool spawned =
        pf_spawn({helper, std::to_string(restartguard(7)), std::to_string(old), prog, "-db", "a library.qv"},
                 &helperpid);
    if (spawned) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(std::filesystem::exists(dir / "marker")) << "started while the old process ran";
    }
    reaper.join();
    ASSERT_TRUE(spawned) << helper;
    ASSERT_EQ(pf_waitprocess(helperpid, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(waitforfile(dir / "marker", 3000));
    // The arguments reach the program as they were given, each one whole.
    for (int t = 0; t < 3000 && slurp(dir / "marker").empty(); t += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(slurp(dir / "marker"), "started -db a library.qv\n");
}

TEST(Restart, HelperRefusesStrangeCalls)
{
    TempDir dir;
    std::string prog = markerprogram(dir);
    const std::vector<std::vector<std::string>> calls = {
        {helper, "12345", "1", prog},                          // not a guard number
        {helper, std::to_string(restartguard(1)), "-4", prog}, // no process id
        {helper, std::to_string(restartguard(1)), "x", prog},
        {helper, std::to_string(restartguard(1)), "1"}, // no program
    };
    for (const auto &argv : calls) {
        int pid = 0, code = -1;
        ASSERT_EQ(pf_spawn(argv, &pid), 1);
        ASSERT_EQ(pf_waitprocess(pid, &code), 1);
        EXPECT_EQ(code, 2) << argv[1] << " " << argv[2];
    }
    EXPECT_FALSE(waitforfile(dir / "marker", 200));
}
