#include "RunInChild.h"

#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

int pf_runinchild(int (*work)(), int timeoutms)
{
    const pid_t pid = ::_Fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        // The child may hang on a lock its parent's other threads held: it ends all the same.
        ::alarm(unsigned(timeoutms / 1000 + 2));
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    // Looked at every millisecond: most children are done in a few.
    for (int waited = 0; waited < timeoutms; waited++) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        struct timespec ts = {0, 1000 * 1000};
        ::nanosleep(&ts, nullptr);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 0;
}
