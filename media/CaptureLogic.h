// The arithmetic of sound recording and screen capture, without the toolkit: the recording rate
// (the WAV header itself is the sound player's, platform/sound/WavHeader.h), the selection
// rectangle and its crop, the place of the magnifier, the dimmed screen, the proposed file names,
// and storing a finished file in a media folder under a new name once the media check took it.
#pragma once

#include "platform/sound/WavHeader.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The sample rate of the recording dialog's quality choice: 0 low 11025, 1 medium 22050, 2 high
// 44100; anything else 22050.
unsigned recordingrate(int quality);

struct sCapRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const sCapRect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The rectangle between a press point and a drag point, whichever corners they are.
sCapRect normrect(int pressx, int pressy, int dragx, int dragy);
// r clipped to a picture of w x h; width or height 0 when nothing of it is inside.
sCapRect cliprect(sCapRect r, int w, int h);
// Copies the part r of a picture (w x h pixels of depth bytes, top row first) into out, clipped to
// the picture; returns the rectangle actually copied.
sCapRect croppixels(const unsigned char *pixels, int w, int h, int depth, sCapRect r,
                    std::vector<unsigned char> &out);

// The magnifier is 129 pixels square with a zoom of 4, showing 32 x 32 pixels around the pointer.
enum { MAGNIFIER_SIZE = 129, MAGNIFIER_ZOOM = 4, MAGNIFIER_GAP = 20 };
// The left (or top) edge of the magnifier for the pointer at m in a widget starting at origin: to
// the right of (below) the pointer when it is closer than the magnifier's size to that edge,
// otherwise to its left (above).
int magnifieredge(int m, int origin);

// A screen channel moved two thirds of the way towards the background channel.
inline unsigned char dimchannel(int c, int bg)
{
    return (unsigned char)(bg + (c - bg) / 3);
}

// prefix + 8 capital letters + ext, drawn from the C generator after seeding it with now (so two
// proposals within one second are equal).
std::string proposedname(const std::string &prefix, const std::string &ext, std::time_t now);

// Writes a file for a card through write (given a fresh path in the private temporary folder; it
// returns 1 on success), checks that the card shows or plays what was written as want asks
// (MEDIA_PICTURE or MEDIA_SOUND, richtext/MediaKind.h) and moves it into folder under name with the
// extension of its kind, or under name_01, name_02, ... when that is taken: another file is never
// replaced. Returns the path the file took; "" when the write, the check or the move failed, and
// then no file is left behind. why gets the reason for the user.
std::string storemediafile(const std::string &folder, const std::string &name, int want,
                           const std::function<int(const std::string &)> &write, std::string &why);
