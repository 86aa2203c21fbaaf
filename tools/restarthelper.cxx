// qvrestart: starts the program again once its old process has ended.
//
//   qvrestart GUARD PID PROGRAM [ARGUMENT...]
//
// GUARD must be one of the numbers the program draws for a restart (common/RestartGuard.h), so a
// stray call does nothing. The helper waits for process PID to end (at most two minutes, so a
// hanging program is never joined by a second copy), then starts PROGRAM with the ARGUMENTs (those
// of the old process) in a session of its own and exits without waiting for it.
#include "common/RestartGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char **environ;

namespace
{

const int waitlimitms = 120000;

bool parsenumber(const char *text, long &out)
{
    char *end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

bool processalive(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Waits until pid has ended; false when it still runs after the limit. The process is not our
// child, so waitpid cannot be used: a pidfd (readable once the process ends) where the kernel
// offers it, else polling.
bool waitforend(pid_t pid)
{
#ifdef SYS_pidfd_open
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int r;
        do
            r = poll(&p, 1, waitlimitms);
        while (r < 0 && errno == EINTR);
        close(fd);
        return r > 0;
    }
    if (errno == ESRCH) return true;
#endif
    for (int waited = 0; waited < waitlimitms; waited += 100) {
        if (!processalive(pid)) return true;
        struct timespec ts {
            0, 100 * 1000 * 1000
        };
        nanosleep(&ts, nullptr);
    }
    return !processalive(pid);
}

} // namespace

int main(int argc, char **argv)
{
    long guard = 0, pid = 0;
    if (argc < 4 || !parsenumber(argv[1], guard) || !parsenumber(argv[2], pid) || pid <= 0) {
        std::fprintf(stderr, "usage: qvrestart GUARD PID PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (!isrestartguard(guard)) {
        std::fprintf(stderr, "qvrestart: not called by the program\n");
        return 2;
    }
    if (!waitforend(pid_t(pid))) {
        std::fprintf(stderr, "qvrestart: process %ld did not end; not restarting\n", pid);
        return 1;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t started = 0;
    int r = posix_spawn(&started, argv[3], nullptr, &attr, argv + 3, environ);
    posix_spawnattr_destroy(&attr);
    if (r != 0) {
        std::fprintf(stderr, "qvrestart: cannot start %s\n", argv[3]);
        return 1;
    }
    return 0;
}
