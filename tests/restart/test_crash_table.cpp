// The real program crashed (SIGSEGV), killed (SIGKILL) and answered at its start in the ways that
// once lost typed work, one case each. After every step and after Exit > Yes, every word typed
// before the last crash and every word saved is in some file of the user folder; the autosave stays
// as the user set it. A crashed run that is not started again (it crashed within a minute of a
// start after a crash) is started by the test, as the user would.
#include "CrashRestart.h"

#include "libgen.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "library/DbTree.h"
#include "library/Library.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace
{

class CrashTable : public CrashRestart
{
  protected:
    // The settings of a user past the first start (pastfirststart); the autosave as given.
    void presettings(int autosave, int seconds, const std::string &place = "German basics")
    {
        pastfirststart("        <set name=\"set.autosave\" type=\"i\" value=\"" + std::to_string(autosave) +
                       "\" />\n"
                       "        <set name=\"set.autosavetime\" type=\"i\" value=\"" +
                       std::to_string(seconds) +
                       "\" />\n"
                       "        <set name=\"gui.tree.lastloc\" type=\"s\" value=\"" +
                       place + "\" />\n");
    }

    // Every file of the user folder with its bytes.
    std::map<std::string, std::string> userfolder()
    {
        std::map<std::string, std::string> files;
        for (const auto &e : std::filesystem::directory_iterator(userfile("")))
            if (e.is_regular_file()) files[e.path().filename().string()] = slurp(e.path().string());
        return files;
    }
    // The files of the user folder that hold word.
    std::vector<std::string> holding(const std::string &word)
    {
        std::vector<std::string> found;
        for (const auto &f : userfolder())
            if (f.second.find(word) != std::string::npos) found.push_back(f.first);
        return found;
    }
    // Every owed word is in some file; a failure names the step.
    void check(const std::string &step)
    {
        for (const std::string &w : owed)
            EXPECT_FALSE(holding(w).empty()) << "\"" << w << "\" is in no file after " << step;
    }
    // Waits until some file of the user folder (or the one named) holds word.
    bool comes(const std::string &word, const std::string &file = "")
    {
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms)) {
            std::vector<std::string> in = holding(word);
            if (file.empty() ? !in.empty() : std::find(in.begin(), in.end(), file) != in.end()) return true;
        }
        return false;
    }

    // The program after a crash: the one the helper started, or one the test starts when none
    // comes (a crash within a minute of a start after a crash is not restarted).
    void next()
    {
        // The crashed program has ended: it has started the restart helper by then, or noted that it
        // did not.
        if (!std::filesystem::exists(datafile("notrestarted"))) {
            const pid_t again = restarted(90s);
            if (again > 0) {
                pid = again;
                return;
            }
            ADD_FAILURE() << "the crashed program was not started again";
        }
        std::remove(datafile("notrestarted").c_str());
        startfresh();
    }
    // Crashes the program; what it held in memory is owed from here on.
    void segv(const std::vector<std::string> &typed)
    {
        ASSERT_EQ(crash(SIGSEGV), 255);
        owed.insert(typed.begin(), typed.end());
        check("the crash");
    }
    // The crash report answered "Don't send".
    void dontsend()
    {
        Window report = question(pid, "Tessarin Exception Error");
        ASSERT_NE(report, 0u) << shown(pid);
        keys(report, "Escape");
        ASSERT_TRUE(gone(report, pid));
    }
    // The text of the last question or message the program showed (each goes to its trace log,
    // its line ends as "|").
    std::string boxtext()
    {
        std::ifstream in(datafile("qvdata.log"));
        std::string line, text;
        const std::string mark = "settext(const char*, Fl_Image*):";
        while (std::getline(in, line)) {
            const std::string plain = traceunscrambleline(line);
            const size_t at = plain.find(mark);
            if (at != std::string::npos) text = plain.substr(at + mark.size());
        }
        std::replace(text.begin(), text.end(), '|', '\n');
        return text;
    }
    // The next question or message, answered with keys or by its close box (keys empty); its text
    // goes to texts.
    void reply(const std::string &what, const std::string &keysent)
    {
        Window w = question(pid);
        ASSERT_NE(w, 0u) << "no " << what << "; " << shown(pid);
        texts.push_back(boxtext());
        if (keysent.empty())
            closebox(w);
        else
            keys(w, keysent);
        ASSERT_TRUE(gone(w, pid)) << what;
        check(what);
    }
    // The program usable: past its questions, its library loaded.
    void ready()
    {
        std::string files;
        if (!usable())
            for (const auto &f : userfolder())
                files += " " + f.first;
        ASSERT_TRUE(files.empty()) << "not usable; " << shown(pid) << "; files:" << files;
    }
    void type(const std::string &word)
    {
        ASSERT_NO_FATAL_FAILURE(addcard(pid, window("Tessarin", 20s, pid), word));
    }
    void save(const std::string &word)
    {
        keys(window("Tessarin", 20s, pid), "ctrl+s");
        ASSERT_TRUE(comes(word, "qv_database.qv")) << "Ctrl+S did not save";
        owed.insert(word);
    }
    // Alt+F4, then "Yes" (Return) or "No" (its button, the middle one) at the save question.
    void exit(bool yes = true)
    {
        Window main = window("Tessarin", 20s, pid);
        keys(main, "alt+F4");
        Window ask = window("Exit", 20s, pid);
        ASSERT_NE(ask, 0u) << "no save question";
        if (yes)
            keys(ask, "Return");
        else
            click(ask, 208, 107);
        int status = 0;
        for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; i++)
            std::this_thread::sleep_for(100ms);
        pid = -1;
        check(yes ? "Exit > Yes" : "Exit > No");
    }
    void exityes() { exit(true); }
    // A kill, then a start with the autosave as given: the autosave loaded.
    void killandloadautosave(int autosave, int seconds)
    {
        ASSERT_EQ(crash(SIGKILL), -1);
        presettings(autosave, seconds);
        startfresh();
        reply("the autosave question", "Return"); // "load"
        ready();
    }

    // A generated library of about that many cards at path, and the settings with the autosave as
    // given: the start goes to its first database, where a card is added.
    void generated(int cards, const std::string &path, int autosave, int seconds)
    {
        const std::string big = librarypath(cards);
        ASSERT_FALSE(big.empty());
        std::filesystem::copy_file(big, path);
        std::smatch first;
        const std::string head = slurp(big).substr(0, 1 << 20);
        ASSERT_TRUE(std::regex_search(head, first, std::regex("<db name=\"([^\"]*)\"")));
        presettings(autosave, seconds, first[1]);
    }

    // The files of the user folder kept aside ("<name>.kept-<time>").
    std::vector<std::string> kept(const std::string &name)
    {
        std::vector<std::string> found;
        for (const auto &f : userfolder())
            if (f.first.rfind(name + ".kept-", 0) == 0) found.push_back(f.first);
        return found;
    }

    // Autosave every second: a card saved with Ctrl+S, one more typed and autosaved, a kill; then the
    // library file is changed outside the program (the saved word replaced by outside).
    void autosavedkilledandchanged(const std::string &saved, const std::string &typed,
                                   const std::string &outside)
    {
        presettings(1, 1);
        startfresh();
        ready();
        type(saved);
        save(saved);
        type(typed);
        ASSERT_TRUE(comes(typed, "qv_autosave.qv"));
        ASSERT_EQ(crash(SIGKILL), -1);
        std::string text = slurp(userfile("qv_database.qv"));
        ASSERT_NE(text.find(saved), std::string::npos);
        text.replace(text.find(saved), saved.size(), outside);
        std::ofstream(userfile("qv_database.qv"), std::ios::binary | std::ios::trunc) << text;
        owed = {typed, outside};
    }
    // The start after it: the autosave loaded, the changed library file copied aside first; after
    // Exit > Yes the library file holds the typed word and its one copy the outside change.
    void loadedoverthechange(const std::string &typed, const std::string &outside)
    {
        startfresh();
        reply("the autosave question", "Return"); // "load"
        reply("the message naming the copy of the changed library file", "Return");
        ready();
        exityes();
        EXPECT_NE(slurp(userfile("qv_database.qv")).find(typed), std::string::npos);
        const std::vector<std::string> copies = kept("qv_database.qv");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(slurp(userfile(copies[0])).find(outside), std::string::npos);
    }

    // A library file as the program writes it, of one database for each word, in run: begun on the
    // library in the file base when given (its record goes on), else new.
    static void library(const std::string &path, const std::vector<std::string> &words,
                        const std::string &run, const std::string &base = "")
    {
        CLibrary lib;
        lib.setrunname(run);
        if (!base.empty()) {
            ASSERT_EQ(lib.load(base.c_str()), 1) << base;
        }
        for (const std::string &w : words) {
            CDbTree *db = new CDbTree;
            db->name = w;
            lib.root()->additem(w.c_str(), 3, db, nullptr);
        }
        lib.changed();
        ASSERT_EQ(lib.save(path.c_str()), 1) << path;
    }
    // The files of the user folder whose names hold part.
    std::vector<std::string> named(const std::string &part)
    {
        std::vector<std::string> found;
        for (const auto &f : userfolder())
            if (f.first.find(part) != std::string::npos) found.push_back(f.first);
        return found;
    }
    // A database named word put into the library file at path by hand.
    static void handedit(const std::string &path, const std::string &word)
    {
        std::string text = slurp(path);
        text.insert(text.find('>', text.find("<TessarinDB")) + 1, "\n    <db name=\"" + word + "\" />");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // The program usable without a question or message first.
    void readyunasked()
    {
        ready();
        for (const auto &w : windows(pid))
            EXPECT_TRUE(w.second == "Tessarin" || w.second.empty()) << "\"" << w.second << "\" shown";
        EXPECT_EQ(boxtext(), "") << "a box was shown";
    }

    // The program started with the signal sig ignored (SIG_IGN) or at its default (SIG_DFL, as from
    // a terminal: a shell that started the tests in the background may have left SIGINT ignored).
    void startwith(int sig, void (*disposition)(int))
    {
        struct sigaction given {
        }, was{};
        given.sa_handler = disposition;
        ::sigaction(sig, &given, &was);
        startfresh();
        ::sigaction(sig, &was, nullptr);
    }

    std::set<std::string> owed;
    std::vector<std::string> texts;
};

