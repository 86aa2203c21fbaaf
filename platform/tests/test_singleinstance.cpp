#include "AtomicFile.h"
#include "SingleInstance.h"
#include "testsupport/EnvSetting.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <fcntl.h>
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

// ---- What others put at the lock file's name ----
//
// Only a lock file a copy made itself is ever written: a link at its name (to a file with words in it,
// or to an empty one), another name of someone's file (a hard link), or a file with someone's words is
// left exactly as it is, at a start and while a copy runs (its timer renews the lock), and a second
// copy on the library is still refused. A lock file a copy left behind, or one a refused copy made, is
// taken over.
namespace
{
// Each puts something at the lock file's name, with their file (which holds words) where it needs one.
void linkto(const std::string &lock, const std::string &their, const char *)
{
    ::symlink(their.c_str(), lock.c_str());
}
void namefor(const std::string &lock, const std::string &their, const char *)
{
    ::link(their.c_str(), lock.c_str());
}
void fileof(const std::string &lock, const std::string &, const char *words)
{
    put(lock, words);
}

struct sLockPlace {
    const char *what;
    void (*put)(const std::string &lockname, const std::string &their, const char *words);
    const char *words; // what is in their file (or in the file at the name)
    bool taken;        // a lock file of a copy's: the holder's record goes into it
};
} // namespace

TEST(LibraryLock, WhatOthersPutAtTheLockFilesNameIsNeverWritten)
{
    const sLockPlace rows[] = {
        {"a link to a file with someone's words", linkto, "my notes\n", false},
        {"a link to an empty file", linkto, "", false},
        {"another name of a file with someone's words", namefor, "my notes\n", false},
        {"another name of an empty file", namefor, "", false},
        {"a file with someone's words", fileof, "my notes\n", false},
        {"a file with someone's words that begin with a number", fileof, "4242\nsheep\nand cows\n", false},
        {"a lock file a copy left behind", fileof, "4242\n/run/user/7/socket\n", true},
        {"a lock file a refused copy made", fileof, "", true},
    };
    const std::string record = std::to_string(long(::getpid())) + "\n/run/held/socket\n";
    for (const sLockPlace &row : rows)
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (running ? ", while a copy runs" : ", at the start"));
            TempDir dir;
            const std::string library = dir / "lib.qv", lock = library + ".lock", their = dir / "notes.txt";
            put(library, "the library");
            put(their, row.put == fileof ? "" : row.words);
            CLibraryLock held;
            if (running) {
                ASSERT_EQ(held.acquire(library, "/run/held/socket"), 1);
                ASSERT_EQ(::unlink(lock.c_str()), 0);
            }
            row.put(lock, their, row.words);
            const std::string whereitleads = row.put == fileof ? lock : their;
            struct stat before;
            ASSERT_EQ(::lstat(lock.c_str(), &before), 0);
            if (running)
                held.renew();
            else
                ASSERT_EQ(held.acquire(library, "/run/held/socket"), 1);
            struct stat after;
            ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the name leads to another file now";
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            EXPECT_EQ(readall(whereitleads), row.taken ? record : std::string(row.words));
            // Only a lock file of a copy's is named as the lock file held (no write may replace it).
            EXPECT_EQ(held.lockfile(), row.taken ? lock : "");

            CLibraryLock second;
            EXPECT_EQ(second.acquire(library, ""), 0) << "a second copy opened the library";
            // Someone's file at the name says nothing of the holder; a lock file of a copy's does.
            EXPECT_EQ(second.holder(), row.taken ? long(::getpid()) : 0L);

            // Once it is gone, the lock file is made again.
            if (!row.taken) {
                ASSERT_EQ(::unlink(lock.c_str()), 0);
                held.renew();
                EXPECT_EQ(readall(lock), record);
                EXPECT_EQ(held.lockfile(), lock);
                if (row.put != fileof) EXPECT_EQ(readall(their), row.words);
            }
        }
}

// ---- The library's lock while other programs change its names ----
//
// One copy holds a library; other programs then remove or replace its lock file, save over it, move
// it away (also leaving a link to it at its name), give it more names, copy it, turn the links on the
// way to it, and make its name a link to a library another copy holds, in a seeded random order, while
// the copy's timer renews the lock now and then. After each renewal every name is tried by a second
// copy: a name that leads to the library's place, or to the file now there, or to the other copy's
// library, is refused; a name that leads to a file the first copy never held opens. The first copy's
// saves go to the library's place, which follows the library where it was moved with a link left at
// its name; where its name leads to a file it never held, no save goes there. The other copy's library
// is never written. The seeds: TESSARIN_RANDOM_SEED (the first), TESSARIN_RANDOM_SEEDS (how many) and
// TESSARIN_RANDOM_STEPS (steps of each).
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

