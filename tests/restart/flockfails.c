// Preloaded into the program by a test: every flock fails as on a file system that takes no lock.
#include <errno.h>
#include <sys/file.h>

int flock(int fd, int operation)
{
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
