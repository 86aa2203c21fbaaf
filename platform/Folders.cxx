/*
 * Finds the user's folders from the environment first and from the system second, and creates
 * folders one level at a time. The data and documents lookups both fall back on the home folder,
 * so their result is empty when that is unknown too. The lookups only name folders and create none
 * of them.
 */
#include "platform/Folders.h"

#include "platform/Process.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string withslash(std::string p)
{
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool isdir(const std::string &p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string pf_homefolder()
{
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return withslash(home);
    // HOME unset (a service or a stripped environment): the password database still knows.
    struct passwd pw, *res = nullptr;
    std::vector<char> buf(16384);
    // getpwuid_r returns 0 with res null when the user has no entry, so both are tested. pw_dir
    // points into buf and has to be copied out before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir &&
        res->pw_dir[0] == '/')
        return withslash(res->pw_dir);
    return std::string();
}

std::string pf_userdatafolder()
{
    // A relative XDG_DATA_HOME is invalid by convention and must be ignored.
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withslash(xdg);
    std::string home = pf_homefolder();
    if (home.empty()) return std::string();
    return home + ".local/share/";
}

std::string pf_documentsfolder()
{
    std::string out;
    int code = -1;
    if (pf_runcapture({"xdg-user-dir", "DOCUMENTS"}, out, &code) == 1 && code == 0) {
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        if (!out.empty() && out[0] == '/' && isdir(out)) return withslash(out);
    }
    return pf_homefolder();
}

std::string pf_programfile()
{
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return std::string();
        // readlink cuts a long path without an error and adds no end mark, so a completely filled
        // buffer counts as cut and is doubled, 4096 to 8192.
        if (size_t(n) < buf.size()) return std::string(buf.data(), size_t(n));
        buf.resize(buf.size() * 2);
    }
}

int pf_makefolder(const std::string &path, unsigned mode)
{
    if (path.empty()) return 0;
    if (::mkdir(path.c_str(), mode_t(mode)) == 0) return 1;
    return (errno == EEXIST && isdir(path)) ? 1 : 0;
}

int pf_makefolders(const std::string &path, unsigned mode)
{
    if (path.empty()) return 0;
    // For /a/b this makes /a at pos 2 and /a/b at pos 4. Doubled slashes give a part ending in a
    // slash, which is skipped. Levels made before a failure stay.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (!part.empty() && part.back() != '/' && !isdir(part) && !pf_makefolder(part, mode)) return 0;
        }
    }
    return isdir(path) ? 1 : 0;
}
