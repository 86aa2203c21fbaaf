/*
 * Makes and frees the counted blocks behind shared texts; a new block's single reference passes to
 * the text that made it.
 */
#include "xml/XmlSharedText.h"

#include <cstdlib>
#include <new>
#include <ostream>

CXmlTextBlock *CXmlTextBlock::make(size_t n)
{
    if (n > size_t(-1) - sizeof(CXmlTextBlock)) throw std::bad_alloc();
    void *memory = std::malloc(sizeof(CXmlTextBlock) + n);
    if (!memory) throw std::bad_alloc();
    return new (memory) CXmlTextBlock;
}

void CXmlTextBlock::drop() noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference; the
    // ordering puts other threads' use of the bytes before the free.
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        this->~CXmlTextBlock();
        std::free(this);
    }
}

void CSharedText::own(std::string_view s)
{
    // p_ keeps pointing at its initial empty literal, and there is no block to drop.
    if (s.empty()) return;
    // A NUL byte follows the text, as it follows a string's.
    CXmlTextBlock *block = CXmlTextBlock::make(s.size() + 1);
    std::memcpy(block->bytes(), s.data(), s.size());
    block->bytes()[s.size()] = '\0';
    p_ = block->bytes();
    n_ = s.size();
    block_ = block;
}

std::ostream &operator<<(std::ostream &out, const CSharedText &text)
{
    return out << text.view();
}
