#include "qzhelp.h"
#include "qzpopup.h"
#include "qzrebar.h"

#include "ui/MenuBars.h"

#include "common/AppFolders.h"
#include "common/gui/KeepInFront.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/ReturnPress.h"
#include "widgets/WindowFocus.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <initializer_list>
#include <vector>

int (*sessionrunninghook)() = nullptr;
int (*statisticsshownhook)() = nullptr;

namespace
{
const char *const kTopics[14] = {
    "How to create a new data base.htm",
    "How to create a new folder.htm",
    "How to create a new card.htm",
    "How to add an image to a card.htm",
    "How to add a sound file to a card.htm",
    "How to make screenshots.htm",
    "How to record sound.htm",
    "How to import word lists.htm",
    "How to export word lists.htm",
    "How to backup your library.htm",
    "How to rename a folder or a database.htm",
    "How to move or copy items.htm",
    "How to rearrange databases.htm",
    "Tutorial.htm",
};

struct HelpWindow {
    Fl_Window *window;
    const char *page;
};
struct RegisteredWindow {
    Fl_Window *(*window)();
    const char *page;
    bool front; // counts only as the window in front, like the main window
};
std::vector<RegisteredWindow> extrawindows;

Fl_Help_Dialog *viewer = nullptr;
Fl_Event_Dispatch helpbefore = nullptr;

// Once only, in front of whatever looks at the events already (the card editors do): two
// dispatchers installed twice would pass each event to one another without end.
void installhelpdispatch()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    helpbefore = Fl::event_dispatch();
    Fl::event_dispatch(helpdispatch);
}

// The window the user works in: a modal dialog while one is up, as it takes every event; else the
// first the toolkit lists, which is normally the one that got the last event. The list holds
// subwindows too (the card tooltip is one), which their own events put first: each stands for its
// window. A subwindow shown goes first whatever is up, so the list alone cannot tell a modal
// dialog. Menus, tooltips and popups come and go by themselves, and the help viewer is not what
// the user asks about (while it takes an event it counts as the modal window). A menu pulled down
// is modal while it is open: the window the user works in is then a modal dialog under it, if any.
Fl_Window *frontwindow()
{
    Fl_Window *modal = Fl::modal();
    if (modal && modal->override()) {
        modal = nullptr;
        for (Fl_Window *w = Fl::first_window(); w && !modal; w = Fl::next_window(w))
            if (w->modal() && !w->override() && !(viewer && w->user_data() == viewer)) modal = w;
    }
    if (modal && modal->shown() && !(viewer && modal->user_data() == viewer)) return modal->top_window();
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) {
        Fl_Window *top = w->top_window();
        if (!top->override() && !(viewer && top->user_data() == viewer)) return top;
    }
    return nullptr;
}

bool shown(Fl_Window *w)
{
    return w && w->visible();
}

Fl_Menu_Bar_Theme *curmenu()
{
    if (!mainui) return nullptr;
    return mainui->mbMain && mainui->mbMain->visible() ? mainui->mbMain : mainui->mbSession;
}

void redrawmenu()
{
    if (Fl_Menu_Bar_Theme *m = curmenu()) reinterpret_cast<Fl_Widget *>(m)->redraw();
}

bool altdown()
{
    return Fl::event_key(FL_Alt_L) || Fl::event_key(FL_Alt_R);
}

void checkalt(void *)
{
    if (altdown()) {
        if (Fl::event_key(FL_F + 4)) {
            if (mainui) CMainUI::cbWinClose(mainui->winMain, mainui);
            return;
        }
        Fl::add_timeout(0.05, checkalt);
        return;
    }
    redrawmenu();
    Fl::flush();
}
} // namespace

int esc_handler(int event)
{
    return event == FL_SHORTCUT && Fl::event_key() == FL_Escape;
}

int alt_handler(int event)
{
    if (event != FL_SHORTCUT || !altdown()) return 0;
    redrawmenu();
    Fl::add_timeout(0.05, checkalt);
    return 1;
}

int helpkey(int event)
{
    if (event != FL_SHORTCUT || Fl::event_key() != FL_F + 1) return 0;
    showhelp(-1);
    return 1;
}

int setuphandlers()
{
    // Each once, however often the set-up runs; the last installed is asked first.
    for (Fl_Event_Handler h : {esc_handler, alt_handler, format_handler, helpkey}) {
        Fl::remove_handler(h);
        Fl::add_handler(h);
    }
    Fl::add_timeout(0.4, hidepopuptimer);
    installhelpdispatch();
    // The help entries of the menus and tool bars.
    setmenucommand("cbMHelp", cbMHelp);
    setmenucommand("cbShowTutorial", cbShowTutorial);
    setmenucommand("cbHowDoI", cbHowDoI);
    return 1;
}

void registerhelpwindow(Fl_Window *(*window)(), const char *page, bool front)
{
    extrawindows.push_back({window, page, front});
}

