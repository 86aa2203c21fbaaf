#include "WindowHelpers.h"

#include "MainUI.h"

#include "common/FileUtils.h"
#include "common/PackItems.h"
#include "common/TraceLog.h"
#include "platform/Process.h"
#include "widgets/Fl_Float_Message.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <set>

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

void showdialog(Fl_Window *window, int x, int y)
{
    QZ_TRACE("");
    showdialogover(mainui ? mainui->winMain : nullptr, window, x, y);
}

void showdialogover(Fl_Window *reference, Fl_Window *window, int x, int y)
{
    if (x < 0 || y < 0) {
        if (reference)
            window->position(center(reference->x(), reference->w(), window->w()),
                             center(reference->y(), reference->h(), window->h()));
    } else {
        window->position(x, y);
    }
    window->show();
}

void showfloatmsg(const char *text, int w, int h)
{
    if (!mainui || !text) return;
    // The message keeps the pointer until it has gone: keep one copy of every text shown.
    static std::set<std::string> texts;
    const char *kept = texts.insert(text).first->c_str();
    auto *msg = new Fl_Float_Message(0, 0, w, h, kept);
    mainui->winMain->add(msg);
    fl_font(msg->labelfont(), msg->labelsize());
    int tw = (int)fl_width(kept);
    if (tw > w) msg->size(tw + 20, h);
    msg->show();
}

Fl_PNG_Image *loadpng(int id)
{
    QZ_TRACE("");
    // Decoded from memory: the program's many pictures cost no temporary files at start-up.
    int size = 0;
    unsigned char *data = readpackitem(id, size);
    if (!data || size <= 0) {
        // No entry, or one the pack leaves empty: a picture of no size, without the reader's warning.
        std::free(data);
        return new Fl_PNG_Image("");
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

void openurl(const std::string &address)
{
    // Only web links leave the program: an address with another scheme becomes an http one.
    std::string url = address;
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) url = "http://" + url;
    pf_openurl(url);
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
