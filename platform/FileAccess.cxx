/*
 * Carries out file operations by path while refusing FIFOs, devices, sockets and folders where a
 * regular file is wanted. Opens go through openregular(), which looks at the path's kind first and
 * at the opened descriptor again, since the node may change in between. A refusal is recorded per
 * thread by remember(), which also sets errno; pf_errortext() and pf_notregular() later match the
 * caller's errno against that record, so they belong right after the failure. Reading goes through
 * CPfReadFile, and copying pairs it with CAtomicFile, so a failed copy leaves the old target in
 * place.
 */
#include "platform/FileAccess.h"

#include "platform/AtomicFile.h"
#include "platform/FileInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The last failure on this thread, for pf_errortext: plain values, so that recording one allocates
// nothing.
thread_local int lastkind = PF_REGULAR, lasterr = 0;
// Settled when the failure is recorded, because pf_errortext() gets only an errno and has no path
// to look at again.
thread_local bool lastlink = false;

// Permission bits play no part: 0100644 gives PF_REGULAR and 040755 gives PF_FOLDER. A link's own
// mode, as lstat gives it, has no case here and comes out as PF_OTHERKIND.
int kindofmode(mode_t mode)
{
    if (S_ISREG(mode)) return PF_REGULAR;
    if (S_ISDIR(mode)) return PF_FOLDER;
    if (S_ISFIFO(mode)) return PF_PIPE;
    if (S_ISCHR(mode)) return PF_CHARDEVICE;
    if (S_ISBLK(mode)) return PF_BLOCKDEVICE;
    if (S_ISSOCK(mode)) return PF_SOCKET;
    return PF_OTHERKIND;
}

// The kinds whose errno would tell a user too little, so messages name the kind instead. A folder
// is left out because EISDIR already says it.
bool special(int kind)
{
    return kind == PF_PIPE || kind == PF_CHARDEVICE || kind == PF_BLOCKDEVICE || kind == PF_SOCKET ||
           kind == PF_LINKCHAIN || kind == PF_LINK || kind == PF_OTHERKIND;
}

// The errno a refusal of kind leaves (err: the system's, where the kind does not tell).
int refusalerrno(int kind, int err)
{
    switch (kind) {
    case PF_FOLDER:
        return EISDIR;
    case PF_LINKCHAIN:
    case PF_LINK:
        return ELOOP;
    case PF_MISSING:
        // The system's own code wins, so ENOTDIR stays ENOTDIR; the fallback serves callers that
        // pass 0.
        return err ? err : ENOENT;
    case PF_REGULAR:
    case PF_UNREACHABLE:
        return err ? err : EIO;
    default:
        // Pipes, devices and sockets all share EINVAL, so errno alone cannot tell them apart; the
        // recorded kind does.
        return EINVAL;
    }
}

// Whether path is itself a symbolic link (one that leads to a node of kind).
bool islink(const char *path, int kind)
{
    struct stat st;
    // The two link kinds are left out because their words already speak of links; "a link to a
    // symbolic link" would mislead. The lstat can overwrite errno, so callers keep their own copy.
    return path && *path && kind != PF_LINKCHAIN && kind != PF_LINK && ::lstat(path, &st) == 0 &&
           S_ISLNK(st.st_mode);
}

// Records a failure of path for pf_errortext and leaves errno as the header says. Allocates nothing.
void remember(const char *path, int kind, int err)
{
    const int e = refusalerrno(kind, err);
    lastkind = kind;
    lasterr = e;
    lastlink = special(kind) && islink(path, kind);
    // Set last, since the lstat in islink() may have changed it.
    errno = e;
}
void remember(const std::string &path, int kind, int err)
{
    remember(path.c_str(), kind, err);
}

// For a link to a FIFO this gives "it is a link to a pipe (FIFO), not a regular file".
std::string specialreason(int kind, bool link)
{
    return std::string("it is ") + (link ? "a link to " : "") + pf_kindwords(kind) + ", not a regular file";
}

