// 3 x 3 filters over one-channel frame buffers (masks).
#pragma once

#include "common/FrameBuffer.h"

// 1 when the pixel (x, y) of a one-channel block is nonzero and a pixel of its 3 x 3 neighbourhood
// is zero. The caller keeps (x, y) one pixel away from every border.
int fbisedge(const unsigned char *px, int x, int y, int rowwidth);

// Copies the source's pixels into the destination; both have the same sizes.
void fbcopy(CFrameBuffer *dst, const CFrameBuffer *src);

// Writes into dst's interior the weighted sum of src's 3 x 3 neighbourhood (weights row by row
// from the top-left), clamped to 0..255 and truncated. Border pixels are left alone.
void fbconvolve(CFrameBuffer *dst, const CFrameBuffer *src, const float weights[9]);

// Filters a one-channel buffer in place `passes` times; each pass reads the buffer as it was
// before the pass. Returns fb.
CFrameBuffer *fbfilter(CFrameBuffer *fb, const float weights[9], int passes);
