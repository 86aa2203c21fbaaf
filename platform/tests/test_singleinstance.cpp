#include "AtomicFile.h"
#include "SingleInstance.h"
#include "testsupport/EnvSetting.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Waits for a request on the instance's socket and takes it: the takeraise() result, or -1 when
// none came in time.
int waitraise(CSingleInstance &instance, int ms)
{
    pollfd p{instance.fd(), POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return instance.takeraise();
}

// Sends bytes to the socket as another program could.
void sendraw(const std::string &path, const std::string &bytes)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(write(s, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(s);
}
} // namespace

TEST(SingleInstance, SecondProcessIsRefusedAndTheFirstIsRaised)
{
    TempDir dir;
    int ready[2], result[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(result), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CSingleInstance first;
        char r = char(first.acquire(dir.path()));
        (void)!write(ready[1], &r, 1);
        char raised = char(r == 1 ? waitraise(first, 5000) : -2);
        (void)!write(result[1], &raised, 1);
        char done;
        (void)!read(ready[0], &done, 1); // hold the lock until the parent has checked
        _exit(0);
    }
    char r = 0;
    ASSERT_EQ(read(ready[0], &r, 1), 1);
    ASSERT_EQ(r, 1) << "the first instance gets the lock";

    CSingleInstance second;
    EXPECT_EQ(second.acquire(dir.path()), 0) << "a second process is refused";
    EXPECT_EQ(second.fd(), -1);
    char raised = 0;
    ASSERT_EQ(read(result[0], &raised, 1), 1);
    EXPECT_EQ(raised, 1) << "the first instance was asked to raise its window";

    char done = 1;
    ASSERT_EQ(write(ready[1], &done, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // The lock went with the process: the next start is the first again.
    EXPECT_EQ(second.acquire(dir.path()), 1);
    EXPECT_GE(second.fd(), 0);
}

TEST(SingleInstance, OnlyTheRaiseRequestIsTaken)
{
    TempDir dir;
    CSingleInstance first;
    ASSERT_EQ(first.acquire(dir.path()), 1);
    std::string sock = dir.path() + "tessarin-instance/socket";
    EXPECT_EQ(first.takeraise(), 0) << "no request pending";
    for (const char *bytes : {"raise", "raisex", "rais", "RAISE", "quit", ""}) {
        sendraw(sock, bytes);
        EXPECT_EQ(waitraise(first, 2000), std::string(bytes) == "raise" ? 1 : 0) << bytes;
    }
}

TEST(SingleInstance, FolderOpenToOthersIsRefused)
{
    TempDir dir;
    std::string folder = dir.path() + "tessarin-instance";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    CSingleInstance instance;
    EXPECT_EQ(instance.acquire(dir.path()), -1);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), folder.c_str()), 0);
    EXPECT_EQ(instance.acquire(dir.path()), -1) << "a link in place of the folder";
    EXPECT_EQ(instance.acquire(""), -1);
    EXPECT_EQ(instance.acquire(dir.path() + "missing/"), -1);
}

TEST(SingleInstance, RuntimeFolderFromTheEnvironment)
{
    ScopedEnv env("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(CSingleInstance::runtimefolder("/home/u/user000"), "/run/user/4242");
    ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(CSingleInstance::runtimefolder("/home/u/user000"), "/home/u/user000");
}

// ---- The library's lock while other programs change its names ----
//
// One copy holds a library; other programs then remove or replace its lock file, save over it, move
// it away, give it more names, copy it, and turn the links on the way to it, in a seeded random
// order, while the copy's timer renews the lock now and then. After each renewal every name is tried
// by a second copy: a name that leads to the library's place, or to the file now there, is refused;
// a name that leads to a file the first copy never held opens. The first copy's saves always go to
// the library's place. The seeds: TESSARIN_RANDOM_SEED (the first), TESSARIN_RANDOM_SEEDS (how many)
// and TESSARIN_RANDOM_STEPS (steps of each).
namespace
{
// The file a name leads to, in the real path of its folder: its links followed one by one, each read
// against the folder it is in.
std::string leadsto(const std::string &name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(name);
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); hops++) {
        const fs::path target = fs::read_symlink(p, ec);
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return (fs::weakly_canonical(p.parent_path(), ec) / p.filename()).string();
}

// The file's identity under name (its links followed), or {0, 0} when there is none.
std::pair<dev_t, ino_t> fileat(const std::string &name)
{
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {0, 0};
    return {st.st_dev, st.st_ino};
}
} // namespace

