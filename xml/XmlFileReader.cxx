#include "xml/XmlFileReader.h"

#include "platform/FileAccess.h"
#include "platform/MemoryHint.h"
#include "xml/XmlDigest.h"
#include "xml/XmlSharedText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr int64_t kLargeFile = int64_t(8) << 20;
constexpr int64_t kPiece = int64_t(256) << 10;

// A counted block of n bytes, or null when there is no memory for it.
CXmlTextBlock *newblock(size_t n)
{
    try {
        return CXmlTextBlock::make(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
} // namespace

int64_t CXmlFileReader::filelength(FILE *f)
{
    if (fseeko(f, 0, SEEK_END) != 0) return -1;
    off_t n = ftello(f);
    if (fseeko(f, 0, SEEK_SET) != 0) return -1;
    return int64_t(n);
}

int CXmlFileReader::readfile(const std::string &path)
{
    release();
    check_ = CXmlFileCheck();
    // Only a regular file is read, and the open never waits (a pipe, a device).
    refusal_.clear();
    CPfReadFile file;
    FILE *f = file.open(path) ? file.stream() : nullptr;
    if (!f) {
        if (errno != ENOENT) refusal_ = file.reason();
        return 0;
    }
    int64_t n = filelength(f);
    CXmlTextBlock *counted = n >= 0 && uint64_t(n) < SIZE_MAX - 64 ? newblock(size_t(n) + 1) : nullptr;
    char *block = counted ? counted->bytes() : nullptr;
    // A large file is read into huge pages where the system has them: far fewer page faults.
    if (block && n >= kLargeFile) pf_largeblock(block, size_t(n) + 1);
    // Read in pieces that the check's digest reads again while they are still in the cache.
    bool ok = block != nullptr;
    CXmlCheckReader check(uint64_t(n > 0 ? n : 0));
    int failed = 0;
    bool endedearly = false;
    for (int64_t at = 0; ok && at < n;) {
        const size_t piece = size_t(std::min<int64_t>(n - at, kPiece));
        errno = 0;
        ok = std::fread(block + at, 1, piece, f) == piece && !std::ferror(f);
        if (ok) check.feed(block + at, piece);
        if (!ok) failed = errno;
        // A read that ends early without an error: the file held fewer bytes than its size said
        // (a file of /sys tells 4096 for a few bytes).
        if (!ok && !std::ferror(f)) endedearly = true;
        at += int64_t(piece);
    }
    // The end where the size said: a read past it that fails is a file the system could not read
    // (one of /proc tells a size of 0, and its read fails).
    if (ok) {
        char past;
        errno = 0;
        if (std::fread(&past, 1, 1, f) == 0 && std::ferror(f)) {
            ok = false;
            failed = errno;
        }
    }
    file.close();
    if (!ok && endedearly)
        refusal_ = "the file ended before its stated size of " + std::to_string(n) + " bytes";
    else if (!ok && failed)
        refusal_ = pf_errortext(failed);
    if (ok) check_ = check.finish(block);
    if (!ok) {
        if (counted) counted->drop();
        return 0;
    }
    block[n] = '\0';
    text_ = block;
    block_ = counted;
    length_ = n;
    line_ = 0;
    setposition(0);
    return 1;
}

int CXmlFileReader::readbuffer(const char *data, size_t length)
{
    release();
    check_ = CXmlFileCheck();
    CXmlTextBlock *counted = length < SIZE_MAX - 64 ? newblock(length + 1) : nullptr;
    if (!counted) return 0;
    char *block = counted->bytes();
    if (length) std::memcpy(block, data, length);
    block[length] = '\0';
    text_ = block;
    block_ = counted;
    length_ = int64_t(length);
    line_ = 0;
    setposition(0);
    return 1;
}

void CXmlFileReader::adopt(char *block, size_t length)
{
    release();
    check_ = CXmlFileCheck();
    block[length] = '\0';
    text_ = block;
    length_ = int64_t(length);
    line_ = 0;
    setposition(0);
}

void CXmlFileReader::release()
{
    if (block_)
        block_->drop();
    else
        std::free(text_);
    block_ = nullptr;
    text_ = nullptr;
    length_ = 0;
}

void CXmlFileReader::unread(const std::string &s)
{
    setposition(std::max<int64_t>(0, position() - int64_t(s.size())));
    line_ = std::max(0, line_ - int(std::count(s.begin(), s.end(), '\n')));
}
