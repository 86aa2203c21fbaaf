#include "Archive.h"

#include "ArchiveGzip.h"
#include "ArchiveMedia.h"
#include "ArchiveText.h"
#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/Thread.h"
#include "common/helpers.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/sound/SoundCheck.h"
#include "richtext/MediaKind.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

const char ARCHIVE_DBNAME[] = "qv_database.qv";
const char ARCHIVE_OLDDBNAME[] = "brevalon_database.sqz";

namespace
{

const size_t COPYBLOCK = 256 * 1024;

enum { JOB_NONE, JOB_RUNNING, JOB_DONE, JOB_FAILED };

// The one archive job: what the GUI polls, and the worker threads. The threads come last so that
// they are stopped before the state they use goes away at exit.
struct sJob {
    std::atomic<int> counter{0};
    std::atomic<int> entries{0};
    std::atomic<int> state{JOB_NONE};
    std::mutex errormutex;
    std::string error;
    std::string leftout; // what the last read left out
    // The writer's input, prepared on the caller's thread.
    std::string path;
    std::string database;
    int compress = 0;
    std::vector<sMediaEntry> media;
    Xml_Doc *readdoc = nullptr;
    // Why the last start was turned away while a job ran.
    std::string refused;
    CThread writer;
    CThread reader;
};

sJob &job()
{
    static sJob j;
    return j;
}

std::atomic<bool> held{false};
std::atomic<int> waiting{0};
// Set on the writer's and the reader's threads: a read or write on the caller's thread is no job.
thread_local bool onjobthread = false;

// A held job waits here, after its first step, until it is let go or asked to stop.
void waitwhileheld()
{
    if (!onjobthread || !held.load()) return;
    waiting.store(1);
    while (held.load() && !CThread::shouldstop())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    waiting.store(0);
}

void setjobprogress(int j)
{
    job().counter.store(j + 11);
    if (j == 0) waitwhileheld();
}

// A job is started only when none runs: the running one goes on, and the caller learns why its
// own did not start from archiveerror().
bool refusedwhilerunning()
{
    sJob &j = job();
    std::string why;
    const bool running = archiverunning(&why);
    std::lock_guard<std::mutex> lock(j.errormutex);
    j.refused = why;
    return running;
}

void finishjob(int ok, const std::string &error)
{
    sJob &j = job();
    {
        std::lock_guard<std::mutex> lock(j.errormutex);
        j.error = error;
    }
    j.state.store(ok ? JOB_DONE : JOB_FAILED, std::memory_order_release);
}

void putint32(std::string &out, int32_t value)
{
    uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

std::string systemerror(const std::string &what, const std::string &file, int err)
{
    return what + " " + file + ": " + std::strerror(err);
}

// Copies exactly size bytes of the open source into out; a file that is shorter now than when its
// size was taken is an error rather than an entry whose bytes do not match its size.
int copyexact(int fd, const std::string &source, int64_t size, CAtomicFile &out, std::string &error)
{
    std::string buffer(COPYBLOCK, '\0');
    int64_t left = size;
    while (left > 0) {
        ssize_t n = ::read(fd, &buffer[0], size_t(left < int64_t(COPYBLOCK) ? left : int64_t(COPYBLOCK)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? systemerror("Cannot read", source, errno)
                          : source + " changed while the archive was written";
            return 0;
        }
        if (!out.write(buffer.data(), size_t(n))) break;
        left -= n;
    }
    return 1;
}

// Opens a media file to be copied with size bytes; -1 with why set when it cannot be carried (it
// cannot be read, is no regular file now or has become shorter).
int openmediasource(const std::string &source, int64_t size, std::string &why)
{
    CPfReadFile file;
    if (!file.open(source)) {
        why = file.reason();
        return -1;
    }
    if (file.size() < size) {
        why = "it changed while the archive was written";
        return -1;
    }
    return file.release();
}

// ---- Reading -------------------------------------------------------------------------------------

struct sEntryInfo {
    std::string name;
    int64_t offset = 0;
    int64_t size = 0;
};

class CArchiveFile
{
  public:
    ~CArchiveFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int open(const std::string &path)
    {
        CPfReadFile file;
        if (!file.open(nativepath(path))) {
            why_ = file.reason();
            return 0;
        }
        size_ = file.size();
        fd_ = file.release();
        return 1;
    }
    // Why open() failed.
    const std::string &why() const { return why_; }
    int fd() const { return fd_; }
    int64_t size() const { return size_; }
    int64_t pos() const { return pos_; }
    int64_t left() const { return size_ - pos_; }
    void skip(int64_t n) { pos_ += n; }
    bool read(void *out, size_t n)
    {
        if (int64_t(n) > left()) return false;
        if (!preadall(out, n, pos_)) return false;
        pos_ += int64_t(n);
        return true;
    }
    bool preadall(void *out, size_t n, int64_t at) const
    {
        char *p = static_cast<char *>(out);
        while (n > 0) {
            ssize_t got = ::pread(fd_, p, n, at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            p += got;
            n -= size_t(got);
            at += got;
        }
        return true;
    }
    // 1 with the text before the next NUL; 0 when the file ends first; -1 when longer than max.
    int readcstring(std::string &out, size_t max)
    {
        out.clear();
        char block[512];
        while (pos_ < size_) {
            size_t want = size_t(left() < int64_t(sizeof block) ? left() : int64_t(sizeof block));
            if (!preadall(block, want, pos_)) return 0;
            const void *nul = std::memchr(block, 0, want);
            size_t take = nul ? size_t(static_cast<const char *>(nul) - block) : want;
            if (out.size() + take > max) return -1;
            out.append(block, take);
            pos_ += int64_t(take);
            if (nul) {
                ++pos_;
                return 1;
            }
        }
        return 0;
    }

  private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t pos_ = 0;
    std::string why_;
};

// The path an open descriptor stands for, as the system names it; "" when it cannot tell.
std::string descriptorpath(int fd)
{
    char buf[PATH_MAX + 1];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    if (n <= 0 || size_t(n) >= sizeof buf) return std::string();
    return std::string(buf, size_t(n));
}

// Writes the media entries into the user folder. Files are made new with O_EXCL | O_NOFOLLOW
// inside the "Imgs" and "Sounds" folders and their subfolders, each folder made and opened below
// the one before it. The two media folders are taken as the user set them up, also when they are
// links to elsewhere (the writer archives what lies inside them so). Below them a link is followed
// only when the folder it leads to lies inside one of the two, which is what the writer takes
// along; any other link, and anything else that keeps an entry's file from being made, passes that
// entry over (named in leftout) and the read goes on. Only a few folders are kept open at a time,
// so that any number of subfolders can be restored. Every file and folder made is remembered so
// that a failed read can take it back.
class CMediaExtractor
{
  public:
    CMediaExtractor(const CArchiveFile &archive) : archive_(archive) {}
    ~CMediaExtractor()
    {
        for (auto &folder : open_)
            ::close(folder.second.fd);
        if (userfd_ >= 0) ::close(userfd_);
    }

    int run(const std::vector<sEntryInfo> &entries, const std::atomic<bool> &abort)
    {
        std::string user = userfolder();
        makefolder(user);
        userfd_ = pf_openfolder(user);
        if (userfd_ < 0) {
            error = systemerror("Cannot open the folder", printablename(user), errno);
            return 0;
        }
        // Both media folders count as inside from the start, as they do for the writer.
        for (const char *media : {"Imgs", "Sounds"}) {
            int fd = ::openat(userfd_, media, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) continue;
            roots_.insert(descriptorpath(fd));
            ::close(fd);
        }
        // Every entry is checked as a picture or a sound: the sound device stays open for all.
        CSoundCheckHold device;
        for (const sEntryInfo &entry : entries) {
            if (abort.load()) return 0;
            if (entry.size >= 0 && !extract(entry)) return 0;
            job().counter.fetch_add(1);
        }
        return 1;
    }

    // Removes every file and then every folder this extraction made.
    void rollback()
    {
        for (const std::string &made : made_) {
            size_t slash = made.rfind('\\');
            int dir = folderfd(made.substr(0, slash), false);
            if (dir >= 0) ::unlinkat(dir, made.substr(slash + 1).c_str(), 0);
        }
        made_.clear();
        for (auto folder = madefolders_.rbegin(); folder != madefolders_.rend(); ++folder) {
            size_t slash = folder->rfind('\\');
            int dir = slash == std::string::npos ? userfd_ : folderfd(folder->substr(0, slash), false);
            if (dir >= 0) ::unlinkat(dir, folder->substr(slash + 1).c_str(), AT_REMOVEDIR);
        }
        madefolders_.clear();
    }

    // Takes back every entry stored whose kind no card naming it asks for (a sound that cards
    // name in a picture's mark, a picture named as a sound) and lists it as refused; wants are the
    // kinds the cards' marks ask for (mediarefkinds). An entry no card names keeps its place.
    void refusewrongkinds(const std::map<std::string, int> &wants)
    {
        for (const auto &got : kinds_) {
            const std::string &entryname = got.first;
            auto want = wants.find(entryname);
            const bool sound = got.second.kind == "wav" || got.second.kind == "mp3";
            if (want == wants.end() || want->second & (1 << (sound ? MEDIA_SOUND : MEDIA_PICTURE))) continue;
            const std::string &name = got.second.name;
            auto made = std::find(made_.begin(), made_.end(), name);
            if (made != made_.end()) {
                const size_t slash = name.rfind('\\');
                const int dir = folderfd(name.substr(0, slash), false);
                if (dir >= 0) ::unlinkat(dir, name.substr(slash + 1).c_str(), 0);
                made_.erase(made);
            }
            renames.erase(entryname);
            refused.push_back(entryname + " (" + wrongkindwhy(got.second.kind) + ")");
        }
    }

    std::map<std::string, std::string> renames;
    std::string error;
    // Entries passed over: "name (why)".
    std::vector<std::string> leftout;
    // Entries the cards could not show or play, left out: "name (why)".
    std::vector<std::string> refused;

  private:
    struct sOpenFolder {
        int fd = -1;
        unsigned long used = 0;
    };
    // An entry stored: the name it has in the user folder and the kind its bytes are.
    struct sStored {
        std::string name, kind;
    };
    std::map<std::string, sStored> kinds_;
    enum { KEPTOPEN = 8 };

    // The open folder of a stored folder name ("Imgs\\deep"), made where missing when make is set;
    // -1 with errno set when a step cannot be made or opened, or is a link that leads elsewhere.
    int folderfd(const std::string &folder, bool make = true)
    {
        // Start at the deepest folder on the way that is still open.
        size_t done = folder.size();
        int parent = -1;
        for (;;) {
            auto found = open_.find(folder.substr(0, done));
            if (found != open_.end()) {
                found->second.used = ++clock_;
                parent = found->second.fd;
                break;
            }
            size_t up = folder.rfind('\\', done - 1);
            if (done == 0 || up == std::string::npos) {
                done = 0;
                parent = userfd_;
                break;
            }
            done = up;
        }
        if (done == folder.size()) return parent;
        // The folders on the way are closed as soon as the next one is open.
        bool ownparent = false;
        for (size_t start = done == 0 ? 0 : done + 1;;) {
            size_t stop = folder.find('\\', start);
            if (stop == std::string::npos) stop = folder.size();
            const std::string base = folder.substr(start, stop - start);
            const bool top = start == 0;
            if (make && ::mkdirat(parent, base.c_str(), 0755) == 0)
                madefolders_.push_back(folder.substr(0, stop));
            int fd = ::openat(parent, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) fd = followlink(parent, base, top);
            int err = errno;
            if (ownparent) ::close(parent);
            if (fd < 0) {
                errno = err;
                return -1;
            }
            if (top) roots_.insert(descriptorpath(fd));
            if (stop == folder.size()) {
                keepopen(folder, fd);
                return fd;
            }
            parent = fd;
            ownparent = true;
            start = stop + 1;
        }
    }

    // A media folder itself is opened wherever the user's link to it leads; a folder below one
    // only when it is a link whose folder lies inside a media folder. -1 with errno set otherwise.
    int followlink(int parent, const std::string &base, bool top)
    {
        struct stat st;
        if (::fstatat(parent, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (!S_ISLNK(st.st_mode)) {
            errno = ENOTDIR;
            return -1;
        }
        int fd = ::openat(parent, base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || top || insideroots(descriptorpath(fd))) return fd;
        ::close(fd);
        errno = ELOOP;
        return -1;
    }

    bool insideroots(const std::string &path) const
    {
        if (path.empty()) return false;
        for (const std::string &root : roots_)
            if (!root.empty() && path.compare(0, root.size(), root) == 0 &&
                (path.size() == root.size() || path[root.size()] == '/' || root == "/"))
                return true;
        return false;
    }

    void keepopen(const std::string &folder, int fd)
    {
        if (open_.size() >= KEPTOPEN) {
            auto oldest = open_.begin();
            for (auto it = open_.begin(); it != open_.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            ::close(oldest->second.fd);
            open_.erase(oldest);
        }
        open_[folder] = sOpenFolder{fd, ++clock_};
    }

    void passover(const std::string &name, const std::string &why)
    {
        leftout.push_back(name + " (" + why + ")");
    }

    // 1 when the entry was stored, found already there or passed over; 0 when the read must fail.
    // Only a picture or a sound the cards show or play is stored (mediakind; whether the cards
    // name it as that kind is asked once the library is read, refusewrongkinds), under a name that
    // ends with the kind it is: a card naming "Imgs\\cat.jpg" for a PNG picture names
    // "Imgs\\cat.png" after the read.
    int extract(const sEntryInfo &entry)
    {
        if (userfolder().size() + entry.name.size() >= PATH_MAX) {
            passover(entry.name, "the name is longer than the system allows for a path");
            return 1;
        }
        if (entry.size > MEDIA_MAXBYTES) {
            refused.push_back(entry.name + " (" + mediatoolarge() + ")");
            return 1;
        }
        std::string bytes(size_t(entry.size), '\0');
        if (!bytes.empty() && !archive_.preadall(&bytes[0], bytes.size(), entry.offset)) {
            error = "Cannot read the archive";
            return 0;
        }
        const sMediaKind got = mediakind(bytes);
        if (!got) {
            refused.push_back(entry.name + " (" + got.why + ")");
            return 1;
        }
        const size_t last = entry.name.rfind('\\');
        const std::string wanted =
            entry.name.substr(0, last + 1) + kindedname(entry.name.substr(last + 1), got.kind);
        std::string name = wanted;
        for (int attempt = 0; attempt < 20; ++attempt) {
            size_t slash = name.rfind('\\');
            std::string folder = name.substr(0, slash), base = name.substr(slash + 1);
            int dir = folderfd(folder);
            if (dir < 0) {
                passover(entry.name, std::string("its folder cannot be made: ") + std::strerror(errno));
                return 1;
            }
            int fd = ::openat(dir, base.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                made_.push_back(name);
                const std::string target = printablename(userfolder() + nativepath(name));
                int ok = write(fd, bytes, target);
                if (::close(fd) != 0 && ok) {
                    error = systemerror("Cannot write", target, errno);
                    ok = 0;
                }
                if (ok && name != entry.name) renames.emplace(entry.name, name);
                if (ok) kinds_[entry.name] = {name, got.kind};
                return ok;
            }
            if (errno != EEXIST) {
                passover(entry.name, std::string("it cannot be made: ") + std::strerror(errno));
                return 1;
            }
            // A file of the same size is taken to be this one; any other keeps its place and the
            // entry goes under a new name.
            if (samefile(dir, base, entry.size)) {
                if (name != entry.name) renames.emplace(entry.name, name);
                kinds_[entry.name] = {name, got.kind};
                return 1;
            }
            taken_.insert(name);
            name = uniquemedianame(wanted, taken_);
            if (name.empty()) break;
        }
        passover(entry.name, "no free name is left for it");
        return 1;
    }

    // Whether the file at base in dir is a regular file of size bytes: itself, or through a link
    // that leads to one inside the media folders.
    bool samefile(int dir, const std::string &base, int64_t size)
    {
        struct stat st;
        if (::fstatat(dir, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            int fd = ::openat(dir, base.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return false;
            bool inside = ::fstat(fd, &st) == 0 && insideroots(descriptorpath(fd));
            ::close(fd);
            if (!inside) return false;
        }
        return S_ISREG(st.st_mode) && st.st_size == size;
    }

    int write(int fd, const std::string &bytes, const std::string &target)
    {
        for (size_t done = 0; done < bytes.size();) {
            ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error = systemerror("Cannot write", target, errno);
                return 0;
            }
            done += size_t(w);
        }
        return 1;
    }

    const CArchiveFile &archive_;
    int userfd_ = -1;
    std::map<std::string, sOpenFolder> open_;
    unsigned long clock_ = 0;
    std::set<std::string> roots_; // the media folders, where their links lead
    std::vector<std::string> made_, madefolders_;
    std::set<std::string> taken_;
};

// What a read passed over, for the finished message.
struct sLeftOut {
    std::vector<std::string> outside; // entries named outside the media folders
    std::vector<std::string> badname; // entries in them whose names no file can have here
    std::vector<std::string> notmade; // entries whose files could not be made: "name (why)"
    std::vector<std::string> refused; // entries no card shows or plays: "name (why)"
    std::vector<std::string> nosize;  // entries whose size is below -1
    std::vector<std::string> renamed; // entries stored under another name: "name (stored as ...)"
    std::string cut;                  // the entry the end of the file cut off; "" when none was
    bool wascut = false;
};

// Walks the entries of an opened archive after its table of contents and checks each: a name
// that is the database or a media name, a size of -1 or one that fits into the bytes left, and a
// sum below the cap. An entry named outside the media folders is passed over, one of a negative
// size holds nothing. A file that ends inside an entry (its name, its size or its bytes) ends the
// walk: that entry is left out, as no media file is ever made short, and the entries before it
// stand.
int scanentries(CArchiveFile &file, std::vector<sEntryInfo> &media, sEntryInfo &database, bool &hasdatabase,
                sLeftOut &leftout, std::string &error)
{
    const sArchiveLimits &limits = archivelimits();
    int64_t total = 0;
    hasdatabase = false;
    while (file.left() > 0) {
        sEntryInfo entry;
        int rc = file.readcstring(entry.name, limits.maxname);
        if (rc < 0) {
            error = "The archive holds an entry name that is too long";
            return 0;
        }
        unsigned char raw[4];
        if (rc == 0 || !file.read(raw, 4)) {
            leftout.cut = entry.name;
            leftout.wascut = true;
            break;
        }
        const bool isdatabase = entry.name == ARCHIVE_DBNAME || entry.name == ARCHIVE_OLDDBNAME;
        const int kind = isdatabase ? ENTRY_MEDIA : mediaentryclass(entry.name);
        if (kind == ENTRY_UNSAFE) {
            error = "The archive holds a file with an unsafe name (" + printablename(entry.name) + ")";
            return 0;
        }
        int32_t size = int32_t(uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                               uint32_t(raw[3]) << 24);
        if (size > file.left()) {
            leftout.cut = entry.name;
            leftout.wascut = true;
            break;
        }
        entry.size = size < 0 ? -1 : size;
        entry.offset = file.pos();
        if (size > 0) {
            total += size;
            file.skip(size);
        }
        if (total > limits.maxtotal) {
            error = "The archive holds more than can be restored";
            return 0;
        }
        if (size < -1) {
            leftout.nosize.push_back(entry.name);
        } else if (isdatabase) {
            if (!hasdatabase && size >= 0) {
                database = entry;
                hasdatabase = true;
            }
        } else if (kind == ENTRY_OTHER) {
            leftout.outside.push_back(entry.name);
        } else if (kind == ENTRY_BADNAME) {
            leftout.badname.push_back(entry.name);
        } else if (size >= 0) {
            media.push_back(entry);
        }
    }
    return 1;
}

// The finished message's addition for what a read left out, naming each entry.
std::string leftouttext(const sLeftOut &leftout)
{
    std::string text;
    auto list = [&](const char *what, const std::vector<std::string> &names) {
        if (names.empty()) return;
        if (!text.empty()) text += "\n\n";
        text += namelist(what, names);
    };
    if (leftout.wascut)
        list("The archive ends early, inside this entry, which was left out:",
             {leftout.cut.empty() ? std::string("(its name is cut off)") : leftout.cut});
    list("Left out, since they hold no valid size:", leftout.nosize);
    list("Passed over, since they would lie outside the library's Imgs and Sounds folders:", leftout.outside);
    list("Passed over, since their names hold a control character, a slash, an empty part or a part longer "
         "than 255 bytes:",
         leftout.badname);
    list("Passed over, since their files could not be made:", leftout.notmade);
    list("Left out, since they are no picture or sound the cards can show or play:", leftout.refused);
    list("Stored under another name (the name was taken, or is not one of a picture or a sound of its "
         "kind), the cards changed to it:",
         leftout.renamed);
    return text;
}

int readdatabase(CArchiveFile &file, const sEntryInfo &entry, Xml_Doc *doc, std::string &error)
{
    const sArchiveLimits &limits = archivelimits();
    // The entry is read into a block the document can take over: the text is never copied, and
    // no block is filled with zeros only to be overwritten.
    sTextBlock bytes;
    bytes.data = static_cast<char *>(std::malloc(size_t(entry.size) + 1));
    if (!bytes.data) throw std::bad_alloc();
    bytes.size = size_t(entry.size);
    if (entry.size > 0 && !file.preadall(bytes.data, bytes.size, entry.offset)) {
        error = "Cannot read the archive";
        return 0;
    }
    if (isgzipdata(bytes.data, bytes.size)) {
        sTextBlock plain;
        int rc = gunzipblock(bytes.data, bytes.size, plain, limits.maxdatabase);
        if (rc != GZ_OK) {
            error = rc == GZ_TOOLARGE ? "The library in the archive unpacks to more than a library can hold"
                                      : "The library in the archive is damaged";
            return 0;
        }
        bytes.clear();
        std::swap(bytes.data, plain.data);
        std::swap(bytes.size, plain.size);
    } else if (int64_t(bytes.size) > limits.maxdatabase) {
        error = "The library in the archive is larger than a library can be";
        return 0;
    }
    size_t size = bytes.size;
    if (!doc->loadblock(bytes.release(), size)) {
        error = "The library in the archive is damaged: " + doc->error();
        return 0;
    }
    renameoldroot(doc);
    return 1;
}

// What a write passed over, for its finished message.
void setwriterleftout(const std::vector<std::string> &leftout)
{
    sJob &j = job();
    std::lock_guard<std::mutex> lock(j.errormutex);
    j.leftout =
        leftout.empty() ? std::string() : namelist("Not taken along, since they could not be read:", leftout);
}

unsigned writerroutine(void *)
{
    onjobthread = true;
    sJob &j = job();
    std::string error, packed;
    const std::string *database = &j.database;
    if (j.compress) {
        if (!gzipbuffer(j.database.data(), j.database.size(), packed)) {
            finishjob(0, "Cannot compress the library");
            return 0;
        }
        database = &packed;
    }
    std::vector<sArchiveEntry> entries;
    entries.push_back({ARCHIVE_DBNAME, std::string(), database});
    for (const sMediaEntry &m : j.media)
        entries.push_back({m.name, m.source, nullptr});
    j.counter.store(10);
    std::vector<std::string> leftout;
    int ok = writearchivefile(j.path, "qva", entries, error, setjobprogress, &leftout);
    setwriterleftout(leftout);
    finishjob(ok, error);
    return 0;
}

unsigned readerroutine(void *)
{
    onjobthread = true;
    sJob &j = job();
    std::string error;
    int ok = readarchive(j.path, j.readdoc, error);
    finishjob(ok, error);
    return 0;
}

// Names the media, rewrites the document and keeps its text for the writer.
void preparewrite(const std::string &path, Xml_Doc *doc, int compress)
{
    sJob &j = job();
    if (!mediastate().mediarefs.empty()) renamemediarefs();
    setwriterleftout({});
    j.path = path;
    j.compress = compress;
    j.media = mediaentries();
    j.database = archivedoctext(*doc);
    j.entries.store(int(j.media.size()) + 1);
    j.counter.store(5);
}

} // namespace

sArchiveLimits &archivelimits()
{
    static sArchiveLimits limits;
    return limits;
}

int isarchive(const std::string &path)
{
    CArchiveFile file;
    if (!file.open(path)) return 0;
    char magic[5] = {};
    const size_t got = size_t(file.size() < 5 ? file.size() : 5);
    if (!file.preadall(magic, got, 0)) return 0;
    // The bytes of the magic must be in the file: a file of "qva" alone is no archive.
    return (got >= 4 && std::memcmp(magic, "qva", 4) == 0) ||
           (got == 5 && std::memcmp(magic, "sqza", 5) == 0);
}

int writearchivefile(const std::string &path, const char *magic, const std::vector<sArchiveEntry> &entries,
                     std::string &error, void (*progress)(int), std::vector<std::string> *leftout)
{
    std::vector<int64_t> sizes;
    std::string contents;
    for (const sArchiveEntry &entry : entries) {
        int64_t size = entry.data ? int64_t(entry.data->size()) : filesize(entry.source);
        if (size > MAXMEDIAENTRY) {
            if (entry.data || !leftout) {
                error = printablename(entry.name) + " is too large for an archive";
                return 0;
            }
            // A media file too large for an entry is passed over, not the reason to fail all.
            leftout->push_back(entry.name + " (larger than an archive can hold)");
            size = -2;
        } else {
            contents += entry.name + "\t" + std::to_string(size) + "\n";
        }
        sizes.push_back(size);
    }
    CAtomicFile out;
    if (!out.open(nativepath(path))) {
        error = out.error();
        return 0;
    }
    out.write(magic, std::strlen(magic) + 1);
    out.write(contents.c_str(), contents.size() + 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (CThread::shouldstop()) {
            error = "The archive job was cancelled";
            return 0;
        }
        if (sizes[i] < -1) continue;
        int fd = -1;
        if (!entries[i].data && sizes[i] > 0) {
            std::string why;
            fd = openmediasource(entries[i].source, sizes[i], why);
            if (fd < 0) {
                if (!leftout) {
                    error = "Cannot read " + entries[i].source + ": " + why;
                    return 0;
                }
                leftout->push_back(entries[i].name + " (" + why + ")");
                continue;
            }
        }
        std::string head = entries[i].name;
        head += '\0';
        putint32(head, int32_t(sizes[i]));
        out.write(head);
        int ok = 1;
        if (entries[i].data)
            out.write(*entries[i].data);
        else if (fd >= 0)
            ok = copyexact(fd, entries[i].source, sizes[i], out, error);
        if (fd >= 0) ::close(fd);
        if (!ok) return 0;
        if (progress) progress(int(i));
    }
    if (!out.commit()) {
        error = out.error();
        return 0;
    }
    return 1;
}

int savearchive(const std::string &path, Xml_Doc *doc, int compress, std::string &error)
{
    preparewrite(path, doc, compress);
    sJob &j = job();
    std::string packed;
    if (compress && !gzipbuffer(j.database.data(), j.database.size(), packed)) {
        error = "Cannot compress the library";
        return 0;
    }
    std::vector<sArchiveEntry> entries;
    entries.push_back({ARCHIVE_DBNAME, std::string(), compress ? &packed : &j.database});
    for (const sMediaEntry &m : j.media)
        entries.push_back({m.name, m.source, nullptr});
    std::vector<std::string> leftout;
    int ok = writearchivefile(path, "qva", entries, error, nullptr, &leftout);
    setwriterleftout(leftout);
    j.database.clear();
    return ok;
}

int readarchive(const std::string &path, Xml_Doc *doc, std::string &error)
{
    sJob &j = job();
    {
        std::lock_guard<std::mutex> lock(j.errormutex);
        j.leftout.clear();
    }
    CArchiveFile file;
    if (!file.open(path)) {
        error = "Cannot open " + path + ": " + file.why();
        return 0;
    }
    char magic[5] = {};
    size_t got = size_t(file.size() < 5 ? file.size() : 5);
    file.preadall(magic, got, 0);
    if (got == 5 && std::memcmp(magic, "sqza", 5) == 0)
        file.skip(5);
    else if (got >= 4 && std::memcmp(magic, "qva", 4) == 0)
        file.skip(4);
    else {
        error = "The file is not an archive";
        return 0;
    }
    std::string contents;
    int rc = file.readcstring(contents, size_t(file.size()));
    if (rc <= 0) {
        error = "The archive is truncated";
        return 0;
    }
    std::vector<std::string> lines;
    split(contents, lines, '\n');
    j.entries.store(int(lines.size()));
    j.counter.store(10);
    waitwhileheld();
    if (lines.empty()) return 1;

    std::vector<sEntryInfo> media;
    sEntryInfo database;
    bool hasdatabase = false;
    sLeftOut leftout;
    if (!scanentries(file, media, database, hasdatabase, leftout, error)) return 0;
    if (!hasdatabase) {
        error = leftout.wascut ? "The archive is cut short: it ends before its library does"
                               : "The archive holds no library";
        return 0;
    }

    // The media go into the user folder while the library is parsed; both must succeed.
    std::srand(unsigned(std::time(nullptr)));
    std::atomic<bool> abort{false};
    CMediaExtractor extractor(file);
    int mediaok = 1;
    std::thread mediathread([&] {
        mediaok = extractor.run(media, abort);
        if (!mediaok) abort.store(true);
    });
    Xml_Doc parsed;
    int dbok = readdatabase(file, database, &parsed, error);
    if (!dbok || CThread::shouldstop()) abort.store(true);
    mediathread.join();
    if (!dbok || !mediaok || CThread::shouldstop()) {
        extractor.rollback();
        if (dbok && !mediaok) error = extractor.error;
        if (dbok && mediaok) error = "The archive job was cancelled";
        return 0;
    }
    j.counter.store(int(lines.size()) + 9);
    if (Xml_Node *root = parsed.root()) extractor.refusewrongkinds(mediarefkinds(root));
    leftout.notmade = extractor.leftout;
    leftout.refused = extractor.refused;
    for (const auto &renamed : extractor.renames)
        leftout.renamed.push_back(renamed.first + " (stored as " + renamed.second + ")");
    if (Xml_Node *root = parsed.root()) {
        fixmediapaths(root, extractor.renames);
        doc->top()->append(std::move(*root));
    }
    {
        std::lock_guard<std::mutex> lock(j.errormutex);
        j.leftout = leftouttext(leftout);
    }
    j.counter.store(int(lines.size()) + 11);
    return 1;
}

int writearchive(const std::string &path, Xml_Doc *doc, int compress)
{
    if (refusedwhilerunning()) return 0;
    stoparchive();
    sJob &j = job();
    preparewrite(path, doc, compress);
    j.state.store(JOB_RUNNING);
    if (!j.writer.start(writerroutine, nullptr, 1)) {
        finishjob(0, "Cannot start the archive writer");
        return 0;
    }
    return 1;
}

int loadarchive(const std::string &path, Xml_Doc *doc, int threaded)
{
    if (refusedwhilerunning()) return 0;
    stoparchive();
    sJob &j = job();
    j.path = path;
    j.readdoc = doc;
    j.entries.store(1);
    j.counter.store(0);
    j.state.store(JOB_RUNNING);
    if (!threaded) {
        std::string error;
        int ok = readarchive(path, doc, error);
        finishjob(ok, error);
        return ok;
    }
    if (!j.reader.start(readerroutine, nullptr, 1)) {
        finishjob(0, "Cannot start the archive reader");
        return 0;
    }
    return 1;
}

int archiveprogress()
{
    sJob &j = job();
    int state = j.state.load(std::memory_order_acquire);
    if (state == JOB_NONE) return 100;
    if (state == JOB_FAILED) return -1;
    int percent = int(int64_t(j.counter.load()) * 100 / (j.entries.load() + 10));
    if (state == JOB_DONE) return percent < 100 ? 100 : percent;
    return percent > 99 ? 99 : percent < 0 ? 0 : percent;
}

std::string archiveleftout()
{
    sJob &j = job();
    std::lock_guard<std::mutex> lock(j.errormutex);
    return j.leftout;
}

std::string archiveerror()
{
    sJob &j = job();
    const bool running = j.state.load(std::memory_order_acquire) == JOB_RUNNING;
    std::lock_guard<std::mutex> lock(j.errormutex);
    return running ? j.refused : j.error;
}

int archiverunning(std::string *why)
{
    if (job().state.load(std::memory_order_acquire) != JOB_RUNNING) return 0;
    if (why) *why = "Another archive is still being written or read; try again once it has finished";
    return 1;
}

void holdarchivejobs(bool on)
{
    held.store(on);
}

int archiveheld()
{
    return waiting.load();
}

void waitarchive()
{
    while (job().state.load(std::memory_order_acquire) == JOB_RUNNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    job().writer.clear();
    job().reader.clear();
}

void stoparchive()
{
    sJob &j = job();
    j.writer.kill();
    j.reader.kill();
    if (j.state.load() == JOB_RUNNING) finishjob(0, "The archive job was cancelled");
}