// Autosave off. A crash, the load question closed by its close box; a card saved with Ctrl+S and
// one more typed; a crash; at the start the first button, the message naming the file kept before,
// then Exit > Yes: all cards are in files, the first in the crash save kept aside.
TEST_F(CrashTable, AClosedQuestionThenASavedCardAndACrashLoseNeither)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Aeins");
    segv({"Aeins"});
    next();
    dontsend();
    reply("the load question", "");
    reply("the message naming the kept crash save", "Return");
    ASSERT_EQ(kept("qv_crashsave.qv").size(), 1u);
    ready();
    type("Cdrei");
    save("Cdrei");
    type("Dvier");
    segv({"Dvier"});
    next();
    dontsend();
    reply("the load question", "Return");
    reply("the message naming the crash save kept before", "Return");
    ready();
    exityes();
    for (const char *word : {"Cdrei", "Dvier"})
        EXPECT_NE(slurp(userfile("qv_database.qv")).find(word), std::string::npos) << word;
    ASSERT_EQ(kept("qv_crashsave.qv").size(), 1u);
    EXPECT_NE(slurp(userfile(kept("qv_crashsave.qv")[0])).find("Aeins"), std::string::npos);
}

// A crash right after Ctrl+S, and one in a run where nothing changed: the crash save holds nothing
// the library file lacks, so nothing is asked, nothing is set aside and the crash save goes.
TEST_F(CrashTable, ACrashSaveWithNothingNewIsNotAskedAbout)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Gsieben");
    save("Gsieben");
    segv({});
    for (int round = 0; round < 2; round++) {
        next();
        dontsend();
        ready();
        EXPECT_FALSE(std::ifstream(userfile("qv_crashsave.qv")).good()) << "round " << round;
        for (const auto &f : userfolder())
            EXPECT_TRUE(f.first.find(".kept-") == std::string::npos &&
                        f.first.find(".discarded-") == std::string::npos)
                << f.first << " set aside in round " << round;
        if (round == 0) segv({});
    }
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Gsieben"), std::string::npos);
}

// Two crash saves set aside one after the other get names of their own: the second replaces
// nothing.
TEST_F(CrashTable, TwoSetAsidesKeepTwoFiles)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Erster");
    segv({"Erster"});
    // Each start asks about the crash save, then about each file kept at an earlier start.
    int before = 0;
    auto putoff = [&] {
        next();
        dontsend();
        reply("the load question", "");
        for (int k = 0; k < before; k++)
            reply("the question about a kept file", "");
        reply("the message naming the kept files", "Return");
        before++;
    };
    for (const char *word : {"Zweiter", "Dritter"}) {
        ASSERT_NO_FATAL_FAILURE(putoff());
        ready();
        type(word);
        segv({word});
    }
    ASSERT_NO_FATAL_FAILURE(putoff());
    const std::vector<std::string> saves = kept("qv_crashsave.qv");
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(std::set<std::string>(saves.begin(), saves.end()).size(), 3u);
    ready();
    exityes();
}

// Autosave every second. A crash after the autosave: the crash save holds nothing the autosave
// lacks, so only the autosave is offered; loaded. A card autosaved, a kill; autosave off, the
// autosave loaded, a card typed; a crash that does not restart; autosave every second again. The
// crash save holds all the autosave holds: the one question, about the crash save, closed by its
// close box keeps it (the autosave, whose work it holds, goes with it); the library file is loaded
// and the autosave writes nothing over the files that hold the cards.
TEST_F(CrashTable, ClosingTheQuestionKeepsTheFileThatHoldsAllTheWork)
{
    presettings(1, 1);
    startfresh();
    ready();
    type("Erstens");
    ASSERT_TRUE(comes("Erstens", "qv_autosave.qv"));
    owed.insert("Erstens");
    segv({"Erstens"});
    next();
    dontsend();
    reply("the autosave question", "Return"); // "load"
    ready();
    EXPECT_FALSE(std::ifstream(userfile("qv_crashsave.qv")).good()) << "the held crash save stayed";
    type("Drittens");
    ASSERT_TRUE(comes("Drittens", "qv_autosave.qv"));
    owed.insert("Drittens");
    killandloadautosave(0, 60);
    type("Viertens");
    ASSERT_EQ(crash(SIGFPE), 255);
    owed.insert("Viertens");
    check("the crash");
    presettings(1, 1);
    startfresh();
    dontsend();
    reply("the load question", "");
    reply("the message naming the kept crash save", "Return");
    EXPECT_EQ(texts.back().find("autosave"), std::string::npos) << texts.back();
    ready();
    const auto before = userfolder();
    std::this_thread::sleep_for(3s);
    check("three autosave intervals");
    for (const auto &f : before)
        if (f.first != "qv_settings.xml") {
            EXPECT_TRUE(slurp(userfile(f.first)) == f.second) << f.first << " changed";
        }
    exityes();
    EXPECT_TRUE(kept("qv_autosave.qv").empty());
    ASSERT_EQ(kept("qv_crashsave.qv").size(), 1u);
    for (const char *word : {"Erstens", "Drittens", "Viertens"})
        EXPECT_NE(slurp(userfile(kept("qv_crashsave.qv")[0])).find(word), std::string::npos) << word;
}

