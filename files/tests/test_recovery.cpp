// What the program does with the files that hold the user's work, played as seeded random
// sequences of what the user and the machine do, through the program's own steps (files/
// RecoveryStart.h): the start's first run, its early load, the crash report's note of a crash save
// that failed, the questions with their answers carried out, the load and its failure, the end of
// the start; the crash's step in a child process; File > Save; the autosave's write; Exit > Yes and
// Exit > No. Besides: a crash or a kill while a question is up or while the library loads, a file's
// time put ahead of the clock, files changed outside the program (a table of kinds), a copy aside
// that fails, a full disk during a save, an autosave or a crash save.
//
// After every step: every word that was in a file, and every word typed before a crash save that
// was written, is in some file of the user folder, unless the user discarded the file that held it
// (or gave up the run that typed it with Exit > No, or put an older copy of a file back). After
// every start: each file that holds a word the loaded library lacks was asked about or named, and
// a file kept at an earlier start was asked about again; each file asked about holds a word the
// library file lacks, and one that no other file holds with more (the same work is offered once);
// the discarded files that stay are the newest three; no kept file stays whose work the loaded
// library holds. Every answer is a move of its own (each button, Escape, the close box): each
// question says the words of its kind (a table of them) and names a file that holds the work it
// claims; the cards loaded are those of the file the answers chose; a copy of the library file
// is made only when no file kept earlier holds it, and a file is loaded over the library file only
// once its words are in another file; the note of a crash save that failed is told once; Exit > No
// leaves no autosave that holds nothing but the work given up.
//
// The seeds: TESSARIN_RANDOM_SEED (the first), TESSARIN_RANDOM_SEEDS (how many) and
// TESSARIN_RANDOM_STEPS (steps of each).
#include "files_fixture.h"

#include "files/Archive.h"
#include "files/RecoveryStart.h"
#include "testsupport/EnvSetting.h"
#include "xml/XmlWriter.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <vector>

