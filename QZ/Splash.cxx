#include "Splash.h"

#include "qzinit.h"

#include "common/PackItems.h"
#include "common/TraceLog.h"
#include "platform/x11/ScreenGrab.h"
#include "platform/x11/WindowFront.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Blend_Box.h"
#include "widgets/Fl_Progress_Theme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/x.H>

#include <cstring>
#include <vector>

CSplash *splashwindow = nullptr;
Fl_Image *splashimage = nullptr;

namespace
{
// The colour of the window, which stands in for the desktop when the screen cannot be read.
const unsigned char kFlat[3] = {240, 240, 240};

void rundone(void *data)
{
    auto done = reinterpret_cast<CSplash::Done>(data);
    if (done) done();
}
} // namespace

CSplash::~CSplash()
{
    clear();
}

void CSplash::clear()
{
    Fl::remove_timeout(splashtimer, this);
    delete window; // with the bar and the blend box
    window = nullptr;
    bar = nullptr;
    blendbox = nullptr;
    delete desktop;
    desktop = nullptr;
    delete[] desktoppixels_;
    desktoppixels_ = nullptr;
}

void CSplash::start(Fl_Image *pic, float seconds, int bx, int by, int bw, int bh, Done cb)
{
    QZ_TRACE("");
    picture = pic;
    done = cb;
    // The single-precision time widened before the product: 1.8 gives 44 ticks, 0.2 gives 5.
    total = remaining = (int)((double)seconds * 25.0);
    clear();
    const int W = pic->w(), H = pic->h();
    int ax, ay, aw, ah;
    Fl::screen_work_area(ax, ay, aw, ah);
    const int x = ax + (aw - W) / 2, y = ay + (ah - H) / 2;

    window = new Fl_Double_Window(x, y, W, H);
    window->clear_border();
    window->box(FL_FLAT_BOX);
    window->color(fl_rgb_color(kFlat[0], kFlat[1], kFlat[2]));
    blendbox = new Fl_Blend_Box(0, 0, W, H, "");
    blendbox->image(pic);
    bar = new Fl_Progress_Theme(bx, by, bw, bh, "");
    bar->value(0);
    window->end();

    // What lies under the window, read before it is shown; a flat colour when the screen cannot
    // be read.
    std::vector<unsigned char> bgrx;
    size_t n = (size_t)W * H * 3;
    desktoppixels_ = new unsigned char[n ? n : 1];
    if (pf_grabscreen(x, y, W, H, bgrx) && bgrx.size() == (size_t)W * H * 4) {
        for (size_t i = 0, j = 0; i < n; i += 3, j += 4) {
            desktoppixels_[i] = bgrx[j + 2];
            desktoppixels_[i + 1] = bgrx[j + 1];
            desktoppixels_[i + 2] = bgrx[j];
        }
    } else {
        for (size_t i = 0; i < n; i++)
            desktoppixels_[i] = kFlat[i % 3];
    }
    desktop = new Fl_RGB_Image(desktoppixels_, W, H, 3);
    blendbox->setimages(desktop, pic);
    blendbox->blend(0);

    Fl::add_timeout(0.04, splashtimer, this);
    Fl::visual(FL_RGB);
    window->show();
    // Above every other window while it runs, and in the task bar like the program it starts.
    pf_abovewithtaskbar(fl_display, fl_xid(window));
}

void CSplash::tick()
{
    remaining--;
    if (remaining <= 0) {
        window->hide();
        // The completion may delete this splash: it runs from a timeout of its own.
        Fl::add_timeout(0.0, rundone, reinterpret_cast<void *>(done));
        return;
    }
    float f = (float)(total - remaining) / (float)total;
    bar->value((float)(int)(f * 100));
    if (f < 0.5f)
        blendbox->blend((int)(f * 2 * 255));
    else if (!(f > 0.7f))
        blendbox->redraw();
    Fl::flush();
    Fl::repeat_timeout(0.04, splashtimer, this);
}

void splashtimer(void *splash)
{
    static_cast<CSplash *>(splash)->tick();
}

void dosplash()
{
    QZ_TRACE("");
    openpackfile();
    splashwindow = new CSplash;
    splashimage = loadpng(PACK_SPLASH_PNG);
    if (splashimage->w() <= 0 || splashimage->h() <= 0) {
        // No picture in the pack: a plain panel of the usual size keeps the splash's timing.
        delete splashimage;
        static unsigned char plain[400 * 250 * 3];
        std::memset(plain, 235, sizeof plain);
        splashimage = new Fl_RGB_Image(plain, 400, 250, 3);
    }
    const int W = splashimage->w(), H = splashimage->h();
    splashwindow->start(splashimage, nosplash ? 0.2f : 1.8f, 15, H - 20, W - 30, 15, splashdone);
    closepackfile();
}
