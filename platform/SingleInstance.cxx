#include "SingleInstance.h"

#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
const char FOLDER[] = "/tessarin-instance";
const char RAISE[] = "raise";
// How long a request may take to arrive whole; the GUI thread waits at most this long.
const int READ_MS = 200;

// The private folder: made 0700 when missing; refused when it is a link, someone else's, or open
// to others.
bool privatefolder(const std::string &folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool socketaddress(const std::string &path, sockaddr_un &addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// 1 when the request was sent.
int askraise(const std::string &path)
{
    sockaddr_un addr;
    if (path.empty() || !socketaddress(path, addr)) return 0;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    int sent = connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
               send(s, RAISE, sizeof RAISE - 1, MSG_NOSIGNAL) == ssize_t(sizeof RAISE - 1);
    close(s);
    return sent;
}
} // namespace

std::string CSingleInstance::runtimefolder(const std::string &fallback)
{
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir ? std::string(dir) : fallback;
}

CSingleInstance::~CSingleInstance()
{
    release();
}

void CSingleInstance::release()
{
    if (listen_ >= 0) {
        close(listen_);
        // Still holding the lock, so the socket is ours to remove.
        unlink(socketpath_.c_str());
    }
    listen_ = -1;
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
}

int CSingleInstance::acquire(const std::string &runtimedir)
{
    release();
    if (runtimedir.empty()) return -1;
    std::string folder = runtimedir + FOLDER;
    if (!privatefolder(folder)) return -1;
    std::string lockpath = folder + "/lock";
    socketpath_ = folder + "/socket";
    lock_ = open(lockpath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) return -1;
    if (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(lock_);
        lock_ = -1;
        if (err != EWOULDBLOCK) return -1;
        askraise(socketpath_);
        return 0;
    }
    // First instance: a socket left by one that was killed is replaced.
    sockaddr_un addr;
    if (!socketaddress(socketpath_, addr)) return 1; // guarded, but no one can ask to raise
    unlink(socketpath_.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return 1;
    if (bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(s, 4) != 0) {
        close(s);
        return 1;
    }
    listen_ = s;
    return 1;
}

int CSingleInstance::takeraise()
{
    if (listen_ < 0) return 0;
    int c = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return 0;
    int ok = 0;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
        cred.uid == getuid()) {
        char buf[sizeof RAISE + 1];
        size_t got = 0;
        pollfd p{c, POLLIN, 0};
        // Reads until the peer closes, the request is too long or it takes too long.
        while (got < sizeof buf && poll(&p, 1, READ_MS) > 0) {
            ssize_t n = recv(c, buf + got, sizeof buf - got, 0);
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == sizeof RAISE - 1 && std::memcmp(buf, RAISE, got) == 0;
    }
    close(c);
    return ok;
}

CLibraryLock::~CLibraryLock()
{
    release();
}

void CLibraryLock::release()
{
    if (lock_ >= 0) close(lock_);
    for (int fd : files_)
        close(fd);
    files_.clear();
    lock_ = -1;
}

bool CLibraryLock::holdsfile(const struct stat &st) const
{
    struct stat held;
    for (int fd : files_)
        if (fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino) return true;
    return false;
}

std::string CLibraryLock::lockfile() const
{
    struct stat held, named;
    if (lock_ < 0 || !lockours_ || fstat(lock_, &held) != 0 || lstat(lockpath_.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return std::string();
    return lockpath_;
}

std::vector<std::pair<unsigned long, unsigned long>> CLibraryLock::heldfiles() const
{
    std::vector<std::pair<unsigned long, unsigned long>> held;
    struct stat st;
    for (int fd : files_)
        if (fstat(fd, &st) == 0) held.emplace_back(st.st_dev, st.st_ino);
    return held;
}

namespace
{
// The longest record a lock file holds: a process id and a socket's path, a line each.
const size_t RECORDMAX = PATH_MAX + 32;

// Whether text is a holder's record: the process id in decimal digits, a line end, the socket's path
// (which may be empty) and a line end.
bool holderrecord(const char *text, size_t n)
{
    size_t digits = 0;
    while (digits < n && text[digits] >= '0' && text[digits] <= '9')
        digits++;
    if (digits == 0 || digits == n || text[digits] != '\n' || text[n - 1] != '\n') return false;
    for (size_t i = digits + 1; i + 1 < n; i++)
        if (text[i] == '\n' || text[i] == '\0') return false;
    return n > digits + 1;
}

// Whether the regular file open at fd is a lock file a copy made: its only name, the user's own,
// and empty (just made) or holding a holder's record. Anything else is someone's file.
bool madebyacopy(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid())
        return false;
    if (st.st_size == 0) return true;
    if (st.st_size > off_t(RECORDMAX)) return false;
    char text[RECORDMAX];
    const ssize_t n = pread(fd, text, sizeof text, 0);
    return n == st.st_size && holderrecord(text, size_t(n));
}
} // namespace

void CLibraryLock::writeholder(int fd) const
{
    const std::string text = std::to_string(long(getpid())) + "\n" + socket_ + "\n";
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

int CLibraryLock::openlockfile(bool &ours) const
{
    ours = false;
    // Something else than a regular file at the name (a pipe, a folder, a link) is not even opened.
    struct stat st;
    if (lstat(lockpath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return -1;
    // Made new when the name is free; a link at the name is never followed, so no file elsewhere is
    // opened (let alone written) in its stead.
    int fd = open(lockpath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd >= 0) {
        ours = true;
        return fd;
    }
    if (errno != EEXIST) return -1;
    fd = open(lockpath_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const bool writable = fd >= 0;
    // A place that takes no writing (a read-only mount of the folder): the lock file a copy made
    // there through a writable name is locked as it is.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = open(lockpath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    ours = fd >= 0 && writable && madebyacopy(fd);
    return fd;
}

// One file however it is named: the file the name's links lead to (its name there), in the real
// path of its folder. False when that folder cannot be reached.
static bool leadsto(const std::string &library, std::string &base, std::string &name)
{
    const std::string target = pf_resolvelinks(library);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    name = slash == std::string::npos ? target : target.substr(slash + 1);
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) return false;
    base = std::string(real) == "/" ? std::string() : std::string(real);
    return true;
}

std::string CLibraryLock::savename()
{
    if (place_.empty() || path_.empty()) return place_;
    follow();
    // A link to the file that leads elsewhere now (changed while the library is held): the file
    // held is the one saved, not the one the link leads to.
    std::string base, name;
    if (leadsto(place_, base, name) && base + "/" + name != path_) return path_;
    return place_;
}

std::string CLibraryLock::saverefusal() const
{
    struct stat st;
    if (path_.empty() || lstat(path_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::string();
    // A link to the file held is a move that follow() takes up.
    if (stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && holdsfile(st)) return std::string();
    return "it is now a link to \"" + pf_resolvelinks(path_) +
           "\", not the library file Tessarin has open here";
}

int CLibraryLock::acquire(const std::string &library, const std::string &socketpath,
                          std::string (*namepart)(const std::string &name))
{
    release();
    holder_ = 0;
    raised_ = false;
    mountedover_ = false;
    refusal_.clear();
    path_.clear();
    place_.clear();
    socket_ = socketpath;
    namepart_ = namepart;
    if (library.empty()) return -1;
    char real[PATH_MAX];
    const size_t named = library.rfind('/');
    const std::string given = named == std::string::npos ? "." : named == 0 ? "/" : library.substr(0, named);
    if (realpath(given.c_str(), real))
        place_ =
            (std::string(real) == "/" ? std::string() : std::string(real)) + "/" + library.substr(named + 1);
    std::string base, name;
    if (!leadsto(library, base, name)) return -1;
    path_ = base + "/" + name;
    lockpath_ = base + "/" + (namepart ? namepart(name) : name) + ".lock";
    bool ours = false;
    int fd = openlockfile(ours);
    struct stat st;
    // A folder that takes no file of ours: the library file itself carries the lock.
    const bool beside = fd >= 0;
    if (!beside) fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err != EWOULDBLOCK) {
            close(fd);
            refusal_ = std::strerror(err);
            return -1;
        }
        // The holder wrote its process id and its socket once it held the lock (where the lock
        // file is one a copy made: someone's file at its name says nothing of the holder).
        char text[RECORDMAX] = {};
        ssize_t n = 0;
        for (int tries = 0; beside && tries < 20 && (n = pread(fd, text, sizeof text - 1, 0)) <= 0; tries++)
            usleep(10000);
        close(fd);
        if (beside && n > 0 && holderrecord(text, size_t(n))) {
            holder_ = std::strtol(text, nullptr, 10);
            const char *line = std::strchr(text, '\n');
            std::string socket(line + 1);
            socket.pop_back();
            raised_ = askraise(socket) == 1;
        }
        return 0;
    }
    if (!beside) {
        files_.push_back(fd);
        return mounted();
    }
    lock_ = fd;
    lockours_ = ours;
    // The library file is locked too: a copy that reaches it by a name whose lock file is another
    // (a hard link in another folder, a mount of the file, or this lock file removed) finds it taken.
    int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file >= 0 && fstat(file, &st) == 0 && S_ISREG(st.st_mode)) {
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            close(file);
            release();
            if (err != EWOULDBLOCK) {
                refusal_ = std::strerror(err);
                return -1;
            }
            return 0;
        }
        files_.push_back(file);
        file = -1;
    }
    if (file >= 0) close(file);
    if (ours) writeholder(lock_);
    return mounted();
}

int CLibraryLock::mounted()
{
    // A file mounted over the name (a bind mount of another file) stays the file it was when the
    // copy that holds it saves a new one in its place: its lock then tells nothing. No save can
    // replace it either.
    struct statx sx;
    if (statx(AT_FDCWD, path_.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0 ||
        !(sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) || !(sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return 1;
    refusal_ = "it is a file mounted over that name";
    mountedover_ = true;
    return -1;
}

void CLibraryLock::takelockfile()
{
    bool ours = false;
    const int fd = openlockfile(ours);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    if (ours) writeholder(fd);
    if (lock_ >= 0) close(lock_);
    lock_ = fd;
    lockours_ = ours;
}

void CLibraryLock::follow()
{
    if (files_.empty()) return;
    // A link left at the name it is held by, or, where nothing is left there, the name it was given:
    // a move of it only when it leads to the file held.
    struct stat st;
    const bool left = lstat(path_.c_str(), &st) == 0;
    if ((left && !S_ISLNK(st.st_mode)) || (!left && place_.empty())) return;
    std::string base, name;
    if (!leadsto(left ? path_ : place_, base, name) || base + "/" + name == path_) return;
    const std::string now = base + "/" + name;
    if (lstat(now.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !holdsfile(st)) return;
    path_ = now;
    lockpath_ = base + "/" + (namepart_ ? namepart_(name) : name) + ".lock";
    // The lock file beside the old place keeps out no one now; one is made beside the new place
    // (until it can be, the library file's own lock keeps a second copy out).
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
    takelockfile();
}

void CLibraryLock::renew()
{
    if (lock_ < 0 && files_.empty()) return;
    follow();
    struct stat held, named;
    if (lock_ < 0 || fstat(lock_, &held) != 0 || lstat(lockpath_.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        // Removed, or another file in its place: one a refused copy made there is taken over, anything
        // else is locked as it is and never written.
        takelockfile();
    }
    // A save puts a new file at the library's name: it is held from then on as the old one was.
    if (lstat(path_.c_str(), &named) == 0 && S_ISREG(named.st_mode) && !holdsfile(named)) {
        int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0 && fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            files_.push_back(fd);
        else if (fd >= 0)
            close(fd);
    }
    // A file no name leads to any more (written over by a save) needs no lock; one that keeps
    // another name (a hard link) keeps it, so that a copy started on that name finds it taken.
    for (size_t i = 0; i < files_.size();) {
        if (files_.size() > 1 && fstat(files_[i], &held) == 0 && held.st_nlink == 0) {
            close(files_[i]);
            files_.erase(files_.begin() + long(i));
        } else {
            ++i;
        }
    }
}
