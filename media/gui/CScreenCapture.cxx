/*
 * Grabs a picture of the screen into an Fl_Screen, on which the user can then select. capture()
 * and grabrect() both hide the windows that would be in the way and fill the picture through
 * grabdesktop(); capture() then shows it full screen, while grabrect() leaves its own window
 * hidden. The window and its scroll group are made on first use and kept, but the Fl_Screen is
 * replaced for each grab.
 */
#include "CScreenCapture.h"

#include "Fl_Screen.h"

#include "platform/x11/ScreenGrab.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scroll.H>
#include <FL/x.H>

#include <chrono>
#include <vector>

void capturewait(int ms)
{
    // Waits by handling events, so that hide requests reach the X server and this program's
    // uncovered windows are redrawn, which a plain sleep would not do. The body runs once even for
    // 0 ms.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        Fl::flush();
        if (fl_display) XSync(fl_display, False);
        Fl::wait(0.01);
    } while (std::chrono::steady_clock::now() < end);
}

CScreenCapture::~CScreenCapture()
{
    // An FLTK group deletes its children, so scroll_ and screen_ go with the window.
    delete window_;
}

void CScreenCapture::createwindow()
{
    if (window_) return;
    Fl_Group *keep = Fl_Group::current();
    // With no current group, the new window does not become a child of a group the caller is still
    // building.
    Fl_Group::current(nullptr);
    window_ = new Fl_Double_Window(1, 1);
    scroll_ = new Fl_Scroll(0, 0, 1, 1);
    scroll_->type(0);
    scroll_->end();
    window_->end();
    window_->resizable(window_);
    window_->border(0);
    // Closed by the window manager or Alt+F4, the window gives the selection up as Escape does.
    window_->callback(
        [](Fl_Widget *, void *d) {
            CScreenCapture *c = static_cast<CScreenCapture *>(d);
            if (c->screen_)
                c->screen_->cancel();
            else
                c->hidewindow();
        },
        this);
    Fl_Group::current(keep == window_ || keep == scroll_ ? nullptr : keep);
    window_->show();
}

void CScreenCapture::grabdesktop(Fl_Screen *s, int x, int y, int w, int h)
{
    std::vector<unsigned char> px;
    pf_grabscreen(x, y, w, h, px); // an unreadable screen leaves the picture black
    s->setpixels(px.data());
}

void CScreenCapture::clear()
{
    if (scroll_) scroll_->clear();
    // scroll_->clear() has deleted the Fl_Screen, so the old pointer must not be used again.
    screen_ = nullptr;
}

void CScreenCapture::capture(int delayms, Fl_Window *hide, Fl_Callback *done, void *data)
{
    createwindow();
    clear();
    scroll_->type(0);
    if (hide) {
        hide->hide();
        Fl::flush();
        while (hide->shown())
            capturewait(20);
        capturewait(300);
    }
    window_->hide();
    Fl::flush();
    capturewait(delayms > 0 ? delayms : 20);
    int sx, sy, w, h;
    Fl::screen_xywh(sx, sy, w, h, 0);
    Fl_Group *keep = Fl_Group::current();
    Fl_Group::current(nullptr);
    screen_ = new Fl_Screen(scroll_->x(), scroll_->y(), w, h, "");
    Fl_Group::current(keep);
    scroll_->add(screen_);
    // The grab has to come before either window is shown again, or they would be in the picture.
    grabdesktop(screen_, sx, sy, w, h);
    if (hide) hide->show();
    window_->resize(sx, sy, w, h);
    scroll_->show();
    window_->show();
    if (done) screen_->callback(done, data);
    fullscreen();
    Fl::flush();
}

void CScreenCapture::grabrect(int x, int y, int w, int h, int delayms, Fl_Window *hide)
{
    createwindow();
    clear();
    scroll_->type(0);
    if (hide) {
        hide->hide();
        Fl::flush();
    }
    window_->hide();
    Fl::flush();
    if (delayms > 0) capturewait(delayms);
    Fl_Group *keep = Fl_Group::current();
    Fl_Group::current(nullptr);
    screen_ = new Fl_Screen(x, y, w, h, "");
    Fl_Group::current(keep);
    scroll_->add(screen_);
    grabdesktop(screen_, x, y, w, h);
    if (hide) hide->show();
}

void CScreenCapture::fullscreen()
{
    if (!window_) return;
    window_->show();
    window_->fullscreen();
    Fl::flush();
    if (fl_display) XSync(fl_display, False);
    // fl_xid() has a window to name only once this one is shown.
    if (window_->shown()) pf_keepabove(fl_xid(window_));
    if (screen_) screen_->take_focus();
}

void CScreenCapture::hidewindow()
{
    if (!window_) return;
    window_->resize(10, 10, 500, 300);
    window_->hide();
    Fl::flush();
}
