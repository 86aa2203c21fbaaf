// Two copies of the real program on one library file: the first runs on, the second opens nothing,
// whatever its environment (the same runtime folder, none, another user folder naming the same
// file). It brings the first to the front when it can reach it, else says which process holds the
// library.
#include "CrashRestart.h"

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
    // A second copy on the library under name (a user folder of its own, no runtime folder) opens
    // nothing while the first copy a runs: it brings a to the front and ends, or, when it cannot
    // reach a, says the library is open and ends once that is read.
    void refused(const std::string &what, const std::string &name, pid_t a)
    {
        const std::string n = std::to_string(++secondcopies);
        const std::string otherhome = top + "/otherhome-" + n, output = top + "/output-" + n;
        ::mkdir(otherhome.c_str(), 0700);
        const pid_t b = copy(otherhome, "", output, name);
        for (auto end = std::chrono::steady_clock::now() + 40s;
             ::waitpid(b, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms)) {
            const std::map<Window, std::string> shown = windows(b);
            if (shown.size() == 1 && shown.begin()->second == "Tessarin" &&
                slurp(output).find("is open in Tessarin.") != std::string::npos) {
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
    const pid_t a = first(run);
    struct sRow {
        std::string what, name;
    } const rows[] = {{"a link to the file", elsewhere + "/alias.qv"},
                      {"a link to its folder", elsewhere + "/linked/shared library.qv"},
                      {"\"..\" in the path", elsewhere + "/../libraries/shared library.qv"},
                      {"another name of the file", elsewhere + "/hard.qv"}};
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

// A library whose name takes the 255 bytes a folder allows is locked also before it exists, and keeps
// its lock through the saves, which put a new file in its place.
TEST_F(TwoCopies, TheLongestNameKeepsItsLockThroughASave)
{
    library = top + "/" + std::string(255 - 3, 'm') + ".qv";
    const pid_t missing = first(run);
    refused("a library not made yet", library, missing);
    ::kill(missing, SIGKILL);
    EXPECT_EQ(ended(missing), -1);

    library = top + "/" + std::string(255 - 3, 'n') + ".qv";
    write(library);
    const pid_t a = first(run);
    // The welcome window of a first start closed by its button.
    const Window welcome = window("Welcome to Tessarin", 40s, a);
    ASSERT_NE(welcome, 0u) << shown(a);
    click(welcome, 478 + 50, 276 + 12);
    ASSERT_TRUE(gone(welcome, a));
    struct stat before = {}, now = {};
    ASSERT_EQ(::stat(library.c_str(), &before), 0);
    // Ctrl+S until the program has taken it (the start holds the keys until the library is loaded).
    bool saved = false;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         !saved && std::chrono::steady_clock::now() < end;) {
        keys(window("Tessarin", 20s, a), "ctrl+s");
        for (int t = 0; t < 20 && !saved; t++, std::this_thread::sleep_for(100ms))
            saved = ::stat(library.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    }
    ASSERT_TRUE(saved) << "Ctrl+S did not save; " << shown(a);
    refused("after a save", library, a);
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
    for (const char *key : {"Return", "Escape"}) {
        const std::string output = top + "/output-" + key;
        const pid_t b = copy(home, run, output);
        const Window told = question(b, "Tessarin");
        ASSERT_NE(told, 0u) << key << ": " << shown(b) << "; " << slurp(output);
        EXPECT_NE(slurp(output).find("The library " + library + " cannot be locked: No locks available."),
                  std::string::npos)
            << slurp(output);
        keys(told, key);
        EXPECT_EQ(ended(b), 0) << key;
        EXPECT_EQ(::kill(a, 0), 0) << "the first copy ended";
    }
}

} // namespace
