/*
 * Packs and unpacks gzip data in memory, and saves and loads library documents on top of that.
 * Files are read whole, converted in memory and only then written, so a failed conversion leaves
 * the target alone. Inflating runs through gunzipblock, whose result is either copied into a
 * string or handed over to the document's parser as it is. Loading tells gzip from plain by the
 * first two bytes, not by the file's name.
 */
#include "ArchiveGzip.h"

#include "common/FileUtils.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>
#include <zlib.h>

namespace
{

const size_t CHUNK = 256 * 1024;

// 1 when the whole file was read into data.
int readwhole(const std::string &path, std::string &data)
{
    return pf_readfile(nativepath(path), data);
}

} // namespace

bool isgzipdata(const char *data, size_t length)
{
    // The length is tested first, so empty or one-byte data counts as plain. The casts matter
    // where char is signed: 0x8b would compare as a negative number.
    return length >= 2 && (unsigned char)data[0] == 0x1f && (unsigned char)data[1] == 0x8b;
}

int isgzip(const std::string &path)
{
    FILE *f = pf_fopenread(nativepath(path));
    if (!f) return 0;
    char head[10];
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return isgzipdata(head, n) ? 1 : 0;
}

namespace
{
int gzipone(const char *data, size_t length, std::string &out)
{
    z_stream z;
    // Zeroed allocator fields make zlib use its own default allocation.
    std::memset(&z, 0, sizeof z);
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    // Only a first guess, since the loop grows it; the 1024 keeps the buffer from being empty when
    // length is 0.
    out.resize(length / 2 + 1024);
    const char *in = data;
    size_t left = length, produced = 0;
    int rc = Z_OK;
    // Z_BUF_ERROR only says that this round could make no progress, so the loop goes on with more
    // room or input.
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        // avail_in and avail_out are 32 bits wide: feed and drain a large buffer in slices.
        if (z.avail_in == 0 && left > 0) {
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
            z.avail_in = uInt(left > (1u << 30) ? (1u << 30) : left);
            in += z.avail_in;
            left -= z.avail_in;
        }
        if (produced == out.size()) out.resize(out.size() + out.size() / 2 + CHUNK);
        size_t room = out.size() - produced;
        z.next_out = reinterpret_cast<Bytef *>(&out[produced]);
        z.avail_out = uInt(room > (1u << 30) ? (1u << 30) : room);
        // Z_FINISH may be given only once no input remains, and is then repeated until
        // Z_STREAM_END reports that the trailer is out.
        rc = deflate(&z, left > 0 || z.avail_in > 0 ? Z_NO_FLUSH : Z_FINISH);
        produced = size_t(reinterpret_cast<char *>(z.next_out) - &out[0]);
    }
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return 0;
    out.resize(produced);
    return 1;
}

} // namespace

