// Two copies of the real program on one library file: the first runs on, the second opens nothing,
// whatever its environment (the same runtime folder, none, another user folder naming the same
// file). It brings the first to the front when it can reach it, else says which process holds the
// library.
#include "CrashRestart.h"

#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace
{

class TwoCopies : public CrashRestart
{
  protected:
    void TearDown() override
    {
        for (pid_t p : others)
            ::kill(p, SIGKILL);
        CrashRestart::TearDown();
    }
    // The program on the shared library with the given home and runtime folder (none when empty);
    // its output goes to the file named.
    pid_t copy(const std::string &homefolder, const std::string &runtime, const std::string &output,
               const std::string &name = "")
    {
        const pid_t p = launch(homefolder, runtime, {"-db", name.empty() ? library : name}, output);
        EXPECT_GT(p, 0);
        others.push_back(p);
        return p;
    }
    // The exit status of process p once it ended, or -2 when it runs on.
    int ended(pid_t p, std::chrono::seconds within = 40s)
    {
        int status = 0;
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms))
            if (::waitpid(p, &status, WNOHANG) == p) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return -2;
    }
    // The first copy, up on the library.
    pid_t first(const std::string &runtime)
    {
        const pid_t p = copy(home, runtime, top + "/output1");
        EXPECT_NE(window("Tessarin", 40s, p), 0u) << "the first copy did not come up";
        return p;
    }

    // A library of one database at path.
    static void write(const std::string &path)
    {
        std::ofstream(path)
            << "<?xml version=\"1.0\" ?>\n<TessarinDB>\n    <db name=\"Gemeinsam\" />\n</TessarinDB>\n";
    }
    // A second copy on the library under name, in a user folder of its own (otherhome), started from
    // that folder (a relative name inside a link is never read against it), without a runtime folder,
    // its output to the file output.
    pid_t second(const std::string &name, std::string &otherhome, std::string &output)
    {
        const std::string n = std::to_string(++secondcopies);
        otherhome = top + "/otherhome-" + n;
        output = top + "/output-" + n;
        ::mkdir(otherhome.c_str(), 0700);
        workdir = otherhome;
        const pid_t b = copy(otherhome, "", output, name);
        workdir.clear();
        return b;
    }
    // A second copy on the library under name (a user folder of its own, no runtime folder) opens
    // nothing while the first copy a runs: it brings a to the front and ends, or, when it cannot
    // reach a, says the library is open and ends once that is read.
    void refused(const std::string &what, const std::string &name, pid_t a)
    {
        std::string otherhome, output;
        const pid_t b = second(name, otherhome, output);
        for (auto end = std::chrono::steady_clock::now() + 40s;
             ::waitpid(b, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms)) {
            const std::map<Window, std::string> shown = windows(b);
            if (shown.size() == 1 && shown.begin()->second == "Tessarin" &&
                slurp(output).find("is open in Tessarin") != std::string::npos) {
                // Once: the window goes with the key, and a second key could reach it as it goes.
                // Only a key that was not taken is sent again.
                keys(shown.begin()->first, "Return");
                gone(shown.begin()->first, b);
            }
        }
        if (::kill(b, 0) == 0) {
            ADD_FAILURE() << what << ": the second copy runs on; " << shown(b);
            ::kill(b, SIGKILL);
        }
        EXPECT_NE(slurp(output).find("The library " + name + " is open in Tessarin"), std::string::npos)
            << what << ": " << slurp(output);
        EXPECT_FALSE(std::ifstream(otherhome + "/.local/share/Tessarin/data/qvdata.log").good())
            << what << ": the second copy wrote its trace log";
        EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended; " << what;
    }

    // A second copy on the library under name (a user folder of its own) opens it: its welcome
    // window comes once the library is loaded. Its process id.
    pid_t opens(const std::string &what, const std::string &name)
    {
        std::string otherhome, output;
        const pid_t b = second(name, otherhome, output);
        EXPECT_NE(window("Welcome to Tessarin", 60s, b), 0u)
            << what << ": the second copy did not open its library; " << shown(b) << "; " << slurp(output);
        return b;
    }
    // The welcome window of a first start of copy p closed by its close box (a click could land on
    // another copy's window in front of it).
    void closewelcome(pid_t p)
    {
        const Window welcome = window("Welcome to Tessarin", 40s, p);
        ASSERT_NE(welcome, 0u) << shown(p);
        closebox(welcome);
        ASSERT_TRUE(gone(welcome, p));
    }
    // Ctrl+S in copy p until the file at path is another (the start holds the keys until the
    // library is loaded).
    void save(pid_t p, const std::string &path)
    {
        struct stat before = {}, now = {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        bool saved = false;
        for (auto end = std::chrono::steady_clock::now() + 60s;
             !saved && std::chrono::steady_clock::now() < end;) {
            keys(window("Tessarin", 20s, p), "ctrl+s");
            for (int t = 0; t < 20 && !saved; t++, std::this_thread::sleep_for(100ms))
                saved = ::stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino;
        }
        ASSERT_TRUE(saved) << "Ctrl+S did not save " << path << "; " << shown(p);
    }
    // Whether process p comes to hold a flock on the file now at path (as /proc/locks lists it).
    static bool locks(pid_t p, const std::string &path)
    {
        for (auto end = std::chrono::steady_clock::now() + 40s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms)) {
            struct stat st = {};
            if (::stat(path.c_str(), &st) != 0) continue;
            std::ifstream in("/proc/locks");
            std::string line;
            while (std::getline(in, line)) {
                // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"
                std::istringstream words(line);
                std::string number, kind, mode, access, device;
                long owner = 0;
                words >> number >> kind >> mode >> access >> owner >> device;
                if (kind == "FLOCK" && owner == p &&
                    device.substr(device.rfind(':') + 1) == std::to_string(st.st_ino))
                    return true;
            }
        }
        return false;
    }
    // The names in folder that begin with prefix.
    static std::vector<std::string> named(const std::string &folder, const std::string &prefix)
    {
        std::vector<std::string> found;
        DIR *d = opendir(folder.c_str());
        while (dirent *e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name).rfind(prefix, 0) == 0) found.push_back(e->d_name);
        if (d) closedir(d);
        return found;
    }

    std::string library;
    std::vector<pid_t> others;
    int secondcopies = 0;
};