namespace
{

using Words = std::set<std::string>;

Words wordsin(const std::string &path)
{
    Words words;
    const std::string text = readall(path);
    static const std::regex db("<db name=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), db); it != std::sregex_iterator(); ++it)
        words.insert((*it)[1]);
    return words;
}

bool includes(const Words &whole, const Words &part)
{
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

// Files no later step needs to keep: what was discarded, and pieces of a write that failed.
bool ignored(const std::string &path)
{
    return path.find(".discarded-") != std::string::npos || path.find(".part") != std::string::npos ||
           path.find(".copying") != std::string::npos;
}

// The disk is full while it lives: no file grows past a few bytes.
struct FullDisk {
    explicit FullDisk(bool on) : on_(on)
    {
        if (!on_) return;
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit tiny = old_;
        tiny.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk()
    {
        if (on_) ::setrlimit(RLIMIT_FSIZE, &old_);
    }
    bool on_;
    struct rlimit old_ {
    };
};

// The process ends while a question is up.
struct Died {
};

// The clock of the names of files set aside: a second later at every look, so that the order of
// what was discarded is the order of the names.
std::atomic<long long> asidetime{1767225600};
long long asideclock()
{
    return asidetime.fetch_add(1);
}

// What the user does at a question, each with the answer the start's boxes give for it
// (Keys.StartUpQuestionsTakeEscape drives the boxes themselves): Escape and the close box decide
// nothing.
struct Move {
    const char *name;
    int answer;
};
const Move kMoves[] = {{"default-button", 1}, {"other-button", 2}, {"Escape", 0}, {"close-box", 0}};

// What an answer loads: nothing (the library file, unless a later question chooses), the file
// asked about, or the file the text names beside it; "discards" moves the file asked about aside
// as discarded.
enum eLoads { NOTHING, ASKED, NAMED };

// The words of each question: its text (a pattern in which NAME stands for the library's name,
// PATH for the file asked about, FILE for the file named beside it and TIME for a time), its
// buttons, and what each button does.
struct Wording {
    eRecoveryQuestion kind;
    const char *text, *first, *second;
    eLoads first_loads, second_loads;
    bool second_discards;
};
const Wording kWordings[] = {
    {RQ_CRASHSAVE, "Your library was saved when Tessarin ended unexpectedly\\. Would you like to load it\\?",
     "load", "discard", ASKED, NOTHING, true},
    {RQ_TWOFILES,
     "Your library was saved when Tessarin ended unexpectedly(, at TIME)?\\.\n"
     "Tessarin was used again after that: FILE( of TIME)? is newer\\.\nWhich one would you like to load\\?",
     "the newer", "the older", NAMED, ASKED, false},
    {RQ_TWOFILES,
     "Your library was saved when Tessarin ended unexpectedly\\.\nFILE was changed outside Tessarin: it "
     "holds work that the saved library lacks, and lacks work that the saved library holds\\.\n"
     "Which one would you like to load\\?",
     "the saved library", "FILE", ASKED, NAMED, false},
    {RQ_AUTOSAVE,
     "Tessarin has detected an autosave-file which is newer than the database\nNAME\n"
     "Would you like to load the autosave-file\\?",
     "load", "discard", ASKED, NOTHING, true},
    {RQ_AUTOSAVE,
     "Tessarin has detected an autosave-file of the database\nNAME\nThe library file (was changed outside "
     "Tessarin: it )?holds work that the autosave-file lacks, and lacks work that the autosave-file "
     "holds\\.\n"
     "Which one would you like to load\\?",
     "the autosave-file", "the library file", ASKED, NOTHING, false},
    {RQ_KEPT,
     "Tessarin keeps this file, which holds work it did not load:\nPATH\nWould you like to load it\\?",
     "load", "discard", ASKED, NOTHING, true},
};

std::string quoted(const std::string &text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, "\\$&");
}

// The wording whose text and buttons the question has, with the file its text names beside the
// one asked about ("" for none); null when none has them.
const Wording *wordingof(const sRecoveryQuestion &q, const sStartPaths &paths, std::string &named)
{
    static const std::string file = "([Tt]he autosave-file|[Tt]he library file)",
                             time = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
    for (const Wording &w : kWordings) {
        if (w.kind != q.kind) continue;
        std::string pattern = w.text;
        for (const auto &[from, to] : {std::pair<std::string, std::string>{"NAME", quoted(paths.name)},
                                       {"PATH", quoted(q.path)},
                                       {"FILE", file},
                                       {"TIME", time}})
            for (size_t at; (at = pattern.find(from)) != std::string::npos;)
                pattern.replace(at, from.size(), to);
        std::smatch m;
        if (!std::regex_match(q.text, m, std::regex(pattern))) continue;
        named.clear();
        for (size_t i = 1; i < m.size(); i++)
            if (m[i].matched && m[i].str().find("-file") != std::string::npos)
                named = paths.autosave;
            else if (m[i].matched && m[i].str().find("library file") != std::string::npos)
                named = paths.library;
        const std::string second = std::strcmp(w.second, "FILE") ? w.second
                                   : named == paths.autosave     ? "the autosave-file"
                                                                 : "the library file";
        if (q.first && q.second && w.first == std::string(q.first) && second == q.second) return &w;
    }
    return nullptr;
}

class Recovery : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        std::signal(SIGXFSZ, SIG_IGN);
        // Thousands of saves, each synced to disk: in memory where the system has a folder for it.
        char shm[] = "/dev/shm/qzrecoveryXXXXXX";
        if (::mkdtemp(shm)) {
            memfolder = shm;
            setbasefolder(memfolder + "/");
        }
        makeappfolders();
        setworklibrary("");
        paths.library = worklibrary();
        paths.autosave = autosavepath();
        paths.crashsave = crashsavepathof(worklibrary());
        paths.name = paths.library;
        paths.crashfailed = basefolder() + dataprefix() + "crashsavefailed";
        // The example of a first start: a library of one word, without a record.
        example = basefolder() + "example.qva";
        CLibrary first;
        adddatabase(first.root(), "w0");
        Xml_Doc doc;
        Xml_Node *root = doc.top()->addchild("TessarinDB");
        root->addattribute("version", "1.0");
        root->addchild("db")->addattribute("name", "w0");
        std::string error;
        ASSERT_EQ(savearchive(example, &doc, 0, error), 1) << error;
        setasideclock(asideclock);
        preparecrashsave(paths, savecrashedlibrary, 5000);
    }

    void TearDown() override
    {
        lib().join();
        setasideclock(nullptr);
        crashsaveready(0);
        holdautosave(0);
        if (!memfolder.empty()) std::filesystem::remove_all(memfolder);
        UserFolder::TearDown();
    }

    CLibrary &lib() { return thelibrary(); }
    static std::string record(const std::string &path)
    {
        std::string stamp;
        readworkstamp(path, stamp);
        return stamp;
    }
    // A file whose record tells what it holds: as written, of no file changed outside.
    static bool tells(const std::string &path)
    {
        const std::string r = record(path);
        return xmlfilecheck(path) == 1 && !r.empty() && r.find("changed") == std::string::npos &&
               r.find("plain") == std::string::npos;
    }

    // The files of the user folder that must be kept (but those in except), each with its words.
    std::map<std::string, Words> userfiles(const std::set<std::string> &except = {})
    {
        std::map<std::string, Words> files;
        for (const auto &e : std::filesystem::directory_iterator(userfolder())) {
            const std::string path = e.path().string();
            if (e.is_regular_file() && !ignored(path) && !except.count(path)) files[path] = wordsin(path);
        }
        return files;
    }
    Words filewords(const std::set<std::string> &except = {})
    {
        Words all;
        for (const auto &f : userfiles(except))
            all.insert(f.second.begin(), f.second.end());
        return all;
    }
    Words memory()
    {
        Words words;
        for (int i = 0; loaded && i < lib().root()->children(); i++)
            words.insert(lib().root()->child(i)->name());
        return words;
    }
    std::vector<std::string> discardedfiles()
    {
        std::vector<std::string> found;
        for (const auto &e : std::filesystem::directory_iterator(userfolder()))
            if (e.path().string().find(".discarded-") != std::string::npos)
                found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The first run's library file holds one word; it may be one without a work record or without
    // a check line (files of older versions), or be missing (the example becomes it).
    void begin(int kind)
    {
        if (kind != 2) {
            CLibrary first;
            first.setrunname("run0");
            adddatabase(first.root(), "w0");
            first.changed();
            ASSERT_EQ(first.save(paths.library.c_str()), 1);
        }
        if (kind == 1 || kind == 3) {
            std::string text = readall(paths.library);
            const size_t at = text.find(" work=\"");
            if (at != std::string::npos && kind == 1) text.erase(at, text.find('"', at + 7) + 1 - at);
            const size_t check = text.find("    <!--check:");
            text.erase(check, text.find('\n', check) + 1 - check);
            writebinfile(paths.library, text.data(), text.size());
        }
        start();
        owed.insert("w0");
    }

    int ask(const sRecoveryQuestion &q)
    {
        log << " [" << q.kind << "]";
        asked.push_back(q.path);
        const Words in = wordsin(q.path);
        // A file asked about holds work the library file lacks, and work that no other file holds
        // with more, or holds as well and was asked about before (where the files tell what they
        // hold: neither changed since written, nor of an older version, nor written from a file
        // changed outside or without a check, which may have lost words as well as gained them).
        if (q.kind != RQ_TWOFILES && !HasFailure() && tells(q.path) && tells(paths.library) && !in.empty()) {
            EXPECT_FALSE(includes(wordsin(paths.library), in))
                << q.path << " (" << record(q.path) << ") holds nothing the library file ("
                << record(paths.library) << ") lacks, and was asked about after:" << log.str();
        }
        // Where nothing was changed outside the program the words alone tell what a file holds,
        // whatever its record says: a file asked about holds a word the library file lacks.
        if (q.kind != RQ_TWOFILES && !HasFailure() && !touched && !in.empty()) {
            EXPECT_FALSE(includes(wordsin(paths.library), in))
                << q.path << " (" << record(q.path) << ") holds no word the library file ("
                << record(paths.library) << ") lacks, and was asked about after:" << log.str();
        }
        if (!HasFailure() && tells(q.path) && !in.empty())
            for (const auto &f : userfiles({q.path, paths.library})) {
                if (!tells(f.first) || !includes(f.second, in)) continue;
                const bool before = std::find(asked.begin(), asked.end() - 1, f.first) != asked.end() - 1;
                EXPECT_FALSE(f.second != in || before)
                    << q.path << " (" << record(q.path) << ") was asked about, but " << f.first << " ("
                    << record(f.first) << ") holds all its work"
                    << (before ? ", and was asked about before" : "") << ", after:" << log.str();
            }
        // The words the user reads, and what each button then does.
        std::string named;
        const Wording *wording = wordingof(q, paths, named);
        EXPECT_TRUE(wording) << "question " << q.kind << " says \"" << q.text << "\" with buttons \""
                             << (q.first ? q.first : "") << "\", \"" << (q.second ? q.second : "")
                             << "\", after:" << log.str();
        if (!wording) throw Died();
        if (q.kind == RQ_TWOFILES && !HasFailure()) {
            // The file named beside the crash save holds work that it lacks, and is no library file
            // whose work a file kept earlier holds (that one is offered by itself).
            EXPECT_FALSE(named.empty() || provably(q.path, named))
                << named
                << " is called later than the crash save, which holds all its work, after:" << log.str();
            if (named == paths.library)
                for (const auto &f : userfiles()) {
                    if (f.first.find(".kept-") == std::string::npos) continue;
                    EXPECT_FALSE(provably(f.first, named))
                        << "the library file is weighed against the crash save, though " << f.first
                        << " holds all its work, after:" << log.str();
                }
        }
        // An autosave called newer than the library file: the library file holds no word it lacks.
        if (q.kind == RQ_AUTOSAVE && !HasFailure() && std::strcmp(q.first, "load") == 0) {
            Words only = wordsin(paths.library);
            for (const std::string &w : in)
                only.erase(w);
            EXPECT_TRUE(only.empty()) << "the autosave is called newer, though the library file holds "
                                      << *only.begin() << ", after:" << log.str();
        }
        const int r = int((*random)() % (2 + std::size(kMoves)));
        if (r == 0) {
            log << " crash-at-question";
            crashstep(false);
            throw Died();
        }
        if (r == 1) {
            log << " kill-at-question";
            throw Died();
        }
        const Move &move = kMoves[r - 2];
        const int a = move.answer;
        log << " " << move.name;
        const eLoads loads = a == 1 ? wording->first_loads : a == 2 ? wording->second_loads : NOTHING;
        if (loads != NOTHING) {
            chosen = true;
            expected = loads == ASKED ? q.path : named;
            expectedwords = wordsin(expected);
        }
        // A discard gives up the words that only the discarded file holds, and the files that hold
        // no more than it may go with it.
        if (a == 2 && wording->second_discards) {
            discarding.insert(q.path);
            for (const auto &f : userfiles())
                if (includes(in, f.second) && f.first != paths.library) discarding.insert(f.first);
            const Words elsewhere = filewords(discarding);
            for (const std::string &w : in)
                if (!elsewhere.count(w)) owed.erase(w);
        }
        return a;
    }

    // 1 when the file at whole holds all the work of the file at part, as far as the test can tell:
    // the same bytes, or every word where both files tell what they hold.
    bool provably(const std::string &whole, const std::string &part)
    {
        if (!fileexists(whole) || !fileexists(part)) return false;
        return readall(whole) == readall(part) ||
               (tells(whole) && tells(part) && includes(wordsin(whole), wordsin(part)));
    }

    // The crash's step as the crash handler takes it. A crash save written holds what was typed.
    void crashstep(bool full)
    {
        crashed = true;
        const bool before = fileexists(paths.crashsave), failedbefore = fileexists(paths.crashfailed);
        {
            FullDisk disk(full);
            crashsavestep(0);
        }
        if (!failedbefore && fileexists(paths.crashfailed)) notepending = true;
        // Once the start is over a crash saves the library, or leaves the reason it could not.
        EXPECT_TRUE(!loaded || fileexists(paths.crashsave) || fileexists(paths.crashfailed))
            << "a crash after the start saved nothing and told nothing, after:" << log.str();
        if (!before && fileexists(paths.crashsave))
            for (const std::string &w : memory())
                owed.insert(w);
    }

    // A start of the program: the early load or the crash report, the questions, what they decide,
    // the load (a crash or a kill may come while it runs); then what the user must have been
    // offered, and what must be gone.
    void start()
    {
        loaded = false;
        thisrun.clear();
        for (;;) {
            // The run that died leaves no worker behind.
            lib().join();
            asked.clear();
            discarding.clear();
            told.clear();
            chosen = false;
            lib().setrunname("run" + std::to_string(++runs));
            CRecoveryStart run(paths);
            run.firstrun(example);
            const std::map<std::string, Words> found = userfiles();
            // Unless an answer chooses another file, the library file is loaded.
            expected = paths.library;
            expectedwords = found.count(paths.library) ? found.at(paths.library) : Words();
            const std::string blocker = paths.library + ".copying";
            if (copyfails) std::filesystem::create_directories(blocker);
            bool died = false;
            if (!run.early(lib(), crashed)) {
                crashed = false; // the report answered
                try {
                    run.begin([this](const sRecoveryQuestion &q) { return ask(q); },
                              [this](const std::string &text) {
                                  // The note of a crash save that failed is told once, at the
                                  // start after it.
                                  const bool failure =
                                      text.find("could not save your library") != std::string::npos;
                                  EXPECT_EQ(failure, notepending)
                                      << "told \"" << text << "\" after:" << log.str();
                                  notepending = notepending && !failure;
                                  told += text + "\n";
                              },
                              lib());
                } catch (Died &) {
                    died = true;
                }
                if (!died) run.load(lib());
            }
            std::filesystem::remove_all(blocker);
            if (run.plan())
                for (const std::string &path : run.plan()->setaside())
                    if (path.find(".discarded-") != std::string::npos) discards.push_back(path);
            if (died) continue;
            // The process ends while the library loads (or just after, before the start is over: the
            // same for the files, and a seed plays the same however fast the load).
            if ((*random)() % 10 == 0) {
                const bool crash = (*random)() % 2;
                log << (crash ? " crash-while-loading" : " kill-while-loading");
                if (crash) crashstep(false);
                continue;
            }
            lib().join();
            told += run.loaded(lib());
            run.done(lib());
            copyfails = false;
            loaded = true;
            autosaved = lib().workcount();
            afterstart(run, found);
            break;
        }
    }

    void afterstart(const CRecoveryStart &run, const std::map<std::string, Words> &found)
    {
        if (HasFailure()) return;
        const Words now = memory();
        EXPECT_FALSE(notepending) << "the crash save that failed was not told, after:" << log.str();
        // The cards of the file the answers chose are loaded: the library file when none was
        // chosen, or when a copy of it could not be kept; none when the file could not be read.
        if (told.find("It loaded the library file instead") != std::string::npos) {
            expected = paths.library;
            expectedwords = found.count(paths.library) ? found.at(paths.library) : Words();
        }
        if (told.find("could not be read") != std::string::npos) {
            expectedwords.clear();
            expected.clear();
        }
        EXPECT_EQ(now, expectedwords) << "loaded instead of " << expected << " after:" << log.str();
        // Before another file is loaded (and later saved over the library file), every word of the
        // library file it lacks is in a file that stays.
        if (expected != paths.library && found.count(paths.library))
            for (const std::string &w : found.at(paths.library)) {
                EXPECT_TRUE(now.count(w) || filewords({paths.library}).count(w))
                    << "\"" << w << "\" of the library file is in no other file once " << expected
                    << " loaded, after:" << log.str();
            }
        // A copy of the library file is set aside only when it holds work the loaded file lacks (where
        // nothing was changed outside the program the words tell), and no file kept earlier has its
        // bytes.
        if (run.plan())
            for (const std::string &copy : run.plan()->setaside()) {
                if (copy.rfind(paths.library + ".kept-", 0) != 0) continue;
                if (!touched) {
                    EXPECT_FALSE(includes(now, wordsin(copy)))
                        << copy
                        << " was copied, though the loaded library holds all its words, after:" << log.str();
                }
                for (const auto &f : found) {
                    if (f.first.find(".kept-") == std::string::npos || f.first == copy) continue;
                    EXPECT_FALSE(fileexists(f.first) && readall(f.first) == readall(copy))
                        << copy << " was copied, though " << f.first
                        << " holds all its work, after:" << log.str();
                }
            }
        // Each file with a word the loaded library lacks was asked about or named. (A file that
        // did not load is named once, as it is set aside: it cannot be loaded.)
        for (const auto &f : userfiles({paths.library})) {
            if (includes(now, f.second) || f.first.find(".unreadable-") != std::string::npos) continue;
            EXPECT_TRUE(std::find(asked.begin(), asked.end(), f.first) != asked.end() ||
                        told.find(f.first) != std::string::npos)
                << f.first
                << " holds work the loaded library lacks and was neither asked about nor named after:"
                << log.str();
        }
        // A file kept at an earlier start is asked about again at a start that loads the library
        // file (no other file chosen), unless a file asked about holds all its work.
        if (run.plan() && run.plan()->loaded() == CRecoveryPlan::LIBRARY && !chosen)
            for (const auto &f : found) {
                if (f.first.find(".kept-") == std::string::npos ||
                    f.first.find(".unreadable-") != std::string::npos || !fileexists(f.first) ||
                    includes(now, f.second) || std::find(asked.begin(), asked.end(), f.first) != asked.end())
                    continue;
                bool held = false;
                for (const std::string &a : asked)
                    held = held || (found.count(a) && includes(found.at(a), f.second));
                EXPECT_TRUE(held) << f.first
                                  << " holds work the library file lacks and was not asked about again after:"
                                  << log.str();
            }
        // The same work is kept once: no two files kept hold the same bytes.
        std::map<std::string, std::string> keptbytes;
        for (const auto &f : userfiles()) {
            if (f.first.find(".kept-") == std::string::npos) continue;
            const std::string bytes = readall(f.first);
            EXPECT_FALSE(keptbytes.count(bytes)) << f.first << " and " << keptbytes[bytes]
                                                 << " are kept with the same bytes, after:" << log.str();
            keptbytes[bytes] = f.first;
        }
        // Of the files discarded, the newest three stay.
        std::vector<std::string> newest(
            discards.end() - long(std::min<size_t>(KEEPDISCARDED, discards.size())), discards.end());
        std::sort(newest.begin(), newest.end());
        EXPECT_EQ(discardedfiles(), newest) << "the discarded files that stay after:" << log.str();
        // No file kept stays once the loaded library holds its work (a library loaded from a file
        // changed outside may have lost work, and holds none but its own).
        const std::string loadedrecord = lib().loadedstamp();
        const bool changed = loadedrecord.find("changed", loadedrecord.rfind(' ') + 1) != std::string::npos;
        for (const auto &f : userfiles()) {
            if (f.first.find(".kept-") == std::string::npos || changed || !tells(f.first)) continue;
            EXPECT_FALSE(holdswork(loadedrecord, record(f.first)))
                << f.first << " (" << record(f.first) << ") stays, though the loaded library ("
                << loadedrecord << ") holds its work, after:" << log.str();
        }
    }

    // What the user or another tool does to a file while the program is not looking.
    void outside()
    {
        const std::string word = "x" + std::to_string(++typed);
        touched = true;
        // A file to change: the library file, the autosave or a file kept earlier.
        std::vector<std::string> kept;
        for (const auto &f : userfiles())
            if (f.first.find(".kept-") != std::string::npos) kept.push_back(f.first);
        auto insertdb = [&](const std::string &path, bool aftercheck) {
            std::string text = readall(path);
            const size_t root = text.find("<TessarinDB");
            const size_t check = text.rfind("<!--check:");
            if (root == std::string::npos) return;
            const std::string element = "\n    <db name=\"" + word + "\" />";
            if (aftercheck && check != std::string::npos)
                text.insert(text.find('\n', check), element);
            else
                text.insert(text.find('>', root) + 1, element);
            writebinfile(path, text.data(), text.size());
        };
        switch ((*random)() % 7) {
        case 0:
            log << " outside:library-edited:" << word;
            if (fileexists(paths.library)) insertdb(paths.library, false);
            break;
        case 1:
            log << " outside:library-broken";
            if (fileexists(paths.library)) {
                std::string text = readall(paths.library);
                const size_t root = text.find("<TessarinDB");
                if (root != std::string::npos) text.insert(text.find('>', root) + 1, "\n<<broken");
                writebinfile(paths.library, text.data(), text.size());
            }
            break;
        case 2: {
            const std::string &file = (*random)() % 2 ? paths.library : paths.autosave;
            log << " outside:check-removed:" << (file == paths.library ? "library" : "autosave");
            std::string text = readall(file);
            const size_t check = text.rfind("    <!--check:");
            if (check != std::string::npos) {
                text.erase(check, text.find('\n', check) + 1 - check);
                writebinfile(file, text.data(), text.size());
            }
            break;
        }
        case 3:
            // The user's own doing: what only the file put back over held is given up.
            log << " outside:older-copy-put-back";
            if (!older.empty()) {
                writebinfile(paths.library, older.data(), older.size());
                const Words there = filewords();
                for (auto it = owed.begin(); it != owed.end();)
                    it = there.count(*it) ? std::next(it) : owed.erase(it);
            }
            break;
        case 4:
            log << " outside:autosave-edited:" << word;
            if (fileexists(paths.autosave)) insertdb(paths.autosave, false);
            break;
        case 5:
            log << " outside:kept-edited:" << word;
            if (!kept.empty()) insertdb(kept[(*random)() % kept.size()], false);
            break;
        case 6:
            log << " outside:after-the-check:" << word;
            if (fileexists(paths.library)) insertdb(paths.library, true);
            break;
        }
    }

    void step()
    {
        const bool full = (*random)() % 8 == 0;
        if (full) log << " (disk full)";
        switch ((*random)() % 15) {
        case 0:
        case 1:
        case 2: {
            const std::string word = "w" + std::to_string(++typed);
            log << " type:" << word;
            adddatabase(lib().root(), word);
            lib().changed();
            thisrun.insert(word);
            break;
        }
        case 3: {
            log << " save";
            FullDisk disk(full);
            if (lib().savefile(nullptr) == 1) older = readall(paths.library);
            break;
        }
        case 4:
        case 5:
            log << " tick";
            // The autosave thread writes after a change, unless the start holds it.
            if (autosave && !autosaveheld() && lib().workcount() != autosaved) {
                FullDisk disk(full);
                if (doautosave() == 1) autosaved = lib().workcount();
            }
            break;
        case 6:
            log << " crash";
            crashstep(full);
            start();
            break;
        case 7:
            log << " kill";
            start();
            break;
        case 8: {
            // A file's time ahead of the clock (or the clock set back).
            const std::string &file = (*random)() % 2 ? paths.autosave : paths.library;
            log << " time-ahead";
            if (fileexists(file))
                std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                           std::chrono::hours(30));
            break;
        }
        case 9: {
            log << " exit-yes";
            bool saved;
            {
                FullDisk disk(full);
                saved = exitbegin(lib(), paths.library, autosave) == 1;
                lib().join();
                saved = saved && exitsaved(lib(), autosave) == 1;
            }
            // A save that failed keeps the program running.
            if (!saved) break;
            older = readall(paths.library);
            leavefiles(paths, lib());
            start();
            break;
        }
        case 10: {
            log << " exit-no";
            // The words typed in this run are given up, unless a file holds them.
            for (const std::string &w : thisrun)
                owed.erase(w);
            leavefiles(paths, lib());
            // An autosave of a run on the library file stays only for work that was not given up,
            // which the library file lacks (where the autosave tells what it holds).
            const std::string autosaverecord = record(paths.autosave);
            const std::string own = autosaverecord.substr(autosaverecord.rfind(' ') + 1);
            if (expected == paths.library && fileexists(paths.autosave) && tells(paths.autosave) &&
                own.rfind(lib().runname() + ":", 0) == 0) {
                Words kept = wordsin(paths.autosave);
                for (const std::string &w : wordsin(paths.library))
                    kept.erase(w);
                for (const std::string &w : thisrun)
                    kept.erase(w);
                EXPECT_FALSE(kept.empty()) << "Exit > No left the autosave, which holds nothing more than "
                                              "the library file but the words given up, after:"
                                           << log.str();
            }
            start();
            break;
        }
        case 11:
        case 12:
            outside();
            break;
        case 13:
            log << " copy-aside-fails";
            copyfails = true;
            break;
        case 14:
            log << " nothing";
            break;
        }
    }

    std::string memfolder, example, older;
    sStartPaths paths;
    std::mt19937 *random = nullptr;
    bool autosave = true, loaded = false, copyfails = false, crashed = false, chosen = false;
    bool touched = false;     // a file was changed outside the program in this seed
    bool notepending = false; // a crash save failed, and its note is still to be told
    std::string expected;     // the file whose cards the start loads, and its words
    Words expectedwords;
    uint64_t autosaved = 0;
    int runs = 0, typed = 0;
    Words owed, thisrun;
    std::vector<std::string> asked, discards;
    std::set<std::string> discarding;
    std::string told;
    std::ostringstream log;
};

} // namespace