bool islink(const std::string &name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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
        for (const char *folder : {"real1", "real2", "other", "x"})
            ASSERT_EQ(::mkdir((top + folder).c_str(), 0700), 0);
        const std::string place = top + "real1/lib.qv", elsewhere = top + "real2/lib.qv";
        const std::string folderlink = top + "cur", filelink = top + "file.qv", theirs = top + "x/x.qv";
        put(place, "the library");
        put(elsewhere, "another library");
        put(theirs, "another copy's library");
        ASSERT_EQ(::symlink((top + "real1").c_str(), folderlink.c_str()), 0);
        ASSERT_EQ(::symlink(place.c_str(), filelink.c_str()), 0);
        // Every name a second copy is tried on; "other" gets more as the steps go.
        std::vector<std::string> names = {place, elsewhere, folderlink + "/lib.qv", filelink, theirs};
        std::string log;

        // Another copy holds its own library throughout.
        CLibraryLock another;
        ASSERT_EQ(another.acquire(theirs, ""), 1);
        CLibraryLock held;
        // Opened by its own name, through the folder link or through the file link.
        const std::string opened = names[size_t(std::vector<int>{0, 2, 3}[size_t(pick(3))])];
        log += "opened " + opened.substr(top.size()) + "; ";
        ASSERT_EQ(held.acquire(opened, ""), 1);
        // Where the library is: its place, until it is moved with a link left at its name.
        std::string at = place;
        // The files the first copy has held: each found at the library's place when its lock was renewed.
        // Each is kept open here, so that no file made later gets its number.
        std::set<std::pair<dev_t, ino_t>> everheld;
        struct sOpen {
            std::vector<int> fds;
            ~sOpen()
            {
                for (int fd : fds)
                    ::close(fd);
            }
        } keptopen;
        auto holdat = [&] {
            struct stat st;
            if (::lstat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || everheld.count(fileat(at))) return;
            everheld.insert(fileat(at));
            keptopen.fds.push_back(::open(at.c_str(), O_RDONLY | O_CLOEXEC));
        };
        holdat();
        auto renewed = [&] {
            held.renew();
            holdat();
        };
        // A save as File > Save makes it: through savename(), unless a refusal says no save may go
        // there; the file it put in place is held at once.
        auto save = [&](unsigned step) {
            const std::string name = held.savename();
            if (!held.saverefusal().empty()) {
                log += "save refused; ";
                return;
            }
            log += "saved; ";
            CAtomicFile file;
            ASSERT_EQ(file.openown(name), 1) << log;
            const std::string text = "saved at step " + std::to_string(step);
            file.write(text.data(), text.size());
            ASSERT_EQ(file.commit(), 1) << log;
            renewed();
        };

        for (unsigned step = 0, made = 0; step < steps; step++) {
            const std::string other = top + "other/" + std::to_string(++made) + ".qv";
            bool tryall = false;
            switch (pick(12)) {
            case 0:
                log += "lock file removed; ";
                ::unlink((at + ".lock").c_str());
                break;
            case 1:
                log += "lock file replaced; ";
                put(top + "lock.new", "");
                ::rename((top + "lock.new").c_str(), (at + ".lock").c_str());
                break;
            case 2:
                ASSERT_NO_FATAL_FAILURE(save(step));
                break;
            case 3:
                log += "another program's file put at the place; ";
                put(top + "lib.new", "from another program");
                ::rename((top + "lib.new").c_str(), at.c_str());
                break;
            case 4:
                log += "moved to " + other.substr(top.size()) + "; ";
                if (::rename(at.c_str(), other.c_str()) == 0) names.push_back(other);
                break;
            case 5:
                log += "hard link " + other.substr(top.size()) + "; ";
                if (::link(at.c_str(), other.c_str()) == 0) names.push_back(other);
                break;
            case 6:
                log += "copied to " + other.substr(top.size()) + "; ";
                if (std::error_code ec; std::filesystem::copy_file(at, other, ec)) names.push_back(other);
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
            case 9: {
                struct stat st;
                if (::lstat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
                log += "moved to " + other.substr(top.size()) + ", a link to it left at its name; ";
                const bool washeld = everheld.count(fileat(at)) > 0;
                ASSERT_EQ(::rename(at.c_str(), other.c_str()), 0);
                ASSERT_EQ(::symlink(other.c_str(), at.c_str()), 0);
                names.push_back(other);
                if (washeld) at = other;
                ASSERT_NO_FATAL_FAILURE(save(step));
                tryall = true;
                break;
            }
            case 10:
                log += "its name made a link to another copy's library; ";
                ASSERT_EQ(::symlink(theirs.c_str(), (top + "link.new").c_str()), 0);
                ::rename((top + "link.new").c_str(), at.c_str());
                ASSERT_NO_FATAL_FAILURE(save(step));
                tryall = true;
                break;
            default:
                break;
            }
            ASSERT_EQ(readall(theirs), "another copy's library") << "the first copy wrote it; " << log;
            // The first copy's saves go to the library's place, whatever its name leads to now; none
            // goes where its name leads to a file it never held.
            const std::string name = held.savename();
            const bool lost = islink(at) && !everheld.count(fileat(at));
            EXPECT_EQ(held.saverefusal().empty(), !lost) << held.saverefusal() << "; " << log;
            if (!lost) ASSERT_EQ(leadsto(name), at) << log;
            // Its timer, now and then.
            if (!tryall && pick(3)) continue;
            log += "renewed; ";
            renewed();
            for (const std::string &name : names) {
                // Where its name leads to a file it never held, the library has no name left.
                const bool atplace =
                    !lost && (leadsto(name) == at || (fileat(name).second && fileat(name) == fileat(at)));
                const bool washeld = fileat(name).second && everheld.count(fileat(name));
                const bool theirfile = fileat(name) == fileat(theirs);
                CLibraryLock second;
                const int got = second.acquire(name, "");
                if (atplace || theirfile) {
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