TEST_F(TwoCopies, TheSecondOpensNothingWhateverItsEnvironment)
{
    library = top + "/shared library.qv";
    std::ofstream(library)
        << "<?xml version=\"1.0\" ?>\n<TessarinDB>\n    <db name=\"Gemeinsam\" />\n</TessarinDB>\n";
    const std::string otherhome = top + "/otherhome";
    ::mkdir(otherhome.c_str(), 0700);

    // The first copy can be reached: the second brings it to the front and ends.
    const pid_t a = first(run);
    struct sRow {
        std::string what, home, runtime;
    };
    const sRow rows[] = {{"the same runtime folder", home, run},
                         {"no runtime folder", home, ""},
                         {"another user folder", otherhome, ""}};
    for (const sRow &row : rows) {
        const std::string output = top + "/output-" + std::to_string(&row - &rows[0]);
        const pid_t b = copy(row.home, row.runtime, output);
        EXPECT_EQ(ended(b), 0) << row.what;
        EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended; " << row.what;
        if (row.runtime.empty()) {
            EXPECT_NE(
                slurp(output).find("(process " + std::to_string(a) + "), which was brought to the front"),
                std::string::npos)
                << row.what << ": " << slurp(output);
        }
    }
    EXPECT_FALSE(std::ifstream(otherhome + "/.local/share/Tessarin/data/qvdata.log").good())
        << "the second copy wrote its trace log";
    ::kill(a, SIGKILL);
    EXPECT_EQ(ended(a), -1);

    // A first copy without a runtime folder it can use takes no request: the second says which
    // process holds the library, and ends once that is read.
    const pid_t c = first(top + "/no such folder");
    const pid_t d = copy(otherhome, "", top + "/output3");
    Window told = question(d, "Tessarin");
    ASSERT_NE(told, 0u) << shown(d);
    EXPECT_NE(slurp(top + "/output3").find("is open in Tessarin (process " + std::to_string(c) + ")."),
              std::string::npos)
        << slurp(top + "/output3");
    keys(told, "Return");
    EXPECT_EQ(ended(d), 1);
    EXPECT_EQ(::kill(c, 0), 0) << "the first copy ended";
}