TEST_F(Recovery, NoSequenceOfCrashesKillsAndAnswersLosesAWord)
{
    // Twenty seeds by default: among the first twenty are sequences that lose a word when a copy is
    // never made, when Exit > No takes a crash save that was adopted, or when the check leaves out
    // the bytes after it; fewer pass over some of them. Three more by default are the first to copy
    // a library whose work the loaded file holds (126), to count the crash save among the files that
    // keep the library's words (154) and to leave an autosave after an outside change (186).
    const unsigned first = envsetting("TESSARIN_RANDOM_SEED", 1),
                   seeds = envsetting("TESSARIN_RANDOM_SEEDS", 20),
                   steps = envsetting("TESSARIN_RANDOM_STEPS", 60);
    std::vector<unsigned> seedlist;
    for (unsigned seed = first; seed < first + seeds; seed++)
        seedlist.push_back(seed);
    if (!std::getenv("TESSARIN_RANDOM_SEED") && !std::getenv("TESSARIN_RANDOM_SEEDS"))
        seedlist.insert(seedlist.end(), {126, 154, 186});
    for (unsigned seed : seedlist) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        lib().join();
        lib().clear();
        std::filesystem::remove_all(userfolder());
        std::filesystem::create_directories(userfolder());
        std::remove(paths.crashfailed.c_str());
        owed.clear();
        discards.clear();
        log.str("");
        older.clear();
        runs = typed = 0;
        copyfails = crashed = touched = notepending = false;
        std::mt19937 generator(seed);
        random = &generator;
        autosave = generator() % 4 != 0;
        begin(int(generator() % 4));
        owed = filewords();
        for (unsigned i = 0; i < steps && !HasFailure(); i++) {
            step();
            const Words now = filewords();
            for (const std::string &w : owed)
                ASSERT_TRUE(now.count(w)) << "\"" << w << "\" is in no file after:" << log.str();
            owed.insert(now.begin(), now.end());
        }
        if (HasFailure()) return;
    }
}

