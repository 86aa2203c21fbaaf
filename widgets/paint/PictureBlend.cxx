/*
 * Builds a widget face in three steps: grab the background, blend pictures in, paint the buffer.
 * Each blend reads what the buffer holds by then, so later pictures lie over earlier ones.
 */
#include "PictureBlend.h"

#include "common/FrameBuffer.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>

void grabbackground(CFrameBuffer *fb, int x, int y, int w, int h)
{
    fb->alloc(w, h, 3);
    fl_read_image(fb->data(), x, y, w, h, 0);
}

void blendpicture(CFrameBuffer *fb, const Fl_Image *picture, int dx, int dy)
{
    if (!picture || picture->count() < 1 || !picture->data() || !picture->data()[0]) return;
    int iw = picture->w();
    int ih = picture->h();
    int d = picture->d();
    if (d != 3 && d != 4) return;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(picture->data()[0]);
    // The loops cover only the overlap: with dx = -5, buffer column 0 reads picture column 5.
    int j0 = std::max(0, dx), j1 = std::min(fb->w(), dx + iw);
    int i0 = std::max(0, dy), i1 = std::min(fb->h(), dy + ih);
    const unsigned char *bg = fb->data();
    for (int i = i0; i < i1; i++) {
        for (int j = j0; j < j1; j++) {
            const unsigned char *s = src + (static_cast<long>(i - dy) * iw + (j - dx)) * d;
            const unsigned char *b = bg + (static_cast<long>(i) * fb->w() + j) * 3;
            for (int c = 0; c < 3; c++) {
                int v = s[c];
                // Background 100, picture 200 and alpha 128 give 150; dividing by 256 means alpha
                // 255 reaches only 199.
                if (d == 4) v = b[c] + (s[3] * (s[c] - b[c])) / 256;
                fb->setpixel(j, i, static_cast<unsigned char>(v), c);
            }
        }
    }
}

void paintframebuffer(const CFrameBuffer *fb, int x, int y)
{
    fl_draw_image(fb->data(), x, y, fb->w(), fb->h(), 3, 0);
}