int gzipbuffer(const char *data, size_t length, std::string &out)
{
    // A large text is cut into pieces that are compressed at once on several threads, each as a
    // gzip member of its own; members back to back are one gzip file to every reader.
    const size_t PIECE = 4u << 20;
    unsigned threads = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 for unknown, which also takes the single-threaded way,
    // as does anything under 8 MiB.
    if (length < 2 * PIECE || threads < 2) return gzipone(data, length, out);
    // Rounds up: 9 MiB makes three pieces of 4, 4 and 1 MiB.
    size_t pieces = (length + PIECE - 1) / PIECE;
    std::vector<std::string> packed(pieces);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // fetch_add gives each index to one thread, so packed[i] has a single writer and needs no
        // lock. The index also keeps the order, whichever piece is done first.
        for (size_t i; (i = next.fetch_add(1)) < pieces;) {
            size_t start = i * PIECE, n = std::min(PIECE, length - start);
            if (!gzipone(data + start, n, packed[i])) failed = true;
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 3 pieces on 8 processors start 2
    // threads.
    for (unsigned t = 1; t < std::min<size_t>(threads, pieces); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    if (failed) return 0;
    size_t total = 0;
    for (const std::string &p : packed)
        total += p.size();
    out.clear();
    out.reserve(total);
    for (const std::string &p : packed)
        out += p;
    return 1;
}

void sTextBlock::clear()
{
    std::free(data);
    data = nullptr;
    size = 0;
}

// Ownership passes to the caller, who must end it with std::free; the block is forgotten here so
// that a later clear() does not free it again.
char *sTextBlock::release()
{
    char *block = data;
    data = nullptr;
    size = 0;
    return block;
}

namespace
{
// The size of the last member, from the gzip trailer: the whole output when the data is one
// member (as most are), a lower bound otherwise. Only a first guess for the output's room.
size_t trailersize(const char *data, size_t length)
{
    // The smallest gzip frame is a 10-byte header and an 8-byte trailer. The trailer holds the
    // size modulo 2^32, so 5 GiB of text reads as 1 GiB.
    if (length < 18) return 0;
    const unsigned char *t = reinterpret_cast<const unsigned char *>(data + length - 4);
    return size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
}
} // namespace

// On GZ_OK out owns a malloc block with a NUL after its size bytes; on any other result it stays
// empty. Running out of memory throws std::bad_alloc instead of returning a code.
int gunzipblock(const char *data, size_t length, sTextBlock &out, int64_t maxout)
{
    out.clear();
    if (!isgzipdata(data, length)) return GZ_CORRUPT;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 15 + 16) != Z_OK) return GZ_CORRUPT;
    const unsigned char *in = reinterpret_cast<const unsigned char *>(data);
    size_t left = length;
    // Room for at most maxout + 1 bytes (one more than allowed tells a bomb), plus the byte after.
    // A text packs about five to ten times; a trailer that claims far more is not believed.
    const size_t most = size_t(maxout) + 1;
    size_t guess = trailersize(data, length);
    // For 1 MiB of packed data, a trailer saying 10 MiB is taken as it is, while one saying 100
    // MiB is over the 64 MiB bound and the room starts at 4 MiB.
    size_t room = guess <= length * 64 ? std::max(guess, length * 4) : length * 4;
    // The cap comes last, so a small maxout wins over CHUNK.
    room = std::min(std::max(room, CHUNK), most);
    char *block = static_cast<char *>(std::malloc(room + 1));
    if (!block) {
        inflateEnd(&z);
        throw std::bad_alloc();
    }
    size_t produced = 0;
    int result = GZ_CORRUPT;
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            z.next_in = const_cast<Bytef *>(in);
            z.avail_in = uInt(left > (1u << 30) ? (1u << 30) : left);
            in += z.avail_in;
            left -= z.avail_in;
        }
        if (produced == room) {
            if (int64_t(produced) > maxout) {
                result = GZ_TOOLARGE;
                break;
            }
            // Grown in place where the system can (a large block is remapped, not copied).
            size_t grown = std::min(room * 2, most);
            // Kept in a second pointer because a failed realloc leaves the old block allocated,
            // and it must still be freed.
            char *bigger = static_cast<char *>(std::realloc(block, grown + 1));
            if (!bigger) {
                inflateEnd(&z);
                std::free(block);
                throw std::bad_alloc();
            }
            block = bigger;
            room = grown;
        }
        size_t space = room - produced;
        z.next_out = reinterpret_cast<Bytef *>(block + produced);
        z.avail_out = uInt(space > (1u << 30) ? (1u << 30) : space);
        int rc = inflate(&z, Z_NO_FLUSH);
        // Kept as an offset, not a pointer, because realloc may move the block.
        produced = size_t(reinterpret_cast<char *>(z.next_out) - block);
        // Tested before the stream's end: with maxout 100, a text of 100 bytes passes, while one
        // of 101 is refused even if it ends right there.
        if (int64_t(produced) > maxout) {
            result = GZ_TOOLARGE;
            break;
        }
        if (rc == Z_STREAM_END) {
            // Concatenated members are one stream to gunzip; anything else after the end is junk.
            if (z.avail_in == 0 && left == 0) {
                result = GZ_OK;
                break;
            }
            // inflateReset leaves the input position alone, so the next member's text follows
            // directly on the last one's.
            if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b && inflateReset(&z) == Z_OK)
                continue;
            break;
        }
        // Z_BUF_ERROR with the output full just asks for more room; other errors mean damaged
        // data.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_out == 0)) break;
        if (rc == Z_OK && z.avail_in == 0 && left == 0 && z.avail_out > 0) break; // stream cut short
    }
    inflateEnd(&z);
    if (result != GZ_OK) {
        std::free(block);
        return result;
    }
    // Fits even when produced equals room, as each allocation has one byte extra.
    block[produced] = '\0';
    out.data = block;
    out.size = produced;
    return GZ_OK;
}