// However many runs changed the library, its work record stays short, is read whole, and still
// tells which file holds which.
TEST(WorkRecord, StaysBoundedAndReadableAfterManyRuns)
{
    TempDir dir;
    const std::string path = dir / "lib.qv", older = dir / "older.qv";
    CLibrary lib;
    adddatabase(lib.root(), "first");
    lib.changed();
    ASSERT_EQ(lib.save(path.c_str()), 1);
    std::string stamp;
    for (int run = 1; run <= 600; run++) {
        CLibrary next;
        next.setrunname("run" + std::to_string(run));
        ASSERT_EQ(next.load(path.c_str()), 1);
        next.changed();
        if (run == 590) ASSERT_EQ(next.save(older.c_str()), 1);
        ASSERT_EQ(next.save(path.c_str()), 1);
    }
    ASSERT_EQ(readworkstamp(path, stamp), 1);
    EXPECT_LE(stamp.size(), WORKRECORDPIECES * 16);
    EXPECT_NE(stamp.find("run600:1"), std::string::npos);
    std::string before;
    ASSERT_EQ(readworkstamp(older, before), 1);
    EXPECT_EQ(holdswork(stamp, before), 1) << "the later file holds the earlier one's work";
    EXPECT_EQ(holdswork(before, stamp), 0);

    // A long record of an older version is read whole.
    std::string longrecord;
    for (int i = 0; i < 900; i++)
        longrecord += (i ? " r" : "r") + std::to_string(i) + ":1";
    const std::string text =
        "<?xml version=\"1.0\" ?>\n<TessarinDB version=\"1.0\" work=\"" + longrecord + "\">\n</TessarinDB>\n";
    writebinfile(older, text.data(), text.size());
    ASSERT_EQ(readworkstamp(older, stamp), 1);
    EXPECT_EQ(stamp, longrecord);
}

