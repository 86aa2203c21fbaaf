// A compact byte string for the element tree.
//
// The library file holds hundreds of thousands of elements, so every name and text of the tree
// costs eight bytes when empty or short: up to seven bytes are kept inside the object itself,
// longer strings in one heap block of exactly their size. Values are copied on copy, stolen on
// move, and may hold any byte, NUL included.
#pragma once

#include "xml/XmlBlockPool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "CXmlString keeps short strings in the bytes after the tag byte and needs little-endian"
#endif

class CXmlString
{
  public:
    CXmlString() noexcept = default;
    CXmlString(const char *data, size_t length) { assign(data, length); }
    explicit CXmlString(std::string_view s) { assign(s.data(), s.size()); }
    CXmlString(const CXmlString &other) { assign(other.data(), other.size()); }
    CXmlString(CXmlString &&other) noexcept : word_(other.word_) { other.word_ = 0; }
    CXmlString &operator=(const CXmlString &other);
    CXmlString &operator=(CXmlString &&other) noexcept;
    ~CXmlString() { release(); }

    size_t size() const
    {
        if (word_ == 0) return 0;
        if (isinline()) return (word_ >> 1) & 7u;
        size_t n;
        std::memcpy(&n, block(), sizeof n);
        return n;
    }
    bool empty() const { return word_ == 0 || size() == 0; }
    const char *data() const
    {
        if (word_ == 0) return "";
        if (isinline()) return reinterpret_cast<const char *>(&word_) + 1;
        return block() + sizeof(size_t);
    }
    std::string_view view() const { return std::string_view(data(), size()); }
    std::string str() const { return std::string(data(), size()); }

    void assign(const char *data, size_t length);
    void assign(std::string_view s) { assign(s.data(), s.size()); }
    // The same with a longer value's block cut from pool.
    void assign(CXmlBlockPool &pool, const char *data, size_t length);
    void append(const char *data, size_t length);
    void clear() noexcept { release(); }

  private:
    // 0: empty. Low bit set: short string, its length in bits 1 to 3 of the first byte and its
    // bytes in the seven bytes after it. Otherwise: a pointer to a block holding the length
    // (size_t) and then the bytes and a NUL; bit 1 set when that block came from a CXmlBlockPool.
    static constexpr size_t kInline = 7;
    static constexpr uintptr_t kPooled = 2;
    bool isinline() const { return (word_ & 1u) != 0; }
    char *block() const { return reinterpret_cast<char *>(word_ & ~kPooled); }
    void release() noexcept
    {
        if (word_ != 0 && !isinline()) {
            if (word_ & kPooled)
                CXmlBlockPool::release(block());
            else
                std::free(block());
        }
        word_ = 0;
    }

    uintptr_t word_ = 0;
};
