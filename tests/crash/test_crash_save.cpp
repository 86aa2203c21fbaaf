// A child process saves a library over and over through the program's save (CLibrary::savefile)
// while this process kills it with SIGKILL. After every kill the library file must load and be,
// byte for byte, either the last library saved in full or the one being saved when the kill came;
// and killed saves must not leave their temporary files piling up beside it.
//
// Half of the kills land at random instants over about two saves (timed on a child first); the other half aim
// at the end of a save, and their delay is steered by what each one hit (too early: the old file was still
// there; too late: the save had been reported done), so that they converge on the short stretch
// between the rename and the end of the save. The test insists that both a kill after the rename
// and a completed save were seen: without them it would prove nothing about those stages.
#include "libgen.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

const char LIBRARY[] = "qv_database.qv";

using Clock = std::chrono::steady_clock;

CDbTree *firstdb(CLibrary &lib)
{
    std::vector<CDbTree *> dbs;
    lib.databases(dbs);
    return dbs.empty() ? nullptr : dbs.front();
}

// Which save a file holds is written into the first card of the first database.
void setgeneration(CLibrary &lib, int gen)
{
    firstdb(lib)->items.front()->itemq = "{\\rtf1\\ansi generation " + std::to_string(gen) + "}";
}

int generationof(CLibrary &lib)
{
    CDbTree *db = firstdb(lib);
    if (!db || db->items.empty()) return -1;
    const std::string &q = db->items.front()->itemq;
    size_t k = q.find("generation ");
    return k == std::string::npos ? -1 : std::atoi(q.c_str() + k + 11);
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> othersin(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != LIBRARY) names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

void emptydir(const std::string &dir)
{
    mkdir(dir.c_str(), 0755);
    for (const std::string &n : othersin(dir))
        std::remove((dir + "/" + n).c_str());
    std::remove((dir + "/" + LIBRARY).c_str());
}

// The child: save generations first, first + 1, ... for ever, announcing each before it starts
// (+gen) and after it succeeded (-gen).
[[noreturn]] void saveforever(CLibrary &lib, const std::string &path, int first, int fd)
{
    for (int gen = first;; ++gen) {
        setgeneration(lib, gen);
        int start = gen, done = -gen;
        if (write(fd, &start, sizeof start) != sizeof start) _exit(2);
        if (!lib.savefile(path.c_str())) _exit(3);
        if (write(fd, &done, sizeof done) != sizeof done) _exit(2);
    }
}

// Forks a child that saves for ever; fd reads its messages. The child's id, or -1.
pid_t startsaver(CLibrary &lib, const std::string &path, int first, int &fd)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        saveforever(lib, path, first, fds[1]);
    }
    close(fds[1]);
    fd = fds[0];
    if (pid < 0) close(fd);
    return pid;
}

int envint(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

long microsince(Clock::time_point t0)
{
    return long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
}

} // namespace

