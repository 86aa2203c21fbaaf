#include "PictureFile.h"

#include "logic/PixelRows.h"

#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "common/PictureHeader.h"
#include "platform/FileAccess.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_PNG_Image.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// An FLTK picture as 3-byte RGB rows; null for a picture the reader could not decode. An alpha
// channel is dropped without blending: many programs write 32-bit BMPs with a zero fourth byte,
// and those pictures would otherwise vanish.
CFrameBuffer *fromfltk(Fl_RGB_Image *rgb)
{
    if (!rgb || rgb->fail() || rgb->w() <= 0 || rgb->h() <= 0) return nullptr;
    int d = rgb->d();
    if (d < 1 || d > 4 || !rgb->data() || !rgb->data()[0]) return nullptr;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(rgb->data()[0]);
    CFrameBuffer *fb = new CFrameBuffer();
    fb->alloc(rgb->w(), rgb->h(), 3);
    rtpixelstorgb(src, rgb->w(), rgb->h(), d, rgb->ld(), fb->data());
    return fb;
}

// The GIF reader's pixmap as 3-byte RGB rows, read here rather than through the toolkit's pixmap
// conversion, which keeps its counts in process-wide variables that the window's own pixmap
// drawing shares: so a picture can be read on any thread. The pixmap is a header line "w h -n 1",
// a colour map of n entries of four bytes (key character, red, green, blue) and one line of key
// characters per row. A blank key is the transparent colour, white as on a card's paper, as long
// as the map has room for it (n at most 255); a key missing from the map takes the first colour.
CFrameBuffer *fromgif(Fl_GIF_Image *gif)
{
    if (!gif || gif->fail() || gif->w() <= 0 || gif->h() <= 0 || gif->count() < gif->h() + 2) return nullptr;
    const char *const *lines = gif->data();
    const char *minus = lines[0] ? std::strchr(lines[0], '-') : nullptr;
    const long n = minus ? std::strtol(minus + 1, nullptr, 10) : 0;
    const unsigned char *map = reinterpret_cast<const unsigned char *>(lines[1]);
    unsigned char colours[256][3];
    bool known[256] = {};
    for (long i = 0; i < n && i < 256; ++i) {
        const unsigned char *entry = map + 4 * i;
        std::memcpy(colours[entry[0]], entry + 1, 3);
        known[entry[0]] = true;
    }
    static const unsigned char black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    const unsigned char *first = n > 0 ? map + 1 : black;
    const int w = gif->w(), h = gif->h();
    CFrameBuffer *fb = new CFrameBuffer();
    fb->alloc(w, h, 3);
    unsigned char *out = fb->data();
    for (int y = 0; y < h; ++y) {
        const unsigned char *row = reinterpret_cast<const unsigned char *>(lines[y + 2]);
        for (int x = 0; x < w; ++x, out += 3) {
            const unsigned char key = row[x];
            const unsigned char *rgb = key == ' ' && n <= 255 ? white : known[key] ? colours[key] : first;
            std::memcpy(out, rgb, 3);
        }
    }
    return fb;
}

std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace

CFrameBuffer *readpicturefile(const std::string &path, const std::string &kind)
{
    const std::string k = lower(kind);
    if (k == "jpg" || k == "jpeg") return loadjpegfile(path.c_str());
    if (k != "png" && k != "bmp" && k != "gif") return nullptr;
    // The toolkit's readers take names: they get the name of the regular file opened here, so that
    // whatever comes to the path meanwhile (a pipe, a device) is never opened or waited on.
    CPfReadFile file;
    if (!file.open(path)) return nullptr;
    const std::string opened = file.name();
    if (!pictureheaderok(opened, k)) return nullptr;
    if (k == "png") {
        Fl_PNG_Image img(opened.c_str());
        return fromfltk(&img);
    }
    if (k == "bmp") {
        Fl_BMP_Image img(opened.c_str());
        return fromfltk(&img);
    }
    Fl_GIF_Image img(opened.c_str());
    return fromgif(&img);
}

std::string picturesignature(const std::string &start)
{
    auto starts = [&](const char *sig, size_t n) {
        return start.size() >= n && start.compare(0, n, sig, n) == 0;
    };
    if (starts("\xFF\xD8", 2)) return "jpg";
    if (starts("\x89PNG", 4)) return "png";
    if (starts("BM", 2)) return "bmp";
    if (starts("GIF", 3)) return "gif";
    return std::string();
}

CFrameBuffer *readpicturefile(const std::string &path)
{
    CPfReadFile file;
    if (!file.open(path)) return nullptr;
    char start[4] = {};
    const size_t got = std::fread(start, 1, sizeof start, file.stream());
    const std::string kind = picturesignature(std::string(start, got));
    // Read by the name of the file opened here, so that the reader meets the same file.
    return kind.empty() ? nullptr : readpicturefile(file.name(), kind);
}
