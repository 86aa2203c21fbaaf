// A child process runs the real autosave thread, writing back to back, while its main thread
// changes the library under the edit lock; this process kills it with SIGKILL at random instants.
// After every kill the library file must load unchanged, and the autosave must load and hold a
// library no older than the one the previous round found and no newer than the last change.
#include "libgen.h"

#include "common/AppFolders.h"
#include "files/Autosave.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "treelist/TreeItem.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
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

void setgeneration(Fl_Tree_Item *root, int gen)
{
    CDbTree *db = librarydbs(root).front();
    db->items.front()->itemq = "{\\rtf1\\ansi generation " + std::to_string(gen) + "}";
}

int generationof(Fl_Tree_Item *root)
{
    std::vector<CDbTree *> dbs = librarydbs(root);
    if (dbs.empty() || dbs.front()->items.empty()) return -1;
    const std::string &q = dbs.front()->items.front()->itemq;
    size_t k = q.find("generation ");
    return k == std::string::npos ? -1 : std::atoi(q.c_str() + k + 11);
}

// The generation held by a library file, or -2 when it does not load.
int generationoffile(const std::string &path)
{
    CLibrary copy;
    if (!copy.load(path.c_str())) return -2;
    return generationof(copy.root());
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> strays(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != "qv_database.qv" && n != "qv_autosave.qv") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

std::atomic<time_t> ticks{0};
// Every look at the clock finds a second more: the autosave is always due.
time_t runningclock()
{
    return ticks.fetch_add(1);
}

int envint(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The child: the autosave thread writes without pause while commands bump the generation. The
// library in memory starts as the newest one, as in the program (the last change announced by the
// previous child), so the thread's first write is no older than what the autosave already holds.
// Each change is announced before it is made, so whatever the autosave holds has been announced,
// however late the kill comes. As at the end of the program's start, the autosave file there is
// the one the library was taken from.
[[noreturn]] void changeforever(int first, int fd)
{
    setgeneration(thelibrary().root(), first - 1);
    markautosaved();
    setautosaveclock(runningclock);
    setautosavetime(0);
    setautosaveon(1);
    startautosave();
    for (int gen = first;; ++gen) {
        if (write(fd, &gen, sizeof gen) != sizeof gen) _exit(2);
        {
            CEditLock lock;
            setgeneration(thelibrary().root(), gen);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace

TEST(CrashSafety, AutosaveKilledAtRandomInstantsLeavesLoadableFiles)
{
    const int kills = envint("TESSARIN_CRASH_KILLS", 200);
    std::mt19937 random(unsigned(envint("TESSARIN_CRASH_SEED", 1)));
    std::string base = std::string(TESSARIN_BINARY_DIR) + "/crash-autosave-" + std::to_string(getpid()) + "/";
    mkdir(base.c_str(), 0755);
    setbasefolder(base);
    setusername("user000");
    mkdir(userfolder().c_str(), 0755);

    genlibrary(thelibrary().root(), 2000, 7);
    setgeneration(thelibrary().root(), 0);
    ASSERT_TRUE(thelibrary().save(databasepath().c_str()));
    std::string library = readfile(databasepath());
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(doautosave(), 1);
    long autosaveus = long(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    std::uniform_int_distribution<long> delay(0, 3 * autosaveus);

    int found = 0, lastmade = 0, advanced = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            changeforever(lastmade + 1, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        int msg;
        while (read(fds[0], &msg, sizeof msg) == (ssize_t)sizeof msg)
            lastmade = msg;
        close(fds[0]);

        ASSERT_EQ(readfile(databasepath()), library) << "kill " << k << ": the library file changed";
        int gen = generationoffile(autosavepath());
        ASSERT_GE(gen, found) << "kill " << k << ": the autosave does not load or went back";
        ASSERT_LE(gen, lastmade) << "kill " << k << ": the autosave holds a change never made";
        if (gen > found) ++advanced;
        found = gen;
        std::vector<std::string> left = strays(userfolder());
        ASSERT_LE(left.size(), 1u) << "kill " << k << ": " << left.size()
                                   << " files beside the autosave, e.g. " << left.front();
    }
    EXPECT_EQ(generationoffile(databasepath()), 0);
    std::printf(
        "%d kills (autosave about %ld us): the autosave moved on in %d rounds, last generation %d of %d\n",
        kills, autosaveus, advanced, found, lastmade);
    thelibrary().clear();
    TempDir::removeall(base);
    setbasefolder("");
}
