// JPEG files to and from memory, through libjpeg. No state; any thread may call these, each call
// works with its own library object.
#pragma once

#include "FrameBuffer.h"

struct jpeg_common_struct;

// Decodes a JPEG file into a new frame buffer with 3 bytes per pixel (red, green, blue; a grey
// picture gives three equal bytes, a four-component picture its first three components as stored).
// NULL when the file cannot be opened ("can't open <path>" on stderr) or does not decode (the
// library's message on stderr). The caller releases and deletes the result.
CFrameBuffer* loadjpegfile(const char* path);

// Encodes width x height packed RGB pixels (top row first) into a baseline JPEG file at the given
// quality (0 to 100). Returns 1 on success; 0 when the file cannot be created or the library fails
// (bad size, write error), in which case no partial file is left behind.
int savejpegfile(const char* path, int quality, int width, int height, const unsigned char* pixels);

// The libjpeg error exit used by the loader and the saver: prints the library's message and jumps
// back to the caller's return point instead of ending the process.
[[noreturn]] void jpegerrorexit(jpeg_common_struct* cinfo);