// Every name that leads to the library file meets the one lock: a link to the file, a link to its
// folder, "..", another name of the same file in another folder.
TEST_F(TwoCopies, EveryNameOfTheLibraryMeetsOneLock)
{
    const std::string folder = top + "/libraries", elsewhere = top + "/elsewhere";
    ::mkdir(folder.c_str(), 0700);
    ::mkdir(elsewhere.c_str(), 0700);
    library = folder + "/shared library.qv";
    write(library);
    ASSERT_EQ(::symlink(library.c_str(), (elsewhere + "/alias.qv").c_str()), 0);
    ASSERT_EQ(::symlink(folder.c_str(), (elsewhere + "/linked").c_str()), 0);
    ASSERT_EQ(::link(library.c_str(), (elsewhere + "/hard.qv").c_str()), 0);
    ASSERT_EQ(::symlink(library.c_str(), (elsewhere + "/chain1").c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere + "/chain1").c_str(), (elsewhere + "/chain2").c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere + "/chain2").c_str(), (elsewhere + "/chain3.qv").c_str()), 0);
    // Read against the link's own folder, never against the folder a copy was started from.
    ASSERT_EQ(::symlink("shared library.qv", (folder + "/relative.qv").c_str()), 0);
    const pid_t a = first(run);
    struct sRow {
        std::string what, name;
    } const rows[] = {{"a link to the file", elsewhere + "/alias.qv"},
                      {"a link to its folder", elsewhere + "/linked/shared library.qv"},
                      {"\"..\" in the path", elsewhere + "/../libraries/shared library.qv"},
                      {"another name of the file", elsewhere + "/hard.qv"},
                      {"a chain of three links", elsewhere + "/chain3.qv"},
                      {"a relative link, started from another folder", folder + "/relative.qv"}};
    for (const sRow &row : rows)
        refused(row.what, row.name, a);

    // No lock file can be made (a folder at its place): the library file itself carries the lock.
    ::kill(a, SIGKILL);
    EXPECT_EQ(ended(a), -1);
    ASSERT_EQ(::unlink((library + ".lock").c_str()), 0);
    ASSERT_EQ(::mkdir((library + ".lock").c_str(), 0700), 0);
    const pid_t c = first(run);
    refused("a folder where the lock file goes", library, c);
}

// The lock file removed while the first copy runs (users tidy it away): the library file's own lock
// keeps a second copy out, also while the first copy is too busy to do anything (stopped), and the
// first copy makes the lock file again once it runs.
TEST_F(TwoCopies, ARemovedLockFileKeepsTheSecondOut)
{
    library = top + "/shared library.qv";
    write(library);
    const pid_t a = first(run);
    ASSERT_EQ(::kill(a, SIGSTOP), 0);
    ASSERT_EQ(::unlink((library + ".lock").c_str()), 0);
    refused("the lock file removed", library, a);
    ASSERT_EQ(::kill(a, SIGCONT), 0);
    EXPECT_TRUE(holds(library + ".lock", std::to_string(a) + "\n" + run + "/tessarin-instance/socket\n", 40s))
        << "the first copy did not make its lock file again: \"" << slurp(library + ".lock") << "\"";
    refused("the lock file made again", library, a);
    // Its name made another name of someone's notes: they stay as they are, through the first copy's
    // renewals (a save renews the lock at once, the saved file locked shows it did), and the second
    // copy stays out.
    const std::string notes = top + "/notes.txt";
    std::ofstream(notes) << "my notes\n";
    closewelcome(a);
    ASSERT_EQ(::unlink((library + ".lock").c_str()), 0);
    ASSERT_EQ(::link(notes.c_str(), (library + ".lock").c_str()), 0);
    save(a, library);
    ASSERT_TRUE(locks(a, library)) << "the saved file is not locked";
    EXPECT_EQ(slurp(notes), "my notes\n");
    refused("the lock file's name another name of someone's notes", library, a);
    EXPECT_EQ(slurp(notes), "my notes\n");
}

// A library whose name takes the 255 bytes a folder allows is locked also before it exists, and keeps
// its lock through the saves, which put a new file in its place.
TEST_F(TwoCopies, TheLongestNameKeepsItsLockThroughASave)
{
    library = top + "/" + std::string(255 - 3, 'm') + ".qv";
    const pid_t missing = first(run);
    refused("a library not made yet", library, missing);
    // Its lock file (under a name shortened to fit) removed: the first copy makes it again, and the
    // second stays out.
    const std::vector<std::string> lockfiles = named(top, std::string(200, 'm'));
    ASSERT_EQ(lockfiles.size(), 1u);
    const std::string lockfile = top + "/" + lockfiles[0];
    ASSERT_EQ(::unlink(lockfile.c_str()), 0);
    EXPECT_TRUE(holds(lockfile, std::to_string(missing) + "\n" + run + "/tessarin-instance/socket\n", 40s))
        << "the lock file was not made again";
    refused("a library not made yet, its lock file made again", library, missing);
    ::kill(missing, SIGKILL);
    EXPECT_EQ(ended(missing), -1);

    library = top + "/" + std::string(255 - 3, 'n') + ".qv";
    write(library);
    const pid_t a = first(run);
    closewelcome(a);
    save(a, library);
    EXPECT_TRUE(locks(a, library)) << "the saved file is not locked";
    refused("after a save", library, a);
}

