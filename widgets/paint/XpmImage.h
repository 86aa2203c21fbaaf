// Hexadecimal colour text, RGB images, the XPM-to-RGBA loader and the one-channel mask helpers.
#pragma once

#include "common/FrameBuffer.h"

class Fl_RGB_Image;

// '0'..'9' give 0..9, 'A'..'F' (and 'a'..'f') 10..15; anything else 0.
int hexval(char c);
int hexbyte(char high, char low);
// The 8-bit channel of a 16-bit channel written as four hex digits: its high byte.
int hexchannel16(const char *digits);

void setrgb(unsigned char *rgb, unsigned char r, unsigned char g, unsigned char b);

// The pixel block of an image made by newrgbimage or xpm2rgba.
unsigned char *rgbdata(const Fl_RGB_Image *img);

// A w x h image of depth d over a new, uncleared pixel block that the image owns and frees.
// Null when the sizes are not positive or too large.
Fl_RGB_Image *newrgbimage(int w, int h, int d);

// Turns XPM lines into a new RGBA image (depth 4) the caller owns. The code of "None" gets alpha 0,
// a code missing from the colour table gives (0, 0, 0, 0). Null when the header cannot be read or
// the lines are too short for what the header announces.
Fl_RGB_Image *xpm2rgba(const char *const *xpm);

// A new one-channel buffer holding each pixel's alpha byte of an RGBA image; null for null.
CFrameBuffer *alphamask(const Fl_RGB_Image *img);

// A new RGBA image from an RGB buffer: alpha 0 where the pixel equals (r, g, b), else 255.
Fl_RGB_Image *colorkeyimage(const CFrameBuffer *fb, unsigned char r, unsigned char g, unsigned char b);
