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

// An FLTK picture as 3-byte RGB rows; null for a picture the reader could not decode. An alpha
// channel is dropped without blending: many programs write 32-bit BMPs with a zero fourth byte,
// and those pictures would otherwise vanish. A GIF's transparent pixels come from the pixmap
// conversion onto white, so they show white.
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