// Two libraries whose long names share their first 224 bytes are two libraries: each opens in a copy
// of its own.
TEST_F(TwoCopies, LongNamesSharingTheirStartAreLockedApart)
{
    const std::string start = top + "/" + std::string(240, 'q');
    library = start + "-one.qv";
    write(library);
    write(start + "-two.qv");
    const pid_t a = first(run);
    const pid_t b = opens("the other long name", start + "-two.qv");
    EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended";
    refused("the first long name", library, a);
    refused("the second long name", start + "-two.qv", b);
}

// A link on the way to the library changed while a copy runs leads its saves nowhere else: it saves
// to the file it opened and locked, by File > Save (Ctrl+S) and by Exit > Yes alike, and a copy started
// on the name afterwards opens the file the name leads to now. The first copy is started on top +
// library, where link leads to top + before; then link is changed to lead to top + after.
struct LinkChanged : TwoCopies {
    // Exit > Yes in copy p: Alt+F4 and Return at the save question; true once p ended, its library
    // saved.
    bool exityes(pid_t p)
    {
        keys(window("Tessarin", 20s, p), "alt+F4");
        const Window ask = window("Exit", 20s, p);
        if (!ask) return false;
        keys(ask, "Return");
        return ended(p) == 1;
    }
    void changelink(const std::string &linkname, const std::string &before, const std::string &after,
                    const std::string &name, bool atexit = false)
    {
        const std::string real1 = top + "/real1", real2 = top + "/real2", link = top + linkname;
        ::mkdir(real1.c_str(), 0700);
        ::mkdir(real2.c_str(), 0700);
        write(real1 + "/lib.qv");
        std::ofstream(real2 + "/lib.qv")
            << "<?xml version=\"1.0\" ?>\n<TessarinDB>\n    <db name=\"Zwei\" />\n</TessarinDB>\n";
        const std::string second = slurp(real2 + "/lib.qv");
        ASSERT_EQ(::symlink((top + before).c_str(), link.c_str()), 0);
        library = top + name;
        const pid_t a = first(run);
        closewelcome(a);
        // The link now leads elsewhere, changed in one step as a tool would.
        ASSERT_EQ(::symlink((top + after).c_str(), (link + ".new").c_str()), 0);
        ASSERT_EQ(::rename((link + ".new").c_str(), link.c_str()), 0);
        refused("the first copy's file by its real name", real1 + "/lib.qv", a);
        opens("the name, which leads elsewhere now", library);
        struct stat was = {}, now = {};
        ASSERT_EQ(::stat((real1 + "/lib.qv").c_str(), &was), 0);
        if (atexit)
            ASSERT_TRUE(exityes(a)) << "Exit > Yes did not end the first copy; " << shown(a);
        else
            save(a, real1 + "/lib.qv");
        ASSERT_EQ(::stat((real1 + "/lib.qv").c_str(), &now), 0);
        EXPECT_NE(now.st_ino, was.st_ino) << "the first copy did not save its file";
        EXPECT_EQ(slurp(real2 + "/lib.qv"), second)
            << "the first copy saved to the file the name leads to now";
        EXPECT_EQ(named(real2, "lib.qv.kept-"), std::vector<std::string>{});
        EXPECT_EQ(databases(slurp(real1 + "/lib.qv")), std::vector<std::string>{"Gemeinsam"});
        EXPECT_EQ(named(real1, "lib.qv.kept-"), std::vector<std::string>{});
        if (!atexit) refused("the saved file by its real name", real1 + "/lib.qv", a);
    }
};

TEST_F(LinkChanged, AFolderLinkChangedLeadsNoSaveElsewhere)
{
    changelink("/cur", "/real1", "/real2", "/cur/lib.qv");
}

