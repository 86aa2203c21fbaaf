/*
 * Builds file names for downloaded media: one cleaned out of a picture's address, the other made
 * of random letters.
 */
#include "WebFiles.h"

#include <cstdlib>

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
    // The query goes first, so a '/' or '.' inside it is not taken for part of the path.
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
    // A name of dots alone becomes empty here and ends up as "picture.jpg".
    while (!name.empty() && name[0] == '.')
        name.erase(0, 1);
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    // An ending longer than 5 bytes is replaced, not moved into the title: "photo.original"
    // becomes "photo.jpg".
    if (ext.empty() || ext.size() > 5) ext = "jpg";
    if (title.size() > 80) title.resize(80);
    if (title.empty()) title = "picture";
    return title + "." + ext;
}

std::string speechfilename()
{
    std::string name = "snd_";
    for (int i = 0; i < 10; i++)
        name += char('A' + std::rand() % 26);
    return name + ".mp3";
}
