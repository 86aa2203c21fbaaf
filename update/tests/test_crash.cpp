#include "common/AppFolders.h"
#include "common/TraceLog.h"
#include "platform/tests/LocalHttpServer.h"
#include "testsupport/TempDir.h"
#include "update/CrashHandler.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace
{

// The savers and the store run inside the crash handler, as the program's own do: with system
// calls only, nothing allocated.
int writes(const char *path, const char *text)
{
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const ssize_t n = ::write(fd, text, std::strlen(text));
    ::close(fd);
    return n == ssize_t(std::strlen(text));
}

int savesfine(const char *path)
{
    return writes(path, "<TessarinDB/>");
}

int hangs(const char *)
{
    for (;;)
        pause();
}

// A library unlike savesfine's, to tell the saves of two crashes apart.
int savesanother(const char *path)
{
    return writes(path, "<TessarinDB><db/></TessarinDB>");
}

bool loads(const std::string &path)
{
    return slurp(path).rfind("<TessarinDB", 0) == 0;
}

// Where the settings store of the crash writes, set by the test before the crash.
std::string storedpath;
int storesfine()
{
    return writes(storedpath.c_str(), "stored");
}

class CrashTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setbasefolder(dir / "base/");
        makeappfolders();
    }
    void TearDown() override { setbasefolder(std::string()); }
    // Runs body in a child process with the crash handler installed; returns its exit status.
    int crashchild(CrashSaver saver, const std::function<void()> &body, CrashStore store = nullptr,
                   const std::vector<std::string> &restart = {}, int ready = 1)
    {
        pid_t pid = fork();
        if (pid == 0) {
            opentracelog(logpath().c_str());
            QZ_TRACE("before the crash");
            installcrashhandler(saver, 1000, store, restart);
            crashsaveready(ready);
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    TempDir dir;
};

TEST_F(CrashTest, ASegmentationFaultKeepsTheLogWritesTheMarkerAndTheAutosave)
{
    put(keptlogpath(), "an older crash");
    EXPECT_EQ(crashchild(savesfine, [] { raise(SIGSEGV); }), 255);
    EXPECT_FALSE(std::filesystem::exists(logpath()));
    EXPECT_EQ(slurp(crashautosavepath()), "<TessarinDB/>");
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath() + ".part"));

    // The next start offers the report, showing the log it would send, and the autosave.
    sCrashReport report;
    ASSERT_EQ(pendingcrash(report, loads), 1);
    EXPECT_EQ(report.reason, "signal " + std::to_string(SIGSEGV));
    EXPECT_TRUE(report.haslog);
    EXPECT_NE(report.logtext.find("before the crash"), std::string::npos);
    EXPECT_EQ(report.logtext.find("an older crash"), std::string::npos);
    EXPECT_TRUE(report.hasautosave);
    dismisscrash();
    EXPECT_EQ(pendingcrash(report, loads), 0);
}

TEST_F(CrashTest, AnUncaughtExceptionAndAHangingAutosaveStillEndWith255)
{
    auto start = std::chrono::steady_clock::now();
    // An exception that leaves a thread's routine reaches std::terminate.
    EXPECT_EQ(crashchild(hangs, [] { std::thread([] { throw std::runtime_error("boom"); }).join(); }), 255);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath()));
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath() + ".part"));
    sCrashReport report;
    ASSERT_EQ(pendingcrash(report, loads), 1);
    EXPECT_EQ(report.reason, "terminate");
    EXPECT_TRUE(report.haslog);
    EXPECT_FALSE(report.hasautosave);
}

TEST_F(CrashTest, AnAutosaveThatDoesNotLoadIsNotOffered)
{
    EXPECT_EQ(crashchild([](const char *path) { return writes(path, "<Tessarin"); }, [] { raise(SIGBUS); }),
              255);
    sCrashReport report;
    ASSERT_EQ(pendingcrash(report, loads), 1);
    EXPECT_FALSE(report.hasautosave);
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath()));
}

