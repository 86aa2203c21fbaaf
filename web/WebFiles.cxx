#include "WebFiles.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "platform/TempFiles.h"

#include <cstdio>
#include <cstdlib>

std::string uniquefilename(const std::string &path)
{
    std::string name = filetitle(path), ext = fileext(path), dir = dirpart(path);
    if (!dir.empty() || (!path.empty() && ispathsep(path[0]))) dir += '/';
    std::string candidate = path;
    char suffix[32];
    for (int n = 1; fileexists(candidate) || isfile(candidate) != -1; n++) {
        std::snprintf(suffix, sizeof suffix, "_%02d.", n);
        candidate = dir + name + suffix + ext;
    }
    return candidate;
}

namespace
{

bool safebyte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

} // namespace

std::string safepicturename(const std::string &address)
{
    std::string path = address.substr(0, address.find_first_of("?#"));
    size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    size_t last = path.find_last_of("/\\");
    std::string name = last == std::string::npos ? path : path.substr(last + 1);
    for (char &c : name)
        if (!safebyte(c)) c = '_';
    while (!name.empty() && name[0] == '.')
        name.erase(0, 1);
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    if (ext.empty() || ext.size() > 5) ext = "jpg";
    if (title.size() > 80) title.resize(80);
    if (title.empty()) title = "picture";
    return title + "." + ext;
}

std::string newtempfile(const std::string &prefix, const std::string &suffix)
{
    std::string folder = tempfolder(), path;
    if (folder.empty() || !pf_maketempfile(folder, prefix, suffix, path)) return std::string();
    return path;
}

std::string moveintofolder(const std::string &temp, const std::string &folder, const std::string &name)
{
    // The name is checked by the caller's rules already; a separator here would leave the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || isdots(name) || folder.empty()) {
        std::remove(temp.c_str());
        return std::string();
    }
    makefolder(folder); // the media folders are made at start-up; one removed since is made again
    std::string wanted = joinpath(nativepath(folder), name);
    // Another program may take the free name between the test and the move: then try the next.
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string target = uniquefilename(wanted);
        int r = pf_movenew(temp, target);
        if (r == 1) return target;
        if (r == 0) break;
    }
    std::remove(temp.c_str());
    return std::string();
}

std::string speechfilename()
{
    std::string name = "snd_";
    for (int i = 0; i < 10; i++)
        name += char('A' + std::rand() % 26);
    return name + ".mp3";
}