void registerhelpwindows()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerhelpwindow([]() -> Fl_Window * { return internetdialog() ? internetdialog()->window : nullptr; },
                       "Internet.htm", true);
    registerhelpwindow([]() -> Fl_Window * { return importdialog().window; }, "Import.htm");
    registerhelpwindow([]() -> Fl_Window * { return exportdialog().window; }, "Export.htm");
    registerhelpwindow(
        []() -> Fl_Window * { return screenshotdialog() ? screenshotdialog()->window : nullptr; },
        "Screenshot.htm");
    registerhelpwindow([]() -> Fl_Window * { return recorddialog() ? recorddialog()->window : nullptr; },
                       "Audio recording.htm");
}

std::string helppage(int topic)
{
    if (topic >= 0 && topic < 14) return kTopics[topic];
    if (!mainui) return "Introduction.htm";
    Fl_Window *first = frontwindow();
    if (first == mainui->winMain) {
        if (sessionrunninghook && sessionrunninghook()) return "Session View.htm";
        if (statisticsshownhook && statisticsshownhook()) return "Statistics.htm";
        return "Main View.htm";
    }
    const HelpWindow dialogs[] = {
        {mainui->winLearning, "Learning.htm"},        {mainui->winRepetition, "Repetition.htm"},
        {mainui->winDrill, "Drilling.htm"},           {mainui->winAddDbFolder, "AddingEditing.htm"},
        {mainui->winEditDb, "AddingEditing.htm"},     {mainui->winEditFolder, "AddingEditing.htm"},
        {mainui->winSessionInfo, "Session View.htm"}, {appdialogs().winUpdateInfo, "Updating.htm"},
    };
    for (const RegisteredWindow &h : extrawindows)
        if (h.front && first && h.window() == first) return h.page;
    for (const HelpWindow &h : dialogs)
        if (shown(h.window)) return h.page;
    for (const RegisteredWindow &h : extrawindows)
        if (!h.front && shown(h.window())) return h.page;
    if (shown(mainui->winExit)) return "Exit.htm";
    if (shown(settingsdialog().win)) return "Settings.htm";
    return "Introduction.htm";
}

std::string helpfolder()
{
    return programfolder() + "help/";
}

Fl_Help_Dialog *helpviewer()
{
    if (!viewer) {
        Fl_Group *cur = Fl_Group::current();
        Fl_Group::current(nullptr);
        viewer = new Fl_Help_Dialog;
        viewer->resize(viewer->x(), viewer->y(), 720, 560);
        Fl_Group::current(cur);
        installhelpdispatch();
    }
    return viewer;
}

Fl_Window *helpwindow()
{
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (viewer && w->user_data() == viewer) return w;
    return nullptr;
}

// Whoever looked at the events before the help window did, and still does; the toolkit's own
// handling at the end keeps each window's focused widget.
static int passon(int event, Fl_Window *window)
{
    return helpbefore ? helpbefore(event, window) : handlekeepingfocus(event, window);
}

int helpdispatch(int event, Fl_Window *window)
{
    // A modal dialog takes every event meant for another window. The help window is the one
    // exception: while the user reads help about the dialog, the help window counts as the modal
    // one for its own events, so its links, buttons, scrolling and close box work.
    keepreturninwindow(event, window);
    Fl_Window *modal = Fl::modal();
    Fl_Window *top = window ? window->top_window() : nullptr;
    if (!viewer || !modal || !top || top == modal || top->user_data() != viewer) return passon(event, window);
    Fl::modal_ = top;
    int used = passon(event, window);
    if (Fl::modal_ == top) {
        // Hand back to the dialog, or to the modal window still shown should it have gone.
        Fl_Window *back = modal->shown() ? modal : nullptr;
        for (Fl_Window *w = Fl::first_window(); !back && w; w = Fl::next_window(w))
            if (w->modal() && w != top) back = w;
        Fl::modal_ = back;
    }
    return used;
}

void showhelp(int topic)
{
    std::string page = helppage(topic);
    // The window the user asked from: the help opens over it (not over a menu or a tooltip).
    Fl_Window *from = ownerwindow(helpwindow());
    if (!from && mainui) from = mainui->winMain;
    Fl_Help_Dialog *v = helpviewer();
    v->load((helpfolder() + page).c_str());
    if (!v->visible()) {
        sPlaceRect over;
        if (from) over = {from->x(), from->y(), from->w(), from->h()};
        sPlaceRect area = from ? workareaat(from->x() + from->w() / 2, from->y() + from->h() / 2)
                               : workareaat(Fl::e_x_root, Fl::e_y_root);
        int frame[4];
        leastframe(frame);
        sPlaceRect r = placerect({v->x(), v->y(), v->w(), v->h()}, over, area, true, frame);
        v->resize(r.x, r.y, r.w, r.h);
    }
    v->show();
    keepinfront(from, helpwindow());
}

void cbMHelp(Fl_Widget *, void *)
{
    showhelp(-1);
}

void cbShowTutorial(Fl_Widget *, void *)
{
    showhelp(13);
}

void cbHowDoI(Fl_Widget *, void *data)
{
    int topic = int(reinterpret_cast<intptr_t>(data));
    if (topic >= 0 && topic <= 12) showhelp(topic);
}
