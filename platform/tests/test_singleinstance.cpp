#include "SingleInstance.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Waits for a request on the instance's socket and takes it: the takeraise() result, or -1 when
// none came in time.
int waitraise(CSingleInstance &instance, int ms)
{
    pollfd p{instance.fd(), POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return instance.takeraise();
}

// Sends bytes to the socket as another program could.
void sendraw(const std::string &path, const std::string &bytes)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(write(s, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(s);
}
} // namespace

TEST(SingleInstance, SecondProcessIsRefusedAndTheFirstIsRaised)
{
    TempDir dir;
    int ready[2], result[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(result), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CSingleInstance first;
        char r = char(first.acquire(dir.path()));
        (void)!write(ready[1], &r, 1);
        char raised = char(r == 1 ? waitraise(first, 5000) : -2);
        (void)!write(result[1], &raised, 1);
        char done;
        (void)!read(ready[0], &done, 1); // hold the lock until the parent has checked
        _exit(0);
    }
    char r = 0;
    ASSERT_EQ(read(ready[0], &r, 1), 1);
    ASSERT_EQ(r, 1) << "the first instance gets the lock";

    CSingleInstance second;
    EXPECT_EQ(second.acquire(dir.path()), 0) << "a second process is refused";
    EXPECT_EQ(second.fd(), -1);
    char raised = 0;
    ASSERT_EQ(read(result[0], &raised, 1), 1);
    EXPECT_EQ(raised, 1) << "the first instance was asked to raise its window";

    char done = 1;
    ASSERT_EQ(write(ready[1], &done, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // The lock went with the process: the next start is the first again.
    EXPECT_EQ(second.acquire(dir.path()), 1);
    EXPECT_GE(second.fd(), 0);
}

TEST(SingleInstance, OnlyTheRaiseRequestIsTaken)
{
    TempDir dir;
    CSingleInstance first;
    ASSERT_EQ(first.acquire(dir.path()), 1);
    std::string sock = dir.path() + "tessarin-instance/socket";
    EXPECT_EQ(first.takeraise(), 0) << "no request pending";
    for (const char *bytes : {"raise", "raisex", "rais", "RAISE", "quit", ""}) {
        sendraw(sock, bytes);
        EXPECT_EQ(waitraise(first, 2000), std::string(bytes) == "raise" ? 1 : 0) << bytes;
    }
}

TEST(SingleInstance, FolderOpenToOthersIsRefused)
{
    TempDir dir;
    std::string folder = dir.path() + "tessarin-instance";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    CSingleInstance instance;
    EXPECT_EQ(instance.acquire(dir.path()), -1);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), folder.c_str()), 0);
    EXPECT_EQ(instance.acquire(dir.path()), -1) << "a link in place of the folder";
    EXPECT_EQ(instance.acquire(""), -1);
    EXPECT_EQ(instance.acquire(dir.path() + "missing/"), -1);
}

TEST(SingleInstance, RuntimeFolderFromTheEnvironment)
{
    ScopedEnv env("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(CSingleInstance::runtimefolder("/home/u/user000"), "/run/user/4242");
    ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(CSingleInstance::runtimefolder("/home/u/user000"), "/home/u/user000");
}
