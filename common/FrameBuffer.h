// An off-screen picture in memory: width x height pixels of bpp bytes each, rows packed from the
// top row down. The JPEG loader, the pack pictures and the painters hand these around; whoever
// receives one calls release() and then deletes it.
//
// Kept in common (not with the painters) because the JPEG helpers here fill it and common may not
// depend on the widget toolkit.
#pragma once

#include <cstddef>

class CFrameBuffer
{
  public:
    int width = 0;
    int height = 0;
    unsigned char *bits = nullptr;
    int bpp = 0;

    // Gives the buffer a new, uncleared pixel block. The byte count is computed in size_t and
    // checked, so a huge width x height throws std::bad_alloc instead of wrapping around to a small
    // block. Frees an earlier block first, so calling it twice does not leak.
    void alloc(int w, int h, int bytesperpixel);
    // Frees the pixel block (if any) and zeroes the sizes. Safe on a fresh buffer.
    void release();

    // Stores one channel byte of pixel (x, y); the caller keeps x, y and channel inside the buffer.
    void setpixel(int x, int y, unsigned char value, int channel)
    {
        bits[(size_t(y) * size_t(width) + size_t(x)) * size_t(bpp) + size_t(channel)] = value;
    }

    unsigned char *data() const { return bits; }
    int w() const { return width; }
    int h() const { return height; }
    int d() const { return bpp; }
    // Pixels in the picture (width x height), and bytes in one packed row and in the whole block.
    size_t pixels() const { return size_t(width) * size_t(height); }
    size_t rowbytes() const { return size_t(width) * size_t(bpp); }
    size_t bytes() const { return rowbytes() * size_t(height); }
};
