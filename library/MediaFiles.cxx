#include "MediaFiles.h"

#include <cstdlib>

#include "common/AppFolders.h"
#include "common/FileUtils.h"

namespace
{

bool isseparator(char c)
{
    return c == '/' || c == '\\';
}

// True when name is relative, has no "." or ".." component and starts with the "Imgs" or
// "Sounds" folder followed by at least one more component.
bool insidemediafolder(const std::string &name)
{
    if (isabsolutemedianame(name)) return false;
    size_t start = 0;
    int index = 0;
    bool mediafolder = false;
    while (start <= name.size()) {
        size_t stop = start;
        while (stop < name.size() && !isseparator(name[stop]))
            ++stop;
        std::string part = name.substr(start, stop - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (index == 0) mediafolder = part == "Imgs" || part == "Sounds";
        ++index;
        start = stop + 1;
    }
    return mediafolder && index >= 2;
}

// The file-name part of a media name: the text after the last separator.
std::string lastcomponent(const std::string &name)
{
    size_t pos = name.find_last_of("/\\");
    return pos == std::string::npos ? name : name.substr(pos + 1);
}

bool isbarename(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           !isabsolutemedianame(name);
}

} // namespace

bool isabsolutemedianame(const std::string &name)
{
    if (name.empty()) return false;
    return isseparator(name[0]) || (name.size() >= 2 && name[1] == ':');
}

bool climbsoutmedianame(const std::string &name)
{
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

const char *mediafolderof(const std::string &name)
{
    std::string file = lastcomponent(name);
    size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == "wav" || ext == "mp3" ? "Sounds" : "Imgs";
}

std::string mediarelativename(const std::string &name)
{
    if (isbarename(name)) return std::string(mediafolderof(name)) + "\\" + name;
    return insidemediafolder(name) ? tobackslash(name) : std::string();
}

std::string mediapath(const std::string &name)
{
    return mediapath(name, userfolder());
}

std::string mediapath(const std::string &name, const std::string &root)
{
    std::string relative = mediarelativename(name);
    if (root.empty() || relative.empty()) return std::string();
    return joinpath(root, nativepath(relative));
}

std::string copymedia(const std::string &source, const std::string &target)
{
    std::string from = mediapath(source);
    std::string to = mediapath(target);
    if (!from.empty() && !to.empty()) copyfile(from, to);
    return target;
}

std::string randommedianame(const std::string &folder, const std::string &prefix, std::string ext)
{
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    // 26^8 names: a free one is found at once unless the folder is absurdly full. A name that is
    // taken is never handed out, however long the search: that would overwrite someone's file.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i)
            name += char('A' + std::rand() % 26);
        std::string path = joinpath(folder, name + ext);
        if (isfile(path) == -1) return path;
    }
    return std::string();
}

std::string newmedianame(const std::string &name)
{
    // The extension of the file name only: a dot in a folder name must not become part of it.
    std::string file = lastcomponent(name);
    size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    if (ext == "mp3" || ext == "wav")
        return joinpath("Sounds", lastcomponent(randommedianame(soundsfolder(), "snd_", ext)), 1);
    return joinpath("Imgs", lastcomponent(randommedianame(imgsfolder(), "img_", ext)), 1);
}
