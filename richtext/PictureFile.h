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
// The same with the kind its first bytes are (picturesignature), whatever its name says: a JPEG
// picture named "x.png" is shown as the JPEG it is. This is how a card reads its picture.
CFrameBuffer *readpicturefile(const std::string &path);
// The picture kind whose reader would read bytes that start so ("jpg", "png", "bmp", "gif"): each
// reader takes nothing that does not start with its own signature. "" for any other start.
std::string picturesignature(const std::string &start);
