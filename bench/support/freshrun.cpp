/*
 * Starts the program again with its standard output on a pipe, reads the child's figures, then
 * collects its exit status.
 */
#include "freshrun.h"

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

bool freshrun(std::initializer_list<std::string> args, double &ms, long &count)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = "/proc/self/exe";
    std::vector<std::string> words{self};
    words.insert(words.end(), args);
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Unless the parent's write end is closed, read would wait forever on a child that ends
    // without printing.
    close(fds[1]);
    char buf[128] = {};
    ssize_t n = rc == 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    // After a failed spawn status is still 0, which looks like a good exit; n of -1 catches that
    // case.
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(buf, "%lf %ld", &ms, &count) == 2;
}
