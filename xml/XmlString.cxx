/*
 * Keeps a byte string in one word, either inside it or as a pointer to a block that begins with
 * the length. Each assign builds the new value completely before it releases the old one, so the
 * source may lie inside the string itself. A failed allocation therefore leaves the old value
 * standing.
 */
#include "xml/XmlString.h"

#include <cstdlib>
#include <cstring>
#include <new>

CXmlString &CXmlString::operator=(const CXmlString &other)
{
    if (this != &other) assign(other.data(), other.size());
    return *this;
}

CXmlString &CXmlString::operator=(CXmlString &&other) noexcept
{
    if (this != &other) {
        release();
        word_ = other.word_;
        other.word_ = 0;
    }
    return *this;
}

void CXmlString::assign(const char *src, size_t length)
{
    if (length <= kInline) {
        // For three bytes the tag is 1 | 3 << 1 = 7, and size() gets back (7 >> 1) & 7 = 3. Seven
        // bytes fill the word and leave no NUL after them.
        uintptr_t w = 1u | (uintptr_t(length) << 1);
        std::memcpy(reinterpret_cast<char *>(&w) + 1, src, length);
        release();
        word_ = w;
        return;
    }
    char *block = static_cast<char *>(std::malloc(sizeof(size_t) + length + 1));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof(size_t), src, length);
    block[sizeof(size_t) + length] = '\0';
    release();
    word_ = reinterpret_cast<uintptr_t>(block);
}

void CXmlString::append(const char *src, size_t length)
{
    if (length == 0) return;
    size_t old = size();
    std::string joined;
    joined.reserve(old + length);
    joined.append(data(), old);
    joined.append(src, length);
    assign(joined.data(), joined.size());
}

void CXmlString::assign(CXmlBlockPool &pool, const char *src, size_t length)
{
    void *cut = length > kInline ? pool.allocate(sizeof(size_t) + length + 1) : nullptr;
    if (!cut) {
        assign(src, length);
        return;
    }
    char *block = static_cast<char *>(cut);
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof(size_t), src, length);
    block[sizeof(size_t) + length] = '\0';
    release();
    // The bit makes release() hand the block back to the pool instead of to free(); it needs a
    // block address in which that bit is clear.
    word_ = reinterpret_cast<uintptr_t>(block) | kPooled;
}
