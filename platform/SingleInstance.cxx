#include "SingleInstance.h"

#include <cerrno>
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

void askraise(const std::string &path)
{
    sockaddr_un addr;
    if (!socketaddress(path, addr)) return;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    if (connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
        (void)!send(s, RAISE, sizeof RAISE - 1, MSG_NOSIGNAL);
    close(s);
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