// A library of one database named word, changed in run and saved to path.
void savedlibrary(const std::string &path, const std::string &run, const std::string &word)
{
    CLibrary lib;
    lib.setrunname(run);
    adddatabase(lib.root(), word);
    lib.changed();
    ASSERT_EQ(lib.save(path.c_str()), 1);
}

// A load that fails leaves an empty library that claims none of the work of the file loaded before
// it: saved, it holds nothing of that file's.
TEST(WorkRecord, AFailedLoadKeepsNoRecordOfTheFileBefore)
{
    TempDir dir;
    const std::string path = dir / "lib.qv", empty = dir / "empty.qv";
    ASSERT_NO_FATAL_FAILURE(savedlibrary(path, "one", "Rword"));
    CLibrary lib;
    lib.setrunname("two");
    ASSERT_EQ(lib.load(path.c_str()), 1);
    ASSERT_NE(lib.workstamp().find("one:"), std::string::npos);
    EXPECT_EQ(lib.load((dir / "missing.qv").c_str()), 0);
    EXPECT_EQ(lib.workstamp().find("one:"), std::string::npos) << lib.workstamp();
    lib.changed();
    ASSERT_EQ(lib.save(empty.c_str()), 1);
    std::string saved, before;
    ASSERT_EQ(readworkstamp(empty, saved), 1);
    ASSERT_EQ(readworkstamp(path, before), 1);
    EXPECT_EQ(holdswork(saved, before), 0) << saved << " claims " << before;
}

