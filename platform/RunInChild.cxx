#include "RunInChild.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const int forkms = 1000;

sem_t forkrequest;
std::atomic<bool> forkerready{false};
std::atomic<int (*)()> forkwork{nullptr};
std::atomic<int> forkalarm{0};
// 0 while the forker has not answered; its child's id, or -1 when fork failed; -2 once the caller
// gave up waiting (a child copied after that is ended unstarted).
std::atomic<pid_t> forked{0};

void pause1ms()
{
    struct timespec ts = {0, 1000 * 1000};
    ::nanosleep(&ts, nullptr);
}

long long nowms()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// The bytes of /proc/<pid>/<name> (at most size - 1 of them, ended by a zero); false when unreadable.
bool procfile(pid_t pid, const char *name, char *buf, size_t size)
{
    char path[64] = "/proc/";
    size_t at = 6;
    char digits[16];
    int n = 0;
    for (unsigned long v = (unsigned long)pid; n == 0 || v; v /= 10)
        digits[n++] = char('0' + v % 10);
    while (n)
        path[at++] = digits[--n];
    path[at++] = '/';
    for (const char *c = name; *c && at < sizeof path - 1; c++)
        path[at++] = *c;
    path[at] = 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t got, total = 0;
    while (total < ssize_t(size) - 1 &&
           ((got = ::read(fd, buf + total, size - 1 - total)) > 0 || (got < 0 && errno == EINTR)))
        if (got > 0) total += got;
    ::close(fd);
    buf[total] = 0;
    return total > 0;
}

unsigned long long number(const char *&c)
{
    unsigned long long v = 0;
    while (*c >= '0' && *c <= '9')
        v = v * 10 + unsigned(*c++ - '0');
    return v;
}

// What the child has done so far: its processor time (user and system, in clock ticks) and the
// bytes it has written, as one count that grows while it works; and whether it is runnable now (a
// child that waits for a processor on a busy machine waits on nothing that never comes). False when
// the system does not tell.
bool childwork(pid_t pid, unsigned long long &work, bool &runnable)
{
    char buf[1024];
    if (!procfile(pid, "stat", buf, sizeof buf)) return false;
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime";
    // the name may hold anything, a closing parenthesis too: the fields follow the last one.
    const char *c = nullptr;
    for (const char *p = buf; *p; p++)
        if (*p == ')') c = p;
    if (!c) return false;
    c++;
    while (*c == ' ')
        c++;
    runnable = *c == 'R';
    for (int field = 3; field < 14; field++) {
        while (*c == ' ')
            c++;
        while (*c && *c != ' ')
            c++;
    }
    while (*c == ' ')
        c++;
    work = number(c);
    while (*c == ' ')
        c++;
    work += number(c);
    // Writing to a slow disk uses little processor time.
    if (procfile(pid, "io", buf, sizeof buf))
        for (const char *p = buf; *p; p++)
            if ((p == buf || p[-1] == '\n') && !std::strncmp(p, "wchar:", 6)) {
                p += 6;
                while (*p == ' ')
                    p++;
                work += number(p);
                break;
            }
    return true;
}

[[noreturn]] void runwork(int (*work)(), int alarmseconds)
{
    // The child may hang on a lock its parent's other threads held: it ends all the same.
    ::alarm(unsigned(alarmseconds));
    ::_exit(work() ? 0 : 1);
}

// One request: the child copied, and begun once the caller has taken it.
void serve()
{
    while (::sem_wait(&forkrequest) != 0) {
    }
    int go[2];
    if (::pipe2(go, O_CLOEXEC) != 0) {
        pid_t waiting = 0;
        forked.compare_exchange_strong(waiting, -1);
        return;
    }
    int (*work)() = forkwork.load();
    const int alarmseconds = forkalarm.load();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]);
        // A caller that gave up runs a child of its own: this one ends unstarted.
        char c = 0;
        ssize_t r;
        while ((r = ::read(go[0], &c, 1)) < 0 && errno == EINTR) {
        }
        if (r != 1) ::_exit(1);
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
        runwork(work, alarmseconds);
    }
    ::close(go[0]);
    pid_t waiting = 0;
    if (forked.compare_exchange_strong(waiting, pid < 0 ? -1 : pid)) {
        if (pid > 0) {
            const char c = 1;
            ssize_t w = ::write(go[1], &c, 1);
            (void)w;
        }
    } else if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(go[1]);
}

void *forker(void *)
{
    // The signals go to the other threads.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;)
        serve();
    return nullptr;
}

// The child copied by the forker, or -1.
pid_t forkedchild(int (*work)(), int alarmseconds)
{
    if (!forkerready.exchange(false)) return -1;
    forked.store(0);
    forkwork.store(work);
    forkalarm.store(alarmseconds);
    ::sem_post(&forkrequest);
    for (int waited = 0; waited < forkms; waited++) {
        const pid_t pid = forked.load();
        if (pid != 0) {
            // Answered: the forker waits for the next request.
            forkerready.store(true);
            return pid;
        }
        pause1ms();
    }
    pid_t waiting = 0;
    // Still copying (fork waits for a lock): it is given up for good.
    if (forked.compare_exchange_strong(waiting, -2)) return -1;
    forkerready.store(true);
    return forked.load();
}
} // namespace

void pf_prepareforker()
{
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;
    ::sem_init(&forkrequest, 0, 0);
    pthread_t thread;
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (::pthread_create(&thread, &attr, forker, nullptr) == 0) forkerready.store(true);
    ::pthread_attr_destroy(&attr);
}

int pf_runinchild(int (*work)(), int stallms, int maxms)
{
    if (maxms < stallms) maxms = stallms;
    const int alarmseconds = maxms / 1000 + 2;
    pid_t pid = forkedchild(work, alarmseconds);
    if (pid <= 0) {
        pid = ::_Fork();
        if (pid < 0) return 0;
        if (pid == 0) runwork(work, alarmseconds);
    }
    int status = 0;
    const long long begun = nowms();
    long long progressat = begun;
    unsigned long long done = 0;
    bool runnable = false;
    bool known = childwork(pid, done, runnable);
    // Looked at every millisecond: most children are done in a few. What the child did is looked
    // at every 50 ms, and it is judged stalled only just after a look: a busy machine may have left
    // this thread waiting far longer than that between two of its rounds.
    long long lookedat = begun;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const long long now = nowms();
        if (now - lookedat >= 50) {
            lookedat = now;
            unsigned long long sofar = 0;
            const bool seen = childwork(pid, sofar, runnable);
            if (seen && known && (sofar != done || runnable)) progressat = now;
            known = seen;
            done = sofar;
            if (now - progressat >= stallms) break;
        }
        if (now - begun >= maxms) break;
        pause1ms();
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 0;
}
