/*
 * Stores a finished temporary file in a media folder by trying numbered names in turn until a move
 * succeeds. The move itself decides who gets a name; the test before it only passes over names
 * already in use. Refusals share one lambda that removes the temporary file and sets the reason.
 */
#include "common/MediaStore.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "platform/FileAccess.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

// Sizes are compared first, so files of different length are not read into memory; one that cannot
// be read counts as different.
bool samebytes(const std::string &a, const std::string &b)
{
    if (filesize(a) != filesize(b)) return false;
    std::string da, db;
    return pf_readfile(nativepath(a), da) && pf_readfile(nativepath(b), db) && da == db;
}

// name with "_%02d" before its extension (n > 0), or name itself.
std::string numbered(const std::string &name, int n)
{
    if (n == 0) return name;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", n);
    // Only the last dot counts: "a.b.jpg" with 1 becomes "a.b_01.jpg", and 100 gives "_100", since
    // two digits are a minimum.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

} // namespace

std::string newtempfile(const std::string &prefix, const std::string &suffix)
{
    std::string folder = tempfolder(), path;
    if (folder.empty() || !pf_maketempfile(folder, prefix, suffix, path)) return std::string();
    return path;
}

std::string putmediafile(const std::string &temp, const std::string &folder, const std::string &name,
                         std::string &why, int reusesame, unsigned maxmode)
{
    auto fail = [&](const std::string &reason) {
        pf_removefile(temp.c_str());
        why = reason;
        return std::string();
    };
    // A separator here would leave the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || isdots(name) || folder.empty())
        return fail("\"" + name + "\" cannot be stored in " + folder + ": no plain file name.");
    makefolder(folder); // the media folders are made at start-up; one removed since is made again
    if (isfolder(folder) != 1) return fail("The folder " + folder + " cannot be made.");
    // Set before the move, so the file does not appear in the folder with its temporary
    // permissions.
    if (!pf_setnewfilemode(temp, maxmode))
        return fail("\"" + name + "\" cannot be stored in " + folder + ": " + std::strerror(errno) + ".");
    const std::string home = nativepath(folder);
    for (int n = 0; n < 1000; n++) {
        std::string target = joinpath(home, numbered(name, n));
        if (isfile(target) != -1) {
            // Each taken name is compared on the way, so equal bytes under name_01 are found too,
            // but the search ends at the first free name.
            if (reusesame && samebytes(target, temp)) {
                pf_removefile(temp.c_str());
                return target;
            }
            continue;
        }
        // Another program may take the free name between the test and the move: then the next.
        int moved = pf_movenew(temp, target);
        if (moved == 1) return target;
        if (moved == 0)
            return fail("\"" + name + "\" cannot be stored in " + folder + ": " + std::strerror(errno) + ".");
    }
    return fail("\"" + name + "\" cannot be stored in " + folder + ": every name up to _999 is taken.");
}