// Waits for a child of this process other than the crashed one: with this process as the
// subreaper, the crashed process's orphans become its children. Its exit status, -1 when this
// process has no child left, -2 when the child still runs after the time.
int orphanstatus()
{
    for (int i = 0; i < 1000; i++) {
        int status = 0;
        pid_t p = waitpid(-1, &status, WNOHANG);
        if (p < 0) return -1;
        if (p > 0) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -2;
}

TEST_F(CrashTest, EachSignalIsNamedInTheKeptLogAndAllButSIGFPERestartWithTheSettingsStored)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const struct {
        int sig;
        const char *name;
        bool restarts;
    } cases[] = {{SIGSEGV, "SIGSEGV", true},
                 {SIGBUS, "SIGBUS", true},
                 {SIGILL, "SIGILL", true},
                 {SIGABRT, "SIGABRT", true},
                 {SIGFPE, "SIGFPE", false}};
    storedpath = dir / "stored";
    const std::string restarted = dir / "restarted";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(storedpath.c_str());
        std::remove(restarted.c_str());
        const int sig = c.sig;
        EXPECT_EQ(crashchild(savesfine, [sig] { raise(sig); }, storesfine,
                             {"/bin/sh", "-c", "echo restarted >" + restarted}),
                  255);
        if (c.restarts) {
            EXPECT_EQ(orphanstatus(), 0) << "the restart helper";
            EXPECT_EQ(slurp(restarted), "restarted\n");
            EXPECT_EQ(slurp(storedpath), "stored");
        } else {
            EXPECT_EQ(orphanstatus(), -1) << "nothing is started after " << c.name;
            EXPECT_FALSE(std::filesystem::exists(storedpath));
        }
        // The library is saved in every case.
        EXPECT_EQ(slurp(crashautosavepath()), "<TessarinDB/>");
        sCrashReport report;
        ASSERT_EQ(pendingcrash(report, loads), 1);
        EXPECT_NE(report.logtext.find("crashpath(int):\n"), std::string::npos) << report.logtext;
        EXPECT_NE(report.logtext.find(std::string(":") + c.name + "\n"), std::string::npos) << report.logtext;
        dismisscrash();
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(CrashTest, NothingIsSavedBeforeTheLibraryIsLoaded)
{
    EXPECT_EQ(crashchild(
                  savesfine, [] { raise(SIGSEGV); }, nullptr, {}, 0),
              255);
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath()));
    sCrashReport report;
    ASSERT_EQ(pendingcrash(report, loads), 1);
    EXPECT_FALSE(report.hasautosave);
}

TEST_F(CrashTest, ACrashBeforeTheUserAnsweredKeepsTheFirstSaveReplacesTheLogAndDoesNotRestart)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string restarted = dir / "restarted";
    const std::vector<std::string> restart = {"/bin/sh", "-c", "echo restarted >" + restarted};
    auto crashes = [&](CrashSaver saver, const char *trace, int sig) {
        std::remove(restarted.c_str());
        return crashchild(
            saver,
            [trace, sig] {
                QZ_TRACE(trace);
                raise(sig);
            },
            nullptr, restart);
    };
    EXPECT_EQ(crashes(savesfine, "the first run", SIGSEGV), 255);
    EXPECT_EQ(orphanstatus(), 0) << "the first crash restarts";

    // The restarted run crashes at once, while the first crash still waits for the user.
    EXPECT_EQ(crashes(savesanother, "the second run", SIGBUS), 255);
    EXPECT_EQ(orphanstatus(), -1) << "a crash at every start would restart for ever";
    EXPECT_FALSE(std::filesystem::exists(restarted));
    EXPECT_EQ(slurp(crashautosavepath()), "<TessarinDB/>");
    sCrashReport report;
    ASSERT_EQ(pendingcrash(report, loads), 1);
    // The save of the first crash stays; the log and the reason are the last crash's.
    EXPECT_EQ(report.reason, "signal " + std::to_string(SIGBUS));
    EXPECT_NE(report.logtext.find("the second run"), std::string::npos) << report.logtext;
    EXPECT_EQ(report.logtext.find("the first run"), std::string::npos) << report.logtext;
    EXPECT_GE(report.notrestarted, 0);
    EXPECT_LT(report.notrestarted, 60);
    EXPECT_TRUE(report.hasautosave);

    // Answered (the save declined): the next crash is a new one, with its own log, save and restart.
    dismisscrash();
    // The start moves the crash save away whatever the answer (files/RecoveryPlan.h).
    ASSERT_EQ(std::rename(crashautosavepath().c_str(), (crashautosavepath() + ".kept").c_str()), 0);
    EXPECT_EQ(crashes(savesanother, "the third run", SIGSEGV), 255);
    EXPECT_EQ(orphanstatus(), 0) << "a crash after the questions restarts";
    EXPECT_EQ(slurp(crashautosavepath()), "<TessarinDB><db/></TessarinDB>");
    ASSERT_EQ(pendingcrash(report, loads), 1);
    EXPECT_NE(report.logtext.find("the third run"), std::string::npos) << report.logtext;
    EXPECT_EQ(report.notrestarted, -1);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A crash save that cannot be written (a full disk, a folder that may not be written) leaves its
// reason, which the next start tells once.
int savesnothing(const char *)
{
    errno = ENOSPC;
    return 0;
}

