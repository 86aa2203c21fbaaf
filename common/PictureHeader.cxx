#include "common/PictureHeader.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// A file read from its start; a read past the end gives -1.
class CHeaderFile
{
  public:
    explicit CHeaderFile(const std::string &path) : f_(pf_fopenread(path))
    {
        if (f_ && std::fseek(f_, 0, SEEK_END) == 0) size_ = std::ftell(f_);
        if (f_) std::rewind(f_);
    }
    ~CHeaderFile()
    {
        if (f_) std::fclose(f_);
    }
    CHeaderFile(const CHeaderFile &) = delete;
    CHeaderFile &operator=(const CHeaderFile &) = delete;

    bool isopen() const { return f_ != nullptr && size_ >= 0; }
    long long size() const { return size_; }
    long long tell() const { return std::ftell(f_); }
    long long left() const { return size_ - tell(); }
    void seek(long long pos) { std::fseek(f_, long(pos), SEEK_SET); }
    void skip(long long n) { std::fseek(f_, long(n), SEEK_CUR); }
    int byte() { return std::fgetc(f_); }
    long long le(int bytes)
    {
        long long v = 0;
        for (int i = 0; i < bytes; i++) {
            int c = byte();
            if (c == EOF) return -1;
            v |= (long long)c << (8 * i);
        }
        return v;
    }
    long long be32()
    {
        long long v = 0;
        for (int i = 0; i < 4; i++) {
            int c = byte();
            if (c == EOF) return -1;
            v = v << 8 | c;
        }
        return v;
    }
    bool read(void *buf, size_t n) { return std::fread(buf, 1, n, f_) == n; }

  private:
    FILE *f_;
    long long size_ = -1;
};

bool fits(long long w, long long h)
{
    // A size cut off by the end of the file (-1) is refused too: the readers take the end for
    // bytes of 255.
    return w > 0 && h > 0 && w <= PICTURE_MAX_PIXELS && h <= PICTURE_MAX_PIXELS &&
           w * h <= PICTURE_MAX_PIXELS;
}

bool pngok(CHeaderFile &f)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8];
    if (!f.read(head, 8) || std::memcmp(head, signature, 8) != 0) return false;
    // Every chunk must lie within the file: the reader allocates a chunk's length before it reads
    // the chunk. The first is the header with the picture's size.
    for (bool first = true; f.left() > 0; first = false) {
        long long length = f.be32();
        char type[4];
        if (length < 0 || length > 0x7FFFFFFFll || !f.read(type, 4) || length + 4 > f.left()) return false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            long long w = f.be32(), h = f.be32();
            if (!fits(w, h)) return false;
            f.skip(length - 8 + 4);
        } else {
            if (std::memcmp(type, "IEND", 4) == 0) break;
            f.skip(length + 4);
        }
    }
    return true;
}

bool bmpok(CHeaderFile &f)
{
    if (f.byte() != 'B' || f.byte() != 'M') return false;
    f.seek(10);
    const long long offbits = f.le(4);
    long long info = f.le(4);
    // The sizes the format's versions define; the reader skips whatever lies beyond the first 40
    // bytes one byte at a time, so the header must also end within the file.
    static const long long sizes[] = {12, 40, 52, 56, 64, 108, 124};
    bool known = false;
    for (long long s : sizes)
        known = known || info == s;
    if (!known || 14 + info > f.size()) return false;
    long long w, h, bits, colours = 0, compression = 0;
    if (info == 12) {
        w = f.le(2), h = f.le(2);
        f.skip(2);
        bits = f.le(2);
    } else {
        w = f.le(4), h = f.le(4);
        if (w >= 0x80000000ll) w = -1;                // the reader knows no negative width
        if (h >= 0x80000000ll) h = 0x100000000ll - h; // rows stored top down
        f.skip(2);
        bits = f.le(2);
        compression = f.le(4);
        f.skip(4 + 4 + 4);
        // The reader fills its palette of 256 entries with this many colours, for any bit count.
        colours = f.le(4);
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (colours < 0 || colours > 256 || !fits(w, h)) return false;
    // The rows the header claims must be in the file: the reader fills a whole picture from
    // whatever it finds, so a few bytes claiming a huge size would cost the whole picture's work.
    // Run-length rows (compression 1 and 2) have no fixed size; their data must at least begin.
    // (A header that gives no offset has its rows right behind it; the palette is not counted
    // then, which errs towards taking the file.)
    const long long start = offbits > 0 ? offbits : 14 + info;
    if (start < 0 || start >= f.size()) return false;
    if (compression == 1 || compression == 2) return true;
    const long long stride = (w * bits + 31) / 32 * 4;
    return start + stride * h <= f.size();
}

// True when the toolkit's decoder can follow every code of a GIF image's compressed data, and does so
// within GIF_MAX_STEPS. The decoder takes a code below its colour count as a plain colour and
// follows any other through its prefix table one step per pixel. It counts the colours of the
// image's own table, else those of the screen's table, else all codes below the clear code; a
// table larger than the codes can name counts as the codes below the clear code. A code it would
// follow through an entry nothing filled reads its stack, and once its table is full it keeps
// rewriting the last entry, which then names itself: either walks past the end of its stack buffer.
// Pixels beyond the picture are still walked, so the steps, not the picture, bound the time.
bool gifcodesvalid(const std::string &data, int codesize, int tablebits)
{
    const int clear = 1 << codesize, end = clear + 1, first = clear + 2;
    const int colours = tablebits < 0 ? clear : std::min(2 << tablebits, clear);
    // The pixels each table entry stands for; 0 marks an entry that names itself.
    static thread_local std::vector<int> length;
    length.assign(4096, 0);
    int width = codesize + 1, next = first, prev = -1;
    long long steps = 0;
    size_t bit = 0;
    // The pixels of a code, or 0 for one the decoder cannot follow.
    auto pixels = [&](int code) { return code < colours ? 1 : code >= first ? length[size_t(code)] : 0; };
    while (bit + size_t(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; i++, bit++)
            code |= ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1) << i;
        if (code == clear) {
            width = codesize + 1, next = first, prev = -1;
            continue;
        }
        if (code == end) break;
        int n;
        if (code < next)
            n = pixels(code);
        else if (code == next && prev >= 0)
            n = pixels(prev) ? pixels(prev) + 1 : 0;
        else
            return false;
        if (n == 0 || (steps += n) > GIF_MAX_STEPS) return false;
        if (prev >= 0) {
            length[size_t(next)] = prev == next ? 0 : pixels(prev) + 1;
            if (++next == 1 << width) {
                if (width < 12)
                    width++;
                else
                    next--;
            }
        }
        prev = code;
    }
    return true;
}

