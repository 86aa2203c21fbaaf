#include "MediaImport.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/MediaStore.h"
#include "library/MediaFiles.h"
#include "platform/FileInfo.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sys/stat.h>

namespace
{

bool hasoneext(const std::string &path, std::initializer_list<const char *> exts)
{
    for (const char *ext : exts)
        if (extequals(path, ext)) return true;
    return false;
}

bool plainbyte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// The canonical form of a folder, for telling whether a file lies in it already.
std::string realfolder(const std::string &path)
{
    return pf_resolvedpath(nativepath(path));
}

} // namespace

bool ispicturefile(const std::string &path)
{
    return hasoneext(path, {"jpg", "jpeg", "png", "bmp", "gif"});
}

bool issoundfile(const std::string &path)
{
    return hasoneext(path, {"mp3", "wav"});
}

std::string medianame(const std::string &path)
{
    size_t last = path.find_last_of("/\\");
    std::string name = last == std::string::npos ? path : path.substr(last + 1);
    for (char &c : name)
        if (!plainbyte(c)) c = '_';
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    while (!title.empty() && title[0] == '.')
        title.erase(0, 1);
    if (title.size() > 80) title.resize(80);
    if (title.empty()) title = "media";
    return title + ext;
}

int importmediafile(const std::string &source, const std::string &folder, std::string &result,
                    std::string &error)
{
    result.clear();
    error.clear();
    if (isfile(source) != 1 || !fileexists(source)) {
        error = "The file \"" + source + "\" cannot be read.";
        return 0;
    }
    makefolder(folder);
    std::string home = realfolder(folder);
    if (home.empty()) {
        error = "The media folder \"" + folder + "\" cannot be made.";
        return 0;
    }
    std::string own = afterlast(nativepath(source), '/');
    if (realfolder(dirpart(nativepath(source))) == home && medianame(own) == own) {
        result = nativepath(source);
        return 1;
    }
    std::string name = medianame(source), ext = fileext(name);
    if (!ext.empty()) ext = "." + ext;
    // Copy to a private temporary file first: the folder sees only a complete file.
    std::string temp = newtempfile("media", ext);
    if (temp.empty() || copyfile(source, temp) != 1) {
        if (!temp.empty()) std::remove(temp.c_str());
        error = "The file \"" + source + "\" could not be copied into the library.";
        return 0;
    }
    std::string why;
    result = putmediafile(temp, home, name, why, 1);
    if (result.empty()) {
        error = "The file \"" + source + "\" could not be copied into the library: " + why;
        return 0;
    }
    return 1;
}

std::string importlistmedia(const std::string &name, std::string &why)
{
    why.clear();
    // Only a full path of this system is a file that can be had; a drive or a leading backslash
    // names a file of another one.
    if (!name.empty() && name[0] == '/') {
        const bool sound = issoundfile(name);
        struct stat st;
        std::string stored, error;
        if (!sound && !ispicturefile(name))
            why = "is no JPEG, PNG, BMP or GIF picture and no mp3 or Wave sound";
        else if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            why = "cannot be read";
        else if (!importmediafile(name, sound ? soundsfolder() : imgsfolder(), stored, error))
            why = "cannot be copied into the library";
        return why.empty() ? std::string(sound ? "Sounds\\" : "Imgs\\") + afterlast(stored, '/') : name;
    }
    const std::string relative = mediarelativename(name);
    if (relative.empty())
        why = "lies outside the library's Imgs and Sounds folders";
    else if (!fileexists(mediapath(name)))
        why = "is not in the library's " + relative.substr(0, relative.find('\\')) + " folder";
    return name;
}