TEST_F(CrashTest, AFailedCrashSaveIsToldOnceWithItsReason)
{
    sStartPaths paths;
    paths.name = "the library";
    paths.crashfailed = crashsavefailedpath();
    auto takecrashsavefailure = [&] { return ::takecrashsavefailure(paths); };
    EXPECT_EQ(takecrashsavefailure(), "");
    EXPECT_EQ(crashchild(savesnothing, [] { raise(SIGSEGV); }), 255);
    EXPECT_FALSE(std::filesystem::exists(crashautosavepath()));
    const std::string told = takecrashsavefailure();
    EXPECT_NE(told.find("could not save your library"), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENOSPC)), std::string::npos) << told;
    EXPECT_NE(told.find("the library"), std::string::npos) << told;
    EXPECT_EQ(takecrashsavefailure(), "") << "told once";
    // A save that works leaves nothing to tell.
    dismisscrash();
    EXPECT_EQ(crashchild(savesfine, [] { raise(SIGSEGV); }), 255);
    EXPECT_EQ(takecrashsavefailure(), "");
}

// The crash path stops the autosave before it saves the library: the quieting runs first, in the
// crashed process, and is bounded.
std::string quietpath;
long quietwait = -1;
void quiets(long crashedtid)
{
    quietwait = crashedtid;
    writes(quietpath.c_str(), "");
}
// Saves only after the quieting: the library written at the crash is the last file of the run.
int savesafterquiet(const char *path)
{
    return ::access(quietpath.c_str(), F_OK) == 0 && quietwait > 0 && quietwait == crashedthread()
               ? savesfine(path)
               : 0;
}

TEST_F(CrashTest, TheAutosaveIsQuietedBeforeTheLibraryIsSaved)
{
    quietpath = dir / "quieted";
    EXPECT_EQ(crashchild(savesafterquiet,
                         [] {
                             setcrashquiet(quiets);
                             raise(SIGSEGV);
                         }),
              255);
    EXPECT_EQ(slurp(crashautosavepath()), "<TessarinDB/>");
}

std::string gunzip(const std::string &gz)
{
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.data()));
    z.avail_in = uInt(gz.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = uInt(out.size());
    int r = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : "not a gzip file";
}

// What zlib's own file writer makes of bytes, the way the report was always compressed.
std::string gzfile(const TempDir &dir, const std::string &bytes)
{
    gzFile f = gzopen((dir / "z.gz").c_str(), "wb");
    if (!bytes.empty()) gzwrite(f, bytes.data(), unsigned(bytes.size()));
    gzclose(f);
    return slurp(dir / "z.gz");
}

TEST_F(CrashTest, TheReportBodyHasTheMultipartLayout)
{
    for (std::string log : {std::string(), std::string("00000:a.cxx:1:f:\n"), std::string(5000, 'q')}) {
        std::string body = crashreportbody(log);
        const std::string head = "-----------------------------7d82751e2bc0858\n"
                                 "Content-Disposition: form-data; name=\"uploadedfile\"; "
                                 "filename=\"C:\\\\brevaloncrashreport.txt\"\n"
                                 "Content-Type: binary/octet-stream\n\n";
        const std::string tail = "\n-----------------------------7d82751e2bc0858--";
        ASSERT_EQ(head.size(), 172u);
        ASSERT_EQ(tail.size(), 47u);
        ASSERT_GT(body.size(), head.size() + tail.size());
        EXPECT_EQ(body.substr(0, 172), head);
        EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
        std::string gz = body.substr(172, body.size() - 172 - tail.size());
        EXPECT_EQ(gz, gzfile(dir, log));
        EXPECT_EQ(gunzip(gz), log);
    }
    EXPECT_EQ(std::string(crashreportheader).size(), 86u);
}

TEST_F(CrashTest, TheKeptLogIsRemovedOnlyAfterTheServerTookIt)
{
    int status = 500;
    LocalHttpServer server([&status](const std::string &path, std::string &response) {
        if (path.compare(0, 16, "/crashreport.php") != 0) return int(LocalHttpServer::NOT_MINE);
        response = LocalHttpServer::answer(status == 200 ? "200 OK" : "500 Internal Server Error", "");
        return int(LocalHttpServer::SEND);
    });
    put(keptlogpath(), "log");
    std::string error;
    EXPECT_EQ(sendcrashreport(keptlogpath(), "http://" + server.host(), error), -4);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::exists(keptlogpath()));
    EXPECT_EQ(sendcrashreport(keptlogpath(), "http://reports.example.org", error), -1);
    EXPECT_TRUE(std::filesystem::exists(keptlogpath()));
    status = 200;
    EXPECT_EQ(sendcrashreport(keptlogpath(), "http://" + server.host(), error), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(keptlogpath()));
    EXPECT_EQ(server.paths().back().substr(0, 19), "/crashreport.php?v=");
    EXPECT_EQ(sendcrashreport(keptlogpath(), "http://" + server.host(), error), -5);
}

} // namespace
