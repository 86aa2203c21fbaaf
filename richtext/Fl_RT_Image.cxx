#include "Fl_RT_Image.h"

#include "Fl_RT_Img.h"
#include "Fl_RT_Shared.h"
#include "PixelRows.h"

#include "common/FrameBuffer.h"
#include "common/JpegFile.h"

#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstring>
#include <memory>

Fl_RT_Image::Fl_RT_Image(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label) {}

Fl_RT_Image::~Fl_RT_Image()
{
    freeimage();
    path_.clear();
}

void Fl_RT_Image::freeimage()
{
    if (!image_) return;
    image_->release();
    delete image_;
    image_ = nullptr;
}

std::string Fl_RT_Image::nativename(const char *path)
{
    std::string p = path ? path : "";
    for (char &c : p)
        if (c == '\\') c = '/';
    return p;
}

int Fl_RT_Image::picturew() const
{
    return image_ ? image_->w() : 0;
}

int Fl_RT_Image::pictureh() const
{
    return image_ ? image_->h() : 0;
}

// An FLTK picture as 3-byte RGB rows; null for a picture the reader could not decode. Transparent
// pixels (of a GIF or a PNG with alpha) show white, as on the card's paper.
static CFrameBuffer *fromfltk(Fl_Image *img)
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

// Pictures above this many pixels are refused before a toolkit reader sees them: those readers
// size their buffers in int, so a forged header of a few bytes can overflow them or ask for
// gigabytes.
static const long long maxpixels = 64ll * 1024 * 1024;

static long long readle(FILE *f, int bytes)
{
    long long v = 0;
    for (int i = 0; i < bytes; i++) {
        int c = std::fgetc(f);
        if (c == EOF) return -1;
        v |= (long long)c << (8 * i);
    }
    return v;
}

static long long readbe32(FILE *f)
{
    long long v = 0;
    for (int i = 0; i < 4; i++) {
        int c = std::fgetc(f);
        if (c == EOF) return -1;
        v = v << 8 | c;
    }
    return v;
}

static bool fits(long long w, long long h)
{
    // A size cut off by the end of the file (-1) is refused too: the readers take the end for
    // bytes of 255.
    return w > 0 && h > 0 && w <= maxpixels && h <= maxpixels && w * h <= maxpixels;
}

// True when every code of a GIF image's compressed data names a table entry that exists when it
// is read. The toolkit's decoder follows any other code through its table and writes past the
// end of its stack buffer.
static bool gifcodesvalid(const std::string &data, int codesize)
{
    const int clear = 1 << codesize, end = clear + 1;
    int width = codesize + 1, next = clear + 2, prev = -1;
    size_t bit = 0;
    while (bit + size_t(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; i++, bit++)
            code |= ((static_cast<unsigned char>(data[bit / 8]) >> (bit % 8)) & 1) << i;
        if (code == clear) {
            width = codesize + 1, next = clear + 2, prev = -1;
            continue;
        }
        if (code == end) break;
        if (prev < 0 ? code >= clear : code > next) return false;
        if (prev >= 0 && next < 4096) {
            next++;
            if (next == (1 << width) && width < 12) width++;
        }
        prev = code;
    }
    return true;
}

// False when the PNG, BMP or GIF file declares a size above the limit (a GIF: its screen and its
// first image), and for a GIF without a whole first image: the toolkit's GIF reader runs past the
// end of such a file and never returns.
static bool sizeallowed(const char *path, const char *ext)
{
    FILE *f = std::fopen(path, "rb");
    if (!f) return true;
    bool ok = true;
    if (!std::strcmp(ext, "png")) {
        std::fseek(f, 16, SEEK_SET);
        long long w = readbe32(f), h = readbe32(f);
        ok = fits(w, h);
    } else if (!std::strcmp(ext, "bmp")) {
        std::fseek(f, 14, SEEK_SET);
        long long info = readle(f, 4);
        long long w, h;
        if (info >= 0 && info < 40) {
            w = readle(f, 2), h = readle(f, 2);
        } else {
            w = readle(f, 4), h = readle(f, 4);
            if (w >= 0x80000000ll) w = -1;                // the reader knows no negative width
            if (h >= 0x80000000ll) h = 0x100000000ll - h; // rows stored top down
        }
        ok = fits(w, h);
    } else if (!std::strcmp(ext, "gif")) {
        std::fseek(f, 6, SEEK_SET);
        long long w = readle(f, 2), h = readle(f, 2);
        int flags = std::fgetc(f);
        ok = fits(w, h);
        bool image = false;
        if (ok && flags != EOF) {
            std::fseek(f, 2 + ((flags & 0x80) ? 3l << ((flags & 7) + 1) : 0), SEEK_CUR);
            // As the toolkit's reader does: extensions are skipped, and so is any byte that starts
            // no block, up to the first image.
            for (int block; (block = std::fgetc(f)) != EOF && block != 0x3b;) {
                if (block == 0x21) {
                    std::fgetc(f);
                    for (int n; (n = std::fgetc(f)) > 0;)
                        std::fseek(f, n, SEEK_CUR);
                } else if (block == 0x2c) {
                    std::fseek(f, 4, SEEK_CUR);
                    long long iw = readle(f, 2), ih = readle(f, 2);
                    int local = std::fgetc(f);
                    ok = fits(iw, ih);
                    if (local != EOF && (local & 0x80)) std::fseek(f, 3l << ((local & 7) + 1), SEEK_CUR);
                    // The reader decodes until the data blocks end; cut off, or with a code size
                    // outside 2 to 8, it never gets there.
                    int codesize = std::fgetc(f);
                    image = codesize >= 2 && codesize <= 8;
                    std::string codes;
                    for (int n; image && (n = std::fgetc(f)) != 0;) {
                        char buf[255];
                        if (n == EOF || std::fread(buf, 1, size_t(n), f) != size_t(n))
                            image = false;
                        else
                            codes.append(buf, size_t(n));
                    }
                    image = image && gifcodesvalid(codes, codesize);
                    break;
                }
            }
        }
        ok = ok && image;
    }
    std::fclose(f);
    return ok;
}

