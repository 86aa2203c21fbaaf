#include "WindowHelpers.h"

#include "MainUI.h"

#include "common/FileUtils.h"
#include "common/PackItems.h"
#include "common/TraceLog.h"
#include "platform/Process.h"
#include "platform/x11/ScreenGrab.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
Fl_RGB_Image *imgtable[41] = {};
Fl_Menu_ *fontsizes = nullptr;

void workarea(int &x, int &y, int &w, int &h)
{
    Fl::screen_work_area(x, y, w, h, Fl::e_x_root, Fl::e_y_root);
}
} // namespace

int center(int start, int span, int length)
{
    return start + (span - length) / 2;
}

int screenw()
{
    QZ_TRACE("");
    int x, y, w, h;
    workarea(x, y, w, h);
    return w;
}

int screenh()
{
    QZ_TRACE("");
    int x, y, w, h;
    workarea(x, y, w, h);
    return h;
}

int isfullscreen()
{
    QZ_TRACE("");
    if (!mainui) return 0;
    Fl_Window *win = mainui->winMain;
    return win->w() == screenw() && win->x() == 0 && win->y() == 0 && screenh() - win->h() <= 99;
}

int checkfullscreenx()
{
    QZ_TRACE("");
    return isfullscreen() ? center(0, screenw(), 800) : mainui->winMain->x();
}
int checkfullscreeny()
{
    QZ_TRACE("");
    return isfullscreen() ? center(0, screenh(), 600) : mainui->winMain->y();
}
int checkfullscreenw()
{
    QZ_TRACE("");
    return isfullscreen() ? 800 : mainui->winMain->w();
}
int checkfullscreenh()
{
    QZ_TRACE("");
    return isfullscreen() ? 600 : mainui->winMain->h();
}

namespace
{
// A window manager frames a window some moments after it is shown; it is looked for this often,
// this many times.
const double kFramePoll = 0.05;
const int kFramePolls = 60;

struct sFrameWatch {
    Fl_Widget *window; // cleared by the toolkit when the window is deleted meanwhile
    int minw, minh;
    // Where the program put the window. While the manager builds the frame, the toolkit may take
    // the frame's first place (the screen's corner) for the window's own until the frame is moved.
    int x, y;
    int polls = 0;
};

// The frame the manager put round the window, and the window with it, inside the work area. The
// place the program chose is fitted, never the passing one the toolkit may hold meanwhile, which
// would move the window into the corner.
void fitframe(void *data)
{
    auto *watch = static_cast<sFrameWatch *>(data);
    Fl_Window *w = watch->window ? watch->window->as_window() : nullptr;
    int e[4] = {0, 0, 0, 0};
    if (w && w->shown() && pf_frameextents(fl_xid(w), e) == 0 && ++watch->polls < kFramePolls) {
        Fl::repeat_timeout(kFramePoll, fitframe, data);
        return;
    }
    if (w && w->shown() && (e[0] || e[1] || e[2] || e[3])) {
        sPlaceRect f{watch->x - e[0], watch->y - e[1], w->w() + e[0] + e[2], w->h() + e[1] + e[3]};
        sPlaceRect r = placerect(f, f, workareaat(f.x + f.w / 2, f.y + f.h / 2), w->resizable() != nullptr);
        int cw = r.w - e[0] - e[2], ch = r.h - e[1] - e[3];
        // A least size the framed window cannot have on this screen would keep it from shrinking.
        if (watch->minw > cw || watch->minh > ch)
            w->size_range(std::min(watch->minw, cw), std::min(watch->minh, ch));
        if (r.x != f.x || r.y != f.y || r.w != f.w || r.h != f.h) w->resize(r.x + e[0], r.y + e[1], cw, ch);
    }
    Fl::release_widget_pointer(watch->window);
    delete watch;
}
} // namespace

void keepframeinside(Fl_Window *window, int minw, int minh)
{
    if (!window || !window->border() || window->parent()) return;
    auto *watch = new sFrameWatch{window, minw, minh, window->x(), window->y()};
    Fl::watch_widget_pointer(watch->window);
    Fl::add_timeout(0, fitframe, watch);
}

void showdialog(Fl_Window *window, int x, int y)
{
    QZ_TRACE("");
    showdialogover(mainui ? mainui->winMain : nullptr, window, x, y);
}

void showdialogover(Fl_Window *reference, Fl_Window *window, int x, int y)
{
    if (x < 0 || y < 0) {
        placewindow(window, reference);
    } else {
        window->position(x, y);
        fitwindow(window);
    }
    window->show();
    keepframeinside(window);
}

void showfloatmsg(const char *text, int w, int h)
{
    if (!mainui || !text) return;
    // The message shows its own copy of the text.
    auto *msg = new Fl_Float_Message(0, 0, w, h, text);
    const char *kept = msg->text();
    mainui->winMain->add(msg);
    fl_font(msg->labelfont(), msg->labelsize());
    int tw = (int)fl_width(kept);
    const int room = mainui->winMain->w();
    if (tw > w && tw + 20 <= room) {
        msg->size(tw + 20, h);
    } else if (tw > w) {
        // Wider than the window: the text is wrapped to the window's width, in as many lines as it
        // takes, so that the whole message stands inside the window.
        Fl_Widget *box = msg->child(0);
        int mw = room - 20, mh = 0;
        box->align(FL_ALIGN_CENTER | FL_ALIGN_WRAP | FL_ALIGN_INSIDE);
        fl_measure(kept, mw, mh, 0);
        const int th = std::max(h, mh + 20 + fl_descent());
        msg->size(room, th);
        box->resize(msg->x() + 10, msg->y() + 10, room - 20, th - 20);
    }
    msg->show();
}

