#include "qzhelp.h"
#include "qzpopup.h"
#include "qzrebar.h"

#include "ui/MenuBars.h"

#include "common/AppFolders.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "widgets/Fl_Menu_Bar_Theme.h"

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
    bool front = false; // counts only as the window in front, like the main window
};
std::vector<HelpWindow> extrawindows;

Fl_Help_Dialog *viewer = nullptr;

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
    // The help entries of the menus and tool bars.
    setmenucommand("cbMHelp", cbMHelp);
    setmenucommand("cbShowTutorial", cbShowTutorial);
    setmenucommand("cbHowDoI", cbHowDoI);
    return 1;
}

void registerhelpwindow(Fl_Window *window, const char *page, bool front)
{
    extrawindows.push_back({window, page, front});
}

std::string helppage(int topic)
{
    if (topic >= 0 && topic < 14) return kTopics[topic];
    if (!mainui) return "Introduction.htm";
    // The help viewer itself never counts as the window in front.
    Fl_Window *first = Fl::first_window();
    while (first && viewer && first->user_data() == viewer)
        first = Fl::next_window(first);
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
    for (const HelpWindow &h : extrawindows)
        if (h.front && h.window == first) return h.page;
    for (const HelpWindow &h : dialogs)
        if (shown(h.window)) return h.page;
    for (const HelpWindow &h : extrawindows)
        if (!h.front && shown(h.window)) return h.page;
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
    }
    return viewer;
}

void showhelp(int topic)
{
    std::string page = helppage(topic);
    Fl_Help_Dialog *v = helpviewer();
    v->load((helpfolder() + page).c_str());
    v->show();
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