// Without O_NONBLOCK, which served only the open: the reads of a regular file never wait anyway.
void blocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Opens what is at path with flags (O_NONBLOCK added: an open never waits) when it is a regular
// file, and looks again at what was opened. The descriptor, or -1 with *kind and errno telling why.
int openregular(const char *path, int flags, unsigned mode, bool maycreate, int *kind)
{
    *kind = pf_filekind(path);
    // Refused before any open, because opening a device or a FIFO can itself have an effect. For a
    // missing or unreachable path errno is still the one stat left; for the other kinds
    // refusalerrno() goes by the kind.
    if (*kind != PF_REGULAR && !(maycreate && *kind == PF_MISSING)) return -1;
    // O_NONBLOCK matters when a FIFO takes the name after the check: the open would otherwise wait
    // for the other end. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        // What was checked a moment ago did not open: the system's reason tells.
        if (*kind == PF_MISSING) *kind = PF_UNREACHABLE;
        // The kind check follows links and so lets a link to a regular file pass; with O_NOFOLLOW
        // it is this open that turns the link down.
        if (errno == ELOOP) *kind = (flags & O_NOFOLLOW) ? PF_LINK : PF_LINKCHAIN;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        *kind = PF_UNREACHABLE;
        errno = err;
        return -1;
    }
    *kind = kindofmode(st.st_mode);
    if (*kind != PF_REGULAR) {
        ::close(fd);
        // The node changed between check and open and no system call failed, so 0 lets
        // refusalerrno() choose by kind, such as EISDIR for a folder.
        errno = 0;
        return -1;
    }
    blocking(fd);
    return fd;
}

} // namespace

// Follows links, so a dangling link counts as PF_MISSING. So does "a/b" where "a" is a plain file
// (ENOTDIR). Other failures, such as EACCES on a parent folder, give PF_UNREACHABLE, with the
// reason in errno.
int pf_filekind(const char *path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return PF_MISSING;
    }
    struct stat st;
    if (::stat(path, &st) == 0) return kindofmode(st.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) return PF_MISSING;
    if (errno == ELOOP) return PF_LINKCHAIN;
    return PF_UNREACHABLE;
}

int pf_modekind(unsigned mode)
{
    return kindofmode(mode_t(mode));
}

int pf_isregular(const std::string &path)
{
    const int kind = pf_filekind(path);
    if (kind == PF_REGULAR) return 1;
    remember(path, kind, errno);
    return 0;
}

// Each phrase carries its article so that it fits after "it is" or "a link to". They are literals,
// so the pointer stays valid.
const char *pf_kindwords(int kind)
{
    switch (kind) {
    case PF_MISSING:
        return "nothing";
    case PF_REGULAR:
        return "a regular file";
    case PF_FOLDER:
        return "a folder";
    case PF_PIPE:
        return "a pipe (FIFO)";
    case PF_CHARDEVICE:
        return "a character device";
    case PF_BLOCKDEVICE:
        return "a block device";
    case PF_SOCKET:
        return "a socket";
    case PF_LINKCHAIN:
        return "a chain of symbolic links too long to follow";
    case PF_LINK:
        return "a symbolic link";
    case PF_UNREACHABLE:
        return "out of reach";
    default:
        return "a special file";
    }
}

std::string pf_refusalreason(int kind, int err, const std::string &path)
{
    if (!special(kind)) return std::strerror(refusalerrno(kind, err));
    return specialreason(kind, islink(path.c_str(), kind));
}

// Two shapes: an ordinary failure reads verb, path, then the system's reason; a special kind drops
// the verb and reads like "x" is not a regular file: it is a link to a character device,
// "/dev/null". The link's end is added only when it could be resolved.
std::string pf_refusal(const char *verb, const std::string &path, int kind, int err)
{
    if (!special(kind)) return std::string(verb) + " \"" + path + "\": " + pf_refusalreason(kind, err);
    std::string text = "\"" + path + "\" is not a regular file: it is ";
    if (!islink(path.c_str(), kind)) return text + pf_kindwords(kind);
    const std::string end = pf_resolvedpath(path);
    text += std::string("a link to ") + pf_kindwords(kind);
    if (!end.empty()) text += ", \"" + end + "\"";
    return text;
}