static void quiet(const char *, ...) {}

Fl_PNG_Image *loadpng(int id)
{
    QZ_TRACE("");
    // Decoded from memory: the program's many pictures cost no temporary files at start-up.
    int size = 0;
    unsigned char *data = readpackitem(id, size);
    if (!data || size <= 0) {
        // No entry, or one the pack leaves empty: a picture of no size, without the reader's warning,
        // from bytes that are no PNG (the reader given a name would open a file of that name).
        std::free(data);
        static const unsigned char none[1] = {0};
        void (*warn)(const char *, ...) = Fl::warning;
        Fl::warning = quiet;
        auto *empty = new Fl_PNG_Image("picture", none, int(sizeof none));
        Fl::warning = warn;
        return empty;
    }
    auto *img = new Fl_PNG_Image("picture", data, size);
    std::free(data);
    return img;
}

Fl_RGB_Image *qz_img(int index)
{
    QZ_TRACE("");
    return index < 0 || index > 40 ? nullptr : imgtable[index];
}

void qz_setimg(int index, Fl_RGB_Image *picture)
{
    if (index >= 0 && index <= 40) imgtable[index] = picture;
}

namespace
{
// An opener that finds no browser gives up within moments; one still running after this long has
// handed the address to a browser.
const double kOpenerPoll = 0.2;
const int kOpenerPolls = 75;

struct sOpenerWatch {
    std::shared_ptr<sProcessWatch> watch;
    std::string url;
    int polls = 0;
};

void watchopener(void *data)
{
    auto *w = static_cast<sOpenerWatch *>(data);
    if (w->watch->ended) {
        if (w->watch->exitcode != 0) shownobrowser(w->url);
        delete w;
        return;
    }
    if (++w->polls >= kOpenerPolls) {
        delete w;
        return;
    }
    Fl::repeat_timeout(kOpenerPoll, watchopener, data);
}

struct sNoBrowserDialog {
    Fl_Double_Window *window = nullptr;
    Fl_Box *text = nullptr;
    Fl_Input *address = nullptr;
    Fl_Button *copy = nullptr, *ok = nullptr;
};

sNoBrowserDialog &nobrowserdialog()
{
    static sNoBrowserDialog d;
    if (d.window) return d;
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    d.window = new Fl_Double_Window(440, 135, "No web browser");
    d.window->color(fl_rgb_color(243, 243, 243));
    d.window->set_modal();
    d.text = new Fl_Box(10, 10, 420, 40,
                        "No web browser could be started to show this address. Copy it and open it in "
                        "a browser yourself:");
    d.text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    d.address = new Fl_Input_Theme(10, 58, 420, 25);
    d.address->readonly(1);
    d.copy = new Fl_Button_Theme(240, 100, 90, 25, "Copy");
    d.copy->callback([](Fl_Widget *, void *) {
        const char *a = nobrowserdialog().address->value();
        Fl::copy(a, int(std::strlen(a)), 1);
        Fl::copy(a, int(std::strlen(a)), 0);
    });
    d.ok = new Fl_Return_Button_Theme(340, 100, 90, 25, "OK");
    d.ok->callback([](Fl_Widget *, void *) { nobrowserdialog().window->hide(); });
    d.window->end();
    Fl_Group::current(saved);
    return d;
}
} // namespace

void shownobrowser(const std::string &url)
{
    sNoBrowserDialog &d = nobrowserdialog();
    d.address->value(url.c_str());
    // As wide as the address, within the screen; a longer one scrolls in its field.
    fl_font(d.address->textfont(), d.address->textsize());
    int need = int(fl_width(url.c_str())) + 20;
    int w = std::max(440, std::min(need + 20, screenw() - 40));
    d.window->size(w, d.window->h());
    d.text->size(w - 20, d.text->h());
    d.address->size(w - 20, d.address->h());
    d.copy->position(w - 200, d.copy->y());
    d.ok->position(w - 100, d.ok->y());
    d.window->init_sizes();
    placewindow(d.window, mainui ? mainui->winMain : nullptr);
    d.window->show();
    d.address->take_focus();
    d.address->position(0, d.address->size()); // all of it selected, ready to copy
}

void openurl(const std::string &address)
{
    // Only web links leave the program: an address with another scheme becomes an http one.
    std::string url = address;
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) url = "http://" + url;
    auto watch = std::make_shared<sProcessWatch>();
    if (!pf_openurlwatched(url, watch)) {
        shownobrowser(url);
        return;
    }
    Fl::add_timeout(kOpenerPoll, watchopener, new sOpenerWatch{watch, url});
}

void fontsizechoice(Fl_Menu_ *choice)
{
    fontsizes = choice;
}

void setfontsizechoice(int size)
{
    if (!fontsizes || !fontsizes->menu()) return;
    const Fl_Menu_Item *items = fontsizes->menu();
    int twenty = -1;
    for (int i = 0; items[i].label(); i = items[i].next() - items) {
        int n = std::atoi(items[i].label());
        if (n == size) {
            fontsizes->value(i);
            return;
        }
        if (n == 20 && twenty < 0) twenty = i;
    }
    if (twenty >= 0) fontsizes->value(twenty);
}

int getfontsizechoice()
{
    if (!fontsizes || !fontsizes->mvalue()) return 0;
    return std::atoi(fontsizes->mvalue()->label());
}