// A library file without a record or a check (the example library, a file of an older version) is
// copied aside before another file loads. A kept copy with the library file's very bytes holds
// nothing new: it is not asked about, and goes once the library file is loaded; a kept file with
// other bytes is asked about and stays.
TEST(PlainLibrary, AKeptCopyWithTheLibraryFilesBytesIsNotOfferedAndGoes)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv", "",
                            false};
    auto plain = [](const std::string &path, const std::string &word) {
        CLibrary lib;
        adddatabase(lib.root(), word);
        lib.changed();
        ASSERT_EQ(lib.save(path.c_str()), 1);
        std::string text = readall(path);
        const size_t at = text.find(" work=\"");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find('"', at + 7) + 1 - at);
        const size_t check = text.find("    <!--check:");
        ASSERT_NE(check, std::string::npos);
        text.erase(check, text.find('\n', check) + 1 - check);
        writebinfile(path, text.data(), text.size());
    };
    plain(paths.library, "same");
    const std::string copy = paths.library + ".kept-20260101-000000",
                      other = paths.library + ".kept-20260101-000001";
    std::filesystem::copy_file(paths.library, copy);
    plain(other, "different");

    CRecoveryPlan plan = startplan(paths, false);
    std::vector<std::string> asked;
    std::string told;
    answerstart(
        plan,
        [&](const sRecoveryQuestion &q) {
            asked.push_back(q.path);
            return 0; // the close box: kept, asked again
        },
        [&](const std::string &text) { told = text; });
    EXPECT_EQ(asked, std::vector<std::string>{other});
    EXPECT_EQ(plan.loadpath(), paths.library);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy with the library file's bytes stayed";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_NE(told.find(other), std::string::npos) << told;
    EXPECT_EQ(told.find(copy), std::string::npos) << told;
}

