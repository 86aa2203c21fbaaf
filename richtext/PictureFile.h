// Reading a picture file from outside (a card's picture, a chosen or dropped file, a download) into
// RGB rows: JPEG through the program's own reader, PNG, BMP and GIF through the toolkit's readers
// after their headers passed pictureheaderok (common/PictureHeader.h). This is the only way the
// program decodes such a file. It touches no state of the window's toolkit beyond the readers' own
// objects, so any thread may read a picture (the media check reads them on worker threads).
#pragma once

#include <string>

class CFrameBuffer;

// The picture as 3-byte RGB rows (transparent pixels white, as on a card's paper); kind is "jpg",
// "jpeg", "png", "bmp" or "gif" (any case). Null for another kind, a file whose header is refused
// and one the reader cannot decode. The caller releases and deletes the result.
CFrameBuffer *readpicturefile(const std::string &path, const std::string &kind);
// The same with the kind taken from the path's extension.
CFrameBuffer *readpicturefile(const std::string &path);
