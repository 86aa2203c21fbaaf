// Turning the pixels of a decoded picture into the 3-byte RGB rows the picture view scales from.
#ifndef PixelRows_H
#define PixelRows_H

// src: h rows of w pixels of d channels (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), each row ld bytes
// long (0: w * d). dst: w * h * 3 bytes. Grey is repeated into red, green and blue; alpha is dropped
// without blending, as for colour pictures. Returns 0 for any other channel count.
int rtpixelstorgb(const unsigned char *src, int w, int h, int d, int ld, unsigned char *dst);

#endif
