// A display of the test process's own: an X server (Xvfb, which scripts/setup.sh installs) started
// for the process and named in DISPLAY before the toolkit opens its display. What other programs do
// on the shared display cannot reach a test there: their clipboard above all, which a test that
// copies and pastes would otherwise paste from, and wait on while they are busy. The server ends
// with the process, however it ends. A process whose toolkit display is open already keeps it.
#pragma once

#include <FL/x.H>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// "" once the process runs on a display of its own, otherwise why it does not. Waits at most 30 s
// for the server.
inline const std::string &ownxdisplay()
{
    static const std::string why = []() -> std::string {
        if (fl_display) return "the toolkit's display was open already";
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return "no pipe for the server's display number";
        // Made before the fork: the child only calls what is safe between fork and exec.
        const std::string fd = std::to_string(fds[1]);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            fcntl(fds[1], F_SETFD, 0);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return "the server could not be started";
        }
        // The server writes its display number and a line feed once it takes connections.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return "the server gave no display number within 30 s";
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return "";
    }();
    return why;
}
