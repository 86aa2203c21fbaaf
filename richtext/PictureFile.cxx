#include "PictureFile.h"

#include "logic/PixelRows.h"

#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "common/PictureHeader.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Pixmap.H>

#include <memory>

namespace
{

// An FLTK picture as 3-byte RGB rows; null for a picture the reader could not decode. Transparent
// pixels (of a GIF or a PNG with alpha) show white.
CFrameBuffer *fromfltk(Fl_Image *img)
{
    if (!img || img->fail() || img->w() <= 0 || img->h() <= 0) return nullptr;
    std::unique_ptr<Fl_RGB_Image> converted;
    Fl_RGB_Image *rgb = dynamic_cast<Fl_RGB_Image *>(img);
    if (!rgb) {
        Fl_Pixmap *pm = dynamic_cast<Fl_Pixmap *>(img);
        if (!pm) return nullptr;
        converted.reset(new Fl_RGB_Image(pm, FL_WHITE));
        rgb = converted.get();
    }
    int d = rgb->d();
    if (d < 1 || d > 4 || !rgb->data() || !rgb->data()[0]) return nullptr;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(rgb->data()[0]);
    CFrameBuffer *fb = new CFrameBuffer();
    fb->alloc(rgb->w(), rgb->h(), 3);
    rtpixelstorgb(src, rgb->w(), rgb->h(), d, rgb->ld(), fb->data());
    if (d == 2 || d == 4) { // blend onto white by the alpha channel
        int ld = rgb->ld() ? rgb->ld() : rgb->w() * d;
        for (int y = 0; y < rgb->h(); y++)
            for (int x = 0; x < rgb->w(); x++) {
                unsigned a = src[(long)y * ld + (long)x * d + d - 1];
                unsigned char *p = fb->data() + ((long)y * rgb->w() + x) * 3;
                for (int c = 0; c < 3; c++)
                    p[c] = (unsigned char)((p[c] * a + 255 * (255 - a)) / 255);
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
    if (!pictureheaderok(path, k)) return nullptr;
    if (k == "png") {
        Fl_PNG_Image img(path.c_str());
        return fromfltk(&img);
    }
    if (k == "bmp") {
        Fl_BMP_Image img(path.c_str());
        return fromfltk(&img);
    }
    Fl_GIF_Image img(path.c_str());
    return fromfltk(&img);
}

CFrameBuffer *readpicturefile(const std::string &path)
{
    return readpicturefile(path, fileext(path));
}