TEST_F(LinkChanged, AFileLinkChangedLeadsNoSaveElsewhere)
{
    changelink("/lib.qv", "/real1/lib.qv", "/real2/lib.qv", "/lib.qv");
}

TEST_F(LinkChanged, AFolderLinkChangedLeadsNoSaveAtExitElsewhere)
{
    changelink("/cur", "/real1", "/real2", "/cur/lib.qv", true);
}

TEST_F(LinkChanged, AFileLinkChangedLeadsNoSaveAtExitElsewhere)
{
    changelink("/lib.qv", "/real1/lib.qv", "/real2/lib.qv", "/lib.qv", true);
}

// A library moved while a copy runs, a link to it left at its old name: the copy saves it where it
// went and holds it there, so that no second copy opens it by either name. A library whose name is
// made a link to a library another copy holds is never saved into that one: File > Save and Exit >
// Yes say why and write nothing, and the copy runs on.
TEST_F(LinkChanged, AMovedLibraryIsSavedWhereItWentAndAnotherCopysNever)
{
    const std::string from = top + "/L", to = top + "/S", theirs = top + "/X";
    for (const std::string &folder : {from, to, theirs})
        ::mkdir(folder.c_str(), 0700);
    library = from + "/lib.qv";
    write(library);
    const pid_t a = first(run);
    closewelcome(a);
    ASSERT_EQ(::rename(library.c_str(), (to + "/lib.qv").c_str()), 0);
    ASSERT_EQ(::symlink((to + "/lib.qv").c_str(), library.c_str()), 0);
    refused("the moved library by its new name", to + "/lib.qv", a);
    save(a, to + "/lib.qv");
    EXPECT_TRUE(locks(a, to + "/lib.qv")) << "the saved file is not locked";
    EXPECT_EQ(databases(slurp(to + "/lib.qv")), std::vector<std::string>{"Gemeinsam"});
    for (const std::string &folder : {from, to})
        EXPECT_EQ(named(folder, "lib.qv.kept-"), std::vector<std::string>{}) << folder;
    refused("the moved library by its new name, once saved", to + "/lib.qv", a);
    refused("the moved library by its old name, a link to it", library, a);

    // A copy on another library; another copy holds X/x.qv, and the first library's name is made a
    // link to it.
    write(theirs + "/x.qv");
    const std::string before = slurp(theirs + "/x.qv");
    const pid_t c = opens("another library", theirs + "/x.qv");
    closewelcome(c);
    library = top + "/lib.qv";
    write(library);
    std::string bhome, output;
    const pid_t b = second(library, bhome, output);
    closewelcome(b);
    ASSERT_EQ(::symlink((theirs + "/x.qv").c_str(), (library + ".new").c_str()), 0);
    ASSERT_EQ(::rename((library + ".new").c_str(), library.c_str()), 0);
    const std::string why =
        "it is now a link to \"" + theirs + "/x.qv\", not the library file Tessarin has open here";
    // Ctrl+S, then Exit > Yes: each tells, in a box that Return closes, and the copy runs on.
    for (const char *road : {"Ctrl+S", "Exit > Yes"}) {
        const size_t told = slurp(output).size();
        if (std::string(road) == "Ctrl+S") {
            keys(window("Tessarin", 20s, b), "ctrl+s");
        } else {
            keys(window("Tessarin", 20s, b), "alt+F4");
            const Window ask = window("Exit", 20s, b);
            ASSERT_NE(ask, 0u) << road << ": no save question; " << shown(b);
            keys(ask, "Return");
        }
        const Window box = question(b);
        ASSERT_NE(box, 0u) << road << ": nothing told; " << shown(b);
        const std::string said = slurp(output).substr(told);
        EXPECT_NE(said.find("The library could not be saved to\n" + library + "\n(" + why + ")"),
                  std::string::npos)
            << road << ": " << said;
        keys(box, "Return");
        ASSERT_TRUE(gone(box, b)) << road;
        EXPECT_EQ(slurp(theirs + "/x.qv"), before) << road << ": the other copy's library was written";
        EXPECT_EQ(named(theirs, "x.qv.kept-"), std::vector<std::string>{}) << road;
        EXPECT_EQ(named(top, "lib.qv.kept-"), std::vector<std::string>{}) << road;
        EXPECT_EQ(::kill(b, 0), 0) << road << ": the copy ended";
    }
    EXPECT_EQ(::kill(c, 0), 0) << "the other copy ended";
    EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended";
}

