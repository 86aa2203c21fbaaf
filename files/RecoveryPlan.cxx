#include "RecoveryPlan.h"

#include "common/FileUtils.h"
#include "library/Library.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

bool holdsall(const sWorkFile &whole, const sWorkFile &part)
{
    if (!part.present) return true;
    if (!whole.present || !whole.stamped || !part.stamped) return false;
    return holdswork(whole.stamp, part.stamp) != 0;
}

sWorkFile CRecoveryPlan::look(const std::string &path)
{
    sWorkFile file;
    file.path = path;
    file.present = !path.empty() && isfile(path) == 1;
    file.stamped = file.present && readworkstamp(path, file.stamp);
    return file;
}

CRecoveryPlan::CRecoveryPlan(const sWorkFile &library, const sWorkFile &autosave, const sWorkFile &crashsave,
                             const std::string &libraryname)
    : libraryname_(libraryname)
{
    files_[LIBRARY] = library;
    // A library file without a record (the example library, a file of an older version) is where
    // the records of this library begin: every file with a record was written from it or later.
    if (library.present && !library.stamped) {
        files_[LIBRARY].stamped = true;
        files_[LIBRARY].stamp.clear();
    }
    files_[AUTOSAVE] = autosave;
    files_[CRASHSAVE] = crashsave;
    stage_ = crashsave.present ? ASKCRASH : ASKAUTOSAVE;
}

namespace
{
// The file's time for the question's text only: it decides nothing.
std::string formattime(const std::string &path)
{
    struct stat st;
    char text[64] = "";
    if (::stat(path.c_str(), &st) == 0) {
        struct tm local;
        time_t t = st.st_mtime;
        if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}
} // namespace

CRecoveryPlan::eFile CRecoveryPlan::newer() const
{
    const sWorkFile &crash = files_[CRASHSAVE];
    const bool autosave = !holdsall(crash, files_[AUTOSAVE]), library = !holdsall(crash, files_[LIBRARY]);
    if (autosave && library) return holdsall(files_[LIBRARY], files_[AUTOSAVE]) ? LIBRARY : AUTOSAVE;
    return autosave ? AUTOSAVE : library ? LIBRARY : NFILES;
}

sRecoveryQuestion CRecoveryPlan::question() const
{
    sRecoveryQuestion q;
    if (stage_ == ASKCRASH) {
        const eFile later = newer();
        if (later == NFILES) {
            q.kind = RQ_CRASHSAVE;
            q.text = "Your library was saved when Tessarin ended unexpectedly. Would you like to load it?";
            q.first = "load";
            q.second = "discard";
            return q;
        }
        q.kind = RQ_TWOFILES;
        q.text = "Your library was saved when Tessarin ended unexpectedly, at " +
                 formattime(files_[CRASHSAVE].path) + ".\nTessarin was used again after that: " +
                 (later == AUTOSAVE ? "the autosave-file" : "the library file") + " of " +
                 formattime(files_[later].path) + " is newer.\nWhich one would you like to load?";
        q.first = "the newer";
        q.second = "the older";
        return q;
    }
    if (stage_ == ASKAUTOSAVE && has(AUTOSAVE) && !discarded_[AUTOSAVE] &&
        !holdsall(files_[LIBRARY], files_[AUTOSAVE])) {
        q.kind = RQ_AUTOSAVE;
        q.text = "Tessarin has detected an autosave-file which is newer than the database\n" + libraryname_ +
                 "\nWould you like to load the autosave-file?";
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
                discarded_[CRASHSAVE] = true;
                stage_ = ASKAUTOSAVE;
                return;
            }
            load_ = q.kind == RQ_TWOFILES && answer == 1 ? newer() : CRASHSAVE;
            stage_ = DONE;
            return;
        }
        // Put off: neither loaded nor discarded; kept aside, and the library file is loaded.
        putoff_ = true;
        stage_ = ASKAUTOSAVE;
        return;
    case RQ_AUTOSAVE:
        if (answer == 1) load_ = AUTOSAVE;
        if (answer == 2) discarded_[AUTOSAVE] = true;
        stage_ = DONE;
        return;
    }
}

int CRecoveryPlan::carryout()
{
    static const char *const what[NFILES] = {"A copy of the library file", "The autosave-file",
                                             "The library saved when Tessarin ended unexpectedly"};
    const sWorkFile &loaded = files_[load_];
    auto keep = [&](eFile f, bool copy) {
        const char *why = discarded_[f] ? "discarded" : "kept";
        std::string moved = setasidefile(files_[f].path, why, copy);
        if (moved.empty()) return false;
        aside_.push_back(moved);
        told_.push_back(std::string(what[f]) + (discarded_[f] ? " (discarded)" : "") + ":\n" + moved);
        if (!copy) files_[f].present = false;
        return true;
    };
    int ok = 1;
    // The library file stays where it is (a save writes it); a copy keeps what only it holds.
    if (load_ != LIBRARY && has(LIBRARY) && !holdsall(loaded, files_[LIBRARY]) && !keep(LIBRARY, true)) {
        // Loaded, the other file would be saved over the library file: the library file is loaded
        // instead, and nothing else is moved.
        load_ = LIBRARY;
        holdautosave_ = has(AUTOSAVE) && !holdsall(files_[LIBRARY], files_[AUTOSAVE]);
        return 0;
    }
    // The autosave is written over by the autosave of whatever is loaded.
    if (load_ != AUTOSAVE && has(AUTOSAVE) &&
        (discarded_[AUTOSAVE] || !holdsall(files_[load_], files_[AUTOSAVE])) && !keep(AUTOSAVE, false)) {
        ok = 0;
        holdautosave_ = true;
    }
    // A crash save that stays would keep a later crash from saving.
    if (load_ != CRASHSAVE && has(CRASHSAVE)) {
        if (!discarded_[CRASHSAVE] && !putoff_ && holdsall(files_[load_], files_[CRASHSAVE])) {
            if (std::remove(files_[CRASHSAVE].path.c_str()) == 0) files_[CRASHSAVE].present = false;
        } else if (!keep(CRASHSAVE, false)) {
            ok = 0;
        }
    }
    return ok;
}

int CRecoveryPlan::adopt()
{
    if (load_ != CRASHSAVE || !has(CRASHSAVE)) return 0;
    // What the autosave file held apart from the crash save was set aside by carryout.
    const std::string autosave = files_[AUTOSAVE].path;
    if (std::rename(files_[CRASHSAVE].path.c_str(), autosave.c_str()) != 0) return 0;
    files_[AUTOSAVE] = files_[CRASHSAVE];
    files_[AUTOSAVE].path = autosave;
    files_[CRASHSAVE].present = false;
    return 1;
}

std::string CRecoveryPlan::message() const
{
    if (told_.empty()) return std::string();
    std::string text = "Tessarin kept these files, which hold work it did not load:";
    for (const std::string &t : told_)
        text += "\n\n" + t;
    return text;
}
