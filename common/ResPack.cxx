/*
 * Serves byte ranges of one open pack, unscrambled, as a file or a heap buffer, and reads the
 * catalogue from the pack's end. The public methods share packfile and packbytes under packlock;
 * the helpers in the unnamed namespace take no lock and rely on their caller holding it. extract
 * and read pass their range through inpack before they seek.
 */
#include "ResPack.h"

#include "AppFolders.h"
#include "FileUtils.h"
#include "PackScramble.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace
{

// Not recursive: a public method that calls another one while holding it would deadlock.
std::mutex packlock;
FILE *packfile = nullptr;
// Taken once in open and meaningful only while packfile is set, so test packfile first.
long long packbytes = -1;

// Entries are copied through a block of this size, so any entry is copied with constant memory.
const size_t copyblock = 10240;

// Compares by subtraction because offset + size could overflow. In a pack of 100 bytes, offset 90
// takes size 10 but not 11, and offset 100 takes only size 0.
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
        // The position counts from the start of the entry, not of the block: the second block
        // continues at 10240, which matches the single pass from 0 in read.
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
    CPfReadFile file;
    if (!path || !file.open(nativepath(path))) return 0;
    packbytes = (long long)file.size();
    // The descriptor leaves file here; from now on fclose closes it, or the close below when
    // fdopen fails.
    const int fd = file.release();
    packfile = ::fdopen(fd, "rb");
    if (!packfile) ::close(fd);
    return packfile ? 1 : 0;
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
    CAtomicFile out;
    // The chain stops at the first failure, so commit runs only after every byte has been copied.
    bool ok = out.open(target) && copyout(offset, size, out.stream()) && out.commit();
    if (!ok) {
        out.abort();
        // The temporary file made for the entry goes; a file the caller named stays as it was.
        if (!(path && *path)) pf_removefile(target.c_str());
        return std::string();
    }
    return target;
}

unsigned char *CResPack::read(long long offset, long long size)
{
    std::lock_guard<std::mutex> hold(packlock);
    if (!inpack(offset, size)) return nullptr;
    // malloc(0) may return null, which the caller would take for a failure.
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
    // The trailer and the catalogue text are each scrambled from position 0, independently of
    // their place in the pack.
    packscramble(len, 4, 0);
    // Widened before shifting, so a top byte of 128 or more cannot make the length negative. Bytes
    // 16, 1, 0, 0 give 16 + 256 = 272.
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