TEST(CrashSafety, SaveKilledAtRandomInstantsLeavesOldOrNewLibrary)
{
    const int kills = envint("TESSARIN_CRASH_KILLS", 200);
    std::mt19937 random(unsigned(envint("TESSARIN_CRASH_SEED", 1)));
    std::string dir = std::string(TESSARIN_BINARY_DIR) + "/crash-save-" + std::to_string(getpid());
    std::string refdir = dir + "-ref";
    emptydir(dir);
    emptydir(refdir);
    std::string path = dir + "/" + LIBRARY, refpath = refdir + "/" + LIBRARY;

    CLibrary lib;
    genlibrary(lib.root(), 2000, 7);
    setgeneration(lib, 0);
    ASSERT_TRUE(lib.savefile(path.c_str())) << lib.error();
    int filegen = 0;

    // Saves as a saving child makes them: its first one is slower than the later ones (its
    // allocations copy the pages it shares with this process). A child saves four times unhurried,
    // then it is killed and checked like any other.
    long firstus = 0, saveus = 0;
    {
        int fd = -1;
        pid_t pid = startsaver(lib, path, filegen + 1, fd);
        ASSERT_GT(pid, 0);
        int msg = 0, done = 0;
        Clock::time_point start = Clock::now(), t1;
        while (done < 4 && read(fd, &msg, sizeof msg) == (ssize_t)sizeof msg) {
            if (msg > 0 && done == 0) start = Clock::now();
            if (msg < 0) {
                filegen = -msg;
                if (++done == 1) {
                    firstus = microsince(start);
                    t1 = Clock::now();
                }
            }
        }
        saveus = std::max(1L, microsince(t1) / 3);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        while (read(fd, &msg, sizeof msg) == (ssize_t)sizeof msg)
            if (msg < 0) filegen = -msg;
        close(fd);
        CLibrary loaded;
        ASSERT_TRUE(loaded.load(path.c_str())) << loaded.error();
        int gen = generationof(loaded);
        ASSERT_TRUE(gen == filegen || gen == filegen + 1) << "generation " << gen << " after " << filegen;
        filegen = gen;
    }
    // Where aimed kills go, in microseconds after the child announced its first save.
    double aimus = double(firstus);

    int completed = 0, afterrename = 0, interrupted = 0, k = 0;
    // More kills than asked for only while a stage has not been hit yet.
    const int limit = std::max(kills, 1) * 10;
    for (; k < kills || ((afterrename == 0 || completed == 0) && k < limit); ++k) {
        bool aimed = k % 2 == 1;
        long delay = aimed ? long(aimus * std::uniform_real_distribution<double>(0.97, 1.03)(random))
                           : std::uniform_int_distribution<long>(0, firstus + saveus + saveus / 2)(random);
        int fd = -1;
        pid_t pid = startsaver(lib, path, filegen + 1, fd);
        ASSERT_GT(pid, 0);
        int first = 0;
        ASSERT_EQ(read(fd, &first, sizeof first), (ssize_t)sizeof first);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        // The last save that finished, and the one under way when the kill came (if any).
        int lastdone = filegen, inflight = -1, msg = first;
        do {
            if (msg > 0) inflight = msg;
            if (msg < 0) lastdone = -msg, inflight = -1;
        } while (read(fd, &msg, sizeof msg) == (ssize_t)sizeof msg);
        close(fd);
        if (inflight >= 0) ++interrupted;
        if (lastdone > filegen) ++completed;

        CLibrary loaded;
        ASSERT_TRUE(loaded.load(path.c_str()))
            << "kill " << k << ": the library does not load: " << loaded.error();
        int gen = generationof(loaded);
        ASSERT_TRUE(gen == lastdone || gen == inflight)
            << "kill " << k << ": the file holds generation " << gen << ", expected " << lastdone << " or "
            << inflight;
        bool renamed = gen == inflight; // finished on disk, killed before it could say so
        if (renamed) ++afterrename;

        // Steer the aimed kills towards the rename: later when the old file was still there, earlier
        // when the first save had already been reported done.
        if (aimed && !renamed) {
            if (inflight >= 0 && lastdone == filegen)
                aimus *= 1.04;
            else if (lastdone > filegen)
                aimus *= 0.97;
        }

        // Byte for byte the library of that generation.
        setgeneration(lib, gen);
        ASSERT_TRUE(lib.savefile(refpath.c_str()));
        ASSERT_TRUE(readfile(path) == readfile(refpath))
            << "kill " << k << ": generation " << gen << " differs from what was saved";
        filegen = gen;

        // At most the temporary file of the save just killed; those of earlier kills are gone.
        std::vector<std::string> left = othersin(dir);
        ASSERT_LE(left.size(), 1u) << "kill " << k << ": " << left.size()
                                   << " files beside the library, e.g. " << left.front();
    }
    std::printf(
        "%d kills (first save about %ld us, later ones %ld us, aimed kills at %.0f us): %d during a save, "
        "%d after the rename, %d after a completed save; final generation %d\n",
        k, firstus, saveus, aimus, interrupted, afterrename, completed, filegen);
    EXPECT_GT(afterrename, 0) << "no kill landed between the rename and the end of a save";
    EXPECT_GT(completed, 0) << "no save completed before its kill";
    emptydir(dir);
    emptydir(refdir);
    rmdir(dir.c_str());
    rmdir(refdir.c_str());
}