bool pf_notregular(int err)
{
    return err == lasterr && special(lastkind);
}

// The comparison keeps an old record from putting its words on a failure with a different errno.
std::string pf_errortext(int err)
{
    if (err == lasterr && special(lastkind)) return specialreason(lastkind, lastlink);
    return std::strerror(err);
}

// ---- Reading -----------------------------------------------------------------------------------

int CPfReadFile::open(const std::string &path, bool followlinks)
{
    // An object can be used again: whatever it held is closed first.
    close();
    error_.clear();
    reason_.clear();
    int kind;
    const int fd = openregular(path.c_str(), followlinks ? O_RDONLY : O_RDONLY | O_NOFOLLOW, 0, false, &kind);
    if (fd < 0) {
        remember(path, kind, errno);
        // Read back after remember(), which has replaced the raw errno with the one fitting the
        // kind. Building the texts may disturb it, so it is set again before returning.
        const int err = errno;
        reason_ = pf_refusalreason(kind, err, path);
        error_ = pf_refusal("Cannot read", path, kind, err);
        errno = err;
        return 0;
    }
    struct stat st;
    // A snapshot taken at the open; the file may grow or shrink afterwards.
    size_ = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : 0;
    fd_ = fd;
    return 1;
}

FILE *CPfReadFile::stream()
{
    // Made on first use. From then on the stream owns fd_, and closing the stream closes the
    // descriptor; if fdopen fails, fd_ stays with the object.
    if (!stream_ && fd_ >= 0) stream_ = ::fdopen(fd_, "rb");
    return stream_;
}

std::string CPfReadFile::name() const
{
    // Leads to the very file that was opened and checked, even if its path has since gone to
    // another one. Good only while the descriptor is open.
    return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

int CPfReadFile::release()
{
    int fd = fd_;
    if (stream_) {
        // The stream owns the descriptor: the caller gets a duplicate.
        fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        // Must come after the duplicate is made, because it closes fd_ as well.
        std::fclose(stream_);
        stream_ = nullptr;
    }
    fd_ = -1;
    return fd;
}

void CPfReadFile::close()
{
    // One or the other, not both: a second close could hit a descriptor number that another thread
    // has just been given.
    if (stream_)
        std::fclose(stream_);
    else if (fd_ >= 0)
        ::close(fd_);
    stream_ = nullptr;
    fd_ = -1;
}

int pf_openread(const std::string &path, std::string *error, bool followlinks)
{
    CPfReadFile file;
    if (!file.open(path, followlinks)) {
        const int err = errno;
        if (error) *error = file.error();
        errno = err;
        return -1;
    }
    return file.release();
}

FILE *pf_fopenread(const std::string &path, std::string *error)
{
    const int fd = pf_openread(path, error);
    if (fd < 0) return nullptr;
    FILE *f = ::fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        remember(path, PF_REGULAR, err);
        if (error) *error = pf_refusal("Cannot read", path, PF_REGULAR, err);
        errno = err;
    }
    return f;
}

// The bytes are gathered aside and swapped in at the end, so a read that fails halfway leaves data
// empty rather than partly filled.
int pf_readfile(const std::string &path, std::string &data, std::string *error)
{
    data.clear();
    CPfReadFile file;
    if (!file.open(path)) {
        const int err = errno;
        if (error) *error = file.error();
        errno = err;
        return 0;
    }
    std::string bytes;
    // Only a hint: the loop reads until end of file, so a file that grew, or one that reports size
    // 0 yet has content, is read whole.
    if (file.size() > 0) bytes.reserve(size_t(file.size()));
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            remember(path, PF_REGULAR, err);
            if (error) *error = pf_refusal("Cannot read", path, PF_REGULAR, err);
            errno = err;
            return 0;
        }
        if (n == 0) break;
        bytes.append(block, size_t(n));
    }
    data.swap(bytes);
    return 1;
}

