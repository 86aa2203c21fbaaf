#include "RecoveryPlan.h"

#include "common/FileUtils.h"
#include "library/Library.h"
#include "platform/FileAccess.h"
#include "xml/XmlWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The newest piece of a record ("name:count"), or "".
std::string lastpiece(const std::string &stamp)
{
    const size_t space = stamp.rfind(' ');
    return space == std::string::npos ? stamp : stamp.substr(space + 1);
}

// The file's time, for the question's text only: it decides nothing. 0 when it has none.
time_t filetime(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

std::string formattime(time_t t)
{
    char text[64] = "";
    struct tm local;
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The record without its newest piece.
std::string withoutlast(const std::string &stamp)
{
    const size_t space = stamp.rfind(' ');
    return space == std::string::npos ? std::string() : stamp.substr(0, space);
}

std::string dirof(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string nameof(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The regular files beside each of paths named "<its name><tag>-<time>", newest first.
std::vector<std::string> setasidefiles(const std::vector<std::string> &paths, const char *tag)
{
    std::vector<std::pair<std::string, std::string>> found; // (time, path)
    std::vector<std::string> seen;
    for (const std::string &path : paths) {
        if (path.empty()) continue;
        const std::string prefix = asidename(nameof(path)) + tag + "-";
        const std::string dir = dirof(path);
        // Listed through a descriptor of the door, which waits on nothing that is no folder.
        const int fd = pf_openfolder(dir);
        DIR *d = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!d) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        while (const dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string when = name.substr(prefix.size());
            // A copy being made, or a file set aside from one set aside already.
            if (when.find('.') != std::string::npos) continue;
            const std::string full = dir + "/" + name;
            if (isfile(full) != 1 || std::find(seen.begin(), seen.end(), full) != seen.end()) continue;
            seen.push_back(full);
            found.emplace_back(when, full);
        }
        ::closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        // "-2", "-3" ... follow a name taken in the same second.
        if (a.first.size() != b.first.size() && a.first.compare(0, 15, b.first, 0, 15) == 0)
            return a.first.size() > b.first.size();
        return a.first > b.first;
    });
    std::vector<std::string> files;
    for (const auto &f : found)
        files.push_back(f.second);
    return files;
}
} // namespace

bool holdsall(const sWorkFile &whole, const sWorkFile &part)
{
    if (!part.present || part.empty) return true;
    if (!whole.present) return false;
    // The same bytes (a copy of a plain library file kept aside) hold the same work.
    if (part.plain && whole.plain && part.content == whole.content) return true;
    if (!whole.stamped || !part.stamped) return false;
    // A changed file: only what was written from it (its own name in the record) holds it all.
    if (whole.changed && !holdswork(part.stamp, lastpiece(whole.stamp))) return false;
    return holdswork(whole.stamp, part.stamp) != 0;
}

sWorkFile CRecoveryPlan::look(const std::string &path)
{
    sWorkFile file;
    file.path = path;
    file.present = !path.empty() && pf_isregular(path);
    if (!file.present) return file;
    file.empty = filesize(path) == 0;
    file.stamped = readworkstamp(path, file.stamp) && !file.stamp.empty();
    CXmlFileCheck bytes;
    xmlreadcheck(path.c_str(), bytes);
    const int check = bytes.check;
    file.checked = check == 1;
    // Without a record: its content names it, as in the record a library loaded from it carries.
    if (check != 0 && !file.stamped) {
        file.stamped = file.plain = true;
        file.stamp = file.content = plainrecord(bytes.whole);
    }
    // A record without the check it was written with (taken out, or cut off) no longer tells what
    // the file holds: as one changed since it was written.
    if (check == 0 || (check < 0 && file.stamped && !file.plain)) {
        // The same record the library gets when it loads this file.
        file.changed = true;
        file.stamp = changedrecord(file.stamped ? file.stamp : std::string(), bytes.body);
        file.stamped = true;
    }
    return file;
}

std::vector<std::string> CRecoveryPlan::keptfiles(const sStartPaths &paths)
{
    return setasidefiles({paths.library, paths.autosave, paths.crashsave}, ".kept");
}

CRecoveryPlan::CRecoveryPlan(const sWorkFile &library, const sWorkFile &autosave, const sWorkFile &crashsave,
                             const std::string &libraryname, const std::vector<sWorkFile> &kept)
    : libraryname_(libraryname)
{
    files_ = {library, autosave, crashsave};
    files_.insert(files_.end(), kept.begin(), kept.end());
    discarded_.assign(files_.size(), 0);
    // A crash save whose work the library file or another file holds is not asked about.
    const bool crashwork =
        crashsave.present && !holdsall(files_[LIBRARY], crashsave) && coveredby(CRASHSAVE) < 0;
    stage_ = crashwork ? ASKCRASH : ASKAUTOSAVE;
}

int CRecoveryPlan::coveredby(size_t f) const
{
    // Weighed in this order: of two files that hold the same work, the first is asked about.
    auto rank = [](size_t g) { return g == AUTOSAVE ? 0 : g == CRASHSAVE ? 1 : int(g); };
    std::vector<size_t> order = {AUTOSAVE, CRASHSAVE};
    for (size_t k = KEPT; k < files_.size(); k++)
        order.push_back(k);
    for (size_t g : order)
        if (g != f && has(g) && holdsall(files_[g], files_[f]) &&
            (rank(g) < rank(f) || !holdsall(files_[f], files_[g])))
            return int(g);
    return -1;
}

bool CRecoveryPlan::keptelsewhere(size_t f) const
{
    const sWorkFile &file = files_[f];
    // Without a check a record tells nothing of what the file holds: only the same bytes do.
    const bool told = file.checked || file.changed;
    for (size_t k = KEPT; k < files_.size(); k++) {
        if (k == f || !has(k) || discarded_[k]) continue;
        const sWorkFile &other = files_[k];
        if (told ? holdsall(other, file) : file.plain && other.plain && other.content == file.content)
            return true;
    }
    return false;
}

int CRecoveryPlan::newer() const
{
    const sWorkFile &crash = files_[CRASHSAVE];
    // A library file whose work a kept file holds (its copy made at an earlier start) adds nothing
    // the user could lose by loading the crash save.
    const bool autosave = !holdsall(crash, files_[AUTOSAVE]),
               library = !holdsall(crash, files_[LIBRARY]) && !keptelsewhere(LIBRARY);
    if (autosave && library) return holdsall(files_[LIBRARY], files_[AUTOSAVE]) ? LIBRARY : AUTOSAVE;
    return autosave ? AUTOSAVE : library ? LIBRARY : -1;
}

bool CRecoveryPlan::autosavebeside() const
{
    return !holdsall(files_[AUTOSAVE], files_[LIBRARY]);
}

bool CRecoveryPlan::outside(int f) const
{
    return f >= 0 && !files_[size_t(f)].checked;
}

int CRecoveryPlan::nextkept(size_t from) const
{
    for (size_t k = std::max<size_t>(from, KEPT); k < files_.size(); k++)
        if (has(k) && !discarded_[k] && !holdsall(files_[LIBRARY], files_[k]) && coveredby(k) < 0)
            return int(k);
    return -1;
}

sRecoveryQuestion CRecoveryPlan::question() const
{
    sRecoveryQuestion q;
    if (stage_ == ASKCRASH) {
        const int later = newer();
        q.path = files_[CRASHSAVE].path;
        if (later < 0) {
            q.kind = RQ_CRASHSAVE;
            q.text = "Your library was saved when Tessarin " + ended_ + ". Would you like to load it?";
            q.first = "load";
            q.second = "discard";
            return q;
        }
        q.kind = RQ_TWOFILES;
        const char *what = later == AUTOSAVE ? "the autosave-file" : "the library file";
        if (outside(later)) {
            // Not as Tessarin wrote it: which of the two is the later says nothing, and the saved
            // library (with the work of the run that crashed) is the default.
            q.text = "Your library was saved when Tessarin " + ended_ + ".\n" +
                     (later == AUTOSAVE ? "The autosave-file" : "The library file") +
                     " was changed outside Tessarin: it holds work that the saved library lacks, and lacks "
                     "work that the saved library holds.\nWhich one would you like to load?";
            q.first = "the saved library";
            q.second = what;
            return q;
        }
        // The times only where they say what the work says.
        const time_t crashat = filetime(files_[CRASHSAVE].path),
                     laterat = filetime(files_[size_t(later)].path);
        const bool times = crashat && laterat > crashat;
        q.text = "Your library was saved when Tessarin " + ended_ +
                 (times ? ", at " + formattime(crashat) : std::string()) +
                 ".\nTessarin was used again after that: " + what +
                 (times ? " of " + formattime(laterat) : std::string()) +
                 " is newer.\nWhich one would you like to load?";
        q.first = "the newer";
        q.second = "the older";
        return q;
    }
    if (stage_ == ASKAUTOSAVE && has(AUTOSAVE) && !discarded_[AUTOSAVE] &&
        !holdsall(files_[LIBRARY], files_[AUTOSAVE]) && coveredby(AUTOSAVE) < 0) {
        q.kind = RQ_AUTOSAVE;
        q.path = files_[AUTOSAVE].path;
        if (autosavebeside()) {
            // Neither is newer: the library file, changed since, has work of its own.
            q.text = "Tessarin has detected an autosave-file of the database\n" + libraryname_ + "\n" +
                     (outside(LIBRARY) ? "The library file was changed outside Tessarin: it holds"
                                       : "The library file holds") +
                     " work that the autosave-file lacks, and lacks work that the autosave-file holds.\n"
                     "Which one would you like to load?";
            q.first = "the autosave-file";
            q.second = "the library file";
            return q;
        }
        q.text = "Tessarin has detected an autosave-file which is newer than the database\n" + libraryname_ +
                 "\nWould you like to load the autosave-file?";
        q.first = "load";
        q.second = "discard";
        return q;
    }
    const int kept =
        (stage_ == ASKAUTOSAVE || stage_ == ASKKEPT) && load_ == LIBRARY ? nextkept(askedkept_) : -1;
    if (kept >= 0) {
        q.kind = RQ_KEPT;
        q.path = files_[size_t(kept)].path;
        q.text = "Tessarin keeps this file, which holds work it did not load:\n" + q.path +
                 "\nWould you like to load it?";
        q.first = "load";
        q.second = "discard";
    }
    return q;
}

void CRecoveryPlan::answer(int answer)
{
    const sRecoveryQuestion q = question();
    switch (q.kind) {
    case RQ_NONE:
        return;
    case RQ_CRASHSAVE:
    case RQ_TWOFILES:
        if (answer == 1 || answer == 2) {
            if (q.kind == RQ_CRASHSAVE && answer == 2) {
                // Discarded: the library file is loaded, after its own question when there is one.
                discarded_[CRASHSAVE] = 1;
                stage_ = ASKAUTOSAVE;
                return;
            }
            // The two-file question's default is the newer file, or the saved library when the
            // other was changed outside.
            const bool saved = q.kind == RQ_CRASHSAVE || (answer == 1) == outside(newer());
            load_ = saved ? int(CRASHSAVE) : newer();
            stage_ = DONE;
            return;
        }
        // Put off: neither loaded nor discarded; kept, and the library file is loaded.
        stage_ = ASKAUTOSAVE;
        return;
    case RQ_AUTOSAVE:
        if (answer == 1) {
            load_ = AUTOSAVE;
            stage_ = DONE;
            return;
        }
        // A file not asked about because the autosave holds its work goes with it (carryout). The
        // library file chosen over the autosave beside it discards nothing: the autosave is kept.
        if (answer == 2 && !autosavebeside()) discarded_[AUTOSAVE] = 1;
        stage_ = ASKKEPT;
        return;
    case RQ_KEPT: {
        const int kept = nextkept(askedkept_);
        stage_ = ASKKEPT;
        askedkept_ = size_t(kept) + 1;
        if (answer == 1) {
            load_ = kept;
            stage_ = DONE;
        }
        if (answer == 2) discarded_[size_t(kept)] = 1;
        return;
    }
    }
}

bool CRecoveryPlan::keep(size_t f, bool copy)
{
    const std::string what[KEPT] = {"A copy of the library file", "The autosave-file",
                                    "The library saved when Tessarin " + ended_};
    const std::string &path = files_[f].path;
    // A kept file is named after the file it was kept from.
    const std::string base = f >= KEPT ? path.substr(0, path.rfind(".kept-")) : std::string();
    const std::string moved = setasidefile(path, discarded_[f] ? "discarded" : "kept", copy, base);
    if (moved.empty()) {
        failed_.push_back("Tessarin could not " + std::string(copy ? "copy " : "move ") + path + " aside (" +
                          pf_errortext(errno) +
                          "): it stays as it is, and Tessarin offers it again at the next start.");
        return false;
    }
    aside_.push_back(moved);
    if (discarded_[f])
        discardtold_.push_back(moved);
    else
        kepttold_.push_back((f < KEPT ? what[f] : std::string("A file kept earlier")) + ":\n" + moved);
    if (!copy) files_[f].present = false;
    return true;
}

void CRecoveryPlan::remove(size_t f)
{
    if (pf_removefile(files_[f].path.c_str())) files_[f].present = false;
}

int CRecoveryPlan::carryout()
{
    int ok = 1;
    // Of what was discarded, the newest few stay: counted at every start, whatever it discards.
    struct Bound {
        const CRecoveryPlan &plan;
        ~Bound()
        {
            const std::vector<std::string> old = setasidefiles(
                {plan.files_[LIBRARY].path, plan.files_[AUTOSAVE].path, plan.files_[CRASHSAVE].path},
                ".discarded");
            for (size_t i = KEEPDISCARDED; i < old.size(); i++)
                pf_removefile(old[i].c_str());
        }
    } bound{*this};
    // The library file stays where it is (a save writes it); a copy keeps what only it holds. One
    // with a record but without a check (an older version's, or its check taken out) is named by
    // its body as well (look): only a file written from that very body holds it.
    const bool copylibrary = load_ != LIBRARY && has(LIBRARY) &&
                             !holdsall(files_[size_t(load_)], files_[LIBRARY]) && !keptelsewhere(LIBRARY);
    if (copylibrary && !keep(LIBRARY, true)) {
        // Loaded, the other file would be saved over the library file: the library file is loaded
        // instead, and nothing else is moved. The other file stays, to be offered again.
        failed_.back() = "Tessarin could not keep a copy of the library file " + files_[LIBRARY].path + " (" +
                         pf_errortext(errno) + "), which holds work " + files_[size_t(load_)].path +
                         " lacks. It loaded the library file instead; " + files_[size_t(load_)].path +
                         " stays, and Tessarin offers it again at the next start.";
        load_ = LIBRARY;
        holdautosave_ = has(AUTOSAVE) && !holdsall(files_[LIBRARY], files_[AUTOSAVE]);
        if (holdautosave_) kepttold_.push_back("The autosave-file:\n" + files_[AUTOSAVE].path);
        if (has(CRASHSAVE) && !holdsall(files_[LIBRARY], files_[CRASHSAVE]))
            kepttold_.push_back("The library saved when Tessarin " + ended_ + ":\n" + files_[CRASHSAVE].path);
        for (size_t k = KEPT; k < files_.size(); k++)
            if (has(k)) kepttold_.push_back("A file kept earlier:\n" + files_[k].path);
        return 0;
    }
    const sWorkFile loaded = files_[size_t(load_)];
    // What becomes of each other file, decided before anything moves. A file whose work another
    // file holds goes the way that file goes: discarded with it, or gone while that one stays.
    enum eFate { LEAVE, KEEP, DISCARD, REMOVE };
    std::vector<eFate> fate(files_.size(), LEAVE);
    std::vector<int> root(files_.size(), -1);
    for (size_t f = AUTOSAVE; f < files_.size(); f++) {
        if (int(f) == load_ || !has(f)) continue;
        int r = coveredby(f);
        for (size_t steps = 0; r >= 0 && steps < files_.size(); steps++) {
            root[f] = r;
            r = coveredby(size_t(r));
        }
        const int by = root[f];
        if (discarded_[f] || (by >= 0 && discarded_[size_t(by)]))
            fate[f] = DISCARD;
        else if (holdsall(loaded, files_[f]))
            // The autosave is written over by the autosave of whatever is loaded.
            fate[f] = f == AUTOSAVE ? LEAVE : REMOVE;
        else if (copylibrary && holdsall(files_[LIBRARY], files_[f]))
            // The copy of the library file made just now holds its work: it is not kept twice.
            fate[f] = REMOVE;
        else if (by >= 0 && by != load_ && !holdsall(loaded, files_[size_t(by)]))
            fate[f] = REMOVE;
        else
            fate[f] = KEEP;
    }
    // Kept and discarded first: a file goes for the one that holds its work only once that one is
    // safe (moved, or left where it was when it could not be).
    for (size_t f = AUTOSAVE; f < files_.size(); f++) {
        if (fate[f] == DISCARD) {
            discarded_[f] = 1;
            if (!keep(f, false)) ok = 0;
        } else if (fate[f] == KEEP) {
            // Files kept earlier stay where they are until they are loaded or discarded.
            if (f >= KEPT) {
                kepttold_.push_back("A file kept earlier:\n" + files_[f].path);
            } else if (!keep(f, false)) {
                ok = 0;
                if (f == AUTOSAVE) holdautosave_ = true;
            }
        }
    }
    for (size_t f = AUTOSAVE; f < files_.size(); f++)
        if (fate[f] == REMOVE) remove(f);
    return ok;
}

void CRecoveryPlan::prepare(CLibrary &lib) const
{
    lib.setsavetarget(files_[LIBRARY].path);
}

int CRecoveryPlan::adopt()
{
    if (load_ == LIBRARY || load_ == AUTOSAVE || !has(size_t(load_))) return 0;
    // What the autosave file held apart from the loaded file was kept by carryout; when it could
    // not be, it stays.
    if (has(AUTOSAVE) && !holdsall(files_[size_t(load_)], files_[AUTOSAVE])) return 0;
    const std::string autosave = files_[AUTOSAVE].path;
    if (!pf_renamefile(files_[size_t(load_)].path.c_str(), autosave.c_str())) return 0;
    files_[AUTOSAVE] = files_[size_t(load_)];
    files_[AUTOSAVE].path = autosave;
    files_[size_t(load_)].present = false;
    return 1;
}

std::string CRecoveryPlan::message() const
{
    std::string text;
    auto add = [&text](const std::string &part) { text += (text.empty() ? "" : "\n\n") + part; };
    for (const std::string &f : failed_)
        add(f);
    if (!kepttold_.empty()) {
        add("Tessarin keeps these files, which hold work it did not load, and offers them at every start "
            "until you load or discard them:");
        for (const std::string &k : kepttold_)
            add(k);
    }
    if (!discardtold_.empty()) {
        add("What you discarded was moved aside (Tessarin keeps the last " + std::to_string(KEEPDISCARDED) +
            " of these):");
        for (const std::string &d : discardtold_)
            add(d);
    }
    return text;
}

std::string crashendedpath(const sStartPaths &paths, int sig)
{
    if (paths.crashfailed.empty()) return std::string();
    const char *name = sig ? ::sigabbrev_np(sig) : nullptr;
    return paths.crashfailed + ".ended" + (name ? std::string("-") + name : std::string());
}

std::string crashfailedmarkprefix(const sStartPaths &paths)
{
    return paths.crashfailed.empty() ? std::string() : paths.crashfailed + ".errno-";
}

int endedsignal(const sStartPaths &paths)
{
    int sig = 0;
    for (const int s : ENDSIGNALS)
        if (!sig && isfile(crashendedpath(paths, s)) == 1) sig = s;
    // The note of an earlier version holds the signal's name.
    std::string name;
    const std::string note = crashendedpath(paths);
    if (!sig && !note.empty() && isfile(note) == 1) pf_readfile(note, name);
    for (const int s : ENDSIGNALS)
        if (!sig && name == ::sigabbrev_np(s)) sig = s;
    return sig;
}

std::string howitended(const sStartPaths &paths)
{
    const int sig = endedsignal(paths);
    if (sig == SIGTERM) return "was ended by a logout or a shutdown";
    if (sig == SIGHUP) return "was ended as its terminal closed";
    // Ctrl+C in a terminal, or another program (a supervisor, kill -INT): the signal is all there is
    // to tell.
    if (sig == SIGINT) return "was ended by an interrupt signal";
    return "ended unexpectedly";
}

CRecoveryPlan startplan(const sStartPaths &paths, bool crashsaveloads)
{
    std::vector<sWorkFile> kept;
    for (const std::string &path : CRecoveryPlan::keptfiles(paths))
        kept.push_back(CRecoveryPlan::look(path));
    // A crash save that does not load is none, but its name counts: what was discarded of it is
    // held to the bound with the rest.
    sWorkFile crashsave;
    crashsave.path = paths.crashsave;
    if (crashsaveloads) crashsave = CRecoveryPlan::look(paths.crashsave);
    CRecoveryPlan plan(CRecoveryPlan::look(paths.library), CRecoveryPlan::look(paths.autosave), crashsave,
                       paths.name, kept);
    plan.setended(howitended(paths));
    return plan;
}

void answerstart(CRecoveryPlan &plan, const std::function<int(const sRecoveryQuestion &)> &ask,
                 const std::function<void(const std::string &)> &tell)
{
    for (sRecoveryQuestion q; (q = plan.question()).kind != RQ_NONE;)
        plan.answer(ask(q));
    plan.carryout();
    const std::string told = plan.message();
    if (!told.empty()) tell(told);
}

int leaveautosave(const sStartPaths &paths, const CLibrary &lib)
{
    const sWorkFile autosave = CRecoveryPlan::look(paths.autosave),
                    library = CRecoveryPlan::look(paths.library);
    if (!autosave.present) return 1;
    bool gone = holdsall(library, autosave);
    // This run's own work is given up by "No": what the autosave holds apart from it.
    if (!gone && autosave.stamped && !autosave.changed) {
        const std::string own = lastpiece(autosave.stamp);
        if (own.compare(0, lib.runname().size() + 1, lib.runname() + ":") == 0) {
            sWorkFile before = autosave;
            before.stamp = withoutlast(autosave.stamp);
            // A library file changed outside the program since: the change was made to the file
            // that held the rest (its record before the change), and the user made it.
            sWorkFile madefrom = library;
            if (library.changed) {
                madefrom.changed = false;
                madefrom.stamp = withoutlast(library.stamp);
            }
            gone = holdsall(madefrom, before);
        }
    }
    if (gone) pf_removefile(paths.autosave.c_str());
    return isfile(paths.autosave) != 1;
}