// A read-only mount of the library's folder, and a mount of the file over another name, meet the lock
// of the copy that opened the library by its own name. Needs a mount namespace of the test's own.
TEST_F(TwoCopies, MountsOfTheLibraryMeetTheLock)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    const std::string folder = top + "/libraries", readonly = top + "/readonly", other = top + "/other.qv";
    ::mkdir(folder.c_str(), 0700);
    ::mkdir(readonly.c_str(), 0700);
    library = folder + "/shared library.qv";
    write(library);
    write(other);
    if (::mount(folder.c_str(), readonly.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount: " << std::strerror(errno);
    struct sUnmount {
        std::vector<std::string> points;
        ~sUnmount()
        {
            for (const std::string &p : points)
                ::umount2(p.c_str(), MNT_DETACH);
        }
    } unmount{{readonly}};
    ASSERT_EQ(::mount(nullptr, readonly.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    ASSERT_EQ(::mount(library.c_str(), other.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    unmount.points.push_back(other);
    const pid_t a = first(run);
    closewelcome(a);
    refused("a read-only mount of its folder", readonly + "/shared library.qv", a);
    refused("a mount of the file over another name", other, a);
    // Its lock file removed as well, the first copy stopped before it can make it again: the library
    // file's lock is seen through the read-only mount.
    ASSERT_EQ(::kill(a, SIGSTOP), 0);
    ASSERT_EQ(::unlink((library + ".lock").c_str()), 0);
    refused("a read-only mount of its folder, the lock file removed", readonly + "/shared library.qv", a);
    ::kill(a, SIGCONT);
    // Once the first copy has saved, the file mounted over the other name is a file no name leads
    // to: its lock tells nothing, and no save can replace it. A second copy asks, as where no lock
    // can be had, and Return opens nothing.
    save(a, library);
    ASSERT_TRUE(locks(a, library)) << "the saved file is not locked";
    std::string otherhome, output;
    const pid_t b = second(other, otherhome, output);
    const Window told = question(b, "Tessarin");
    ASSERT_NE(told, 0u) << shown(b) << "; " << slurp(output);
    EXPECT_NE(slurp(output).find("The library " + other +
                                 " cannot be locked: it is a file mounted over that name."),
              std::string::npos)
        << slurp(output);
    // The question says that no save can replace it either, and what keeps changes made in it.
    EXPECT_NE(slurp(output).find("Nor can any save replace it: File > Save and the save at exit fail "
                                 "(\"Device or resource busy\"), so changes made in it are kept only with "
                                 "File > Backup or Database > Export into another file."),
              std::string::npos)
        << slurp(output);
    EXPECT_EQ(slurp(output).find("the later save writes over"), std::string::npos) << slurp(output);
    keys(told, "Return");
    EXPECT_EQ(ended(b), 0) << shown(b);
    ::kill(a, SIGKILL);
    EXPECT_EQ(ended(a), -1);
}

// Where the file system takes no lock (flock fails, as on some network mounts), a second copy does
// not open the library unasked: it says the library cannot be locked and what that means, and Return
// (or Escape) ends it with nothing opened.
TEST_F(TwoCopies, ALibraryThatCannotBeLockedIsToldOf)
{
    library = top + "/shared library.qv";
    write(library);
    const pid_t a = first(run);
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The preloaded flock comes before the sanitizer's run-time library.
    extraenv = {"LD_PRELOAD=" FLOCKFAILS, std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                              (asan && *asan ? ":" : "") + "verify_asan_link_order=0"};
    for (const std::string key : {"Return", "Escape", "the close box"}) {
        const std::string output = top + "/output-" + key;
        // The close box's copy in a user folder of its own: should it open the library, it runs on.
        const std::string user = key == "the close box" ? top + "/closebox" : home;
        ::mkdir(user.c_str(), 0700);
        const pid_t b = copy(user, run, output);
        const Window told = question(b, "Tessarin");
        ASSERT_NE(told, 0u) << key << ": " << shown(b) << "; " << slurp(output);
        EXPECT_NE(slurp(output).find("The library " + library + " cannot be locked: No locks available."),
                  std::string::npos)
            << slurp(output);
        if (key == "the close box")
            closebox(told);
        else
            keys(told, key);
        EXPECT_EQ(ended(b), 0) << key << ": " << shown(b);
        EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended";
    }
}

} // namespace
