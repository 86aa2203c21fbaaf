/*
 * Copies rows of one to four channels into RGB rows packed without gaps.
 */
#include "PixelRows.h"

int rtpixelstorgb(const unsigned char *src, int w, int h, int d, int ld, unsigned char *dst)
{
    if (d < 1 || d > 4 || w < 0 || h < 0) return 0;
    if (ld == 0) ld = w * d;
    for (int y = 0; y < h; y++) {
        // Starting from ld skips row padding: w = 5, d = 3, ld = 16 leaves one byte unread.
        const unsigned char *s = src + (long)y * ld;
        for (int x = 0; x < w; x++, s += d, dst += 3) {
            bool grey = d < 3;
            dst[0] = s[0];
            dst[1] = grey ? s[0] : s[1];
            dst[2] = grey ? s[0] : s[2];
        }
    }
    return 1;
}
