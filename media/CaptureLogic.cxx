/*
 * Works out the numbers behind sound recording and screen capture, and stores the finished file. A
 * selection starts as two points in normrect(), and croppixels() passes it through cliprect()
 * before copying, so the copied rows stay inside the picture. storemediafile() stands apart from
 * that: the caller's function fills a temporary file, and the content found in it decides the
 * extension.
 */
#include "CaptureLogic.h"

#include "common/FileUtils.h"
#include "common/MediaStore.h"
#include "platform/FileAccess.h"
#include "richtext/MediaKind.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

unsigned recordingrate(int quality)
{
    switch (quality) {
    case 0:
        return 11025;
    case 2:
        return 44100;
    default:
        return 22050;
    }
}

sCapRect normrect(int pressx, int pressy, int dragx, int dragy)
{
    sCapRect r;
    r.x = std::min(pressx, dragx);
    r.y = std::min(pressy, dragy);
    r.w = std::abs(pressx - dragx);
    r.h = std::abs(pressy - dragy);
    return r;
}

sCapRect cliprect(sCapRect r, int w, int h)
{
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // For a picture 10 wide, x = -5 with w = 20 becomes 0 to 10. With x = 12, x1 falls below x0
    // and the width becomes 0.
    int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    sCapRect c;
    c.x = x0;
    c.y = y0;
    c.w = std::max(0, x1 - x0);
    c.h = std::max(0, y1 - y0);
    return c;
}

sCapRect croppixels(const unsigned char *pixels, int w, int h, int depth, sCapRect r,
                    std::vector<unsigned char> &out)
{
    sCapRect c = cliprect(r, w, h);
    // Rows in out are packed at the clipped width, while the source steps by the full w.
    out.resize(size_t(c.w) * c.h * depth);
    for (int row = 0; row < c.h; row++)
        std::copy_n(pixels + (size_t(c.y + row) * w + c.x) * depth, size_t(c.w) * depth,
                    out.begin() + size_t(row) * c.w * depth);
    return c;
}

int magnifieredge(int m, int origin)
{
    // With origin 0, m = 148 puts the edge at 168; m = 149 is the first to fit on the other side,
    // at exactly 0.
    if (m - origin - MAGNIFIER_GAP < MAGNIFIER_SIZE) return m + MAGNIFIER_GAP;
    return m - MAGNIFIER_SIZE - MAGNIFIER_GAP;
}

std::string proposedname(const std::string &prefix, const std::string &ext, std::time_t now)
{
    std::srand(unsigned(now));
    std::string name = prefix;
    for (int i = 0; i < 8; i++)
        name += char('A' + std::rand() % 26);
    return name + ext;
}

std::string storemediafile(const std::string &folder, const std::string &name, int want,
                           const std::function<int(const std::string &)> &write, std::string &why)
{
    std::string temp = newtempfile("cap_", "." + fileext(name));
    if (temp.empty()) {
        why = "No temporary file could be made.";
        return std::string();
    }
    if (!write(temp)) {
        pf_removefile(temp.c_str());
        why = "The file could not be written.";
        return std::string();
    }
    // What was written is what the card will show or play, under a name of its kind.
    std::string bytes;
    sMediaKind got;
    // A failed read fills only got.why; after a good one mediakind() replaces got as a whole,
    // reason included.
    if (readmediafile(temp, bytes, got.why)) got = mediakind(bytes, want);
    if (!got) {
        pf_removefile(temp.c_str());
        why = "The file " + got.why + ".";
        return std::string();
    }
    return putmediafile(temp, folder, kindedname(name, got.kind), why);
}
