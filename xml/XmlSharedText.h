// Texts that may share the block a document was read into.
//
// A library's card texts are most of its file. Rather than copying each out of the file's block
// into a heap string of its own (and freeing each again), a text read from a file can point into
// that block and hold a reference to it: the block goes when its last text does. A text made any
// other way (set by the user, pasted, imported, or a section that had to be joined) owns a block of
// its own. Texts never change in place: a new value is a new block, so copies may share a block and
// be read and dropped from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

// The head of a counted block; the bytes follow it.
struct CXmlTextBlock {
    std::atomic<size_t> refs{1};

    // A block with room for n bytes after its head, counted once; throws std::bad_alloc.
    static CXmlTextBlock *make(size_t n);
    char *bytes() { return reinterpret_cast<char *>(this + 1); }
    void hold() { refs.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the block.
    void drop() noexcept;
};

class CSharedText
{
  public:
    CSharedText() noexcept = default;
    explicit CSharedText(std::string_view s) { own(s); }
    explicit CSharedText(const std::string &s) { own(s); }
    explicit CSharedText(const char *s) { own(std::string_view(s)); }
    CSharedText(const CSharedText &o) noexcept : p_(o.p_), n_(o.n_), block_(o.block_)
    {
        if (block_) block_->hold();
    }
    CSharedText(CSharedText &&o) noexcept : p_(o.p_), n_(o.n_), block_(o.block_) { o.forget(); }
    ~CSharedText()
    {
        if (block_) block_->drop();
    }
    CSharedText &operator=(const CSharedText &o) noexcept
    {
        CSharedText copy(o);
        swap(copy);
        return *this;
    }
    CSharedText &operator=(CSharedText &&o) noexcept
    {
        CSharedText taken(std::move(o));
        swap(taken);
        return *this;
    }
    CSharedText &operator=(std::string_view s) { return *this = CSharedText(s); }
    CSharedText &operator=(const std::string &s) { return *this = CSharedText(std::string_view(s)); }
    CSharedText &operator=(const char *s) { return *this = CSharedText(std::string_view(s)); }

    // The n bytes at p inside block, which holds them as long as this text refers to them.
    static CSharedText inblock(CXmlTextBlock *block, const char *p, size_t n)
    {
        CSharedText t;
        if (n == 0) return t;
        t.p_ = p;
        t.n_ = n;
        t.block_ = block;
        block->hold();
        return t;
    }

    const char *data() const { return p_; }
    size_t size() const { return n_; }
    size_t length() const { return n_; }
    bool empty() const { return n_ == 0; }
    char operator[](size_t i) const { return p_[i]; }
    char front() const { return p_[0]; }
    char back() const { return p_[n_ - 1]; }
    const char *begin() const { return p_; }
    const char *end() const { return p_ + n_; }
    std::string_view view() const { return std::string_view(p_, n_); }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(p_, n_); }
    operator std::string() const { return str(); }
    size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
    size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
    size_t rfind(std::string_view s, size_t pos = std::string_view::npos) const
    {
        return view().rfind(s, pos);
    }
    std::string substr(size_t pos, size_t n = std::string_view::npos) const
    {
        return std::string(view().substr(pos, n));
    }
    int compare(std::string_view s) const { return view().compare(s); }
    void clear() noexcept
    {
        if (block_) block_->drop();
        forget();
    }
    void swap(CSharedText &o) noexcept
    {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        std::swap(block_, o.block_);
    }
    // Appends s: the result is a new text of its own.
    CSharedText &operator+=(std::string_view s)
    {
        std::string joined;
        joined.reserve(n_ + s.size());
        joined.append(p_, n_).append(s);
        return *this = CSharedText(std::string_view(joined));
    }

    friend bool operator==(const CSharedText &a, const CSharedText &b) { return a.view() == b.view(); }
    friend bool operator==(const CSharedText &a, std::string_view b) { return a.view() == b; }
    friend bool operator==(std::string_view a, const CSharedText &b) { return a == b.view(); }
    friend bool operator!=(const CSharedText &a, const CSharedText &b) { return !(a == b); }
    friend bool operator!=(const CSharedText &a, std::string_view b) { return !(a == b); }
    friend bool operator!=(std::string_view a, const CSharedText &b) { return !(a == b); }
    friend std::string operator+(const CSharedText &a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string_view a, const CSharedText &b)
    {
        return std::string(a).append(b.view());
    }

  private:
    void own(std::string_view s);
    void forget() noexcept
    {
        p_ = "";
        n_ = 0;
        block_ = nullptr;
    }

    const char *p_ = "";
    size_t n_ = 0;
    CXmlTextBlock *block_ = nullptr;
};

std::ostream &operator<<(std::ostream &out, const CSharedText &text);