// A run where nothing is typed writes no autosave, and a library file dated ahead of the clock
// makes nothing newer: the crash save, which holds the last card, is offered alone and Return
// loads it.
TEST_F(CrashTable, NewerIsTheWorkNotTheFileTime)
{
    presettings(1, 1);
    startfresh();
    ready();
    type("Vierte");
    ASSERT_TRUE(comes("Vierte", "qv_autosave.qv"));
    owed.insert("Vierte");
    killandloadautosave(1, 1);
    const auto written = std::filesystem::last_write_time(userfile("qv_autosave.qv"));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(std::filesystem::last_write_time(userfile("qv_autosave.qv")), written)
        << "the autosave was written again without a change";
    // Autosave off from here: the card typed next is only in memory when the program crashes.
    killandloadautosave(0, 60);
    type("Fuenfzig");
    segv({"Fuenfzig"});
    std::filesystem::last_write_time(userfile("qv_database.qv"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(24));
    next();
    dontsend();
    Window offer = question(pid);
    ASSERT_NE(offer, 0u);
    keys(offer, "Return");
    ASSERT_TRUE(gone(offer, pid));
    ready();
    EXPECT_TRUE(kept("qv_crashsave.qv").empty()) << "the crash save was set aside, not loaded";
    exityes();
    for (const char *word : {"Vierte", "Fuenfzig"})
        EXPECT_NE(slurp(userfile("qv_database.qv")).find(word), std::string::npos) << word;
}

// A crash while a start-up question is up stores what the user set, not the moment's state: the
// autosave stays on and the tree's place stays the stored one.
TEST_F(CrashTable, ACrashDuringTheStartQuestionsKeepsTheUsersSettings)
{
    presettings(1, 60);
    startfresh();
    ready();
    type("Fuenfte");
    segv({"Fuenfte"});
    const std::string place = settings()["gui.tree.lastloc"];
    next();
    ASSERT_NE(question(pid, "Tessarin Exception Error"), 0u) << shown(pid);
    segv({});
    EXPECT_EQ(settings()["set.autosave"], "1") << "at the crash report";
    EXPECT_EQ(settings()["gui.tree.lastloc"], place) << "at the crash report";
    next();
    dontsend();
    ASSERT_NE(question(pid), 0u) << "no load question";
    segv({});
    EXPECT_EQ(settings()["set.autosave"], "1") << "at the load question";
    EXPECT_EQ(settings()["gui.tree.lastloc"], place) << "at the load question";
    next();
    dontsend();
    reply("the load question", "Return");
    ready();
    exityes();
    EXPECT_EQ(settings()["set.autosave"], "1");
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Fuenfte"), std::string::npos);
}

// A crash while the start asks its questions stores nothing the start has not applied yet: at the
// crash report and at the load question the settings file stays as the last usable run stored it,
// every setting the crash path writes being away from its default.
TEST_F(CrashTable, ACrashBeforeTheStartIsDoneLeavesTheSettingsFileAsItWas)
{
    // Key, value, and whether the value is a split ratio (stored as the splitter can place it). The
    // info panel is built collapsed: its setting is on, the state the start has to apply.
    struct Away {
        const char *key, *value;
        bool ratio;
    };
    const Away away[] = {
        {"gui.winx", "70", false},
        {"gui.winy", "45", false},
        {"gui.winw", "900", false},
        {"gui.winh", "700", false},
        {"gui.treesplit", "0.25", true},
        {"gui.listsplit", "0.5", true},
        {"gui.editsplit", "0.4", true},
        {"gui.classicsplit", "0.6", true},
        {"gui.cardview", "1", false},
        {"gui.tree.lastloc", "German basics", false},
        {"gui.showstat", "1", false},
        {"gui.showinfo", "1", false},
        {"gui.timer", "45", false},
        {"set.autosave", "0", false},
        {"set.autosavetime", "300", false},
        {"set.autocheckupd", "0", false},
        {"rep.shuffle", "1", false},
        {"rep.drillsession", "0", false},
        {"rep.drillrep", "3", false},
        {"drill.shuffle", "1", false},
        {"learn.mode", "1", false},
        {"learn.method", "1", false},
        {"learn.shuffle", "1", false},
        {"learn.newitemrep", "5", false},
        {"learn.newitemfail", "7", false},
        {"learn.newitems", "15", false},
        {"learn.adaptive", "1", false},
        {"learn.adaptivetime", "45", false},
        {"learn.adaptivelearnmore", "1", false},
        {"stat.timeframe", "3", false},
        {"inet.safesearch", "0", false},
    };
    std::filesystem::create_directories(userfile(""));
    {
        std::ofstream out(userfile("qv_settings.xml"));
        out << "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n    <databases />\n    <settings>\n"
               "        <set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n"
               "        <set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n"
               "        <set name=\"set.startupcheckupd\" type=\"i\" value=\"0\" />\n";
        for (const Away &a : away)
            out << "        <set name=\"" << a.key << "\" type=\""
                << (a.ratio                                                ? "f"
                    : std::isdigit(static_cast<unsigned char>(a.value[0])) ? "i"
                                                                           : "s")
                << "\" value=\"" << a.value << "\" />\n";
        out << "    </settings>\n</Tessarin>\n";
    }
    // A usable run stores them as it shows them.
    startfresh();
    ASSERT_TRUE(usable());
    type("Nelf"); // the crash save holds work: the next starts ask about it
    ASSERT_EQ(crash(SIGSEGV), 255);
    const std::string stored = slurp(userfile("qv_settings.xml"));
    std::map<std::string, std::string> values = settings();
    for (const Away &a : away)
        if (a.ratio)
            EXPECT_NEAR(std::atof(values[a.key].c_str()), std::atof(a.value), 0.02) << a.key;
        else
            EXPECT_EQ(values[a.key], a.value) << a.key;
    auto unchanged = [&](const char *at) {
        ASSERT_EQ(crash(SIGSEGV), 255) << at;
        if (slurp(userfile("qv_settings.xml")) == stored) return;
        std::map<std::string, std::string> now = settings();
        for (const auto &v : values)
            EXPECT_EQ(now[v.first], v.second) << v.first << " at " << at;
        ADD_FAILURE() << "the settings file changed at " << at;
    };

    next();
    ASSERT_NE(question(pid, "Tessarin Exception Error"), 0u) << shown(pid);
    unchanged("the crash report");

    // From here the library file is a large one: it loads long enough for the test to see the
    // loading dialog and stop the program there.
    const std::string big = librarypath(60000);
    ASSERT_FALSE(big.empty());

    next();
    dontsend();
    ASSERT_NE(question(pid), 0u) << "no load question; " << shown(pid);
    std::filesystem::copy_file(big, userfile("qv_database.qv"),
                               std::filesystem::copy_options::overwrite_existing);
    unchanged("the load question");

    next();
    dontsend();                     // "Don't send": the start goes on to read the library file.
    reply("the load question", ""); // put off: the library file loads
    reply("the message naming the kept crash save", "Return");
    // Stopped while the loading dialog shows, the start is held there: the crash then comes on the
    // window's own thread, which never gets on to finish the start.
    auto loading = [&] {
        for (const auto &w : windows(pid))
            if (w.second == "Loading database") return true;
        return false;
    };
    auto stopped = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'T';
    };
    bool held = false;
    for (auto end = std::chrono::steady_clock::now() + 120s;
         !held && std::chrono::steady_clock::now() < end;) {
        if (!loading()) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        ::kill(pid, SIGSTOP);
        for (auto until = std::chrono::steady_clock::now() + 10s;
             !stopped() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(10ms);
        held = loading();
        if (!held) {
            ::kill(pid, SIGCONT);
            break;
        }
    }
    ASSERT_TRUE(held) << "the loading dialog was not seen; " << shown(pid);
    ::syscall(SYS_tgkill, pid, pid, SIGSEGV);
    ::kill(pid, SIGCONT);
    ASSERT_EQ(crash(0), 255);
    if (slurp(userfile("qv_settings.xml")) != stored) {
        std::map<std::string, std::string> now = settings();
        for (const auto &v : values)
            EXPECT_EQ(now[v.first], v.second) << v.first << " at the loading dialog";
        ADD_FAILURE() << "the settings file changed at the loading dialog";
    }
}

// A library file changed outside the program after its autosave (a hand edit, a copy put back):
// loading the autosave keeps a copy of the library file first, named in a message; Exit > Yes
// loses neither the outside change nor the typed cards.
TEST_F(CrashTable, ALibraryFileChangedOutsideIsKeptBeforeTheAutosaveLoads)
{
    ASSERT_NO_FATAL_FAILURE(autosavedkilledandchanged("Ieins", "Izwei", "Iauss"));
    loadedoverthechange("Izwei", "Iauss");
}

// Exit > "No" after a crash save was loaded gives up nothing typed before the crash: the crash
// save, now the autosave, stays and the next start offers it.
TEST_F(CrashTable, NoAtExitKeepsTheLoadedCrashSave)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Hacht");
    segv({"Hacht"});
    next();
    dontsend();
    reply("the load question", "Return");
    ready();
    exit(false);
    EXPECT_NE(slurp(userfile("qv_autosave.qv")).find("Hacht"), std::string::npos);
    startfresh();
    reply("the autosave question", "Return"); // "load"
    ready();
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Hacht"), std::string::npos);
}

// A crash save that cannot be written (a folder where it is written) is told at the next start:
// one message, and no load question.
TEST_F(CrashTable, AFailedCrashSaveIsToldAtTheNextStart)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Jneun");
    std::filesystem::create_directory(userfile("qv_crashsave.qv.part"));
    ASSERT_EQ(crash(SIGSEGV), 255);
    EXPECT_FALSE(std::filesystem::exists(userfile("qv_crashsave.qv")));
    next();
    dontsend();
    reply("the message telling that the crash save failed", "Return");
    ready();
    exityes();
}

// The display connection broken from outside (the window manager's kill of the main window's
// client): the program ends as at a crash, its crash save holds the card typed, and the next start
// offers it.
TEST_F(CrashTable, ABrokenDisplayConnectionSavesLikeACrash)
{
    presettings(0, 60);
    startfresh();
    ready();
    type("Mzehn");
    xdo("windowkill " + std::to_string(window("Tessarin", 20s, pid)));
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 300 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; i++)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(ended, pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    pid = -1;
    owed.insert("Mzehn");
    check("the broken connection");
    EXPECT_NE(slurp(userfile("qv_crashsave.qv")).find("Mzehn"), std::string::npos);
    next();
    dontsend();
    reply("the load question", "Return");
    ready();
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Mzehn"), std::string::npos);
}

// A library file that cannot be copied aside (a folder where its copy is made) while the autosave
// the user chose to load lacks its outside change: the start says so and loads the library file,
// the autosave stays as it is and is offered again; once the copy can be made, it loads.
TEST_F(CrashTable, ACopyAsideThatFailsIsToldAndNothingIsLoadedOverTheFile)
{
    ASSERT_NO_FATAL_FAILURE(autosavedkilledandchanged("Keins", "Kzwei", "Kauss"));
    const std::string blocker = userfile("qv_database.qv.copying");
    std::filesystem::create_directory(blocker);
    startfresh();
    reply("the autosave question", "Return"); // "load"
    reply("the message telling that the copy failed", "Return");
    ready();
    EXPECT_TRUE(std::filesystem::is_directory(blocker)) << "the folder in the way was removed";
    const std::string autosave = slurp(userfile("qv_autosave.qv"));
    std::this_thread::sleep_for(3s);
    check("three autosave intervals");
    EXPECT_TRUE(slurp(userfile("qv_autosave.qv")) == autosave) << "the autosave was written over";
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Kauss"), std::string::npos);

    // Once the copy can be made, the autosave offered again loads.
    std::filesystem::remove(blocker);
    loadedoverthechange("Kzwei", "Kauss");
}