int Fl_RT_Image::load(const char *path, int force)
{
    std::string p = nativename(path);
    if (p == path_ && !force) return 1;
    freeimage();
    path_ = p;
    const char *f = path_.c_str();
    if (rthasext(f, "jpg") || rthasext(f, "jpeg")) {
        image_ = loadjpegfile(f);
    } else if (rthasext(f, "png")) {
        if (sizeallowed(f, "png")) {
            Fl_PNG_Image img(f);
            image_ = fromfltk(&img);
        }
    } else if (rthasext(f, "bmp")) {
        if (sizeallowed(f, "bmp")) {
            Fl_BMP_Image img(f);
            image_ = fromfltk(&img);
        }
    } else if (rthasext(f, "gif")) {
        if (sizeallowed(f, "gif")) {
            Fl_GIF_Image img(f);
            image_ = fromfltk(&img);
        }
    }
    if (!image_) {
        path_.clear();
        copy_tooltip(nullptr);
        return 0;
    }
    copy_tooltip(path_.c_str());
    return 1;
}

void Fl_RT_Image::fitsize()
{
    if (image_)
        size(image_->w(), image_->h());
    else
        size(10, 10);
}

void Fl_RT_Image::scaleline(void *self, int x, int y, int w, unsigned char *buf)
{
    Fl_RT_Image *me = static_cast<Fl_RT_Image *>(self);
    const CFrameBuffer *fb = me->image_;
    int pw = fb->w(), ph = fb->h();
    int row = int(ph * (y / float(me->h())));
    if (row >= ph) row = ph - 1;
    const unsigned char *src = fb->data() + (long)row * pw * 3;
    for (int i = 0; i < w; i++, buf += 3) {
        int col = int((x + i) * (pw / float(me->w())));
        if (col >= pw) col = pw - 1;
        buf[0] = src[col * 3], buf[1] = src[col * 3 + 1], buf[2] = src[col * 3 + 2];
    }
}

void Fl_RT_Image::draw()
{
    if (image_ && w() > 0 && h() > 0) {
        fl_push_clip(x(), y(), w(), h());
        fl_draw_image(scaleline, this, x(), y(), w(), h(), 3);
        fl_pop_clip();
    } else if (!image_) {
        fl_color(FL_BLACK);
        fl_rect(x(), y(), w(), h());
        fl_line(x(), y(), x() + w() - 1, y() + h() - 1);
        fl_line(x(), y() + h() - 1, x() + w() - 1, y() - 1);
    }
    fl_color(FL_BLACK);
    if (selected_) {
        fl_line_style(FL_SOLID, 2);
        fl_rect(x(), y(), w(), h());
        fl_line_style(0);
    }
}

int Fl_RT_Image::handle(int event)
{
    if (readonly_) {
        Fl_Widget::handle(event);
        return 0;
    }
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() && getrtimagecallback())
            getrtimagecallback()(this, nullptr);
        return 1;
    case FL_RELEASE:
        if (owner_) owner_->setsize(w(), h());
        if (parent()) parent()->redraw();
        Fl::flush();
        return 1;
    case FL_ENTER:
        selected_ = 1;
        Fl_Widget::redraw();
        fprintf(stderr, "enter %s\n", path_.c_str());
        return 1;
    case FL_LEAVE:
        selected_ = 0;
        fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
        Fl_Widget::redraw();
        return 1;
    case FL_DRAG:
    case FL_MOVE:
        return 1;
    }
    return Fl_Widget::handle(event);
}
