// Runs the part of a test that needs file permissions to bind. They never stop the superuser, and
// the suite runs as root in CI: there the part runs in a child process under uid and gid 65534
// (nobody, which every Debian system has), in a fresh folder that user owns, and the test fails when
// the child failed. As any other user it runs in place, in a fresh folder.
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged
{

constexpr uid_t uid = 65534;
constexpr gid_t gid = 65534;

// Whether the unprivileged user may pass through every folder from the root down to folder.
inline bool reachable(const std::filesystem::path &folder)
{
    for (std::filesystem::path p = folder;; p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) != 0) return false;
        mode_t search = st.st_uid == uid ? S_IXUSR : st.st_gid == gid ? S_IXGRP : S_IXOTH;
        if (!(st.st_mode & search)) return false;
        if (p == p.root_path() || !p.has_parent_path()) return true;
    }
}

} // namespace unprivileged

// body gets its folder (without a trailing '/'); it may use gtest's checks and assertions.
inline void asunprivileged(const std::function<void(const std::string &folder)> &body)
{
    if (::geteuid() != 0) {
        TempDir dir;
        body(dir.path().substr(0, dir.path().size() - 1));
        return;
    }
    // A temporary folder only root may enter (a private TMPDIR) would stop the user at its door.
    std::filesystem::path base = std::filesystem::temp_directory_path();
    TempDir dir(unprivileged::reachable(base) ? base : "/tmp");
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    ASSERT_EQ(::chown(folder.c_str(), unprivileged::uid, unprivileged::gid), 0) << std::strerror(errno);
    std::fflush(nullptr); // or the child writes out the parent's buffered output again
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged::gid) != 0 ||
            ::setuid(unprivileged::uid) != 0)
            ADD_FAILURE() << "cannot become uid " << unprivileged::uid << ": " << std::strerror(errno);
        else
            body(folder);
        std::fflush(nullptr);
        // _exit: the parent's exit handlers (its temporary folders, the leak check) are not the
        // child's to run.
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as uid " << unprivileged::uid << " failed (see above): "
        << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                              : "signal " + std::to_string(WTERMSIG(status)));
}
