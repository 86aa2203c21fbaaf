// The library load at start-up and the save at quit: one worker (the library's) at a time, the GUI polling
// it from guiloaddb behind the "Loading database" dialog, and the quit command around the save.
#include "qzinit.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/TraceLog.h"
#include "files/Autosave.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/MessageBox.h"
#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

std::atomic<long long> dbsize{0};

namespace
{
// A file that is there but did not load is moved out of the way of every later save and the user is
// told where it went.
void reportloadfailure()
{
    const std::string text = startloaded();
    if (text.empty()) return;
    std::fprintf(stderr, "%s\n", text.c_str());
    startcommandswait();
    msgbox(text.c_str(), mainui ? mainui->winMain : nullptr);
}

void finishjob(void *atstart)
{
    Fl_Progress_Theme *bar = mainui->prgLoading;
    bar->value(bar->maximum());
    Fl::flush();
    mainui->winLoading->hide();
    if (mainui->winMain->shown()) mainui->winMain->cursor(FL_CURSOR_DEFAULT);
    // After the save at quit the tree stays where the user left it: that node is the place the
    // quit stores for the next start.
    if (!atstart) return;
    // The tree widget shows the library again now that the worker has let go of it.
    mainui->treeLib->tree.root(thelibrary().root());
    mainui->treeLib->tree.show();
    mainui->treeLib->tree.gotoitem(thelibrary().root(), 0);
    mainui->treeLib->redraw();
    reportloadfailure();
    gotostoredplace();
    poststartup();
}

} // namespace

int loaddatabase()
{
    QZ_TRACE("");
    if (thelibrary().load(curdbpath.c_str()) == 1) return 1;
    std::fprintf(stderr, "error: could not load database\n");
    return 0;
}

void guiloaddb(void *atstart)
{
    Fl_Progress_Theme *bar = mainui->prgLoading;
    bar->maximum(1);
    long long size = dbsize;
    float f = size != 0 ? (float)thelibrary().loadposition() / (float)size * 0.9f : 0.9f;
    // Only a visible change costs a redraw: the X server may be slow to answer while the worker
    // keeps the processors busy.
    if ((int)(f * bar->w()) != (int)(bar->value() * bar->w())) bar->value(f);
    if (thelibrary().busy) {
        if (mainui->winMain->shown()) mainui->winMain->cursor(FL_CURSOR_WAIT);
        Fl::repeat_timeout(0.1, guiloaddb, atstart);
        return;
    }
    if (atstart && thelibrary().result() != 1) std::fprintf(stderr, "error: could not load database\n");
    finishjob(atstart);
}

long filedate(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return (long)st.st_mtime;
}

void drawprogressbar(int w, int h, Fl_Widget *widget)
{
    auto *bar = static_cast<Fl_Progress *>(widget);
    const int x = bar->x(), y = bar->y();
    float range = bar->maximum() - bar->minimum();
    float f = range != 0 ? bar->value() / range : 0;
    if (f < 0) f = 0;
    if (f > 1) f = 1;
    const int g = (int)(w * f), hh = h / 2;
    fl_push_clip(x, y, w, h);
    gradvbox(x, y, g, hh, rgbc(237, 237, 255), rgbc(105, 100, 165));
    gradvbox(x, y + hh, g, hh, rgbc(0, 0, 56), rgbc(43, 41, 110));
    gradvbox(x + g, y, w - g, hh, rgbc(252, 252, 252), rgbc(212, 212, 212));
    gradvbox(x + g, y + hh, w - g, hh, rgbc(191, 191, 191), rgbc(199, 199, 199));
    setcolor(rgbc(178, 178, 178));
    fl_line(x, y, x + w - 1, y);
    setcolor(rgbc(140, 140, 140));
    fl_line(x, y + h - 1, x + w - 1, y + h - 1);
    gradvline(x, y, y + h - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    gradvline(x + w - 1, y, y + h - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    fl_color((Fl_Color)parentcolor(bar));
    cornertl(0, 0, bar);
    cornertr(0, 0, bar);
    cornerbl(0, 0, bar);
    cornerbr(0, 0, bar);
    setcolor(rgbc(218, 218, 218));
    for (auto corner : {cornertl, cornertr}) {
        corner(1, 0, bar);
        corner(0, 1, bar);
        corner(1, 1, bar);
    }
    setcolor(rgbc(160, 160, 160));
    cornerbl(1, 1, bar);
    cornerbr(1, 1, bar);
    setcolor(rgbc(159, 159, 159));
    for (auto corner : {cornerbl, cornerbr}) {
        corner(1, 0, bar);
        corner(0, 1, bar);
    }
    fl_pop_clip();
}

std::string savefailuretext(const std::string &path)
{
    // A failed save writes nothing: a file that was there is as it was, and where there was none
    // (a new library, a folder that is gone) there still is none.
    const char *kept = isfile(path) == 1 ? "The file on disk is as it was before" : "No file was written";
    return "The library could not be saved to\n" + path + "\n(" + thelibrary().error() + ").\n" + kept;
}

std::string noroomtext(const std::string &error)
{
    // A full disk (or one that takes no file that large) fails every save to it alike.
    if (noroomfor(error))
        return "There is no room on the disk for it, so File > Save cannot keep your changes either: free "
               "space on the disk, or keep them with File > Backup on another disk.";
    return std::string();
}

std::string savewayout(const std::string &error)
{
    const std::string full = noroomtext(error);
    return full.empty() ? "File > Backup keeps your changes in another place." : full;
}

void tellkeptaside(const std::string &path, const std::string &before)
{
    // A library file changed outside the program was kept under a name of its own first.
    const std::string kept = thelibrary().asidepath();
    if (kept == before || kept.empty() || !mainui || !mainui->winMain->shown()) return;
    const std::string text = "The library file\n" + path +
                             "\nwas changed outside Tessarin and holds work this library lacks. Tessarin "
                             "kept it as\n" +
                             kept +
                             "\nbefore it saved the library, and offers it at every start until you load or "
                             "discard it.";
    msgbox(text.c_str(), mainui->winMain);
}

int cbSave(const char *path)
{
    QZ_TRACE("");
    if (!path) followheldlibrary();
    const std::string aside = thelibrary().asidepath();
    if (savelibraryfile(path) == 1) {
        // The new file at the library's place is held at once.
        holdlibraryfiles();
        tellkeptaside(path ? std::string(path) : thelibrary().savetarget(), aside);
        return 1;
    }
    const std::string text =
        savefailuretext(path ? path : thelibrary().savetarget()) + ".\n" + savewayout(thelibrary().error());
    std::fprintf(stderr, "%s\n", text.c_str());
    if (mainui && mainui->winMain->shown()) msgbox(text.c_str(), mainui->winMain);
    return 0;
}

void cbMSave(Fl_Widget *, void *)
{
    QZ_TRACE("");
    fl_cursor(FL_CURSOR_WAIT);
    int ok = cbSave(nullptr);
    fl_cursor(FL_CURSOR_DEFAULT);
    if (ok) showfloatmsg("library was successfully saved", 200, 50);
}
