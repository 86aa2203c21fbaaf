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
    pid_t copy(const std::string &homefolder, const std::string &runtime, const std::string &output)
    {
        const pid_t p = launch(homefolder, runtime, {"-db", library}, output);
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

    std::string library;
    std::vector<pid_t> others;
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

} // namespace