int pf_openfolder(const std::string &path)
{
    // A name that is no folder fails the lookup itself: nothing else is ever opened.
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

// ---- Writing in place --------------------------------------------------------------------------

int pf_openrewrite(const char *path, unsigned mode)
{
    int kind;
    // O_TRUNC is not among the flags: content is cut only after openregular() has confirmed what
    // was opened.
    const int fd = openregular(path, O_WRONLY | O_CREAT, mode, true, &kind);
    if (fd < 0) {
        remember(path, kind, errno);
        return -1;
    }
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

FILE *pf_fopenrewrite(const std::string &path, unsigned mode, std::string *error)
{
    int kind;
    int fd = openregular(path.c_str(), O_WRONLY | O_CREAT, mode, true, &kind);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        fd = -1;
        kind = PF_REGULAR;
        errno = err;
    }
    FILE *f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        remember(path, kind, err);
        if (error) *error = pf_refusal("Cannot write", path, kind, err);
        errno = refusalerrno(kind, err);
    }
    return f;
}

// The stream returned carries an exclusive lock that goes when it is closed. When another holder
// has the lock, the result is null with *taken set, and *error is not filled.
FILE *pf_fopenrewriteheld(const std::string &path, unsigned mode, bool *taken, std::string *error)
{
    *taken = false;
    // The name may go to another file between the open and the lock (the log kept under its second
    // name at a crash): only the file that still has the name once it is locked is used.
    for (int tries = 0; tries < 8; tries++) {
        int kind;
        const int fd = openregular(path.c_str(), O_WRONLY | O_CREAT, mode, true, &kind);
        if (fd < 0) {
            const int err = errno;
            remember(path, kind, err);
            if (error) *error = pf_refusal("Cannot write", path, kind, err);
            errno = refusalerrno(kind, err);
            return nullptr;
        }
        // Only a lock held elsewhere stops here; any other flock failure, as on a file system
        // without locks, goes on unlocked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            *taken = true;
            errno = EWOULDBLOCK;
            return nullptr;
        }
        struct stat held, named;
        // Device and inode together identify a file. If inode 10 was opened and the name now leads
        // to inode 11, or to nothing, the lock is on the wrong file and the next round opens the
        // name afresh.
        if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // Emptied only now, with the lock taken and the name confirmed, so a file in use by
        // another holder keeps its content.
        FILE *f = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "wb") : nullptr;
        if (f) return f;
        const int err = errno;
        ::close(fd);
        remember(path, PF_REGULAR, err);
        if (error) *error = pf_refusal("Cannot write", path, PF_REGULAR, err);
        errno = err;
        return nullptr;
    }
    if (error) *error = pf_refusal("Cannot write", path, PF_REGULAR, EAGAIN);
    // On Linux EAGAIN equals EWOULDBLOCK, so a caller tells this case from a held lock by *taken,
    // which is still false.
    errno = EAGAIN;
    return nullptr;
}

// ---- Moving, copying, removing -----------------------------------------------------------------

namespace
{
// Which of the two names of a move refused it, and as what; 0 when both may be used.
int checkmove(const char *from, const char *to, int *kind)
{
    *kind = pf_filekind(from);
    if (*kind != PF_REGULAR) return 1;
    *kind = pf_filekind(to);
    // A regular file at the target is accepted, and the rename replaces it. A FIFO or device there
    // would be replaced just as silently, hence the refusal.
    if (*kind != PF_REGULAR && *kind != PF_MISSING) return 2;
    return 0;
}
} // namespace

int pf_renamefile(const char *from, const char *to)
{
    int kind;
    if (const int side = checkmove(from, to, &kind)) {
        remember(side == 2 ? to : from, kind, errno);
        return 0;
    }
    if (::rename(from, to) == 0) return 1;
    remember(from, PF_REGULAR, errno);
    return 0;
}

int pf_renamefile(const std::string &from, const std::string &to, std::string *error)
{
    int kind;
    const int side = checkmove(from.c_str(), to.c_str(), &kind);
    int err = errno;
    if (side == 0) {
        if (::rename(from.c_str(), to.c_str()) == 0) return 1;
        err = errno;
        kind = PF_REGULAR;
    }
    const std::string &refused = side == 2 ? to : from;
    remember(refused, kind, err);
    // Takes the errno remember() settled on, so the message and the caller see the same one.
    err = errno;
    if (error) *error = pf_refusal("Cannot move", refused, kind, err);
    errno = err;
    return 0;
}