// A library file changed outside the program, its copy kept at an earlier start that loaded another
// file: the crash save of that run is not weighed against the library file ("used again after
// that"), and loading it makes no second copy; the kept copy stays, and the message names it.
TEST(KeptLibraryCopy, IsNotCopiedAgainNorCalledNewer)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv", "",
                            false};
    ASSERT_NO_FATAL_FAILURE(savedlibrary(paths.library, "one", "Qbasis"));
    CLibrary run;
    run.setrunname("two");
    ASSERT_EQ(run.load(paths.library.c_str()), 1);
    adddatabase(run.root(), "Qtyped");
    run.changed();
    ASSERT_EQ(run.save(paths.crashsave.c_str()), 1);
    std::string text = readall(paths.library);
    ASSERT_NE(text.find("Qbasis"), std::string::npos);
    text.replace(text.find("Qbasis"), 6, "Qouter");
    writebinfile(paths.library, text.data(), text.size());
    const std::string copy = paths.library + ".kept-20260101-000000";
    std::filesystem::copy_file(paths.library, copy);

    CRecoveryPlan plan = startplan(paths, true);
    EXPECT_EQ(plan.question().kind, RQ_CRASHSAVE);
    std::string told;
    answerstart(
        plan, [](const sRecoveryQuestion &) { return 1; }, [&](const std::string &t) { told = t; });
    EXPECT_EQ(plan.loadpath(), paths.crashsave);
    EXPECT_EQ(CRecoveryPlan::keptfiles(paths), std::vector<std::string>{copy});
    EXPECT_NE(told.find(copy), std::string::npos) << told;
}