TEST(LibraryLock, RandomChangesToItsNamesLetNoSecondCopyIn)
{
    const unsigned first = envsetting("TESSARIN_RANDOM_SEED", 1),
                   seeds = envsetting("TESSARIN_RANDOM_SEEDS", 50),
                   steps = envsetting("TESSARIN_RANDOM_STEPS", 30);
    for (unsigned seed = first; seed < first + seeds; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        TempDir dir;
        const std::string top = dir.path();
        for (const char *folder : {"real1", "real2", "other"})
            ASSERT_EQ(::mkdir((top + folder).c_str(), 0700), 0);
        const std::string place = top + "real1/lib.qv", elsewhere = top + "real2/lib.qv";
        const std::string folderlink = top + "cur", filelink = top + "file.qv";
        put(place, "the library");
        put(elsewhere, "another library");
        ASSERT_EQ(::symlink((top + "real1").c_str(), folderlink.c_str()), 0);
        ASSERT_EQ(::symlink(place.c_str(), filelink.c_str()), 0);
        // Every name a second copy is tried on; "other" gets more as the steps go.
        std::vector<std::string> names = {place, elsewhere, folderlink + "/lib.qv", filelink};
        std::string log;

        CLibraryLock held;
        // Opened by its own name, through the folder link or through the file link.
        const std::string opened = names[size_t(std::vector<int>{0, 2, 3}[size_t(pick(3))])];
        log += "opened " + opened.substr(top.size()) + "; ";
        ASSERT_EQ(held.acquire(opened, ""), 1);
        // The files the first copy has held: each found at the place when its lock was renewed.
        std::set<std::pair<dev_t, ino_t>> everheld = {fileat(place)};

        for (unsigned step = 0, made = 0; step < steps; step++) {
            const std::string other = top + "other/" + std::to_string(++made) + ".qv";
            switch (pick(10)) {
            case 0:
                log += "lock file removed; ";
                ::unlink((place + ".lock").c_str());
                break;
            case 1:
                log += "lock file replaced; ";
                put(top + "lock.new", "");
                ::rename((top + "lock.new").c_str(), (place + ".lock").c_str());
                break;
            case 2: {
                log += "saved; ";
                CAtomicFile save;
                ASSERT_EQ(save.open(held.savename()), 1) << log;
                const std::string text = "saved at step " + std::to_string(step);
                save.write(text.data(), text.size());
                ASSERT_EQ(save.commit(), 1) << log;
                break;
            }
            case 3:
                log += "another program's file put at the place; ";
                put(top + "lib.new", "from another program");
                ::rename((top + "lib.new").c_str(), place.c_str());
                break;
            case 4:
                log += "moved to " + other.substr(top.size()) + "; ";
                if (::rename(place.c_str(), other.c_str()) == 0) names.push_back(other);
                break;
            case 5:
                log += "hard link " + other.substr(top.size()) + "; ";
                if (::link(place.c_str(), other.c_str()) == 0) names.push_back(other);
                break;
            case 6:
                log += "copied to " + other.substr(top.size()) + "; ";
                if (std::error_code ec; std::filesystem::copy_file(place, other, ec)) names.push_back(other);
                break;
            case 7: {
                const bool two = pick(2);
                log += std::string("folder link to ") + (two ? "real2; " : "real1; ");
                ASSERT_EQ(::symlink((top + (two ? "real2" : "real1")).c_str(), (top + "link.new").c_str()),
                          0);
                ::rename((top + "link.new").c_str(), folderlink.c_str());
                break;
            }
            case 8: {
                const bool two = pick(2);
                log += std::string("file link to ") + (two ? "real2; " : "real1; ");
                ASSERT_EQ(::symlink(two ? elsewhere.c_str() : place.c_str(), (top + "link.new").c_str()), 0);
                ::rename((top + "link.new").c_str(), filelink.c_str());
                break;
            }
            default:
                break;
            }
            // The first copy's saves go to its place, whatever its name leads to now.
            ASSERT_EQ(leadsto(held.savename()), place) << log;
            // Its timer, now and then.
            if (pick(3)) continue;
            log += "renewed; ";
            held.renew();
            if (fileat(place).second) everheld.insert(fileat(place));
            for (const std::string &name : names) {
                const bool atplace =
                    leadsto(name) == place || (fileat(name).second && fileat(name) == fileat(place));
                const bool washeld = fileat(name).second && everheld.count(fileat(name));
                CLibraryLock second;
                const int got = second.acquire(name, "");
                if (atplace) {
                    EXPECT_EQ(got, 0)
                        << "a second copy opened " << name.substr(top.size()) << " after " << log;
                } else if (!washeld) {
                    EXPECT_EQ(got, 1)
                        << "a second copy could not open " << name.substr(top.size()) << " after " << log;
                }
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}
