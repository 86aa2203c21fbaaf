#include "ResPack.h"

#include "AppFolders.h"
#include "FileUtils.h"
#include "PackScramble.h"
#include "platform/AtomicFile.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace
{

std::mutex packlock;
FILE *packfile = nullptr;
long long packbytes = -1;

// Entries are copied through a block of this size, so any entry is copied with constant memory.
const size_t copyblock = 10240;

bool inpack(long long offset, long long size)
{
    return packfile && offset >= 0 && size >= 0 && offset <= packbytes && size <= packbytes - offset;
}

bool seekto(long long offset)
{
    return fseeko(packfile, off_t(offset), SEEK_SET) == 0;
}

// Reads exactly n bytes; a short read means the file changed or broke under us.
bool readall(unsigned char *p, size_t n)
{
    return std::fread(p, 1, n, packfile) == n;
}

bool copyout(long long offset, long long size, FILE *out)
{
    if (!seekto(offset)) return false;
    unsigned char block[copyblock];
    long long done = 0;
    while (done < size) {
        size_t n = size - done < (long long)copyblock ? size_t(size - done) : copyblock;
        if (!readall(block, n)) return false;
        packscramble(block, n, uint64_t(done));
        if (std::fwrite(block, 1, n, out) != n) return false;
        done += (long long)n;
    }
    return true;
}

} // namespace

int CResPack::open(const char *path)
{
    std::lock_guard<std::mutex> hold(packlock);
    if (packfile) {
        std::fclose(packfile);
        packfile = nullptr;
        packbytes = -1;
    }
    FILE *fp = std::fopen(nativepath(path).c_str(), "rbe");
    if (!fp) return 0;
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(fp);
        return 0;
    }
    packfile = fp;
    packbytes = (long long)st.st_size;
    return 1;
}

int CResPack::isopen()
{
    std::lock_guard<std::mutex> hold(packlock);
    return packfile != nullptr;
}

int CResPack::close()
{
    std::lock_guard<std::mutex> hold(packlock);
    if (!packfile) return EOF;
    int r = std::fclose(packfile);
    packfile = nullptr;
    packbytes = -1;
    return r;
}

long long CResPack::filesize()
{
    std::lock_guard<std::mutex> hold(packlock);
    return packfile ? packbytes : -1;
}

std::string CResPack::extract(long long offset, long long size, const char *path)
{
    std::lock_guard<std::mutex> hold(packlock);
    // Checked before the target is touched: a closed pack or a bad range must not truncate an
    // existing file or leave an empty one behind.
    if (!inpack(offset, size)) return std::string();
    std::string target = (path && *path) ? nativepath(path) : tempfilename();
    if (target.empty()) return std::string();
    ignorefilesizesignal();
    FILE *out = std::fopen(target.c_str(), "wbe");
    if (!out) {
        if (!(path && *path)) std::remove(target.c_str());
        return std::string();
    }
    bool ok = copyout(offset, size, out);
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::remove(target.c_str());
        return std::string();
    }
    return target;
}

unsigned char *CResPack::read(long long offset, long long size)
{
    std::lock_guard<std::mutex> hold(packlock);
    if (!inpack(offset, size)) return nullptr;
    unsigned char *buf = static_cast<unsigned char *>(std::malloc(size > 0 ? size_t(size) : 1));
    if (!buf) return nullptr;
    if (!seekto(offset) || !readall(buf, size_t(size))) {
        std::free(buf);
        return nullptr;
    }
    packscramble(buf, size_t(size), 0);
    return buf;
}

int CResPack::catalogue(std::string &text)
{
    std::lock_guard<std::mutex> hold(packlock);
    text.clear();
    if (!packfile || packbytes < 4) return 0;
    unsigned char len[4];
    if (!seekto(packbytes - 4) || !readall(len, 4)) return 0;
    packscramble(len, 4, 0);
    long long l =
        (long long)len[0] | (long long)len[1] << 8 | (long long)len[2] << 16 | (long long)len[3] << 24;
    if (l > packbytes - 4) return 0;
    std::string body(size_t(l), '\0');
    if (l > 0) {
        unsigned char *p = reinterpret_cast<unsigned char *>(&body[0]);
        if (!seekto(packbytes - 4 - l) || !readall(p, size_t(l))) return 0;
        packscramble(p, size_t(l), 0);
    }
    size_t nul = body.find('\0');
    text = nul == std::string::npos ? body : body.substr(0, nul);
    return 1;
}