// The screen and the first image within the size limit, and a whole first image: the reader runs
// past the end of a file without one and never returns.
bool gifok(CHeaderFile &f)
{
    f.seek(6);
    long long w = f.le(2), h = f.le(2);
    int flags = f.byte();
    if (!fits(w, h) || flags == EOF) return false;
    int tablebits = (flags & 0x80) ? flags & 7 : -1;
    f.skip(2 + (tablebits >= 0 ? 3l << (tablebits + 1) : 0));
    // As the reader does: extensions are skipped, and so is any byte that starts no block, up to
    // the first image.
    for (int block; (block = f.byte()) != EOF && block != 0x3b;) {
        if (block == 0x21) {
            f.byte();
            for (int n; (n = f.byte()) > 0;)
                f.skip(n);
        } else if (block == 0x2c) {
            f.skip(4);
            long long iw = f.le(2), ih = f.le(2);
            int local = f.byte();
            // Every pixel costs the reader more than a dozen bytes on its way to the screen.
            if (!fits(iw, ih) || iw * ih > GIF_MAX_PIXELS || local == EOF) return false;
            if (local & 0x80) {
                tablebits = local & 7;
                f.skip(3l << (tablebits + 1));
            }
            // The reader decodes until the data blocks end; cut off, or with a code size outside
            // 2 to 8, it never gets there. With no data block at all it takes the bytes after the
            // image for its data.
            int codesize = f.byte();
            if (codesize < 2 || codesize > 8) return false;
            std::string codes;
            for (int n; (n = f.byte()) != 0;) {
                char buf[255];
                if (n == EOF || !f.read(buf, size_t(n))) return false;
                codes.append(buf, size_t(n));
            }
            return !codes.empty() && gifcodesvalid(codes, codesize, tablebits);
        }
    }
    return false;
}

} // namespace

bool pictureheaderok(const std::string &path, const std::string &kind)
{
    if (kind != "png" && kind != "bmp" && kind != "gif") return true;
    CHeaderFile f(path);
    if (!f.isopen()) return false;
    if (kind == "png") return pngok(f);
    if (kind == "bmp") return bmpok(f);
    return gifok(f);
}

namespace
{
// A big-endian 16-bit number; -1 past the end.
long long be16(CHeaderFile &f)
{
    const long long hi = f.le(1);
    const long long lo = f.le(1);
    return hi < 0 || lo < 0 ? -1 : hi << 8 | lo;
}
} // namespace

bool picturestatedsize(const std::string &path, long long &w, long long &h)
{
    w = h = 0;
    CHeaderFile f(path);
    if (!f.isopen()) return false;
    unsigned char head[8] = {0};
    if (!f.read(head, 4)) return false;
    if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
        f.seek(16);
        w = f.be32(), h = f.be32();
    } else if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
        f.seek(6);
        w = f.le(2), h = f.le(2);
    } else if (head[0] == 'B' && head[1] == 'M') {
        f.seek(14);
        const long long info = f.le(4);
        if (info == 12) {
            w = f.le(2), h = f.le(2);
        } else {
            w = f.le(4), h = f.le(4);
            if (h >= 0x80000000ll) h = 0x100000000ll - h;
        }
    } else if (head[0] == 0xFF && head[1] == 0xD8) {
        // The segments up to the frame header: each marker, then its length and its data.
        f.seek(2);
        while (f.left() > 0) {
            int c = f.byte();
            if (c != 0xFF) return false;
            while (c == 0xFF)
                c = f.byte();
            if (c == EOF || c == 0xD9 || c == 0xDA) return false;
            if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue; // no length
            const long long length = be16(f);
            if (length < 2) return false;
            if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
                f.skip(1); // the sample precision
                h = be16(f);
                w = be16(f);
                break;
            }
            f.skip(length - 2);
        }
    }
    return w > 0 && h > 0;
}
