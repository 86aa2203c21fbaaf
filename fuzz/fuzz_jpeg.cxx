// A JPEG picture from any bytes, read as the picture widget reads one: the loader gives a buffer of
// the size the header names with three bytes per pixel, or null, and never needs more memory than
// the largest allowed picture.
#include "Scratch.h"

#include "common/FrameBuffer.h"
#include "common/JpegFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch file("jpeg", ".jpg");
    if (!file.write(data, size)) return 0;
    CFrameBuffer *fb = loadjpegfile(file.path.c_str());
    if (!fb) return 0;
    if (fb->w() <= 0 || fb->h() <= 0 || fb->rowbytes() < size_t(fb->w()) * 3) std::abort();
    // Every pixel is there to be read.
    unsigned sum = 0;
    for (int y = 0; y < fb->h(); y++)
        sum += fb->data()[size_t(y) * fb->rowbytes() + size_t(fb->w()) * 3 - 1];
    (void)sum;
    fb->release();
    delete fb;
    return 0;
}
