#include "RecoveryStart.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "files/Archive.h"
#include "files/Autosave.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "library/PendingText.h"
#include "platform/FileAccess.h"
#include "platform/RunInChild.h"
#include "xml/Xml_Doc.h"
#include "xml/Xml_Node.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- The start ----

int crashsaveplace(const char *path)
{
    const int kind = pf_filekind(path);
    struct stat st;
    // Only the node itself counts: a link that leads to a file could lead to any file.
    if (kind != PF_MISSING && kind != PF_LINKCHAIN && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
        return PF_LINK;
    return kind;
}

namespace
{
// The notes of how the last run ended go once what they tell of is settled: no crash save waits at
// its place to be asked about, and no note of one that failed waits to be told.
void forgetending(const sStartPaths &paths)
{
    if (paths.crashfailed.empty() || crashsaveplace(paths.crashsave.c_str()) == PF_REGULAR ||
        pathtaken(paths.crashfailed))
        return;
    for (const int s : ENDSIGNALS)
        pf_removefile(crashendedpath(paths, s));
    pf_removefile(crashendedpath(paths));
}
} // namespace

CRecoveryStart::CRecoveryStart(const sStartPaths &paths) : paths_(paths) {}
CRecoveryStart::~CRecoveryStart() = default;

int CRecoveryStart::firstrun(const std::string &example)
{
    if (paths_.given || pathtaken(paths_.library)) return 0;
    return restoreexample(example, paths_.library);
}

int CRecoveryStart::early(CLibrary &lib, bool crashed)
{
    // Until the start has its library there is nothing of the user's in memory: an autosave of it
    // would be written over the autosave file the start is about to offer, and a crash would save it.
    holdautosave(1);
    crashsaveready(0);
    // A first start (its example comes later), and what must be asked or told first.
    if (!paths_.given && !pathtaken(paths_.library)) return 0;
    if (crashed || crashsaveplace(paths_.crashsave.c_str()) == PF_REGULAR || pathtaken(paths_.crashfailed) ||
        endedsignal(paths_))
        return 0;
    std::unique_ptr<CRecoveryPlan> plan(new CRecoveryPlan(startplan(paths_, false)));
    if (plan->question().kind != RQ_NONE) return 0;
    // Nothing to ask: files held by the library file are tidied away, and what was discarded stays
    // within its bound.
    plan->carryout();
    told_ = plan->message();
    plan->prepare(lib);
    loadpath_ = plan->loadpath();
    plan_ = std::move(plan);
    return load(lib);
}

std::string CRecoveryStart::begin(const std::function<int(const sRecoveryQuestion &)> &ask,
                                  const std::function<void(const std::string &)> &tell, CLibrary &lib)
{
    holdautosave(1);
    crashsaveready(0);
    // An end whose save was cut short (killed before any file was whole) left only the note of how
    // the run ended.
    const bool cutshort = endedsignal(paths_) && crashsaveplace(paths_.crashsave.c_str()) != PF_REGULAR &&
                          !pathtaken(paths_.crashfailed);
    const std::string failed = takecrashsavefailure(paths_);
    const std::string cut =
        cutshort
            ? "Tessarin " + howitended(paths_) + " and was stopped before it had saved your library\n" +
                  paths_.name + "\nThe changes made after the last save or autosave of that run may be lost."
            : std::string();
    // A crash save that does not load stands in for nothing. Whatever else stands at its place is
    // left as it is.
    bool crashsave = false;
    if (crashsaveplace(paths_.crashsave.c_str()) == PF_REGULAR) {
        crashsave = restorablelibrary(paths_.crashsave);
        if (!crashsave) pf_removefile(paths_.crashsave.c_str());
    }
    plan_.reset(new CRecoveryPlan(startplan(paths_, crashsave)));
    // Each message comes once what it tells of is settled, and the notes of how the last run ended
    // go before it shows: an end while it is up leaves no note that a later start would take for a
    // save cut short.
    const auto settled = [this, &tell](const std::string &text) {
        forgetending(paths_);
        tell(text);
    };
    if (!failed.empty()) settled(failed);
    if (!cut.empty()) settled(cut);
    answerstart(*plan_, ask, settled);
    forgetending(paths_);
    loadpath_.clear();
    // A first start without its example: nothing to load.
    if (plan_->loaded() == CRecoveryPlan::LIBRARY && !paths_.given && !pathtaken(paths_.library))
        return loadpath_;
    plan_->prepare(lib);
    loadpath_ = plan_->loadpath();
    return loadpath_;
}

int CRecoveryStart::load(CLibrary &lib)
{
    return !loadpath_.empty() && lib.startload(loadpath_);
}

std::string CRecoveryStart::loaded(CLibrary &lib)
{
    std::string text = told_;
    told_.clear();
    if (loadpath_.empty() || lib.result() == 1 || lib.unreadable().empty()) return text;
    const std::string error = lib.error();
    const std::string aside = lib.setasideunreadable();
    const int why = errno;
    std::string failed = (loadpath_ == paths_.library ? "The library file\n" : "The file\n") + loadpath_ +
                         "\ncould not be read";
    if (!error.empty()) failed += " (" + error + ")";
    failed += ".\n\nTessarin starts with an empty library.";
    if (!aside.empty())
        failed += " The unreadable file was kept as\n" + aside;
    else
        failed += " The unreadable file could not be moved aside (" + pf_errortext(why) +
                  ") and nothing will be saved over it: File > Backup keeps your changes in another place.";
    return text.empty() ? failed : text + "\n\n" + failed;
}

void CRecoveryStart::done(CLibrary &lib)
{
    // A crash from here on saves the library. A crash save that has loaded becomes the autosave
    // (newer than the library file, so it is offered again should the program end before the
    // library is saved); until then it is there, and a crash keeps it for the next start.
    crashsaveready(1);
    if (plan_ && !loadpath_.empty() && lib.result() == 1) plan_->adopt();
    forgetending(paths_);
    // The autosave file holds what was loaded, or what the loaded file holds: the next autosave
    // comes with the next change. It stays held only when it holds work that could not be kept.
    markautosaved();
    if (!plan_ || !plan_->keepautosaveheld()) holdautosave(0);
}

int restoreexample(const std::string &archive, const std::string &target)
{
    Xml_Doc doc;
    if (!loadarchive(archive, &doc, 0)) return 0;
    // Written with a check like every library the program writes: a later start can tell it is
    // still as it was restored, and need not keep a copy of it before loading another file.
    return doc.saveown(target, true) ? 1 : 0;
}

namespace
{
// A database element under the root, with only folders between.
bool holdsdatabase(const Xml_Node &node)
{
    for (int i = 0; i < node.nchildren(); i++) {
        const Xml_Node &child = *node.child(i);
        if (child.nameview() == "db" || (child.nameview() == "folder" && holdsdatabase(child))) return true;
    }
    return false;
}
} // namespace

bool restorablelibrary(const std::string &path)
{
    // A library without a single database has nothing to restore, and loaded it would stand in for
    // the library file at the next save.
    Xml_Doc doc;
    return doc.load(path) && doc.root() && doc.root()->name() == "TessarinDB" && holdsdatabase(*doc.root());
}

std::string takecrashsavefailure(const sStartPaths &paths)
{
    if (paths.crashfailed.empty()) return std::string();
    std::string why;
    if (!pf_readfile(paths.crashfailed, why)) return std::string();
    pf_removefile(paths.crashfailed.c_str());
    // A reason that did not fit on the disk is told by the name of its mark.
    const std::string mark = crashfailedmarkprefix(paths);
    for (int error = 1; error < 256; error++) {
        const std::string path = mark + std::to_string(error);
        if (!pathtaken(path)) continue;
        pf_removefile(path.c_str());
        if (why.empty()) why = pf_errortext(error);
    }
    why.resize(std::min<size_t>(why.size(), 255));
    return "Tessarin could not save your library\n" + paths.name + "\nwhen it " + howitended(paths) + " (" +
           why + "): the changes made after the last save or autosave of that run are lost.";
}

// ---- A crash ----

namespace
{
// Everything the crash step needs, prepared before any crash: it may not allocate.
char savefile[PATH_MAX], savepart[PATH_MAX], failedfile[PATH_MAX], failedmark[PATH_MAX];
// The notes of how the run ended: one for each end the desktop asks for, and an earlier version's.
const size_t ENDS = sizeof ENDSIGNALS / sizeof ENDSIGNALS[0];
char endedfiles[ENDS + 1][PATH_MAX];
// How the run ends: 0 for a crash, or the signal of an end the desktop asked for.
std::atomic<int> ending{0};
std::atomic<CrashSaver> saver{nullptr};
std::atomic<CrashQuiet> quietwriters{quietautosave};
std::atomic<int> savetimeoutms{5000};
std::atomic<long> crashedtid{0};
// Until the library is loaded there is nothing of the user's in memory: a save then would be an
// empty library, and it would stand in for the good one.
std::atomic<int> saveready{0};

void copypath(char *to, const std::string &from)
{
    std::snprintf(to, PATH_MAX, "%s", from.c_str());
}

bool exists(const char *path)
{
    return *path && ::access(path, F_OK) == 0;
}

// Writes the reason a crash save failed for the next start to tell. On a disk too full to hold its
// text the note stays empty, and an empty mark beside it carries the reason in its name (that of
// the note's own write when the save left none).
void writefailure(int error)
{
    if (!*failedfile) return;
    int fd = pf_openrewrite(failedfile, 0600);
    if (fd < 0) return;
    const char *why = error ? ::strerrordesc_np(error) : nullptr;
    if (!why) why = "the library could not be written";
    const ssize_t length = ssize_t(std::strlen(why));
    const ssize_t w = ::write(fd, why, size_t(length));
    const int writeerror = errno;
    ::close(fd);
    if (w == length || !*failedmark) return;
    const int told = error > 0 && error < 256 ? error : writeerror;
    if (told <= 0 || told >= 256) return;
    char mark[PATH_MAX + 8];
    const size_t n = std::strlen(failedmark);
    std::memcpy(mark, failedmark, n);
    size_t p = n;
    if (told >= 100) mark[p++] = char('0' + told / 100);
    if (told >= 10) mark[p++] = char('0' + told / 10 % 10);
    mark[p++] = char('0' + told % 10);
    mark[p] = 0;
    fd = pf_openrewrite(mark, 0600);
    if (fd >= 0) ::close(fd);
}

// Notes how the run ended for the start that finds its crash save (or the note of its failure):
// written before each crash save is, so that it never tells of an earlier one. The note is an
// empty file named after the end: it needs no room on the disk for its text. Async-signal-safe.
void noteending()
{
    const int sig = ending.load();
    int fd = -1;
    for (size_t i = 0; i <= ENDS; i++) {
        if (!*endedfiles[i]) continue;
        if (i < ENDS && ENDSIGNALS[i] == sig)
            fd = pf_openrewrite(endedfiles[i], 0600);
        else
            pf_removefile(endedfiles[i]);
    }
    if (fd >= 0) ::close(fd);
}

// The notes of how the run ended, all of them: for an end that lost nothing, or whose save went
// beside the crash save's place as a kept file (offered as such). Async-signal-safe.
void forgetended()
{
    for (size_t i = 0; i <= ENDS; i++)
        if (*endedfiles[i]) pf_removefile(endedfiles[i]);
}

// Something else than a regular file stands at the crash save's place (a pipe, a device, a socket,
// a folder, a link): the crash save goes beside it under a name of its own, which the next start offers
// as a kept file.
std::atomic<int> placetaken{0};

// The crash save written whole to its part file goes to its place, or beside what stands there.
bool placecrashsave(bool beside)
{
    if (!beside) return pf_renamefile(savepart, savefile);
    if (setasidefile(savepart, "kept", false, savefile).empty()) return false;
    forgetended();
    return true;
}

// Only a complete file is renamed into place. In the child: a failure notes its reason.
int savelibrary()
{
    errno = 0;
    CrashSaver save = saver.load();
    if (!save(savepart)) {
        writefailure(errno);
        return 0;
    }
    if (placecrashsave(placetaken.load())) return 1;
    writefailure(errno);
    return 0;
}

// The end is to write a crash save: the library is loaded, and no crash save waits at its place (a
// later end or crash never writes over one). Async-signal-safe.
bool endsaves()
{
    return saver.load() && *savefile && saveready.load() && crashsaveplace(savefile) != PF_REGULAR;
}
} // namespace

void setcrashquiet(CrashQuiet quiet)
{
    quietwriters.store(quiet);
}

void preparecrashsave(const sStartPaths &paths, CrashSaver save, int timeoutms)
{
    copypath(savefile, paths.crashsave);
    copypath(savepart, paths.crashsave.empty() ? std::string() : paths.crashsave + ".part");
    copypath(failedfile, paths.crashfailed);
    copypath(failedmark, crashfailedmarkprefix(paths));
    for (size_t i = 0; i < ENDS; i++)
        copypath(endedfiles[i], crashendedpath(paths, ENDSIGNALS[i]));
    copypath(endedfiles[ENDS], crashendedpath(paths));
    saver.store(save);
    savetimeoutms.store(timeoutms);
}

void crashsaveready(int ready)
{
    saveready.store(ready ? 1 : 0);
}

void crashsaveending(int sig)
{
    ending.store(sig);
}

void endsavebegin(int sig)
{
    crashsaveending(sig);
    if (endsaves()) noteending();
}

void crashsavestep(long tid)
{
    crashedtid.store(tid);
    // No autosave is begun from here on; one under way ends before the library is saved.
    if (CrashQuiet quiet = quietwriters.load()) quiet(tid);
    if (!saver.load() || !*savefile || !saveready.load()) return;
    // A regular file there is a crash save not yet answered for: a later crash never writes over it.
    const int there = crashsaveplace(savefile);
    if (there == PF_REGULAR) return;
    placetaken.store(there != PF_MISSING);
    noteending();
    // A large library on a busy machine takes longer than a stuck child is given: one that works on
    // is waited for up to twelve times as long.
    if (!pf_runinchild(savelibrary, savetimeoutms.load(), 12 * savetimeoutms.load())) {
        pf_removefile(savepart);
        // A child that did not end by itself (killed when its time was up) wrote no reason.
        if (!exists(failedfile)) writefailure(ETIMEDOUT);
    }
}

int savecrashedlibrary(const char *path)
{
    return crashchildsave(path, crashedtid.load());
}

namespace
{
// The library file, or the autosave the next start offers (a crash save loaded at the start became
// it), holds all the work in memory: an end loses nothing.
bool nothingunsaved()
{
    const CLibrary &lib = thelibrary();
    if (lib.savetarget().empty()) return false;
    sWorkFile memory;
    memory.path = lib.savetarget();
    memory.present = memory.stamped = true;
    memory.stamp = lib.workstamp();
    return holdsall(CRecoveryPlan::look(lib.savetarget()), memory) ||
           holdsall(CRecoveryPlan::look(autosavepathof(lib.savetarget())), memory);
}

// The crash step's child writes the crash save; 0 when it left the note of a failure.
int savebychild(long tid)
{
    const bool failedbefore = pathtaken(failedfile);
    crashsavestep(tid);
    return !failedbefore && pathtaken(failedfile) ? 0 : 1;
}
} // namespace

int endsavestep(long tid)
{
    // A regular file there is a crash save not yet answered for; anything else gets the save beside it.
    if (!endsaves()) return 0;
    if (CrashQuiet quiet = quietwriters.load()) quiet(tid);
    if (nothingunsaved()) {
        forgetended();
        return 1;
    }
    // A command of this thread holding the edit lock waits behind the question that stopped it: only
    // the child, which waits for no lock, can save then.
    if (!geteditlock()) {
        const int there = crashsaveplace(savefile);
        noteending();
        errno = 0;
        if (crashautosaveto(savepart, savetimeoutms.load()) && placecrashsave(there != PF_MISSING)) return 1;
        pf_removefile(savepart);
    }
    return savebychild(tid);
}

int endsavenow(long tid, int boundms, bool (*claim)())
{
    if (!endsaves()) return claim() ? 0 : -1;
    if (CrashQuiet quiet = quietwriters.load()) quiet(tid);
    if (nothingunsaved()) {
        if (!claim()) return -1;
        forgetended();
        return 1;
    }
    noteending();
    // Text the editors hold back is stored by the window thread, when it runs its loop.
    writependingtext();
    // The library is taken once no command changes it, and only while this thread still has the end:
    // a window thread that took the end's request meanwhile (its command waiting behind a question,
    // holding the library) saves instead.
    const int step = 50;
    bool claimed = false;
    for (int waited = 0; waited < boundms && !claimed; waited += step) {
        const int there = crashsaveplace(savefile);
        errno = 0;
        const int saved = claimedautosaveto(savepart, step, claim);
        if (saved == -2) return -1;
        if (saved == -1) continue;
        claimed = true;
        if (saved == 1 && placecrashsave(there != PF_MISSING)) return 1;
        pf_removefile(savepart);
    }
    // Not still within the time (a command that does not end), or not written here: the child, which
    // waits for no lock, writes it (or notes why it could not).
    if (!claimed && !claim()) return -1;
    return savebychild(tid);
}

// ---- Exit ----

int exitbegin(CLibrary &lib, const std::string &path, int autosaveon)
{
    // No new autosave while the library is written; one under way runs to its end. The save never
    // goes to the autosave file: a library loaded from it is saved as the library.
    setautosaveon(0);
    if (lib.startsave(path)) return 1;
    setautosaveon(autosaveon);
    return 0;
}

int exitsaved(const CLibrary &lib, int autosaveon)
{
    if (lib.result() == 1) return 1;
    // The autosave file stays (it may hold the only copy of the changes), and so does the program.
    setautosaveon(autosaveon);
    return 0;
}

int leavefiles(const sStartPaths &paths, const CLibrary &lib)
{
    // The autosave thread ends first: an autosave being written is finished, and no new one can
    // appear after the file is removed.
    stopautosave();
    return leaveautosave(paths, lib);
}
