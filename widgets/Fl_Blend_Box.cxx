/*
 * Fades between two pictures by mixing their bytes into a buffer the box owns. The constructor
 * wraps pixels_ in result_ without copying, so what mix() writes through result_ is what draw()
 * puts on the screen. A caller hands over the pictures with setimages() and then calls blend() for
 * each level of the fade.
 */
#include "Fl_Blend_Box.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <cstring>

namespace
{
const unsigned char *pixelsof(const Fl_Image *img)
{
    if (!img || img->count() < 1 || !img->data()) return nullptr;
    return reinterpret_cast<const unsigned char *>(img->data()[0]);
}

// Bytes from one row's start to the next: the picture's own line length when it has one.
int rowbytes(const Fl_Image *img)
{
    return img->ld() ? img->ld() : img->w() * img->d();
}
} // namespace

Fl_Blend_Box::Fl_Blend_Box(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
    int cw = w > 0 ? w : 0, ch = h > 0 ? h : 0;
    // Negative sizes count as 0, and the extra byte keeps the buffer from being empty when the box
    // has no area.
    pixels_ = new unsigned char[(size_t)cw * ch * 3 + 1];
    std::memset(pixels_, 0, (size_t)cw * ch * 3 + 1);
    result_ = new Fl_RGB_Image(pixels_, cw, ch, 3);
}

Fl_Blend_Box::~Fl_Blend_Box()
{
    // result_ only points into pixels_ and does not free it, so both are deleted here, the user of
    // the buffer first.
    delete result_;
    delete[] pixels_;
}

void Fl_Blend_Box::setimages(Fl_Image *from, Fl_Image *to)
{
    // Only the pointers are kept: both pictures must live until the last blend() that uses them.
    from_ = from;
    to_ = to;
}

void Fl_Blend_Box::blend(int level)
{
    mix(result_, from_, to_, level);
    redraw();
}

int Fl_Blend_Box::mix(Fl_RGB_Image *dst, const Fl_Image *from, const Fl_Image *to, int level)
{
    if (!dst || !from || !to) return 0;
    const int w = dst->w(), h = dst->h();
    if (from->w() != w || from->h() != h || to->w() != w || to->h() != h) return 0;
    if (dst->d() < 3 || from->d() < 3 || to->d() < 3) return 0;
    unsigned char *d = const_cast<unsigned char *>(pixelsof(dst));
    const unsigned char *f = pixelsof(from), *t = pixelsof(to);
    if (!d || !f || !t) return 0;
    // Dividing by 256 means level 255 stops just short of "to": from 0 toward 200, level 128 gives
    // 100 and level 255 gives 199.
    const float k = level / 256.0f;
    const int dd = dst->d(), fd = from->d(), td = to->d();
    for (int row = 0; row < h; row++) {
        unsigned char *dp = d + (size_t)row * rowbytes(dst);
        const unsigned char *fp = f + (size_t)row * rowbytes(from);
        const unsigned char *tp = t + (size_t)row * rowbytes(to);
        for (int col = 0; col < w; col++, dp += dd, fp += fd, tp += td)
            for (int c = 0; c < 3; c++)
                dp[c] = (unsigned char)(int)(fp[c] + (tp[c] - fp[c]) * k);
    }
    return 1;
}

void Fl_Blend_Box::draw()
{
    if (result_->w() > 0 && result_->h() > 0) fl_draw_image(pixels_, x(), y(), result_->w(), result_->h(), 3);
}
