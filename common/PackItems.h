// The program's own resource pack by entry id: entries as temporary files or JPEG pictures, and
// the card-view background. These work while the pack is held open with openpackfile.
#pragma once

#include "FrameBuffer.h"
#include "assets/PackIds.h" // the entries by name, generated from assets/pack.list

#include <string>

// Opens the pack beside the program (packpath); 1 when open. closepackfile gives the close result
// (0 on success).
int openpackfile();
int closepackfile();

// Holds the pack open for a scope: opens it when no pack is open, and closes at its end only what
// it opened, so a pack held open by an outer step (the start-up chain) stays open.
class CPackScope
{
  public:
    CPackScope();
    ~CPackScope();
    CPackScope(const CPackScope &) = delete;
    CPackScope &operator=(const CPackScope &) = delete;

  private:
    int opened_ = 0;
};

// Copies entry id into a new file of the private temporary folder and gives its path, which the
// caller removes when done; "" when the pack is closed, the id is not in the tables or the file
// cannot be written.
std::string extractpackitem(int id);

// Entry id read into memory: a buffer of size bytes that the caller releases with free(), or NULL
// when the pack is closed, the id is not in the tables or the read fails.
unsigned char *readpackitem(int id, int &size);

// Entry id decoded as a JPEG picture: a new frame buffer (3 bytes per pixel) that the caller
// releases and deletes, or NULL. The temporary file is gone when this returns.
CFrameBuffer *loadpackjpeg(int id);

// The card-view background for the setting values "set.cardbackground" (choice) and
// "set.cardbguser" (userfile): 0 wood, 1 marble, 2 brick wall, 3 basket, 4 water, 5 grass,
// 6 wallpaper from the pack; 7 the user's own JPEG file when userfile is not empty; anything else
// none. NULL when there is no picture. The caller owns the result.
CFrameBuffer *cardbackground(int choice, const std::string &userfile);
