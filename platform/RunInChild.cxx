#include "RunInChild.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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

int pf_runinchild(int (*work)(), int timeoutms)
{
    const int alarmseconds = timeoutms / 1000 + 2;
    pid_t pid = forkedchild(work, alarmseconds);
    if (pid <= 0) {
        pid = ::_Fork();
        if (pid < 0) return 0;
        if (pid == 0) runwork(work, alarmseconds);
    }
    int status = 0;
    // Looked at every millisecond: most children are done in a few.
    for (int waited = 0; waited < timeoutms; waited++) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pause1ms();
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 0;
}
