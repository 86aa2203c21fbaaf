/*
 * Owns one block of packed attributes through a single pointer whose low bit tells which allocator
 * gets the block back. New entries go through pack, which writes them behind the header, and come
 * out again through next, which find uses for its search. Growing needs a malloc block, so add
 * first turns a pooled one into a malloc copy. Replacing the contents builds the new block
 * completely before clear gives up the old one. Code that reads the block goes through base, which
 * strips the tag bit.
 */
#include "xml/XmlAttrList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <new>
#include <stdexcept>
#include <vector>

namespace
{

uint32_t readu32(const unsigned char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void writeu32(unsigned char *p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Names and values are mostly a few bytes long: copied with fixed-size moves instead of a call.
void copybytes(unsigned char *d, const char *s, size_t n)
{
    // Two moves of fixed size may overlap in the middle: for n = 11 the first writes bytes 0 to 7
    // and the second bytes 3 to 10. Neither touches a byte outside the n given.
    if (n >= 8 && n <= 16) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 16) {
        std::memcpy(d, s, n);
    } else if (n > 0) {
        // One to three bytes: first, middle and last cover them all.
        d[0] = static_cast<unsigned char>(s[0]);
        d[n / 2] = static_cast<unsigned char>(s[n / 2]);
        d[n - 1] = static_cast<unsigned char>(s[n - 1]);
    }
}

size_t checkedsize(size_t n)
{
    // The header keeps the used total in 32 bits, so a larger size must be refused before it is
    // cut down by the cast.
    if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("attribute too long");
    return n;
}

} // namespace

CXmlAttrList::CXmlAttrList(const CXmlAttrList &other)
{
    // The copy comes from malloc even when other is pooled, and it has no spare room. unpool
    // relies on the former.
    if (other.block_) {
        size_t n = kHeader + other.used();
        block_ = static_cast<unsigned char *>(std::malloc(n));
        if (!block_) throw std::bad_alloc();
        std::memcpy(block_, other.base(), n);
    }
}

CXmlAttrList &CXmlAttrList::operator=(const CXmlAttrList &other)
{
    if (this != &other) {
        // Copying first means that a failed allocation leaves this list as it was.
        CXmlAttrList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CXmlAttrList &CXmlAttrList::operator=(CXmlAttrList &&other) noexcept
{
    // Without this test a self-move would release the block and then keep pointing at it.
    if (this != &other) {
        clear();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

void CXmlAttrList::clear() noexcept
{
    // An empty list has a null pointer without the tag bit, so it takes the free branch, where
    // null does nothing.
    if (pooled())
        CXmlBlockPool::release(base());
    else
        std::free(block_);
    block_ = nullptr;
}

bool CXmlAttrList::pooled() const
{
    return (reinterpret_cast<uintptr_t>(block_) & kPooled) != 0;
}

unsigned char *CXmlAttrList::base() const
{
    return reinterpret_cast<unsigned char *>(reinterpret_cast<uintptr_t>(block_) & ~kPooled);
}

void CXmlAttrList::unpool()
{
    // The move assignment hands the pooled block back to its slab once the copy stands.
    CXmlAttrList copy(*this);
    *this = std::move(copy);
}

int CXmlAttrList::count() const
{
    return block_ ? int(readu32(base())) : 0;
}

uint32_t CXmlAttrList::used() const
{
    return block_ ? readu32(base() + 4) : 0;
}

unsigned char *CXmlAttrList::putlength(unsigned char *p, size_t n)
{
    // 255 itself is the marker, so it already needs the long form: 254 takes one byte, 255 takes
    // five. lengthsize must draw the line at the same place, or the sizes computed beforehand
    // would not fit what is written.
    if (n < 255) {
        *p = static_cast<unsigned char>(n);
        return p + 1;
    }
    *p = 255;
    writeu32(p + 1, static_cast<uint32_t>(n));
    return p + 5;
}

const unsigned char *CXmlAttrList::getlength(const unsigned char *p, size_t &n)
{
    if (*p < 255) {
        n = *p;
        return p + 1;
    }
    n = readu32(p + 1);
    return p + 5;
}

void CXmlAttrList::add(std::string_view name, std::string_view value)
{
    Entry e{name, value};
    add(&e, 1);
}

void CXmlAttrList::add(const Entry *entries, size_t n)
{
    if (n == 0) return;
    size_t extra = 0;
    for (size_t i = 0; i < n; i++)
        extra += packedsize(entries[i].name.size(), entries[i].value.size());
    // A pooled block cannot go to realloc, and from here on block_ is used directly, which needs
    // the tag bit gone.
    if (pooled()) unpool();
    size_t oldused = used();
    size_t total = checkedsize(oldused + extra);
    // An element built attribute by attribute would otherwise be reallocated once per attribute;
    // the block grows by half its size and the allocator's own slack is used before growing.
    if (!block_ || kHeader + total > malloc_usable_size(block_)) {
        size_t want = kHeader + total;
        // With 100 bytes used and 20 to add, the need is 128 bytes but 158 are requested, leaving
        // room for later calls.
        if (block_) want = std::max(want, kHeader + oldused + oldused / 2);
        auto *grown = static_cast<unsigned char *>(std::realloc(block_, want));
        if (!grown) throw std::bad_alloc();
        // Only the count needs a start value, as it is read back below; the used total is simply
        // overwritten.
        if (!block_) writeu32(grown, 0);
        block_ = grown;
    }
    unsigned char *p = block_ + kHeader + oldused;
    for (size_t i = 0; i < n; i++)
        p = pack(p, entries[i].name, entries[i].value);
    writeu32(block_, static_cast<uint32_t>(readu32(block_) + n));
    writeu32(block_ + 4, static_cast<uint32_t>(total));
}

void CXmlAttrList::assign(const Entry *entries, size_t n)
{
    // The entries are packed into a buffer of their own first, so they may be views into this very
    // list.
    size_t total = 0;
    for (size_t i = 0; i < n; i++)
        total += packedsize(entries[i].name.size(), entries[i].value.size());
    std::vector<unsigned char> packed(total);
    unsigned char *p = packed.data();
    for (size_t i = 0; i < n; i++)
        p = pack(p, entries[i].name, entries[i].value);
    adopt(packed.data(), total, n);
}

unsigned char *CXmlAttrList::pack(unsigned char *p, std::string_view name, std::string_view value)
{
    // Both lengths stand before the text: name "id" with value "7" becomes the bytes 2, 1, i, d,
    // 7. The caller must have packedsize bytes free at p.
    p = putlength(p, name.size());
    p = putlength(p, value.size());
    copybytes(p, name.data(), name.size());
    p += name.size();
    copybytes(p, value.data(), value.size());
    return p + value.size();
}

void CXmlAttrList::adopt(CXmlBlockPool &pool, const unsigned char *entries, size_t bytes, size_t count)
{
    // An empty list and a block too large for the pool both end in the malloc form of adopt, which
    // also handles the clearing.
    void *cut = count ? pool.allocate(kHeader + checkedsize(bytes)) : nullptr;
    if (!cut) {
        adopt(entries, bytes, count);
        return;
    }
    auto *block = static_cast<unsigned char *>(cut);
    writeu32(block, static_cast<uint32_t>(count));
    writeu32(block + 4, static_cast<uint32_t>(bytes));
    std::memcpy(block + kHeader, entries, bytes);
    clear();
    // The pool aligns blocks to 8, so the low bit is free to carry the tag.
    block_ = reinterpret_cast<unsigned char *>(reinterpret_cast<uintptr_t>(block) | kPooled);
}

void CXmlAttrList::adopt(const unsigned char *entries, size_t bytes, size_t count)
{
    if (count == 0) {
        clear();
        return;
    }
    checkedsize(bytes);
    auto *block = static_cast<unsigned char *>(std::malloc(kHeader + bytes));
    if (!block) throw std::bad_alloc();
    writeu32(block, static_cast<uint32_t>(count));
    writeu32(block + 4, static_cast<uint32_t>(bytes));
    std::memcpy(block + kHeader, entries, bytes);
    // Cleared only after the copy, so entries may lie in the old block and a failed malloc loses
    // nothing.
    clear();
    block_ = block;
}

// pos is a byte offset, not an index: after the five bytes of "id" and "7" it goes from 0 to 5.
// Pass only 0 or a value left by an earlier call. The views in entry point into the block and last
// only until it is released or moved.
bool CXmlAttrList::next(size_t &pos, Entry &entry) const
{
    if (!block_ || pos >= used()) return false;
    const unsigned char *start = base() + kHeader;
    const unsigned char *p = start + pos;
    size_t nl, vl;
    p = getlength(p, nl);
    p = getlength(p, vl);
    entry.name = std::string_view(reinterpret_cast<const char *>(p), nl);
    entry.value = std::string_view(reinterpret_cast<const char *>(p + nl), vl);
    pos = size_t(p + nl + vl - start);
    return true;
}

bool CXmlAttrList::find(std::string_view name, std::string_view &value) const
{
    size_t pos = 0;
    Entry e;
    while (next(pos, e)) {
        if (e.name == name) {
            value = e.value;
            return true;
        }
    }
    // value is left untouched when nothing matches.
    return false;
}
