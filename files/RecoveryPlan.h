// What a start does with the files that may hold the user's work: the library file, its autosave,
// the library saved at a crash and the files kept at earlier starts; and what Exit does with the
// autosave. One rule decides it: a file that holds work found in no other file is never written
// over, renamed over or deleted, except by an answer that names it as discarded. Such a file that
// the start does not load is kept under a name of its own ("<name>.kept-<time>"), the user is told
// where it is, and every later start offers it again until the user loads or discards it. A file
// whose work the library file holds is not asked about; nor is one whose work another file holds
// (the same work is offered once): it goes the way that file goes, discarded with it, or gone while
// that file stays.
//
// Which file holds what is told by the work record each file carries (CLibrary::workstamp), never
// by the file's time: an autosave written again without a change, or a clock set back, proves
// nothing. A file whose body is no longer what was written (its check, xmlfilecheck, differs or is
// gone: an edit by hand, a copy put back by another tool) holds work of its own that no other file
// holds. An empty file holds none.
//
// The start's steps around the plan, which the program and the tests both run, are in
// files/RecoveryStart.h:
//
//     CRecoveryPlan plan = startplan(paths, crashsaveloads);
//     answerstart(plan, ask, tell);   // the questions, each answer carried out, what to tell
//     plan.prepare(library);          // the library file becomes the save target
//     library.load(plan.loadpath());  ... once loaded: plan.adopt();
//     ...
//     leaveautosave(paths, library);  // at Exit, after "Yes" saved or after "No"
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

class CLibrary;

// One file at the start: where it is, whether it is there (a crash save only when it loads) and its
// work record (stamped: the file carries one; older files do not). changed: its body is not what
// its record was written with; its stamp then ends in a name of the file's own (changedrecord).
struct sWorkFile {
    std::string path;
    bool present = false;
    bool stamped = false;
    bool changed = false;
    bool checked = false; // it carries a check that matches its body
    bool plain = false;   // no record (and not changed): its stamp is plainrecord's
    bool empty = false;   // not a byte in it: it holds no work
    std::string stamp;
    std::string content; // a plain file's plainrecord
};

// 1 when whole holds every piece of work that part holds (a missing or empty part holds none; a file without
// a record is named by its content, and held by the files written from that content; a changed
// file holds only its own record's work, and only files written from it hold all of its work). A
// plain file is held by a plain file with the same content.
bool holdsall(const sWorkFile &whole, const sWorkFile &part);

enum eRecoveryQuestion {
    RQ_NONE,      // nothing to ask
    RQ_CRASHSAVE, // the crash save, nothing later: "load" / "discard"
    RQ_TWOFILES,  // the crash save and a file with later work: "the newer" / "the older"
    RQ_AUTOSAVE,  // an autosave with work the library file lacks: "load" / "discard"; when the library
                  // file holds work the autosave lacks too: "the autosave-file" / "the library file"
    RQ_KEPT,      // a file kept at an earlier start: "load" / "discard"
};

// Answers: the default button (1), the other one (2), Escape or the close box (0: decide nothing
// about the file, which is then kept and offered at the next start).
struct sRecoveryQuestion {
    eRecoveryQuestion kind = RQ_NONE;
    std::string text;
    std::string path;             // the file the question is about
    const char *first = nullptr;  // the default button, answer 1
    const char *second = nullptr; // the other button, answer 2
};

// The files of one library.
struct sStartPaths {
    std::string library, autosave, crashsave;
    std::string name;        // the library as the questions name it
    std::string crashfailed; // the note of a crash save of it that could not be written
    bool given = false;      // given by its path: never made from the example
};

// Discarded files kept of each library ("<name>.discarded-<time>"); older ones are removed.
const int KEEPDISCARDED = 3;

class CRecoveryPlan
{
  public:
    // The three files of a library; the kept files follow (KEPT, KEPT + 1, ...).
    enum eFile { LIBRARY, AUTOSAVE, CRASHSAVE, KEPT };

    // libraryname: the library file as the autosave question names it.
    CRecoveryPlan(const sWorkFile &library, const sWorkFile &autosave, const sWorkFile &crashsave,
                  const std::string &libraryname, const std::vector<sWorkFile> &kept = {});
    // The file at path as it is now.
    static sWorkFile look(const std::string &path);
    // The files kept at earlier starts for the files of paths, newest first.
    static std::vector<std::string> keptfiles(const sStartPaths &paths);

    sRecoveryQuestion question() const;
    void answer(int answer);
    bool done() const { return question().kind == RQ_NONE; }

    // Once done: the file to load (the library file also when it is missing: a first run).
    int loaded() const { return load_; }
    const std::string &loadpath() const { return files_[size_t(load_)].path; }