// A library file that carries a check but no record (written from a library that had none) is named
// by its content: a file whose runs did not begin on that content does not hold it, so loading that
// file keeps a copy of the library file first.
TEST(PlainLibrary, ALibraryFileWithoutARecordIsHeldOnlyByFilesWrittenFromIt)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv", "",
                            false};
    ASSERT_NO_FATAL_FAILURE(savedlibrary(paths.autosave, "r1", "Pother"));
    CLibrary empty;
    adddatabase(empty.root(), "Pmine");
    ASSERT_EQ(empty.save(paths.library.c_str()), 1);
    std::string stamp;
    ASSERT_FALSE(readworkstamp(paths.library, stamp) && !stamp.empty()) << stamp;
    ASSERT_EQ(xmlfilecheck(paths.library), 1);

    CRecoveryPlan plan = startplan(paths, false);
    ASSERT_EQ(plan.question().kind, RQ_AUTOSAVE);
    answerstart(
        plan, [](const sRecoveryQuestion &) { return 1; }, [](const std::string &) {});
    ASSERT_EQ(plan.loadpath(), paths.autosave);
    ASSERT_EQ(plan.setaside().size(), 1u);
    EXPECT_NE(readall(plan.setaside()[0]).find("Pmine"), std::string::npos);
}

// A library file without its check line (an older version's, or the line taken out) is copied
// aside before the autosave loads only when the autosave lacks some of its work: not when the
// autosave's run began on the file as it is, but when the file was changed after, or lost its check
// after the autosave's run began on it.
TEST(UncheckedLibrary, IsCopiedOnlyWhenTheLoadedFileLacksItsWork)
{
    enum eWhen { NOTHING, CHANGED_AFTER, CHECK_TAKEN_AFTER };
    struct Row {
        const char *name;
        eWhen after;
        bool copied;
    };
    const Row rows[] = {
        {"the autosave's run began on the file as it is", NOTHING, false},
        {"the file changed after the autosave's run began on it", CHANGED_AFTER, true},
        {"its check taken out after the autosave's run began on it", CHECK_TAKEN_AFTER, true},
    };
    auto withoutcheck = [](const std::string &path) {
        std::string text = readall(path);
        const size_t check = text.find("    <!--check:");
        ASSERT_NE(check, std::string::npos);
        text.erase(check, text.find('\n', check) + 1 - check);
        writebinfile(path, text.data(), text.size());
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv", "",
                                false};
        ASSERT_NO_FATAL_FAILURE(savedlibrary(paths.library, "one", "Kbasis"));
        if (r.after != CHECK_TAKEN_AFTER) {
            ASSERT_NO_FATAL_FAILURE(withoutcheck(paths.library));
        }
        CLibrary run;
        run.setrunname("two");
        ASSERT_EQ(run.load(paths.library.c_str()), 1);
        adddatabase(run.root(), "Ktyped");
        run.changed();
        ASSERT_EQ(run.save(paths.autosave.c_str()), 1);
        if (r.after == CHECK_TAKEN_AFTER) {
            ASSERT_NO_FATAL_FAILURE(withoutcheck(paths.library));
        }
        if (r.after == CHANGED_AFTER) {
            std::string text = readall(paths.library);
            text.replace(text.find("Kbasis"), 6, "Khands");
            writebinfile(paths.library, text.data(), text.size());
        }
        const std::string before = readall(paths.library);

        CRecoveryPlan plan = startplan(paths, false);
        ASSERT_EQ(plan.question().kind, RQ_AUTOSAVE);
        std::string told;
        answerstart(
            plan, [](const sRecoveryQuestion &) { return 1; }, [&](const std::string &t) { told = t; });
        EXPECT_EQ(plan.loadpath(), paths.autosave);
        const std::vector<std::string> copies = CRecoveryPlan::keptfiles(paths);
        EXPECT_EQ(copies.size(), r.copied ? 1u : 0u);
        if (r.copied) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(readall(copies[0]), before);
            EXPECT_NE(told.find(copies[0]), std::string::npos) << told;
        } else {
            EXPECT_EQ(told, "") << "a copy of nothing was told";
        }
        EXPECT_EQ(readall(paths.library), before);
    }
}
