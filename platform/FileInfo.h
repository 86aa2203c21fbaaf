// What the file system knows about a path, and the entries of a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PfFileInfo {
    int64_t size = 0;  // bytes; 0 for a folder
    unsigned mode = 0; // the st_mode word: type and permission bits
    bool isfolder = false;
    int64_t created = 0;  // seconds since 1970-01-01 UTC (birth time where the file system has it,
                          // else the last status change)
    int64_t modified = 0; // last write
    int64_t accessed = 0; // last access
};

// Fills info for path (a symbolic link is followed). 1, or 0 when the path does not exist.
int pf_fileinfo(const std::string &path, PfFileInfo &info);

// 1 when anything at all is at path: a file or folder (readable or not), a symbolic link (also
// one that leads nowhere) or any other entry; 0 when nothing is there.
int pf_pathtaken(const std::string &path);

// The absolute path of path with every symbolic link and "." or ".." resolved (realpath); a
// missing file is named in its resolved folder; when the folder is missing too, the path made
// absolute against the working folder as it stands.
std::string pf_canonicalpath(const std::string &path);
// The absolute path of what is at path with every symbolic link resolved; "" when path or a link
// on the way leads nowhere.
std::string pf_resolvedpath(const std::string &path);

struct PfFolderEntry {
    std::string name;
    bool isfolder = false;
};

// Appends the entries of folder ("." and ".." included) in the system's order.
// 1, or -1 when the folder cannot be read.
int pf_listfolder(const std::string &folder, std::vector<PfFolderEntry> &entries);