    // Once done, before the load: keeps every file that is not loaded and holds work the loaded
    // one lacks, moves what was discarded to its discarded name, removes a crash save or kept file
    // that the loaded file (or a file that stays) holds, and holds the discarded files to their
    // bound. Every start runs it, also one with nothing to ask. 1, or 0 when a file could not be
    // kept: then nothing of it was changed, the start loads nothing that would later write over it
    // (loadpath() is then the library file, and the autosave stays held, see keepautosaveheld())
    // and message() says so.
    int carryout();
    // The library loads into lib and is saved to the library file: that file as it is now is
    // accounted for (carryout kept what it holds apart).
    void prepare(CLibrary &lib) const;
    // Once a crash save or a kept file has loaded: it becomes the autosave (offered again should
    // the program end before the library is saved). 1 when it was moved.
    int adopt();
    // What the user is told after the questions: the files kept, where what was discarded went,
    // what could not be done and why; "" for nothing.
    std::string message() const;
    // The new names of the files set aside by carryout.
    const std::vector<std::string> &setaside() const { return aside_; }
    // 1 when the autosave file holds work that could not be set aside: no autosave may be written.
    bool keepautosaveheld() const { return holdautosave_; }
    // How the run that wrote the crash save ended, as howitended says it.
    void setended(const std::string &how) { ended_ = how; }

  private:
    enum eStage { ASKCRASH, ASKAUTOSAVE, ASKKEPT, DONE };
    // The file with work the crash save lacks that the two-file question names, or -1.
    int newer() const;
    // 1 when the library file holds work the autosave lacks: the autosave is not newer, and its
    // question is one of two files.
    bool autosavebeside() const;
    // 1 when that file is not as Tessarin wrote it (changed outside, or of an older version).
    bool outside(int f) const;
    // The next kept file to ask about from `from` on, or -1.
    int nextkept(size_t from) const;
    bool has(size_t f) const { return files_[f].present; }
    // 1 when a kept file, other than f and not discarded, holds all of f's work.
    bool keptelsewhere(size_t f) const;
    // The file that holds all of f's work and is weighed in its place (the first such in the order
    // autosave, crash save, kept files, when the two hold the same), or -1: f is never asked about,
    // and goes the way that file goes.
    int coveredby(size_t f) const;
    bool keep(size_t f, bool copy);
    void remove(size_t f);

    std::vector<sWorkFile> files_;
    std::string libraryname_;
    std::string ended_ = "ended unexpectedly";
    eStage stage_;
    int load_ = LIBRARY;
    size_t askedkept_ = KEPT; // kept files before this one were asked about
    std::vector<char> discarded_;
    bool holdautosave_ = false;
    std::vector<std::string> aside_, kepttold_, discardtold_, failed_;
};

// The ends the desktop asks for (a logout or a shutdown, a closed terminal, an interrupt), each
// told at the next start by a note of its own.
const int ENDSIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
// The note of how the run that wrote the crash save (or failed to) ended by sig, beside the note of
// a failure: an empty file whose name tells the end, so that it is written whole on a full disk.
// With sig 0 the note of an earlier version, which held the signal's name. What they say, as in
// "Tessarin ended unexpectedly" (a crash, or no note) or "Tessarin was ended by a logout or a
// shutdown".
std::string crashendedpath(const sStartPaths &paths, int sig = 0);
// The signal a note of paths tells the run ended by; 0 without one.
int endedsignal(const sStartPaths &paths);
std::string howitended(const sStartPaths &paths);
// The mark beside the note of a failure whose reason did not fit on the disk: an empty file whose
// name ends with the number of the reason (errno). prefix gets the number appended.
std::string crashfailedmarkprefix(const sStartPaths &paths);
// A start's plan for the files of paths as they are now (the crash save only when it loads).
CRecoveryPlan startplan(const sStartPaths &paths, bool crashsaveloads);
// Asks the plan's questions through ask (it returns the answer), carries out the answers and hands
// what the user must be told to tell.
void answerstart(CRecoveryPlan &plan, const std::function<int(const sRecoveryQuestion &)> &ask,
                 const std::function<void(const std::string &)> &tell);
// At Exit, after "Yes" saved the library file, or after "No" gave up this run's changes: removes
// the autosave file when the library file holds its work apart from this run's own (a library file
// changed outside the program since holds what it held before the change: the user changed it).
// Work loaded from another file (a crash save, the autosave, a kept file) stays in the autosave, to
// be offered again. 1 when no autosave file is left.
int leaveautosave(const sStartPaths &paths, const CLibrary &lib);
