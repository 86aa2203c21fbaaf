#include "MediaImport.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/MediaStore.h"
#include "library/MediaFiles.h"
#include "platform/FileInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{

// The format an extension promises ("jpeg" is "jpg"), lower case.
std::string promisedformat(const std::string &path)
{
    for (const char *ext : {"jpg", "png", "bmp", "gif", "mp3", "wav"})
        if (extequals(path, ext)) return ext;
    return extequals(path, "jpeg") ? "jpg" : "";
}

std::string formatname(const std::string &format)
{
    if (format == "jpg") return "JPEG picture";
    if (format == "mp3") return "mp3 sound";
    if (format == "wav") return "Wave sound";
    std::string upper = format;
    for (char &c : upper)
        c = char(c - 'a' + 'A');
    return upper + " picture";
}

std::string errnotext(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Closes a descriptor when it goes.
struct sFd {
    int fd;
    explicit sFd(int f) : fd(f) {}
    ~sFd()
    {
        if (fd >= 0) ::close(fd);
    }
    sFd(const sFd &) = delete;
    sFd &operator=(const sFd &) = delete;
};

std::string toolarge()
{
    return "is larger than " + std::string(MEDIAIMPORT_MAXTEXT) + " (" +
           std::to_string(MEDIAIMPORT_MAXBYTES) + " bytes), more than a card's picture or sound may be";
}

// Why the file named by source, or the one open at fd, cannot be brought in; "" when it can.
std::string refusal(const struct stat &st)
{
    if (S_ISLNK(st.st_mode)) return "is a link";
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is no regular file";
    if (st.st_size > MEDIAIMPORT_MAXBYTES) return toolarge();
    return std::string();
}

// Reads all of the open file in (of size bytes when it was looked at) into bytes; "" when done.
std::string readopen(int in, long long size, std::string &bytes)
{
    // One byte more than it said, to see whether it grew meanwhile.
    bytes.resize(size_t(size) + 1);
    size_t total = 0;
    while (total < bytes.size()) {
        ssize_t got = ::read(in, &bytes[total], bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errnotext("cannot be read");
        if (got == 0) break;
        total += size_t(got);
    }
    if (total != size_t(size)) return "changed while it was read";
    bytes.resize(total);
    return std::string();
}

// Writes bytes into the file at path; "" when done.
std::string writeto(const std::string &path, const std::string &bytes)
{
    sFd out(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (out.fd < 0) return errnotext("cannot be copied");
    for (size_t done = 0; done < bytes.size();) {
        ssize_t put = ::write(out.fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return errnotext("cannot be copied");
        done += size_t(put);
    }
    if (::close(out.fd) != 0) {
        out.fd = -1;
        return errnotext("cannot be copied");
    }
    out.fd = -1;
    return std::string();
}

} // namespace

int importoutsidemedia(const std::string &source, int sound, std::string &stored, int &copied,
                       std::string &why)
{
    stored.clear();
    copied = 0;
    why.clear();
    auto refuse = [&](const std::string &reason) {
        why = reason;
        return 0;
    };
    const std::string format = promisedformat(source);
    if (sound ? !issoundfile(source) : !ispicturefile(source))
        return refuse(sound ? "is no mp3 or Wave sound" : "is no JPEG, PNG, BMP or GIF picture");
    // The name is looked at without following a link, and only a regular file is opened at all: a
    // device is never opened, a FIFO never waited for.
    struct stat named;
    if (::lstat(source.c_str(), &named) != 0)
        return refuse(errno == ENOENT ? std::string("does not exist") : errnotext("cannot be read"));
    std::string reason = refusal(named);
    if (!reason.empty()) return refuse(reason);
    sFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.fd < 0) return refuse(errno == ELOOP ? std::string("is a link") : errnotext("cannot be read"));
    // What was opened decides: the name may lead elsewhere by now.
    struct stat st;
    if (::fstat(in.fd, &st) != 0) return refuse(errnotext("cannot be read"));
    reason = refusal(st);
    if (!reason.empty()) return refuse(reason);
    if (st.st_dev != named.st_dev || st.st_ino != named.st_ino) return refuse("changed while it was read");
    // Read once: the bytes looked at are the bytes copied.
    std::string bytes;
    reason = readopen(in.fd, st.st_size, bytes);
    if (!reason.empty()) return refuse(reason);
    if (mediaformatof(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()) != format)
        return refuse("its bytes are no " + formatname(format));

    const std::string folder = sound ? soundsfolder() : imgsfolder();
    const char *prefix = sound ? "Sounds\\" : "Imgs\\";
    makefolder(folder);
    const std::string home = realfolder(folder);
    if (home.empty()) return refuse("cannot be copied: the folder " + folder + " cannot be made");
    const std::string own = afterlast(nativepath(source), '/');
    if (realfolder(dirpart(nativepath(source))) == home && medianame(own) == own) {
        stored = prefix + own;
        return 1;
    }
    const std::string name = medianame(source);
    std::string temp = newtempfile("media", "." + fileext(name));
    if (temp.empty()) return refuse("cannot be copied: no temporary file can be made");
    reason = writeto(temp, bytes);
    if (!reason.empty()) {
        std::remove(temp.c_str());
        return refuse(reason);
    }
    std::string result = putmediafile(temp, home, name, reason, 1, unsigned(st.st_mode & 0777));
    if (result.empty()) return refuse("cannot be copied into the library: " + reason);
    stored = prefix + afterlast(result, '/');
    copied = 1;
    return 1;
}

std::string importlistmedia(const std::string &name, int sound, std::string &why, int &copied)
{
    why.clear();
    copied = 0;
    // Only a full path of this system is a file that can be had; a drive or a leading backslash
    // names a file of another one.
    if (!name.empty() && name[0] == '/') {
        std::string stored, reason;
        if (importoutsidemedia(name, sound, stored, copied, reason)) return stored;
        why = "not copied: " + reason;
        return name;
    }
    const std::string relative = mediarelativename(name);
    if (relative.empty())
        why = "lies outside the library's Imgs and Sounds folders";
    else if (sound ? !issoundfile(name) : !ispicturefile(name))
        why = sound ? "is no mp3 or Wave sound" : "is no JPEG, PNG, BMP or GIF picture";
    else if (!fileexists(mediapath(name)))
        why = "is not in the library's " + relative.substr(0, relative.find('\\')) + " folder";
    return name;
}