// Each crash save the user discards is moved aside and named; of these the newest three stay.
TEST_F(CrashTable, OfTheDiscardedFilesTheNewestThreeStay)
{
    presettings(0, 60);
    startfresh();
    ready();
    const std::vector<std::string> words = {"Lnull", "Leins", "Lzwei", "Ldrei"};
    for (const std::string &word : words) {
        type(word);
        ASSERT_EQ(crash(SIGSEGV), 255);
        next();
        dontsend();
        reply("the load question", "Tab space"); // "discard", the left button
        reply("the message naming where the discarded file went", "Return");
        ready();
    }
    std::vector<std::string> discarded;
    for (const auto &f : userfolder())
        if (f.first.rfind("qv_crashsave.qv.discarded-", 0) == 0) discarded.push_back(f.second);
    ASSERT_EQ(discarded.size(), 3u);
    for (size_t w = 1; w < words.size(); w++)
        EXPECT_TRUE(std::any_of(discarded.begin(), discarded.end(),
                                [&](const std::string &f) { return f.find(words[w]) != std::string::npos; }))
            << words[w] << " is in no discarded file";
    exityes();
}

// A crash during File > Save of a large library: the crash save is written all the same (the save
// holds the lock on the thread that crashed), and holds the card added before it.
TEST_F(CrashTable, ACrashDuringFileSaveWritesACrashSave)
{
    const std::string mine = top + "/large.qv";
    ASSERT_NO_FATAL_FAILURE(generated(60000, mine, 0, 60));
    startfresh({"-db", mine});
    ASSERT_TRUE(usable(120s));
    type("Sechste");
    // Ctrl+S, and the crash as soon as the program shows the save under way: its trace line (the
    // save then waits for the library and writes it to a hidden file beside it, ".large.qv.tmp-…",
    // which takes the library's name at its end). Whether the save is over by the time the crash
    // comes depends on the machine's load: either way the crash save holds the card.
    const std::string main = std::to_string(window("Tessarin", 20s, pid));
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + main + " key --clearmodifiers ctrl+s").c_str()),
              0);
    bool saving = false;
    for (auto end = std::chrono::steady_clock::now() + 60s;;) {
        saving = keptlog("qvdata.log").find("int cbSave(const char*):") != std::string::npos;
        if (saving || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(saving) << "no save began; " << shown(pid);
    segv({"Sechste"});
    std::vector<std::string> saves = userfiles("qv_crashsave-large.qv-");
    ASSERT_EQ(saves.size(), 1u) << "no crash save";
    EXPECT_NE(slurp(saves[0]).find("Sechste"), std::string::npos);
}

// The files the start weighs, made as the program makes them, and the text of each question and
// message about them: a row for each way a start, File > Save, a crash or Exit once told what was
// not so or left a file behind.
class CrashFiles : public CrashTable
{
  protected:
    // Alt+F4 and "Yes" over a library file changed outside: the message naming the file kept
    // (answered), then the end of the program.
    void exitkeepingthechange()
    {
        keys(window("Tessarin", 20s, pid), "alt+F4");
        const Window ask = window("Exit", 20s, pid);
        ASSERT_NE(ask, 0u) << "no save question";
        keys(ask, "Return");
        reply("the message naming the file kept at Exit", "Return");
        int status = 0;
        for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; i++)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(WIFEXITED(status)) << "the program did not end";
        pid = -1;
    }
    // The program on the library at path, on a disk with room for no file over 256 KiB (a limit on
    // the size of the program's files stands for it).
    void startonfulldisk(const std::string &path)
    {
        struct rlimit was {
        };
        ::getrlimit(RLIMIT_FSIZE, &was);
        struct rlimit full = was;
        full.rlim_cur = 256 << 10;
        ::setrlimit(RLIMIT_FSIZE, &full);
        startfresh({"-db", path});
        ::setrlimit(RLIMIT_FSIZE, &was);
    }
};

// Of the files discarded, the newest three stay, counted at every start: here one without a crash
// save, where a file kept earlier is discarded beside three of a crash save discarded before.
TEST_F(CrashFiles, OfTheDiscardedFilesTheNewestThreeStayAtEveryStart)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Pbasis"}, "p0"));
    for (int n = 1; n <= 3; n++)
        ASSERT_NO_FATAL_FAILURE(
            library(userfile("qv_crashsave.qv.discarded-2025010" + std::to_string(n) + "-120000"),
                    {"Pold" + std::to_string(n)}, "p" + std::to_string(n)));
    const std::string kept = userfile("qv_autosave.qv.kept-20250105-120000");
    ASSERT_NO_FATAL_FAILURE(library(kept, {"Pkept"}, "p4", userfile("qv_database.qv")));
    owed = {"Pbasis"};
    startfresh();
    reply("the question about the kept file", "Tab space"); // "discard", the left button
    EXPECT_NE(texts[0].find("Tessarin keeps this file, which holds work it did not load:\n" + kept),
              std::string::npos)
        << texts[0];
    reply("the message naming where the discarded file went", "Return");
    EXPECT_NE(texts[1].find("Tessarin keeps the last 3"), std::string::npos) << texts[1];
    ready();
    std::vector<std::string> discarded = named(".discarded-");
    std::sort(discarded.begin(), discarded.end());
    ASSERT_EQ(discarded.size(), 3u);
    EXPECT_EQ(discarded[0].rfind("qv_autosave.qv.discarded-", 0), 0u) << discarded[0];
    EXPECT_NE(texts[1].find(discarded[0]), std::string::npos) << texts[1];
    EXPECT_NE(slurp(userfile(discarded[0])).find("Pkept"), std::string::npos);
    EXPECT_EQ(discarded[1], "qv_crashsave.qv.discarded-20250102-120000");
    EXPECT_EQ(discarded[2], "qv_crashsave.qv.discarded-20250103-120000");
    exityes();
}

// The same work is offered once: an autosave and a crash save that hold the same work are asked
// about as one; put off, one of them is kept (and named), and at the next start its discard asks
// nothing more.
TEST_F(CrashFiles, TheSameWorkIsOfferedOnce)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Qbasis"}, "q0"));
    ASSERT_NO_FATAL_FAILURE(
        library(userfile("qv_autosave.qv"), {"Qtyped"}, "q1", userfile("qv_database.qv")));
    std::filesystem::copy_file(userfile("qv_autosave.qv"), userfile("qv_crashsave.qv"));
    owed = {"Qbasis", "Qtyped"};
    startfresh();
    reply("the autosave question", ""); // its close box: put off
    EXPECT_NE(texts[0].find("autosave-file which is newer"), std::string::npos) << texts[0];
    reply("the message naming the kept file", "Return");
    ready();
    const std::vector<std::string> kept = named(".kept-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("qv_autosave.qv.kept-", 0), 0u) << kept[0];
    EXPECT_NE(texts[1].find(kept[0]), std::string::npos) << texts[1];
    EXPECT_EQ(texts[1].find("qv_crashsave.qv"), std::string::npos) << texts[1];
    EXPECT_TRUE(named("qv_crashsave.qv").empty());
    ASSERT_EQ(crash(SIGKILL), -1);

    startfresh();
    reply("the question about the kept autosave", "Tab space"); // "discard"
    EXPECT_NE(texts[2].find(kept[0]), std::string::npos) << texts[2];
    owed = {"Qbasis"};
    reply("the message naming where the discarded file went", "Return");
    ready();
    EXPECT_EQ(texts.size(), 4u) << "asked again: " << texts.back();
    exityes();
}

// Escape at the autosave question decides nothing, as its close box: the autosave is kept under a
// name of its own (named), the library file loads, and the next start offers the kept file, whose
// "load" brings the typed card back.
TEST_F(CrashFiles, EscapeAtTheAutosaveQuestionKeepsTheAutosave)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Ebasis"}, "e0"));
    ASSERT_NO_FATAL_FAILURE(
        library(userfile("qv_autosave.qv"), {"Etyped"}, "e1", userfile("qv_database.qv")));
    owed = {"Ebasis", "Etyped"};
    startfresh();
    reply("the autosave question", "Escape");
    EXPECT_NE(texts[0].find("autosave-file which is newer"), std::string::npos) << texts[0];
    reply("the message naming the kept autosave", "Return");
    ready();
    const std::vector<std::string> keptnow = kept("qv_autosave.qv");
    ASSERT_EQ(keptnow.size(), 1u);
    EXPECT_NE(texts[1].find(userfile(keptnow[0])), std::string::npos) << texts[1];
    EXPECT_EQ(texts[1].find("What you discarded"), std::string::npos) << texts[1];
    EXPECT_EQ(holding("Etyped"), std::vector<std::string>{keptnow[0]});
    EXPECT_TRUE(named(".discarded-").empty());
    ASSERT_EQ(crash(SIGKILL), -1);

    startfresh();
    reply("the question about the kept autosave", "Return"); // "load"
    EXPECT_NE(
        texts[2].find("Tessarin keeps this file, which holds work it did not load:\n" + userfile(keptnow[0])),
        std::string::npos)
        << texts[2];
    ready();
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Etyped"), std::string::npos);
    EXPECT_TRUE(named(".discarded-").empty());
}

