// What a start does with the files that may hold the user's work: the library file, its autosave
// and the library saved at a crash. One rule decides it: a file that holds work found in no other
// file is never written over, renamed over or deleted, except by an answer that names it as
// discarded. Such a file that the start does not load is set aside under a name of its own (with
// the time it was set aside) and the user is told where it is.
//
// Which file holds what is told by the work record each file carries (CLibrary::workstamp), never
// by the file's time: an autosave written again without a change, or a clock set back, proves
// nothing.
//
//     CRecoveryPlan plan(CRecoveryPlan::look(library), CRecoveryPlan::look(autosave),
//                        crashsaveloads ? CRecoveryPlan::look(crashsave) : sWorkFile(), shownname);
//     for (sRecoveryQuestion q; (q = plan.question()).kind != RQ_NONE;)
//         plan.answer(ask(q));                 // 1 the default button, 2 the other, 0 Escape/close
//     plan.carryout();                         // sets aside what must be kept, before the load
//     load(plan.loadpath());  ... once loaded: plan.adopt();
//     tell(plan.message());
#pragma once

#include <string>
#include <vector>

// One file at the start: where it is, whether it is there (a crash save only when it loads) and its
// work record (stamped: the file carries one; older files do not).
struct sWorkFile {
    std::string path;
    bool present = false;
    bool stamped = false;
    std::string stamp;
};

// 1 when whole holds every piece of work that part holds (a missing part holds none; a file without
// a record is held by no other file, but the plan takes a library file without one for the start of
// every record).
bool holdsall(const sWorkFile &whole, const sWorkFile &part);

enum eRecoveryQuestion {
    RQ_NONE,      // nothing to ask
    RQ_CRASHSAVE, // the crash save, nothing later: "load" / "discard"
    RQ_TWOFILES,  // the crash save and a file with later work: "the newer" / "the older"
    RQ_AUTOSAVE,  // an autosave with work the library file lacks: "load" / "discard"
};

// Answers: the default button (1), the other one (2), Escape or the close box (0: decide nothing
// about the file, which is then kept aside).
struct sRecoveryQuestion {
    eRecoveryQuestion kind = RQ_NONE;
    std::string text;
    const char *first = nullptr;  // the default button, answer 1
    const char *second = nullptr; // the other button, answer 2
};

class CRecoveryPlan
{
  public:
    enum eFile { LIBRARY, AUTOSAVE, CRASHSAVE, NFILES };

    // libraryname: the library file as the autosave question names it.
    CRecoveryPlan(const sWorkFile &library, const sWorkFile &autosave, const sWorkFile &crashsave,
                  const std::string &libraryname);
    // The file at path as it is now.
    static sWorkFile look(const std::string &path);

    sRecoveryQuestion question() const;
    void answer(int answer);
    bool done() const { return question().kind == RQ_NONE; }

    // Once done: the file to load (the library file also when it is missing: a first run).
    eFile loaded() const { return load_; }
    const std::string &loadpath() const { return files_[load_].path; }

    // Once done, before the load: sets aside every file that is not loaded and holds work the
    // loaded one lacks, and what was discarded; removes a crash save that the loaded file holds.
    // 1, or 0 when a file could not be set aside (then nothing of it was changed and the start
    // must not load anything that would later write over it: loadpath() is then the library file,
    // and the autosave stays held; see keepautosaveheld()).
    int carryout();
    // Once the crash save has loaded: it becomes the autosave (offered again should the program end
    // before the library is saved). 1 when it was moved.
    int adopt();
    // What the user is told after the questions: where each file set aside is; "" for nothing.
    std::string message() const;
    // The new names of the files set aside by carryout.
    const std::vector<std::string> &setaside() const { return aside_; }
    // 1 when the autosave file holds work that could not be set aside: no autosave may be written.
    bool keepautosaveheld() const { return holdautosave_; }

  private:
    enum eStage { ASKCRASH, ASKAUTOSAVE, DONE };
    // The file with work the crash save lacks that the two-file question names, or NFILES.
    eFile newer() const;
    bool has(eFile f) const { return files_[f].present; }

    sWorkFile files_[NFILES];
    std::string libraryname_;
    eStage stage_;
    eFile load_ = LIBRARY;
    bool discarded_[NFILES] = {};
    bool putoff_ = false; // the crash question closed without an answer
    bool holdautosave_ = false;
    std::vector<std::string> aside_, told_;
};
