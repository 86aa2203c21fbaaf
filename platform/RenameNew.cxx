#include "RenameNew.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int pf_renamenew(const std::string &from, const std::string &to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without the flag: a hard link is made only when the name is free.
    if (link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? 0 : -1;
    if (unlink(from.c_str()) != 0) {
        int err = errno;
        unlink(to.c_str());
        errno = err;
        return -1;
    }
    return 1;
}
