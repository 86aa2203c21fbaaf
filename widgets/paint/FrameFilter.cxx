/*
 * Finds edges in one-channel masks and runs 3 x 3 filters over them. fbfilter() drives the passes:
 * it snapshots the buffer with fbcopy(), then fbconvolve() writes the result back from that
 * snapshot.
 */
#include "FrameFilter.h"

#include <cstring>

int fbisedge(const unsigned char *px, int x, int y, int rowwidth)
{
    const size_t at = size_t(y) * size_t(rowwidth) + size_t(x);
    if (px[at] == 0) return 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (px[size_t(y + dy) * size_t(rowwidth) + size_t(x + dx)] == 0) return 1;
    return 0;
}

void fbcopy(CFrameBuffer *dst, const CFrameBuffer *src)
{
    if (src->bytes() > 0) memcpy(dst->data(), src->data(), src->bytes());
}

// dst and src must be different buffers, or pixels already written would feed into their
// neighbours' sums. Weights are not normalised: nine of 0.125 turn a flat 100 into 112. Buffers
// under three pixels either way have no interior and stay unchanged.
void fbconvolve(CFrameBuffer *dst, const CFrameBuffer *src, const float weights[9])
{
    const int w = src->w(), h = src->h();
    const unsigned char *s = src->data();
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            float sum = 0.0f;
            int k = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += weights[k++] * s[size_t(y + dy) * size_t(w) + size_t(x + dx)];
            if (sum < 0.0f) sum = 0.0f;
            if (sum > 255.0f) sum = 255.0f;
            dst->data()[size_t(y) * size_t(w) + size_t(x)] = static_cast<unsigned char>(sum);
        }
    }
}

CFrameBuffer *fbfilter(CFrameBuffer *fb, const float weights[9], int passes)
{
    if (!fb || !fb->data() || fb->d() != 1) return fb;
    CFrameBuffer before;
    // One allocation serves all passes because the size never changes.
    before.alloc(fb->w(), fb->h(), 1);
    for (int p = 0; p < passes; ++p) {
        fbcopy(&before, fb);
        fbconvolve(fb, &before, weights);
    }
    before.release();
    return fb;
}
