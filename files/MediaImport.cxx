#include "MediaImport.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/MediaStore.h"
#include "library/MediaFiles.h"
#include "platform/FileAccess.h"
#include "platform/FileInfo.h"
#include "richtext/MediaKind.h"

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

namespace
{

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

// Why the file named by source, or the one open at fd, cannot be brought in; "" when it can. link:
// the name was a link that was followed to what st tells of.
std::string refusal(const struct stat &st, bool link = false)
{
    if (S_ISLNK(st.st_mode)) return "is a link";
    if (S_ISDIR(st.st_mode)) return link ? "is a link to a folder" : "is a folder";
    if (!S_ISREG(st.st_mode))
        return std::string(link ? "is a link to " : "is ") + pf_kindwords(pf_modekind(st.st_mode)) +
               ", no regular file";
    if (st.st_size > MEDIA_MAXBYTES) return mediatoolarge();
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
    sFd out(pf_openrewrite(path.c_str(), 0600));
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
                       std::string &why, bool followlinks, const std::atomic<bool> *cancel)
{
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    stored.clear();
    copied = 0;
    why.clear();
    auto refuse = [&](const std::string &reason) {
        why = reason;
        return 0;
    };
    // The name is looked at (without following a link, unless links are followed), and only a
    // regular file is opened at all: a device is never opened, a FIFO never waited for.
    struct stat named;
    if (::lstat(source.c_str(), &named) != 0)
        return refuse(errno == ENOENT ? std::string("does not exist") : errnotext("cannot be read"));
    const bool link = followlinks && S_ISLNK(named.st_mode);
    if (link && ::stat(source.c_str(), &named) != 0) {
        if (errno == ELOOP) return refuse(std::string("is ") + pf_kindwords(PF_LINKCHAIN));
        return refuse(errno == ENOENT ? std::string("is a link to nothing") : errnotext("cannot be read"));
    }
    std::string reason = refusal(named, link);
    if (!reason.empty()) return refuse(reason);
    sFd in(pf_openread(source, nullptr, followlinks));
    if (in.fd < 0) return refuse(errno == ELOOP ? std::string("is a link") : errnotext("cannot be read"));
    // What was opened decides: the name may lead elsewhere by now.
    struct stat st;
    if (::fstat(in.fd, &st) != 0) return refuse(errnotext("cannot be read"));
    reason = refusal(st, link);
    if (!reason.empty()) return refuse(reason);
    if (st.st_dev != named.st_dev || st.st_ino != named.st_ino) return refuse("changed while it was read");
    // Read once: the bytes looked at are the bytes copied.
    std::string bytes;
    reason = readopen(in.fd, st.st_size, bytes);
    if (!reason.empty()) return refuse(reason);
    if (cancelled()) return refuse("was cancelled");
    const sMediaKind got = mediakind(bytes, sound ? MEDIA_SOUND : MEDIA_PICTURE);
    if (!got) return refuse(got.why);
    if (cancelled()) return refuse("was cancelled");

    const std::string folder = sound ? soundsfolder() : imgsfolder();
    const char *prefix = sound ? "Sounds\\" : "Imgs\\";
    makefolder(folder);
    const std::string home = realfolder(folder);
    if (home.empty()) return refuse("cannot be copied: the folder " + folder + " cannot be made");
    const std::string own = afterlast(nativepath(source), '/');
    if (realfolder(dirpart(nativepath(source))) == home && medianame(own) == own &&
        kindedname(own, got.kind) == own) {
        stored = prefix + own;
        return 1;
    }
    const std::string name = kindedname(medianame(source), got.kind);
    std::string temp = newtempfile("media", "." + fileext(name));
    if (temp.empty()) return refuse("cannot be copied: no temporary file can be made");
    reason = writeto(temp, bytes);
    struct stat made;
    if (reason.empty() && ::stat(temp.c_str(), &made) != 0) reason = errnotext("cannot be copied");
    if (!reason.empty()) {
        pf_removefile(temp.c_str());
        return refuse(reason);
    }
    std::string result = putmediafile(temp, home, name, reason, 1, unsigned(st.st_mode & 0777));
    if (result.empty()) return refuse("cannot be copied into the library: " + reason);
    if (cancelled()) {
        // The copy is moved in whole: the file stored is the one made here unless the folder held
        // the same bytes already, which stay for the cards that name them.
        struct stat now;
        if (::stat(result.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
            pf_removefile(result.c_str());
        return refuse("was cancelled");
    }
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
    else {
        // A file in the media folders is checked as one from outside: by what the card makes of it.
        std::string bytes, reason;
        if (!readmediafile(mediapath(name), bytes, reason)) {
            why = reason;
        } else {
            const sMediaKind got = mediakind(bytes, sound ? MEDIA_SOUND : MEDIA_PICTURE);
            if (!got) why = got.why;
        }
    }
    return name;
}