// Exit > No after the library file was changed outside the program gives up the typed card: the
// next start offers nothing, and the outside change stays.
TEST_F(CrashFiles, NoAtExitAfterAnOutsideChangeOffersNothingGivenUp)
{
    presettings(1, 1, "Rbasis");
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Rbasis"}, "r0"));
    startfresh();
    ready();
    type("Rtyped");
    ASSERT_TRUE(comes("Rtyped", "qv_autosave.qv"));
    handedit(userfile("qv_database.qv"), "Rhand");
    owed = {"Rbasis", "Rhand"};
    exit(false);
    EXPECT_TRUE(named("qv_autosave.qv").empty());
    EXPECT_TRUE(holding("Rtyped").empty());
    startfresh();
    readyunasked();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Rhand"), std::string::npos);
    exityes();
}

// An empty library file and an autosave: "load" loads the autosave, with nothing to keep of the
// empty file and nothing to tell.
TEST_F(CrashFiles, AnEmptyLibraryFileAndAnAutosaveLoadTheAutosave)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    std::ofstream(userfile("qv_database.qv")).close();
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_autosave.qv"), {"Sauto"}, "s1"));
    owed = {"Sauto"};
    startfresh();
    reply("the autosave question", "Return"); // "load"
    EXPECT_NE(texts[0].find("autosave-file which is newer"), std::string::npos) << texts[0];
    ready();
    EXPECT_EQ(boxtext(), texts[0]) << "told after the question";
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Sauto"), std::string::npos);
    EXPECT_TRUE(named(".kept-").empty());
    EXPECT_TRUE(named(".unreadable-").empty());
}

