/*
 * Turns an entry id into an offset and size through packentry and passes them to CResPack, whose
 * one open pack these functions share. Pictures go through a temporary file because loadjpegfile
 * takes a path.
 */
#include "PackItems.h"

#include "AppFolders.h"
#include "JpegFile.h"
#include "PackTable.h"
#include "ResPack.h"

#include "platform/FileAccess.h"

#include <cstdio>

int openpackfile()
{
    return CResPack::open(packpath().c_str());
}

int closepackfile()
{
    return CResPack::close();
}

CPackScope::CPackScope() : opened_(CResPack::isopen() ? 0 : openpackfile()) {}

CPackScope::~CPackScope()
{
    if (opened_) closepackfile();
}

std::string extractpackitem(int id)
{
    int offset = 0, size = 0;
    if (!packentry(id, offset, size)) return std::string();
    return CResPack::extract(offset, size, nullptr);
}

unsigned char *readpackitem(int id, int &size)
{
    int offset = 0;
    // Cleared first, so an unknown id leaves 0 rather than the caller's old value.
    size = 0;
    if (!packentry(id, offset, size)) return nullptr;
    return CResPack::read(offset, size);
}

CFrameBuffer *loadpackjpeg(int id)
{
    std::string file = extractpackitem(id);
    if (file.empty()) return nullptr;
    CFrameBuffer *fb = loadjpegfile(file.c_str());
    // Removed whether or not the picture decoded, so a failed load leaves no file.
    pf_removefile(file.c_str());
    return fb;
}

CFrameBuffer *cardbackground(int choice, const std::string &userfile)
{
    // Pack ids in the order of the settings dialog's "Card view background" list.
    static const int packids[] = {PACK_CARDS_WOOD_JPG,     PACK_CARDS_MARBLE_JPG, PACK_CARDS_BRICK_JPG,
                                  PACK_CARDS_BASKET_JPG,   PACK_CARDS_WATER_JPG,  PACK_CARDS_GRASS_JPG,
                                  PACK_CARDS_WALLPAPER_JPG};
    // The seven entries take choices 0 to 6; an eighth would catch 7 here and hide the user's file
    // below.
    if (choice >= 0 && choice < int(sizeof packids / sizeof packids[0])) return loadpackjpeg(packids[choice]);
    if (choice == 7 && !userfile.empty()) return loadjpegfile(userfile.c_str());
    return nullptr;
}
