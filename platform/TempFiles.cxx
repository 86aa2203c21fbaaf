/*
 * Makes private folders and uniquely named temporary files, moves files into place and sets their
 * final permissions. The two temp makers build a template with joined and cbuf, because the system
 * call writes the random letters into that buffer, and path is set from it only on success. No
 * state is kept between calls.
 */
#include "platform/TempFiles.h"

#include "platform/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string joined(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::vector<char> cbuf(const std::string &s)
{
    std::vector<char> b(s.begin(), s.end());
    b.push_back('\0');
    return b;
}

} // namespace

int pf_makeprivatefolder(const std::string &folder)
{
    if (folder.empty()) return 0;
    if (::mkdir(folder.c_str(), 0700) == 0) return 1;
    struct stat st;
    // lstat does not follow a symbolic link, so a link at this name is refused even when it leads
    // to a folder of ours.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return 0;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return 0;
    return 1;
}

int pf_maketempfile(const std::string &folder, const std::string &prefix, const std::string &suffix,
                    std::string &path)
{
    std::vector<char> b = cbuf(joined(folder, prefix + "XXXXXX" + suffix));
    // The suffix length tells mkostemps where the six X end.
    int fd = ::mkostemps(b.data(), int(suffix.size()), O_CLOEXEC);
    if (fd < 0) return 0;
    ::close(fd);
    path = b.data();
    return 1;
}

int pf_maketempfolder(const std::string &folder, const std::string &prefix, std::string &path)
{
    std::vector<char> b = cbuf(joined(folder, prefix + "XXXXXX"));
    if (!::mkdtemp(b.data())) return 0;
    path = std::string(b.data()) + "/";
    return 1;
}

int pf_movenew(const std::string &from, const std::string &to)
{
    const int moved = pf_renamenew(from, to);
    return moved == 1 ? 1 : moved == 0 ? -1 : 0;
}

unsigned pf_newfilemode()
{
    // Stays in force when no Umask line can be read.
    mode_t mask = 022;
    if (FILE *f = pf_fopenread("/proc/self/status")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                // The value is octal; strtoul skips the tab before it.
                mask = mode_t(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(f);
    }
    return unsigned(0666 & ~mask);
}

int pf_setnewfilemode(const std::string &path, unsigned cap)
{
    // With umask 022 and cap 0700, 0644 & 0700 gives 0600.
    return ::chmod(path.c_str(), mode_t(pf_newfilemode() & cap)) == 0 ? 1 : 0;
}