int gunzipbuffer(const char *data, size_t length, std::string &out, int64_t maxout)
{
    out.clear();
    sTextBlock block;
    int rc = gunzipblock(data, length, block, maxout);
    if (rc == GZ_OK) out.assign(block.data, block.size);
    return rc;
}

int gzipfile(const std::string &source, const std::string &target)
{
    std::string data, packed;
    if (!readwhole(source, data)) return 0;
    if (!gzipbuffer(data.data(), data.size(), packed)) return 0;
    // An empty target replaces the source itself, which is already wholly in memory by then.
    return atomicwritefile(nativepath(target.empty() ? source : target), packed.data(), packed.size());
}

int gunzipfile(const std::string &source, const std::string &target, int64_t maxout)
{
    std::string data, plain;
    if (!readwhole(source, data)) return GZ_IOERROR;
    int rc = gunzipbuffer(data.data(), data.size(), plain, maxout);
    if (rc != GZ_OK) return rc;
    return atomicwritefile(nativepath(target.empty() ? source : target), plain.data(), plain.size())
               ? GZ_OK
               : GZ_IOERROR;
}

void renameoldroot(Xml_Doc *doc)
{
    if (Xml_Node *root = doc->root())
        if (root->nameview() == "BrevalonDB") root->setname("TessarinDB");
}

int savedbfile(const std::string &path, Xml_Doc *doc, int compress, std::string *error)
{
    if (!compress) {
        if (doc->save(nativepath(path))) return 1;
        if (error) *error = doc->error();
        return 0;
    }
    std::string text = doc->savetext(), packed;
    if (!gzipbuffer(text.data(), text.size(), packed)) {
        if (error) *error = "The database could not be compressed";
        return 0;
    }
    return atomicwritefile(nativepath(path), packed.data(), packed.size(), error);
}

int loaddbfile(const std::string &path, Xml_Doc *doc, std::string *error)
{
    std::string data;
    if (!readwhole(path, data)) {
        if (error) *error = "Cannot read " + path;
        return 0;
    }
    bool ok;
    if (isgzipdata(data.data(), data.size())) {
        sTextBlock plain;
        int rc = gunzipblock(data.data(), data.size(), plain, GZ_MAXDOCUMENT);
        if (rc != GZ_OK) {
            if (error)
                *error = rc == GZ_TOOLARGE ? "The file unpacks to more than a library can hold"
                                           : "The file is damaged";
            return 0;
        }
        data.clear();
        data.shrink_to_fit();
        // Read before the call, because release() sets size to 0 and the order in which arguments
        // are evaluated is not fixed.
        size_t size = plain.size;
        ok = doc->loadblock(plain.release(), size);
    } else {
        ok = doc->loadbuffer(data.data(), data.size());
    }
    if (!ok) {
        if (error) *error = doc->error();
        return 0;
    }
    renameoldroot(doc);
    return 1;
}
