/*
 * Starts programs from argument vectors, with spawnwith as the one place that calls posix_spawnp.
 * Every started child has to be reaped: the detached and watched forms leave that to a background
 * thread, while pf_runcapture does it itself after reading the pipe to its end. The openers check
 * their argument first and then start xdg-open through those forms.
 */
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace
{

std::vector<char *> makeargv(const std::vector<std::string> &argv)
{
    // The pointers borrow the strings of argv, which must stay alive and unchanged while the
    // result is in use.
    std::vector<char *> v;
    v.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        v.push_back(const_cast<char *>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// Spawns with optional file actions; 1 on success.
int spawnwith(const std::vector<std::string> &argv, posix_spawn_file_actions_t *actions, pid_t *pid)
{
    if (argv.empty() || argv[0].empty()) return 0;
    std::vector<char *> v = makeargv(argv);
    pid_t child = 0;
    int rc = posix_spawnp(&child, v[0], actions, nullptr, v.data(), environ);
    // posix_spawnp returns the error number itself; child is set only on success.
    if (rc != 0) return 0;
    if (pid) *pid = child;
    return 1;
}

} // namespace

int pf_spawn(const std::vector<std::string> &argv, int *pid)
{
    pid_t child = 0;
    if (!spawnwith(argv, nullptr, &child)) return 0;
    if (pid) *pid = int(child);
    return 1;
}

int pf_waitprocess(int pid, int *exitcode)
{
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_t(pid), &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return 0;
    if (exitcode) *exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return 1;
}

int pf_spawndetached(const std::vector<std::string> &argv)
{
    int pid = 0;
    if (!pf_spawn(argv, &pid)) return 0;
    std::thread([pid] { pf_waitprocess(pid, nullptr); }).detach();
    return 1;
}

int pf_spawnwatched(const std::vector<std::string> &argv, const std::shared_ptr<sProcessWatch> &watch)
{
    int pid = 0;
    if (!pf_spawn(argv, &pid)) return 0;
    // The thread holds its own share of watch, so the caller may drop its share early.
    std::thread([pid, watch] {
        int code = -1;
        if (!pf_waitprocess(pid, &code)) code = -1;
        if (watch) {
            // Stored before ended, so that a poller who sees ended at 1 reads the final status.
            watch->exitcode = code;
            watch->ended = 1;
        }
    }).detach();
    return 1;
}

int pf_runcapture(const std::vector<std::string> &argv, std::string &output, int *exitcode, size_t maxbytes)
{
    output.clear();
    int fds[2];
    // The child's program inherits neither pipe end, only the copy dup2 makes at descriptor 1,
    // which lacks the close-on-exec flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int ok = spawnwith(argv, &fa, &child);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (!ok) {
        ::close(fds[0]);
        return 0;
    }
    char buf[4096];
    // End of file comes only when no write end is left open, which is why the parent's own was
    // closed above.
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // With maxbytes 5000, a first read of 4096 is kept whole and a second gives 904 bytes.
        // Reading goes on at room 0, as a full pipe would block the child.
        size_t room = maxbytes > output.size() ? maxbytes - output.size() : 0;
        output.append(buf, std::min(room, size_t(n)));
    }
    ::close(fds[0]);
    return pf_waitprocess(int(child), exitcode);
}

bool pf_isweburl(const std::string &url)
{
    // Only url is lowered, so prefix must be given in lower case.
    auto startsnocase = [&url](const char *prefix) {
        size_t i = 0;
        for (; prefix[i]; ++i) {
            if (i >= url.size()) return false;
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return url.size() > i; // a host must follow
    };
    if (!startsnocase("http://") && !startsnocase("https://")) return false;
    // Unsigned, so that UTF-8 bytes from 128 up are not taken for negative values and refused.
    for (unsigned char c : url)
        if (c <= 32 || c == 127) return false;
    return true;
}

int pf_opendocument(const std::string &path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    // An absolute path cannot be mistaken for an option or a link by the opener.
    std::string abs = path;
    if (abs[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return 0;
        abs = std::string(cwd) + "/" + path;
    }
    return pf_spawndetached({"xdg-open", abs});
}

int pf_openurl(const std::string &url)
{
    if (!pf_isweburl(url)) return 0;
    return pf_spawndetached({"xdg-open", url});
}

int pf_openurlwatched(const std::string &url, const std::shared_ptr<sProcessWatch> &watch)
{
    if (!pf_isweburl(url)) return 0;
    return pf_spawnwatched({"xdg-open", url}, watch);
}
