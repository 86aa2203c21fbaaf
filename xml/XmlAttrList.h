// The attributes of one element, packed into a single heap block.
//
// An element of the library file carries up to ten short attributes; keeping them as separate
// strings would cost more memory than the file itself. Here all names and values of an element
// share one block: a count and a used-byte total, then per attribute the name length, the value
// length (one byte each below 255, else 0xFF and four bytes), the name bytes and the value bytes.
// Attributes keep the order in which they were added, and a name may occur more than once.
#pragma once

#include "xml/XmlBlockPool.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CXmlAttrList
{
  public:
    struct Entry {
        std::string_view name;
        std::string_view value;
    };

    CXmlAttrList() noexcept = default;
    CXmlAttrList(const CXmlAttrList &other);
    CXmlAttrList(CXmlAttrList &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    CXmlAttrList &operator=(const CXmlAttrList &other);
    CXmlAttrList &operator=(CXmlAttrList &&other) noexcept;
    ~CXmlAttrList() { clear(); }

    int count() const;
    void add(std::string_view name, std::string_view value);
    // Adds n attributes in order, growing the block once.
    void add(const Entry *entries, size_t n);
    // Replaces the whole list by the given entries, in one allocation.
    void assign(const Entry *entries, size_t n);

    // Building a list elsewhere in its packed form: packedsize bytes are needed for one entry,
    // pack writes it at p and gives the end; adopt takes count packed entries of bytes length.
    static size_t packedsize(size_t namelength, size_t valuelength)
    {
        return lengthsize(namelength) + lengthsize(valuelength) + namelength + valuelength;
    }
    static unsigned char *pack(unsigned char *p, std::string_view name, std::string_view value);
    void adopt(const unsigned char *entries, size_t bytes, size_t count);
    // The same with the block cut from pool.
    void adopt(CXmlBlockPool &pool, const unsigned char *entries, size_t bytes, size_t count);
    void clear() noexcept;

    // The value of the first attribute named name; false when there is none.
    bool find(std::string_view name, std::string_view &value) const;

    // Walks the attributes in order: start with pos 0; gives false after the last one.
    bool next(size_t &pos, Entry &entry) const;

  private:
    static size_t lengthsize(size_t n) { return n < 255 ? 1 : 5; }
    static unsigned char *putlength(unsigned char *p, size_t n);
    static const unsigned char *getlength(const unsigned char *p, size_t &n);
    uint32_t used() const;

    // Header: uint32 count, uint32 bytes used after the header. The pointer's low bit is set when
    // the block came from a CXmlBlockPool.
    static constexpr size_t kHeader = 8;
    static constexpr uintptr_t kPooled = 1;
    bool pooled() const;
    unsigned char *base() const;
    // Makes a pooled block a malloc one, which can grow.
    void unpool();
    unsigned char *block_ = nullptr;
};
