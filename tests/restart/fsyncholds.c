// Preloaded into the program by a test: the sync of a file whose name holds the text of
// TESSARIN_HOLD_SYNC never returns, as on a disk that stopped answering. The file named by
// TESSARIN_HOLD_MARK is made once a sync is held, so the test knows the write is under way.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fsync(int fd)
{
    const char *hold = getenv("TESSARIN_HOLD_SYNC");
    if (hold && *hold) {
        char link[64], name[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, name, sizeof name - 1);
        if (n > 0) {
            name[n] = 0;
            if (strstr(name, hold)) {
                const char *mark = getenv("TESSARIN_HOLD_MARK");
                if (mark && *mark) close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
                for (;;)
                    pause();
            }
        }
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real ? real(fd) : -1;
}
