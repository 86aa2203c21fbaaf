#include "platform/AtomicFile.h"

#include "platform/FileAccess.h"
#include "platform/OwnFiles.h"
#include "platform/TempFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string folderof(const std::string &path)
{
    size_t k = path.rfind('/');
    if (k == std::string::npos) return ".";
    if (k == 0) return "/";
    return path.substr(0, k);
}

// Makes the rename itself durable; a failure here does not undo a rename that happened.
void syncfolder(const std::string &folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Temporary files are named "." + target name + TEMPMARK + six random characters; the target's
// name is cut short where that would pass the longest name the folder holds.
const char TEMPMARK[] = ".tmp-";

// The part of the target's name a temporary name carries: the whole name when the temporary name
// fits the folder's limit on names, else as much of its start as fits, cut between characters.
std::string tempstem(const std::string &folder, const std::string &name)
{
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const size_t room = size_t(longest) - (1 + sizeof TEMPMARK - 1 + 6);
    if (name.size() <= room) return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// A save holds a lock on its temporary file from creation to rename (see open()); the lock dies
// with the process. So a temporary file of this target that can be locked belongs to a save that
// was killed or crashed, and is removed: otherwise every interrupted save would leave one more.
// (A stem cut short may be shared with another long name: its abandoned files go as well.)
void removeabandoned(const std::string &folder, const std::string &stem)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::string prefix = "." + stem + TEMPMARK;
    while (dirent *e = ::readdir(dir)) {
        std::string entry = e->d_name;
        if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
        std::string path = (folder == "/" ? std::string("/") : folder + "/") + entry;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            held.st_uid == ::geteuid() && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// The file a save of path replaces: path itself, or, when path is a symbolic link, the file it
// finally leads to (which need not exist yet), so the link stays a link and its target gets the new
// content. A chain too long or a link that cannot be read leaves the path as it is.
std::string resolvelinks(const std::string &path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || size_t(n) >= buf.size()) return at;
        std::string link(buf.data(), size_t(n));
        if (link[0] == '/') {
            at = link;
        } else {
            std::string folder = folderof(at);
            at = (folder == "/" ? std::string("/") : folder + "/") + link;
        }
    }
    return path;
}

// Whether the user may change what st describes. A save never writes into the old file, it renames
// a new one over it, which the system allows whenever the folder is writable; but a file the user
// made read-only is meant to stay as it is, so its protection is asked for itself. The superuser
// passes every access test, so for it a file (or folder) without any write permission counts as
// protected.
bool maywrite(const std::string &path, const struct stat &st)
{
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

std::string pf_resolvelinks(const std::string &path)
{
    return resolvelinks(path);
}

void pf_removesaveleftovers(const std::string &path)
{
    if (path.empty() || path.back() == '/') return;
    const std::string real = resolvelinks(path);
    const std::string folder = folderof(real);
    removeabandoned(
        folder,
        tempstem(folder, real.substr(real.rfind('/') == std::string::npos ? 0 : real.rfind('/') + 1)));
}

void ignorefilesizesignal()
{
    static const bool done = [] {
        struct sigaction old;
        if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
            !(old.sa_flags & SA_SIGINFO))
            ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

CAtomicFile::~CAtomicFile()
{
    abort();
}

void CAtomicFile::fail(const char *what, int err)
{
    if (!failed_) {
        reason_ = std::strerror(err);
        error_ = std::string(what) + " \"" + target_ + "\": " + reason_;
    }
    failed_ = true;
}

int CAtomicFile::checktarget()
{
    // Nothing there, or out of reach (the save then fails on its own): a new file may be made.
    const int kind = pf_filekind(target_);
    if (kind == PF_REGULAR || kind == PF_MISSING || kind == PF_UNREACHABLE) return 1;
    if (kind == PF_FOLDER) {
        fail("Cannot replace", EISDIR);
    } else if (!failed_) {
        reason_ = pf_refusalreason(kind, 0, target_);
        error_ = pf_refusal("Cannot replace", target_, kind, 0);
    }
    failed_ = true;
    return 0;
}

int CAtomicFile::open(const std::string &path)
{
    return start(path, false);
}

int CAtomicFile::openown(const std::string &path)
{
    return start(path, true);
}

int CAtomicFile::start(const std::string &path, bool own)
{
    abort();
    target_ = path;
    error_.clear();
    reason_.clear();
    failed_ = false;
    if (path.empty() || path.back() == '/') {
        reason_ = "not a file name";
        error_ = "Cannot write \"" + path + "\": " + reason_;
        failed_ = true;
        return 0;
    }
    ignorefilesizesignal();
    real_ = resolvelinks(path);
    std::string name = real_.substr(real_.rfind('/') == std::string::npos ? 0 : real_.rfind('/') + 1);
    std::string folder = folderof(real_);
    // Only a regular file is ever replaced: a FIFO, a device, a folder or a socket at the target's
    // place is something else's, which a rename would throw away (for the superuser even
    // /dev/null). So is a link left that leads on too far to be followed.
    if (!checktarget()) return 0;
    // A write the user pointed somewhere never replaces a file the program keeps for itself.
    if (!own) {
        const std::string why = pf_ownfilereason(path);
        if (!why.empty()) {
            reason_ = why;
            error_ = "Cannot write \"" + path + "\": " + why;
            failed_ = true;
            return 0;
        }
    }
    // A target the user cannot write, or one in a folder the user cannot write, is left alone.
    struct stat old;
    if ((::stat(real_.c_str(), &old) == 0 && !maywrite(real_, old)) ||
        (::stat(folder.c_str(), &old) == 0 && S_ISDIR(old.st_mode) && !maywrite(folder, old))) {
        fail("Cannot write", EACCES);
        return 0;
    }
    const std::string stem = tempstem(folder, name);
    std::string tmpl = (folder == "/" ? std::string("/") : folder + "/") + "." + stem + TEMPMARK + "XXXXXX";
    removeabandoned(folder, stem);
    int fd = -1;
    for (;;) {
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        fd = ::mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) {
            fail("Cannot create a temporary file beside", errno);
            return 0;
        }
        // Locked until the rename (the duplicate keeps the lock past fclose). Another save's sweep
        // may have taken the file between creation and lock: then it is gone, and we make another.
        // (A folder without locks has no sweep either.)
        struct stat st;
        bool taken = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0;
        if (!taken) {
            temp_ = buf.data();
            lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            break;
        }
        ::close(fd);
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st;
    mode_t mode = (::stat(real_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777)
                                                                           : mode_t(pf_newfilemode());
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        int err = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        unlock();
        fail("Cannot write", err);
        return 0;
    }
    return 1;
}

int CAtomicFile::write(const void *data, size_t length)
{
    if (!file_) {
        if (!failed_) fail("Cannot write", EBADF);
        return 0;
    }
    if (length == 0) return failed_ ? 0 : 1;
    if (std::fwrite(data, 1, length, file_) != length) {
        fail("Cannot write", errno ? errno : EIO);
        return 0;
    }
    return failed_ ? 0 : 1;
}

int CAtomicFile::commit()
{
    if (!file_) {
        if (!failed_) fail("Cannot write", EBADF);
        return 0;
    }
    errno = 0;
    if (!failed_ && (std::fflush(file_) != 0 || std::ferror(file_)))
        fail("Cannot write", errno ? errno : EIO);
    if (!failed_ && ::fsync(fileno(file_)) != 0) fail("Cannot save", errno);
    int closerc = std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && closerc != 0) fail("Cannot write", errno ? errno : EIO);
    // What came to the target's place meanwhile is looked at again just before the rename.
    if (!failed_) checktarget();
    if (!failed_ && ::rename(temp_.c_str(), real_.c_str()) != 0) fail("Cannot replace", errno);
    if (failed_) {
        ::unlink(temp_.c_str());
        temp_.clear();
        unlock();
        return 0;
    }
    temp_.clear();
    unlock();
    syncfolder(folderof(real_));
    return 1;
}

void CAtomicFile::writeback()
{
    if (!file_ || failed_ || std::fflush(file_) != 0) return;
    ::sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void CAtomicFile::abort()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    unlock();
}

void CAtomicFile::unlock()
{
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

int atomicwritefile(const std::string &path, const void *data, size_t length, std::string *error)
{
    CAtomicFile f;
    int ok = f.open(path) && f.write(data, length) && f.commit();
    if (!ok && error) *error = f.error();
    return ok ? 1 : 0;
}
