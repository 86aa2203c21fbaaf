/*
 * Keeps one record for each kind of own file behind a mutex and checks a write target against a
 * copy of them. An existing target is compared by device and inode, with the recorded files and
 * with what the recorded names lead to at that moment; a missing one is compared by place. The
 * first kind that matches gives the reason.
 */
#include "platform/OwnFiles.h"

#include "platform/AtomicFile.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace
{
struct sOwnFile {
    std::vector<std::string> names;
    std::vector<std::pair<unsigned long, unsigned long>> files;
};

std::mutex ownmutex;
sOwnFile ownfiles[PF_OWN_KINDS];

// Indexed by kind, so the order must follow PfOwnFile.
const char *const WHAT[PF_OWN_KINDS] = {
    "it is the library file Tessarin has open",
    "it is the lock file of the library Tessarin has open",
    "it is the autosave file of the library Tessarin has open",
    "it is where Tessarin saves the library it has open when it ends unexpectedly",
    "it is Tessarin's settings file",
};

// The file a name leads to, as its place in the real path of its folder: its links followed, then
// the folder's own links and "..". "" when its folder cannot be reached.
std::string placeof(const std::string &name)
{
    const std::string target = pf_resolvelinks(name);
    const size_t slash = target.rfind('/');
    // "a.xml" gives ".", "/a.xml" gives "/" and "/d/a.xml" gives "/d".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    char real[PATH_MAX];
    if (!::realpath(folder.c_str(), real)) return std::string();
    return std::string(real) + "/" + (slash == std::string::npos ? target : target.substr(slash + 1));
}
} // namespace

void pf_setownfile(int kind, const std::vector<std::string> &names,
                   const std::vector<std::pair<unsigned long, unsigned long>> &files)
{
    if (kind < 0 || kind >= PF_OWN_KINDS) return;
    // Names and files change under one lock, so a check never sees new names with old files.
    std::lock_guard<std::mutex> hold(ownmutex);
    ownfiles[kind].names = names;
    ownfiles[kind].files = files;
}

std::string pf_ownfilereason(const std::string &path)
{
    // Copied so that the file system calls below run without the mutex held.
    sOwnFile own[PF_OWN_KINDS];
    {
        std::lock_guard<std::mutex> hold(ownmutex);
        for (int k = 0; k < PF_OWN_KINDS; k++)
            own[k] = ownfiles[k];
    }
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    std::string place;
    for (int k = 0; k < PF_OWN_KINDS; k++) {
        for (const auto &file : own[k].files)
            if (exists && target.st_dev == file.first && target.st_ino == file.second) return WHAT[k];
        for (const std::string &name : own[k].names) {
            if (name.empty()) continue;
            struct stat st;
            if (exists) {
                if (::stat(name.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
                    st.st_ino == target.st_ino)
                    return WHAT[k];
                continue;
            }
            // Not made yet: the same place is the same file.
            if (place.empty()) place = placeof(path);
            // An unreachable folder gives "", which must not count as a match with another
            // unreachable one.
            if (!place.empty() && placeof(name) == place) return WHAT[k];
        }
    }
    return std::string();
}
