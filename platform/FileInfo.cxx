/*
 * Answers questions about paths through direct system calls and keeps nothing between them, so a
 * result describes only the moment of the call. Looking up attributes follows links while the test
 * for a taken name does not, so a link that leads nowhere has no info yet still counts as taken.
 * The canonical path is tried with realpath on the whole path first and falls back to the folder
 * alone, then to plain text joining.
 */
#include "platform/FileInfo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int pf_fileinfo(const std::string &path, PfFileInfo &info)
{
    struct statx sx;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return 0;
    // Reached only after statx has succeeded, so a failed call leaves info as the caller had it.
    info.mode = sx.stx_mode;
    info.isfolder = S_ISDIR(sx.stx_mode);
    info.size = info.isfolder ? 0 : int64_t(sx.stx_size);
    info.created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : int64_t(sx.stx_ctime.tv_sec);
    info.modified = int64_t(sx.stx_mtime.tv_sec);
    info.accessed = int64_t(sx.stx_atime.tv_sec);
    return 1;
}

int pf_pathtaken(const std::string &path)
{
    struct statx sx;
    if (path.empty()) return 0;
    // Any answer but "no such entry" means something is there (also when it cannot be looked into).
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) == 0) return 1;
    // ENOTDIR means a name on the way is no folder, so nothing can lie below it. EACCES, for
    // example, gives 1.
    return errno == ENOENT || errno == ENOTDIR ? 0 : 1;
}

std::string pf_resolvedpath(const std::string &path)
{
    if (path.empty()) return std::string();
    char *full = ::realpath(path.c_str(), nullptr);
    if (!full) return std::string();
    std::string r = full;
    std::free(full);
    return r;
}

std::string pf_canonicalpath(const std::string &path)
{
    std::string resolved = pf_resolvedpath(path);
    if (!resolved.empty() || path.empty()) return resolved;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (char *full = ::realpath(folder.c_str(), nullptr)) {
        std::string r = full;
        std::free(full);
        // With /data a link to /mnt/d, a missing /data/new.txt becomes /mnt/d/new.txt. The root is
        // tested apart because it already ends in a slash.
        return (r == "/" ? r : r + "/") + name;
    }
    if (path[0] == '/') return path;
    char here[4096];
    return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

int pf_listfolder(const std::string &folder, std::vector<PfFolderEntry> &entries)
{
    DIR *d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return -1;
    std::string base = folder.empty() ? std::string("./") : folder;
    if (base.back() != '/') base += '/';
    while (struct dirent *e = ::readdir(d)) {
        PfFolderEntry fe;
        fe.name = e->d_name;
        if (e->d_type == DT_DIR)
            fe.isfolder = true;
        else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // Some file systems do not report the type; a link counts as what it points to.
            struct stat st;
            // d_name is a bare name, so it needs base in front or stat would search the working
            // folder.
            fe.isfolder = ::stat((base + fe.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(fe);
    }
    ::closedir(d);
    return 1;
}