// A crash save, and a library file changed by hand since, dated two hours back: the question says
// the library file was changed outside, names no time, and Return loads the saved library; the
// changed library file is kept, and named.
TEST_F(CrashFiles, TheTwoFileQuestionSaysTheLibraryFileWasChangedOutside)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Tbasis"}, "t0"));
    ASSERT_NO_FATAL_FAILURE(
        library(userfile("qv_crashsave.qv"), {"Ttyped"}, "t1", userfile("qv_database.qv")));
    handedit(userfile("qv_database.qv"), "Thand");
    std::filesystem::last_write_time(userfile("qv_database.qv"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    owed = {"Tbasis", "Ttyped", "Thand"};
    startfresh();
    reply("the question of two files", "Return");
    EXPECT_NE(texts[0].find("The library file was changed outside Tessarin"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("used again"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("newer"), std::string::npos) << texts[0];
    EXPECT_FALSE(std::regex_search(texts[0], std::regex("[0-9]:[0-9][0-9]"))) << texts[0];
    reply("the message naming the copy of the library file", "Return");
    ready();
    const std::vector<std::string> copies = kept("qv_database.qv");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(texts[1].find(copies[0]), std::string::npos) << texts[1];
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Ttyped"), std::string::npos);
    EXPECT_NE(slurp(userfile(copies[0])).find("Thand"), std::string::npos);
}

// A library file of an older version (no record, no check): its copy kept at an earlier start with
// its very bytes goes at a start with nothing to ask; an autosave of a run begun on it loads
// without a copy of it being kept, and nothing is told.
TEST_F(CrashFiles, ALibraryOfAnOlderVersionIsNotCopiedAndItsOldCopyGoes)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    const std::string lib = userfile("qv_database.qv");
    ASSERT_NO_FATAL_FAILURE(library(lib, {"Ubasis"}, "u0"));
    std::string text = slurp(lib);
    text.erase(text.find(" work=\""), text.find('"', text.find(" work=\"") + 7) + 1 - text.find(" work=\""));
    text.erase(text.find("    <!--check:"),
               text.find('\n', text.find("    <!--check:")) + 1 - text.find("    <!--check:"));
    std::ofstream(lib, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::copy_file(lib, lib + ".kept-20250101-120000");
    owed = {"Ubasis"};
    startfresh();
    readyunasked();
    EXPECT_TRUE(named(".kept-").empty());
    ASSERT_EQ(crash(SIGKILL), -1);
    ASSERT_EQ(slurp(lib), text);

    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_autosave.qv"), {"Utyped"}, "u1", lib));
    owed = {"Ubasis", "Utyped"};
    startfresh();
    reply("the autosave question", "Return"); // "load"
    ready();
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(boxtext(), texts[0]) << "told after the question";
    EXPECT_TRUE(named(".kept-").empty());
    exityes();
    EXPECT_TRUE(named(".kept-").empty());
    EXPECT_NE(slurp(lib).find("Utyped"), std::string::npos);
}

// File > Save over a library file changed outside the program keeps that file under a name of its
// own and says so at once.
TEST_F(CrashFiles, FileSaveTellsWhereTheLibraryFileChangedOutsideWent)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Vbasis"}, "v0"));
    startfresh();
    ready();
    handedit(userfile("qv_database.qv"), "Vhand");
    owed = {"Vbasis", "Vhand"};
    keys(window("Tessarin", 20s, pid), "ctrl+s");
    reply("the message naming the kept library file", "Return");
    const std::vector<std::string> copies = kept("qv_database.qv");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(texts[0].find("was changed outside Tessarin"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(userfile(copies[0])), std::string::npos) << texts[0];
    EXPECT_NE(slurp(userfile(copies[0])).find("Vhand"), std::string::npos);
    EXPECT_EQ(slurp(userfile("qv_database.qv")).find("Vhand"), std::string::npos);
    // Exit > Yes over a library file changed outside again tells it, before the program ends.
    handedit(userfile("qv_database.qv"), "Vexit");
    owed.insert("Vexit");
    ASSERT_NO_FATAL_FAILURE(exitkeepingthechange());
    check("Exit > Yes");
    std::vector<std::string> now = kept("qv_database.qv");
    ASSERT_EQ(now.size(), 2u);
    const std::string second = now[0] == copies[0] ? now[1] : now[0];
    EXPECT_NE(texts[1].find(userfile(second)), std::string::npos) << texts[1];
    EXPECT_NE(slurp(userfile(second)).find("Vexit"), std::string::npos);
}

// The library file is a link to a file elsewhere, changed outside: File > Save keeps the changed bytes
// in a file of their own beside the link, and the save goes through the link, which stays.
TEST_F(CrashFiles, FileSaveThroughALinkKeepsTheLinkAndTheChange)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    const std::string real = top + "/elsewhere/library.qv";
    std::filesystem::create_directories(top + "/elsewhere");
    ASSERT_NO_FATAL_FAILURE(library(real, {"Vbasis"}, "v0"));
    ASSERT_EQ(::symlink(real.c_str(), userfile("qv_database.qv").c_str()), 0);
    startfresh();
    ready();
    handedit(real, "Vhand");
    owed = {"Vbasis", "Vhand"};
    keys(window("Tessarin", 20s, pid), "ctrl+s");
    reply("the message naming the kept library file", "Return");
    const std::vector<std::string> copies = kept("qv_database.qv");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(texts[0].find(userfile(copies[0])), std::string::npos) << texts[0];
    struct stat st {
    };
    ASSERT_EQ(::lstat(userfile(copies[0]).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the kept file is no file of its own";
    ASSERT_EQ(::lstat(userfile("qv_database.qv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(userfile("qv_database.qv")).string(), real);
    // The change made outside is in the kept file, the save in the file the link leads to.
    EXPECT_NE(slurp(userfile(copies[0])).find("Vhand"), std::string::npos);
    const std::string saved = slurp(real);
    EXPECT_NE(saved.find("Vbasis"), std::string::npos);
    EXPECT_EQ(saved.find("Vhand"), std::string::npos) << "the save did not reach the library";
    check("the save");
}

// A library whose name takes the 255 bytes a folder allows (of three-byte characters): File > Save
// and Exit > Yes over a change outside keep the changed file under a name the folder takes, and
// say so; broken, the start sets it aside and names where.
TEST_F(CrashFiles, ALibraryOfTheLongestNameIsSavedAndSetAside)
{
    presettings(0, 60, "Ybasis");
    std::string name;
    while (name.size() + 3 + 3 <= 255)
        name += "\xe8\xaa\x9e"; // 語
    name.append(255 - 3 - name.size(), 'y');
    name += ".qv";
    ASSERT_EQ(name.size(), 255u);
    const std::string folder = top + "/long", mine = folder + "/" + name;
    std::filesystem::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(library(mine, {"Ybasis"}, "y0"));
    // What a box names of a file set aside (the trace log the box text is read from keeps a few
    // bytes of other scripts no longer as they were): its name from its shortened end on, the hash
    // of the whole name, the reason and the time.
    auto tail = [](const std::string &path) {
        const size_t cut = path.rfind('~');
        EXPECT_NE(cut, std::string::npos) << path << " was not shortened";
        return cut == std::string::npos ? path : path.substr(cut);
    };
    auto setaside = [&](const std::string &why) {
        std::vector<std::string> found;
        for (const auto &e : std::filesystem::directory_iterator(folder)) {
            const std::string f = e.path().filename().string();
            if (f.find("." + why + "-") != std::string::npos) found.push_back(e.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    startfresh({"-db", mine});
    ready();
    handedit(mine, "Yhand");
    keys(window("Tessarin", 20s, pid), "ctrl+s");
    reply("the message naming the kept library file", "Return");
    ASSERT_EQ(setaside("kept").size(), 1u) << texts[0];
    EXPECT_NE(texts[0].find(tail(setaside("kept")[0])), std::string::npos) << texts[0];
    EXPECT_NE(slurp(setaside("kept")[0]).find("Yhand"), std::string::npos);
    handedit(mine, "Yexit");
    ASSERT_NO_FATAL_FAILURE(exitkeepingthechange());
    const std::vector<std::string> kept = setaside("kept");
    ASSERT_EQ(kept.size(), 2u) << texts[1];
    for (const std::string &k : kept) {
        EXPECT_LE(std::filesystem::path(k).filename().string().size(), 255u);
        if (slurp(k).find("Yexit") != std::string::npos)
            EXPECT_NE(texts[1].find(tail(k)), std::string::npos) << texts[1];
    }

    // Broken: set aside at the start, and named.
    for (const std::string &k : kept)
        std::filesystem::remove(k);
    std::ofstream(mine, std::ios::binary | std::ios::trunc) << "not a library";
    startfresh({"-db", mine});
    reply("the message naming the unreadable file", "Return");
    ASSERT_EQ(setaside("unreadable").size(), 1u) << texts[2];
    EXPECT_NE(texts[2].find("The unreadable file was kept as\n" + folder + "/"), std::string::npos)
        << texts[2];
    EXPECT_NE(texts[2].find(tail(setaside("unreadable")[0])), std::string::npos) << texts[2];
    ASSERT_EQ(crash(SIGKILL), -1);
}

// A trace log that cannot be written (a pipe where it goes): the box before the program ends says
// what stands there.
TEST_F(CrashFiles, ATraceLogThatCannotBeWrittenIsNamedWithItsReason)
{
    presettings(0, 60);
    std::filesystem::create_directories(datafile(""));
    std::remove(datafile("qvdata.log").c_str());
    ASSERT_EQ(::mkfifo(datafile("qvdata.log").c_str(), 0600), 0);
    start({});
    const Window box = question(pid, "Tessarin");
    ASSERT_NE(box, 0u) << shown(pid);
    EXPECT_NE(slurp(top + "/output")
                  .find("Tessarin cannot write its data:\n\"" + datafile("qvdata.log") +
                        "\" is not a regular file: it is a pipe (FIFO)"),
              std::string::npos)
        << slurp(top + "/output");
    keys(box, "Return");
    EXPECT_EQ(crash(0), 1);
    std::remove(datafile("qvdata.log").c_str());
}

// A crash save that could not be written (the disk full: a limit on the size of the program's files
// stands for it, and the library is larger) is told at its own library's next start, naming the
// library and the reason, never at another library's.
TEST_F(CrashFiles, AFailedCrashSaveIsToldAtItsOwnLibrarysStart)
{
    const std::string other = top + "/other.qv";
    ASSERT_NO_FATAL_FAILURE(generated(2000, other, 0, 60));
    ASSERT_GT(std::filesystem::file_size(other), size_t(512) << 10);
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Wbasis"}, "w1"));
    owed = {"Wbasis"};
    startonfulldisk(other);
    ASSERT_TRUE(usable(120s));
    type("Wtyped");
    // An arithmetic fault: the program is not started again.
    ASSERT_EQ(crash(SIGFPE), 255);
    EXPECT_TRUE(userfiles("qv_crashsave-other.qv-").empty()) << "a crash save was written";
    // The user folder's library starts without a word of it (after the crash's report).
    startfresh();
    dontsend();
    readyunasked();
    exityes();
    startfresh({"-db", other});
    reply("the message telling that the crash save failed", "Return");
    EXPECT_NE(texts[0].find("Tessarin could not save your library\n" + other +
                            "\nwhen it ended unexpectedly (File too large)"),
              std::string::npos)
        << texts[0];
    ASSERT_TRUE(usable(120s));
    EXPECT_EQ(boxtext(), texts[0]) << "told again";
    exityes();
}

// On a full disk (a limit on the size of the program's files stands for it) the autosave's failure
// and File > Save's say what keeps the changes: room on the disk, or a backup on another.
TEST_F(CrashFiles, OnAFullDiskTheMessagesSayWhatKeepsTheChanges)
{
    const std::string mine = top + "/full.qv";
    ASSERT_NO_FATAL_FAILURE(generated(2000, mine, 1, 1));
    ASSERT_GT(std::filesystem::file_size(mine), size_t(512) << 10);
    startonfulldisk(mine);
    ASSERT_TRUE(usable(120s));
    type("Xvoll");
    // The autosave's failure is told in the floating message, which takes no key; its text goes to
    // the trace log on one line.
    const std::string mark = "autosave failure told: ";
    std::string told;
    for (auto end = std::chrono::steady_clock::now() + 60s; told.empty();) {
        const std::string log = keptlog("qvdata.log");
        const size_t at = log.find(mark);
        if (at != std::string::npos)
            told = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
        if (!told.empty() || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(told.empty()) << "the autosave's failure was not told; " << shown(pid);
    std::replace(told.begin(), told.end(), '|', '\n');
    texts.push_back(told);
    EXPECT_EQ(question(pid, "", 1s), 0u) << "a box was shown for the autosave's failure";
    EXPECT_NE(texts[0].find("The autosave could not be written"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("free space on the disk, or keep them with File > Backup on another disk"),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(texts[0].find("File > Save keeps your changes"), std::string::npos) << texts[0];
    keys(window("Tessarin", 20s, pid), "ctrl+s");
    reply("the message telling that the save failed", "Return");
    EXPECT_NE(texts[1].find("could not be saved"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("File > Backup on another disk"), std::string::npos) << texts[1];
    ASSERT_EQ(crash(SIGKILL), -1);
}

// A logout with nothing unsaved: no crash save is written, and the next start asks nothing. The
// library file with its check line, without it, and one written by another tool (scheduled cards
// with the priority flag the card list drops); a card typed and saved with Ctrl+S while the
// autosave runs every second; a search (no work of the user's) in a library without a search
// node, the autosave on.
TEST_F(CrashTable, AnEndSignalWithNothingUnsavedAsksNothingAtTheNextStart)
{
    struct Row {
        const char *name;
        bool checkline;
        const char *saved; // typed and saved with Ctrl+S
        int generatedcards;
        const char *searched = ""; // typed into the search field, then Return
    };
    const Row rows[] = {
        {"the library file as written", true, "", 0},
        {"the library file without its check line", false, "", 0},
        {"a library file written by another tool", true, "", 2000},
        {"a card saved with Ctrl+S, the autosave on", true, "Nsaved", 0},
        {"a search, the autosave on", true, "", 0, "Nbasis"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(userfile(""));
        std::filesystem::create_directories(userfile(""));
        presettings(*r.saved || *r.searched ? 1 : 0, 1, "Nbasis");
        if (r.generatedcards) {
            ASSERT_NO_FATAL_FAILURE(generated(r.generatedcards, userfile("qv_database.qv"), 0, 60));
        } else {
            ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Nbasis"}, "n0"));
        }
        if (!r.checkline) {
            std::string text = slurp(userfile("qv_database.qv"));
            const size_t check = text.find("    <!--check:");
            ASSERT_NE(check, std::string::npos);
            text.erase(check, text.find('\n', check) + 1 - check);
            std::ofstream(userfile("qv_database.qv"), std::ios::binary | std::ios::trunc) << text;
        }
        owed.clear();
        if (!r.generatedcards) owed = {"Nbasis"};
        startfresh();
        ready();
        if (*r.saved) {
            type(r.saved);
            save(r.saved);
        }
        if (*r.searched) {
            // A click into the search field at the right of the main band, the text, Return.
            const Window main = window("Tessarin", 20s, pid);
            click(main, 760, 59);
            xdo("windowfocus --sync " + std::to_string(main) + " type --delay 20 " + r.searched);
            keys(main, "Return");
            bool ran = false;
            for (auto end = std::chrono::steady_clock::now() + 30s;
                 !ran && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
                ran = keptlog("qvdata.log").find("cbSearch") != std::string::npos;
            ASSERT_TRUE(ran) << "the search did not run; " << shown(pid);
        }
        ASSERT_EQ(crash(SIGTERM), -1);
        check("the logout");
        EXPECT_FALSE(std::filesystem::exists(userfile("qv_crashsave.qv"))) << "a crash save of nothing new";
        if (*r.searched) {
            EXPECT_FALSE(std::filesystem::exists(userfile("qv_autosave.qv"))) << "an autosave of nothing new";
        }
        startfresh();
        readyunasked();
        EXPECT_TRUE(named(".kept-").empty());
        exityes();
    }
}

// The library file and the crash save hold the same work, and a file kept earlier with other work
// is loaded: one copy of that work is kept, not two.
TEST_F(CrashTable, TheSameWorkInTheLibraryFileAndTheCrashSaveIsKeptOnce)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Obasis"}, "o0"));
    std::filesystem::copy_file(userfile("qv_database.qv"), userfile("qv_crashsave.qv"));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv.kept-20260101-000000"), {"Oother"}, "o1"));
    owed = {"Obasis", "Oother"};
    startfresh();
    reply("the question about the kept file", "Return"); // "load"
    reply("the message naming the copy of the library file", "Return");
    ready();
    int holding = 0;
    for (const auto &f : userfolder())
        holding +=
            f.first.find(".kept-") != std::string::npos && f.second.find("Obasis") != std::string::npos;
    EXPECT_EQ(holding, 1) << "files kept with the library file's work";
    EXPECT_FALSE(std::filesystem::exists(userfile("qv_crashsave.qv")));
    exityes();
    check("Exit > Yes");
}

// A settings file that cannot be read (a "set" element left open, or a file its user may write but
// not read) stops the start with the box that says so. A logout, a closed terminal, an interrupt or a
// crash while the box is up ends the program and writes nothing over the file: its bytes are as the
// user left them. (Run as root, the unreadable file's program runs as another user.)
TEST_F(CrashTable, ACrashOrAnEndWhileTheSettingsCannotBeReadLeavesThemAsTheyAre)
{
    const std::string head =
        "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n    <databases />\n"
        "    <settings>\n        <set name=\"set.autosavetime\" type=\"i\" value=\"300\"";
    const std::string tail = "\n    </settings>\n</Tessarin>\n";
    const bool root = ::geteuid() == 0;
    for (const bool readable : {true, false})
        for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
            SCOPED_TRACE(std::string(readable ? "malformed, " : "unreadable, ") + sigabbrev_np(sig));
            endprocesses(home);
            std::filesystem::remove_all(home + "/.local");
            std::filesystem::create_directories(userfile(""));
            const std::string text = head + (readable ? ">" : " />") + tail;
            std::ofstream(userfile("qv_settings.xml"), std::ios::binary) << text;
            starter.clear();
            if (!readable) {
                ASSERT_EQ(::chmod(userfile("qv_settings.xml").c_str(), 0200), 0);
                if (root) {
                    // The program as a user of its own, who owns the folders but may not read the file.
                    ASSERT_EQ(::chmod(top.c_str(), 0711), 0);
                    for (const auto &e : std::filesystem::recursive_directory_iterator(home))
                        ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
                    for (const std::string &folder : {home, run})
                        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
                    starter = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
                }
            }
            startwith(sig, SIG_DFL);
            ASSERT_NE(window("Tessarin", 40s, pid), 0u) << "no box; " << shown(pid) << slurp(top + "/output");
            EXPECT_NE(slurp(top + "/output").find("The settings could not be read"), std::string::npos)
                << slurp(top + "/output");
            EXPECT_EQ(crash(sig), sig == SIGSEGV ? 255 : -1);
            EXPECT_TRUE(slurp(userfile("qv_settings.xml")) == text) << slurp(userfile("qv_settings.xml"));
        }
    starter.clear();
}

// A logout while the autosave is being written to a disk that has stopped answering, and the kill of
// a supervisor once the program has begun to end: no file is whole, and the card typed is in none,
// but the next start says how the run ended and what may be lost; its note then goes.
TEST_F(CrashTable, AnEndKilledBeforeAnyFileIsWholeIsToldAtTheNextStart)
{
    presettings(1, 1);
    const std::string held = top + "/sync held";
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The preloaded sync comes before the sanitizer's run-time library.
    extraenv = {"LD_PRELOAD=" FSYNCHOLDS, "TESSARIN_HOLD_SYNC=qv_autosave", "TESSARIN_HOLD_MARK=" + held,
                std::string("ASAN_OPTIONS=") + (asan ? asan : "") + (asan && *asan ? ":" : "") +
                    "verify_asan_link_order=0"};
    startfresh();
    ready();
    type("Kgehalten");
    auto comesfile = [](const std::string &path) {
        for (auto end = std::chrono::steady_clock::now() + 30s;
             !std::filesystem::exists(path) && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(50ms);
        return std::filesystem::exists(path);
    };
    ASSERT_TRUE(comesfile(held)) << "no autosave began; " << shown(pid);
    ::kill(pid, SIGTERM);
    const std::string note = datafile("crashsavefailed-qv_crashsave.qv.ended-TERM");
    EXPECT_TRUE(comesfile(note)) << "the end was not noted";
    ASSERT_EQ(crash(SIGKILL), -1);
    EXPECT_FALSE(std::filesystem::exists(userfile("qv_crashsave.qv")));
    ASSERT_FALSE(named(".tmp-").empty()) << "the autosave killed while it was written left nothing";
    extraenv.clear();
    startfresh();
    ASSERT_NO_FATAL_FAILURE(reply("the message telling how the run ended", "Return"));
    EXPECT_TRUE(named(".tmp-").empty()) << "the killed autosave's file stayed: " << named(".tmp-").at(0);
    EXPECT_EQ(texts.at(0), "Tessarin was ended by a logout or a shutdown and was stopped before it had saved "
                           "your library\n" +
                               canonicalpath(userfile("qv_database.qv")) +
                               "\nThe changes made after the last save or autosave of that run may be lost.");
    ready();
    EXPECT_FALSE(std::filesystem::exists(note)) << "the note stayed after the start that told it";
    exityes();
    // Told once.
    startfresh();
    readyunasked();
    exityes();
}

// A logout, and at the next start another logout while a box is up. At the question about the
// crash save nothing is settled: the start after asks it again, saying how the run ended. At the
// message that names the crash save Escape kept aside it is: the start after offers the kept file
// and does not say that a save was cut short. The typed word is in a file at every step.
TEST_F(CrashTable, AnEndWhileAStartBoxIsUpLeavesTheNextStartTellingTheTruth)
{
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "at the message naming the kept crash save" : "at the question");
        endprocesses(home);
        std::filesystem::remove_all(home + "/.local");
        presettings(0, 60);
        owed.clear();
        texts.clear();
        startfresh();
        ready();
        type("Zabgemeldet");
        ASSERT_EQ(crash(SIGTERM), -1);
        owed.insert("Zabgemeldet");
        check("the logout");
        ASSERT_TRUE(std::filesystem::exists(userfile("qv_crashsave.qv"))) << "no crash save";
        startfresh();
        if (answered) {
            ASSERT_NO_FATAL_FAILURE(reply("the question about the crash save", "Escape"));
        }
        ASSERT_NE(question(pid), 0u) << shown(pid);
        const std::string up = boxtext();
        EXPECT_NE(up.find(answered ? "Tessarin keeps" : "when Tessarin was ended by a logout"),
                  std::string::npos)
            << up;
        ASSERT_EQ(crash(SIGTERM), -1);
        check("the logout at the start");
        startfresh();
        ASSERT_NO_FATAL_FAILURE(reply("the first box of the start after", "Return")); // "load"
        const std::string first = texts.back();
        EXPECT_EQ(first.find("stopped before it had saved"), std::string::npos) << first;
        EXPECT_NE(first.find(answered ? "Tessarin keeps this file, which holds work it did not load"
                                      : "Your library was saved when Tessarin was ended by a logout"),
                  std::string::npos)
            << first;
        ready();
        exityes();
        EXPECT_NE(slurp(userfile("qv_database.qv")).find("Zabgemeldet"), std::string::npos);
        startfresh();
        readyunasked();
        exityes();
    }
}

// A signal a desktop sends to end the program (a logout, a closed terminal, an interrupt: Ctrl+C in
// the terminal it was started from, or kill -INT where its input is no terminal, as from a desktop
// launcher) after a card was typed, with the autosave off or every second: the program ends by the
// signal, starts nothing again and leaves no crash report; the word is in a file the next start
// offers, and after "load" and Exit > Yes in the library file. Something at the crash save's place
// (a FIFO, a folder, a link to a file elsewhere, made before the start or while it runs) stays as
// it was, the save beside it. An interrupt or a closed terminal the program was started with ignored
// (nohup) ends nothing. With the desktop's file chooser open (Edit > insert image), the save begins
// at once: a supervisor's kill two seconds after the logout loses nothing. The notes of how the run
// ended go once the next start has told them.
enum eEndInput { TERMINALINPUT, NOINPUT, IGNOREDATSTART };
struct sEndSignal {
    int sig;
    int autosave;
    const char *place = "";          // what stands at the crash save's place: "", "fifo", "folder", "link",
                                     // "startlink" (made before the start)
    eEndInput input = TERMINALINPUT; // for SIGINT; IGNOREDATSTART for SIGINT and SIGHUP
    bool chooser = false;            // the signal comes while the file chooser is open; a kill follows
};

class EndSignals : public CrashTable, public ::testing::WithParamInterface<sEndSignal>
{
  protected:
    void TearDown() override
    {
        CrashTable::TearDown();
        if (stdinfd >= 0) ::close(stdinfd);
        if (terminal >= 0) ::close(terminal);
    }
    // The program's standard input a terminal of its own.
    void terminalinput()
    {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        stdinfd = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(stdinfd, 0);
    }
    int terminal = -1;
    // The notes of how a run ended, in the data folder.
    std::vector<std::string> endednotes()
    {
        std::vector<std::string> found;
        for (const auto &e : std::filesystem::directory_iterator(datafile("")))
            if (e.path().filename().string().find(".ended") != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    }
};

TEST_P(EndSignals, SaveWhatWasTypedAndEnd)
{
    const sEndSignal row = GetParam();
    std::string word = std::string("Ende") + char('a' + row.sig) + char('a' + row.autosave);
    const std::string place = userfile("qv_crashsave.qv"), notes = top + "/notes.txt";
    const std::string how = row.place;
    if (row.sig == SIGINT && row.input == TERMINALINPUT) {
        ASSERT_NO_FATAL_FAILURE(terminalinput());
    } else if (row.sig == SIGINT) {
        // As a desktop launcher starts it: no terminal at all.
        stdinfd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(stdinfd, 0);
    }
    presettings(row.autosave, 1);
    std::ofstream(notes) << "my notes\n";
    if (how == "startlink") ASSERT_EQ(::symlink(notes.c_str(), place.c_str()), 0);
    startwith(row.sig, row.input == IGNOREDATSTART ? SIG_IGN : SIG_DFL);
    ready();
    type(word);
    if (how == "fifo") ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
    if (how == "folder") ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    if (how == "link") ASSERT_EQ(::symlink(notes.c_str(), place.c_str()), 0);
    int endsig = row.sig;
    int status = 0;
    if (row.input == IGNOREDATSTART) {
        // The signal ends nothing: the program takes a card typed after it, and a logout ends it.
        ::kill(pid, row.sig);
        owed.insert(word);
        word += "x";
        type(word);
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the ignored signal ended the program";
        endsig = SIGTERM;
    }
    if (row.chooser) {
        const Window main = window("Tessarin", 20s, pid);
        keys(main, "alt+e");
        click(main, 130, 208); // Edit > insert image ...
        ASSERT_NE(window("Import image ...", 30s, pid), 0u) << "no file chooser; " << shown(pid);
    }
    ::kill(pid, endsig);
    if (row.chooser) {
        // A supervisor's grace time, after which it kills the program.
        std::this_thread::sleep_for(2s);
        ::kill(pid, SIGKILL);
    }
    for (int i = 0; i < 600 && ::waitpid(pid, &status, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(100ms);
    pid = -1;
    if (!row.chooser) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == endsig) << "status " << status;
    owed.insert(word);
    check("the signal");
    // Beside what stands at the crash save's place, which stays as it was.
    if (!how.empty()) {
        EXPECT_EQ(kept("qv_crashsave.qv").size(), 1u);
        struct stat st {
        };
        ASSERT_EQ(::lstat(place.c_str(), &st), 0);
        if (how == "fifo") EXPECT_TRUE(S_ISFIFO(st.st_mode));
        if (how == "folder") EXPECT_TRUE(S_ISDIR(st.st_mode));
        if (how == "link" || how == "startlink") {
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(std::filesystem::read_symlink(place).string(), notes);
        }
    }
    EXPECT_EQ(slurp(notes), "my notes\n");
    EXPECT_FALSE(std::ifstream(datafile("crashed")).good()) << "a crash was noted";
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(children().empty()) << "something was started after the signal";
    // The next start offers the word ("load" at each question), and Exit > Yes saves it.
    startfresh();
    std::string told;
    int asked = 0;
    for (auto end = std::chrono::steady_clock::now() + 90s;
         !usablenow() && std::chrono::steady_clock::now() < end;) {
        Window w = question(pid, "", 1s);
        if (!w) continue;
        ASSERT_LT(asked++, 3) << "the start asks again and again: " << told;
        const std::string title = windows(pid)[w];
        EXPECT_NE(title, "Tessarin Exception Error");
        // No end the desktop asked for is called unexpected.
        EXPECT_EQ(boxtext().find("unexpectedly"), std::string::npos) << boxtext();
        told += boxtext();
        keys(w, "Return");
        ASSERT_TRUE(gone(w, pid)) << title;
    }
    if (row.chooser)
        EXPECT_NE(told.find("Your library was saved when Tessarin was ended by a logout or a shutdown."),
                  std::string::npos)
            << told;
    ready();
    EXPECT_EQ(endednotes(), std::vector<std::string>()) << "after the start that told them";
    exityes();
    EXPECT_EQ(endednotes(), std::vector<std::string>()) << "after Exit";
    EXPECT_NE(slurp(userfile("qv_database.qv")).find(word), std::string::npos);
    EXPECT_EQ(slurp(notes), "my notes\n");
    if (how == "link" || how == "startlink") EXPECT_EQ(std::filesystem::read_symlink(place).string(), notes);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndSignals,
    ::testing::Values(sEndSignal{SIGTERM, 0}, sEndSignal{SIGHUP, 0}, sEndSignal{SIGINT, 0},
                      sEndSignal{SIGTERM, 1}, sEndSignal{SIGHUP, 1}, sEndSignal{SIGINT, 1},
                      sEndSignal{SIGINT, 0, "", NOINPUT}, sEndSignal{SIGINT, 1, "", NOINPUT},
                      sEndSignal{SIGINT, 0, "", IGNOREDATSTART}, sEndSignal{SIGHUP, 0, "", IGNOREDATSTART},
                      sEndSignal{SIGTERM, 0, "", TERMINALINPUT, true}, sEndSignal{SIGTERM, 0, "fifo"},
                      sEndSignal{SIGHUP, 0, "fifo"}, sEndSignal{SIGTERM, 0, "folder"},
                      sEndSignal{SIGHUP, 0, "folder"}, sEndSignal{SIGTERM, 0, "link"},
                      sEndSignal{SIGTERM, 0, "startlink"}, sEndSignal{SIGINT, 0, "link", NOINPUT}),
    [](const ::testing::TestParamInfo<sEndSignal> &info) {
        const eEndInput input = info.param.input;
        return std::string(sigabbrev_np(info.param.sig)) +
               (*info.param.place ? std::string("_") + info.param.place : "") +
               (input == NOINPUT          ? "_noterminal"
                : input == IGNOREDATSTART ? "_ignored"
                                          : "") +
               (info.param.chooser ? "_chooser" : "") +
               (info.param.autosave ? "_autosaveon" : "_autosaveoff");
    });

} // namespace

// An autosave, its crash save, and the library file changed by hand while the crash report was up:
// each holds work the other lacks, so the autosave question says so and names no file newer; "the
// library file" (the left button) loads the library file and keeps the autosave, named, and
// discards nothing.
TEST_F(CrashFiles, TheAutosaveQuestionSaysWhenTheLibraryFileHoldsWorkItLacks)
{
    presettings(0, 60);
    std::filesystem::create_directories(userfile(""));
    ASSERT_NO_FATAL_FAILURE(library(userfile("qv_database.qv"), {"Wbasis"}, "w0"));
    ASSERT_NO_FATAL_FAILURE(
        library(userfile("qv_autosave.qv"), {"Wtyped"}, "w1", userfile("qv_database.qv")));
    std::filesystem::copy_file(userfile("qv_autosave.qv"), userfile("qv_crashsave.qv"));
    handedit(userfile("qv_database.qv"), "Whand");
    owed = {"Wbasis", "Wtyped", "Whand"};
    startfresh();
    reply("the autosave question", "Tab space"); // "the library file", the left button
    EXPECT_EQ(texts[0], "Tessarin has detected an autosave-file of the database\n" +
                            userfile("qv_database.qv") +
                            "\nThe library file was changed outside Tessarin: it holds work that the "
                            "autosave-file lacks, and lacks work that the autosave-file holds.\n"
                            "Which one would you like to load?");
    reply("the message naming the kept autosave", "Return");
    ready();
    const std::vector<std::string> kept = named(".kept-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("qv_autosave.qv.kept-", 0), 0u) << kept[0];
    EXPECT_NE(texts[1].find(kept[0]), std::string::npos) << texts[1];
    EXPECT_TRUE(named(".discarded-").empty());
    exityes();
    EXPECT_NE(slurp(userfile("qv_database.qv")).find("Whand"), std::string::npos);
    EXPECT_NE(slurp(userfile(kept[0])).find("Wtyped"), std::string::npos);
}
