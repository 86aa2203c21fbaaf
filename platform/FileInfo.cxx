#include "platform/FileInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

int pf_fileinfo(const std::string &path, PfFileInfo &info)
{
    struct statx sx;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return 0;
    info.mode = sx.stx_mode;
    info.isfolder = S_ISDIR(sx.stx_mode);
    info.size = info.isfolder ? 0 : int64_t(sx.stx_size);
    info.created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : int64_t(sx.stx_ctime.tv_sec);
    info.modified = int64_t(sx.stx_mtime.tv_sec);
    info.accessed = int64_t(sx.stx_atime.tv_sec);
    return 1;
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
            fe.isfolder = ::stat((base + fe.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(fe);
    }
    ::closedir(d);
    return 1;
}
