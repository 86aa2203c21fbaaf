// A child process saves a library over and over through the real save path while this process
// kills it with SIGKILL at random instants. After every kill the library file must load and be,
// byte for byte, either the last library saved in full or the one being saved when the kill came;
// and killed saves must not leave their temporary files piling up beside it.
#include "libgen.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "treelist/TreeItem.h"

#include <gtest/gtest.h>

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

// Which save a file holds is written into the first card of the first database.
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
[[noreturn]] void saveforever(Fl_Tree_Item *root, const std::string &path, int first, int fd)
{
    for (int gen = first;; ++gen) {
        setgeneration(root, gen);
        int start = gen, done = -gen;
        if (write(fd, &start, sizeof start) != sizeof start) _exit(2);
        if (!savelibrary(root, path)) _exit(3);
        if (write(fd, &done, sizeof done) != sizeof done) _exit(2);
    }
}

int envint(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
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

    Fl_Tree_Item root("Library", nullptr, 1, 1, nullptr, nullptr);
    genlibrary(&root, 2000, 7);
    setgeneration(&root, 0);
    ASSERT_TRUE(savelibrary(&root, path));
    int filegen = 0;

    // Kills are spread over a little more than two saves, so they land in every stage of one:
    // building the document, writing, syncing, renaming, and between saves.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        savelibrary(&root, refpath);
    long saveus = long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                           .count() /
                       3);
    std::uniform_int_distribution<long> delay(0, 2 * saveus + saveus / 2);

    int completed = 0, interrupted = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveforever(&root, path, filegen + 1, fds[1]);
        }
        close(fds[1]);
        int first = 0;
        ASSERT_EQ(read(fds[0], &first, sizeof first), (ssize_t)sizeof first);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        // The last save that finished, and the one under way when the kill came (if any).
        int lastdone = filegen, inflight = -1, msg = first;
        do {
            if (msg > 0) inflight = msg;
            if (msg < 0) lastdone = -msg, inflight = -1;
        } while (read(fds[0], &msg, sizeof msg) == (ssize_t)sizeof msg);
        close(fds[0]);
        if (inflight >= 0) ++interrupted;

        Fl_Tree_Item loaded("Library", nullptr, 1, 1, nullptr, nullptr);
        ASSERT_TRUE(loadlibrary(&loaded, path)) << "kill " << k << ": the library does not load";
        int gen = generationof(&loaded);
        freelibrary(&loaded);
        ASSERT_TRUE(gen == lastdone || gen == inflight)
            << "kill " << k << ": the file holds generation " << gen << ", expected " << lastdone << " or "
            << inflight;
        if (gen == inflight) ++completed; // finished on disk, killed before it could say so

        // Byte for byte the library of that generation.
        setgeneration(&root, gen);
        ASSERT_TRUE(savelibrary(&root, refpath));
        ASSERT_TRUE(readfile(path) == readfile(refpath)) << "kill " << k << ": generation " << gen
                                                         << " differs from what was saved";
        filegen = gen;

        // At most the temporary file of the save just killed; those of earlier kills are gone.
        std::vector<std::string> left = othersin(dir);
        ASSERT_LE(left.size(), 1u) << "kill " << k << ": " << left.size() << " files beside the library, e.g. "
                                   << left.front();
    }
    std::printf("%d kills (save about %ld us): %d during a save, %d of them after the rename; "
                "final generation %d\n",
                kills, saveus, interrupted, completed, filegen);
    freelibrary(&root);
    emptydir(dir);
    emptydir(refdir);
    rmdir(dir.c_str());
    rmdir(refdir.c_str());
}
