#ifndef TESSARIN_WIDGETS_PAINT_PICTUREBLEND_H
#define TESSARIN_WIDGETS_PAINT_PICTUREBLEND_H

// Composing a widget face from pictures over what is already painted behind the widget: read the
// background back, lay the pictures into it (alpha-blended for RGBA pictures) and paint the result.

class CFrameBuffer;
class Fl_Image;

// Allocates fb as w x h RGB pixels and fills it with what the current drawing surface holds at
// (x, y, w, h).
void grabbackground(CFrameBuffer *fb, int x, int y, int w, int h);

// Lays the picture into fb with its top-left corner at column dx, row dy; what falls outside fb
// is cut off. Depth 3 pixels are copied; depth 4 pixels move each channel d toward the picture's s
// by a * (s - d) / 256 (alpha a, truncating), so alpha 0 keeps the background. Other depths, and
// pictures without pixel data, leave fb untouched.
void blendpicture(CFrameBuffer *fb, const Fl_Image *picture, int dx, int dy);

// Paints fb's RGB pixels at (x, y).
void paintframebuffer(const CFrameBuffer *fb, int x, int y);

#endif
