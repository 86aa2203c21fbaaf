#include "xml/XmlAttrList.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

uint32_t readu32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void writeu32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

size_t checkedsize(size_t n)
{
    if (n > std::numeric_limits<uint32_t>::max())
        throw std::length_error("attribute too long");
    return n;
}

} // namespace

CXmlAttrList::CXmlAttrList(const CXmlAttrList& other)
{
    if (other.block_) {
        size_t n = kHeader + other.used();
        block_ = static_cast<unsigned char*>(std::malloc(n));
        if (!block_)
            throw std::bad_alloc();
        std::memcpy(block_, other.block_, n);
    }
}

CXmlAttrList& CXmlAttrList::operator=(const CXmlAttrList& other)
{
    if (this != &other) {
        CXmlAttrList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CXmlAttrList& CXmlAttrList::operator=(CXmlAttrList&& other) noexcept
{
    if (this != &other) {
        clear();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

void CXmlAttrList::clear() noexcept
{
    std::free(block_);
    block_ = nullptr;
}

int CXmlAttrList::count() const { return block_ ? int(readu32(block_)) : 0; }

uint32_t CXmlAttrList::used() const { return block_ ? readu32(block_ + 4) : 0; }

unsigned char* CXmlAttrList::putlength(unsigned char* p, size_t n)
{
    if (n < 255) {
        *p = static_cast<unsigned char>(n);
        return p + 1;
    }
    *p = 255;
    writeu32(p + 1, static_cast<uint32_t>(n));
    return p + 5;
}

const unsigned char* CXmlAttrList::getlength(const unsigned char* p, size_t& n)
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
    size_t extra = lengthsize(name.size()) + lengthsize(value.size()) + name.size() + value.size();
    size_t oldused = used();
    size_t total = checkedsize(oldused + extra);
    auto* grown = static_cast<unsigned char*>(std::realloc(block_, kHeader + total));
    if (!grown)
        throw std::bad_alloc();
    if (!block_)
        writeu32(grown, 0);
    block_ = grown;
    unsigned char* p = block_ + kHeader + oldused;
    p = putlength(p, name.size());
    p = putlength(p, value.size());
    if (!name.empty())
        std::memcpy(p, name.data(), name.size());
    if (!value.empty())
        std::memcpy(p + name.size(), value.data(), value.size());
    writeu32(block_, readu32(block_) + 1);
    writeu32(block_ + 4, static_cast<uint32_t>(total));
}

void CXmlAttrList::assign(const Entry* entries, size_t n)
{
    if (n == 0) {
        clear();
        return;
    }
    size_t total = 0;
    for (size_t i = 0; i < n; i++)
        total += lengthsize(entries[i].name.size()) + lengthsize(entries[i].value.size()) +
                 entries[i].name.size() + entries[i].value.size();
    checkedsize(total);
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + total));
    if (!block)
        throw std::bad_alloc();
    writeu32(block, static_cast<uint32_t>(n));
    writeu32(block + 4, static_cast<uint32_t>(total));
    unsigned char* p = block + kHeader;
    for (size_t i = 0; i < n; i++) {
        const Entry& e = entries[i];
        p = putlength(p, e.name.size());
        p = putlength(p, e.value.size());
        if (!e.name.empty())
            std::memcpy(p, e.name.data(), e.name.size());
        p += e.name.size();
        if (!e.value.empty())
            std::memcpy(p, e.value.data(), e.value.size());
        p += e.value.size();
    }
    clear();
    block_ = block;
}

bool CXmlAttrList::next(size_t& pos, Entry& entry) const
{
    if (!block_ || pos >= used())
        return false;
    const unsigned char* start = block_ + kHeader;
    const unsigned char* p = start + pos;
    size_t nl, vl;
    p = getlength(p, nl);
    p = getlength(p, vl);
    entry.name = std::string_view(reinterpret_cast<const char*>(p), nl);
    entry.value = std::string_view(reinterpret_cast<const char*>(p + nl), vl);
    pos = size_t(p + nl + vl - start);
    return true;
}

bool CXmlAttrList::find(std::string_view name, std::string_view& value) const
{
    size_t pos = 0;
    Entry e;
    while (next(pos, e)) {
        if (e.name == name) {
            value = e.value;
            return true;
        }
    }
    return false;
}
