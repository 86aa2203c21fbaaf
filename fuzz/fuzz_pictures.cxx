// A PNG, BMP or GIF picture from any bytes, loaded through the card editor's picture widget, which
// picks the toolkit's reader by the file name's extension and turns the result into RGB rows. The
// first byte chooses the extension; the rest is the file. A picture that loads has the size the
// widget reports and every row can be read.
#include "Scratch.h"

#include "common/FrameBuffer.h"
#include "richtext/Fl_RT_Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch files[] = {{"pic", ".png"}, {"pic", ".bmp"}, {"pic", ".gif"}};
    if (size < 1) return 0;
    const FuzzScratch &file = files[data[0] % 3];
    if (!file.write(data + 1, size - 1)) return 0;
    Fl_RT_Image img(0, 0, 10, 10);
    if (!img.load(file.path.c_str(), 1)) {
        if (img.image() || !img.path().empty()) std::abort();
        return 0;
    }
    // A large picture is read on the picture thread: its widget has the stated size meanwhile.
    const int statedw = img.picturew(), statedh = img.pictureh();
    if (img.loading()) {
        img.waitloaded();
        // Refused there: as a picture refused at once.
        if (!img.image()) {
            if (!img.path().empty() || img.tooltip() || img.picturew() != 0) std::abort();
            return 0;
        }
        // Read at another size than its header stated (a GIF's screen larger than its picture):
        // the widget takes the size read.
        if ((img.picturew() != statedw || img.pictureh() != statedh) &&
            (img.w() != img.picturew() || img.h() != img.pictureh()))
            std::abort();
    }
    const CFrameBuffer *fb = img.image();
    if (!fb || fb->w() <= 0 || fb->h() <= 0 || img.picturew() != fb->w() || img.pictureh() != fb->h())
        std::abort();
    unsigned sum = 0;
    for (int y = 0; y < fb->h(); y++)
        sum += fb->data()[size_t(y) * fb->rowbytes() + size_t(fb->w()) * 3 - 1];
    (void)sum;
    return 0;
}
