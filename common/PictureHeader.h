// A look at the header of a PNG, BMP or GIF file before the toolkit's reader gets it.
//
// The toolkit's readers trust their input: a BMP's info-header size is skipped one byte at a time
// (four billion reads for a forged size), its palette count fills a table of 256 entries without a
// bound, a GIF cut off before its image data is read past its end for ever, a GIF code that names
// no table entry writes past a stack buffer, and a size of a few bytes asks for gigabytes. So every
// field that drives a loop or an allocation in those readers is checked here first, and a file that
// fails is never handed to them. Toolkit-free: it only reads bytes.
//
//     if (pictureheaderok(path, "bmp")) { Fl_BMP_Image img(path.c_str()); ... }
#pragma once

#include <string>

// Pictures above this many pixels are refused (the readers size their buffers in int).
constexpr long long PICTURE_MAX_PIXELS = 64ll * 1024 * 1024;
// The toolkit's GIF reader keeps a picture three times over on its way to RGB rows and fills every
// pixel of it whatever the file holds: GIF pictures above this many pixels are refused, and so is
// compressed data that takes the reader more than GIF_MAX_STEPS steps (one per pixel it produces,
// also past the picture's end).
constexpr long long GIF_MAX_PIXELS = 16ll * 1024 * 1024;
constexpr long long GIF_MAX_STEPS = 2 * GIF_MAX_PIXELS;

// True when the file, read as kind ("png", "bmp" or "gif", lower case), is one the toolkit's reader
// can be given: sizes within PICTURE_MAX_PIXELS, and
// - PNG: the signature, an IHDR chunk first, and every chunk's length within the file;
// - BMP: an info header of a size the format defines that lies within the file, a bit count of 1,
//   4, 8, 16, 24 or 32, a palette of at most 256 colours, and pixel data that begins within the
//   file and, for rows that are not run-length coded, holds every row the header claims;
// - GIF: a first image within GIF_MAX_PIXELS whose compressed data the reader can follow, code by
//   code, within GIF_MAX_STEPS.
// Any other kind is not looked at (true); a file that does not open is false.
bool pictureheaderok(const std::string &path, const std::string &kind);

// The size in pixels a PNG, BMP, GIF or JPEG file's header states (the kind told by its first
// bytes), read without decoding a pixel; false when the file holds no such header.
bool picturestatedsize(const std::string &path, long long &w, long long &h);