// Gives 1 when moved, 0 when the new name is already taken by anything at all, and -1 on failure.
int pf_renamenew(const std::string &from, const std::string &to)
{
    const int kind = pf_filekind(from);
    if (kind != PF_REGULAR) {
        remember(from, kind, errno);
        return -1;
    }
    // The kernel tests the name and renames in one step; a separate check beforehand would let
    // another process take the name in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return 0;
    // EINVAL can mean the file system lacks the flag and ENOSYS that the kernel lacks the call;
    // both lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        remember(from, PF_REGULAR, errno);
        return -1;
    }
    // File systems without the flag: a hard link is made only when the name is free.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return 0;
        remember(from, PF_REGULAR, errno);
        return -1;
    }
    // For a moment the file has both names. If the old one cannot be removed, the new one is taken
    // back, so a failed move does not leave two.
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        remember(from, PF_REGULAR, err);
        return -1;
    }
    return 1;
}

// The kind is that of a link's end, but unlink takes the link itself: a link to a regular file
// goes and its target stays. A dangling link is refused as missing.
int pf_removefile(const char *path)
{
    const int kind = pf_filekind(path);
    if (kind != PF_REGULAR) {
        remember(path, kind, errno);
        return 0;
    }
    if (::unlink(path) == 0) return 1;
    remember(path, PF_REGULAR, errno);
    return 0;
}

int pf_removefile(const std::string &path, std::string *error)
{
    if (pf_removefile(path.c_str())) return 1;
    const int err = errno;
    // The call above reports only through errno, so the kind is looked up again to word the
    // message.
    const int kind = pf_filekind(path);
    remember(path, kind, err);
    if (error) *error = pf_refusal("Cannot remove", path, kind, err);
    errno = refusalerrno(kind, err);
    return 0;
}

// The system removes only an empty folder; otherwise errno tells why not.
int pf_removefolder(const std::string &path)
{
    return ::rmdir(path.c_str()) == 0 ? 1 : 0;
}

// Gives 1 on success, -1 when the source is missing, -2 when it cannot be opened otherwise, -3
// when the target is refused, -4 when reading fails or the source shrinks, and -5 when writing or
// the final commit fails.
int pf_copyfile(const std::string &from, const std::string &to, std::string *error)
{
    CPfReadFile in;
    if (!in.open(from)) {
        const int err = errno;
        if (error) *error = in.error();
        errno = err;
        return err == ENOENT ? -1 : -2;
    }
    CAtomicFile out;
    if (!out.open(to)) {
        remember(to, pf_filekind(to), 0);
        if (error) *error = out.error();
        return -3;
    }
    // Exactly the size found at the open is copied; what the file gains meanwhile is not.
    char block[65536];
    int64_t left = in.size();
    while (left > 0) {
        // A size of 100000 is read as 65536 and then 34464 bytes; a short read just leaves more
        // for the next round.
        const size_t want = size_t(left < int64_t(sizeof block) ? left : int64_t(sizeof block));
        const ssize_t n = ::read(in.fd(), block, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // End of file with bytes still due sets no errno, so EIO stands for it.
            const int err = n < 0 ? errno : EIO;
            out.abort();
            remember(from, PF_REGULAR, err);
            if (error)
                *error = n < 0 ? pf_refusal("Cannot read", from, PF_REGULAR, err)
                               : "\"" + from + "\" became shorter while it was copied";
            errno = err;
            return -4;
        }
        if (!out.write(block, size_t(n))) break;
        left -= n;
    }
    // A failed write leaves the loop with left above 0, so commit() is not tried. An empty source
    // skips the loop and commits an empty file.
    if (left > 0 || !out.commit()) {
        remember(to, PF_REGULAR, 0);
        if (error) *error = out.error();
        return -5;
    }
    return 1;
}
