#include "FrameBuffer.h"

#include <cstdint>
#include <new>

void CFrameBuffer::alloc(int w, int h, int bytesperpixel)
{
    release();
    if (w < 0 || h < 0 || bytesperpixel < 0) throw std::bad_alloc();
    size_t row = size_t(w) * size_t(bytesperpixel);
    if (h != 0 && row > SIZE_MAX / size_t(h)) throw std::bad_alloc();
    size_t total = row * size_t(h);
    // No picture of a terabyte fits any machine this runs on. Refused here rather than by new[]:
    // memory checkers abort on such a request instead of throwing.
    if (total > (size_t(1) << 40)) throw std::bad_alloc();
    bits = new unsigned char[total > 0 ? total : 1];
    width = w;
    height = h;
    bpp = bytesperpixel;
}

void CFrameBuffer::release()
{
    delete[] bits;
    bits = nullptr;
    width = height = bpp = 0;
}
