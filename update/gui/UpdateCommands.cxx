#include "UpdateCommands.h"

#include "common/AppFolders.h"
#include "common/Restart.h"
#include "common/Thread.h"
#include "common/Version.h"
#include "platform/FileAccess.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "ui/AppDialogs.h"
#include "ui/WindowHelpers.h"
#include "update/AutoUpdate.h"
#include "update/CrashHandler.h"
#include "widgets/Fl_Animate.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

std::string updatehost = "update.tessarin.org", updatepath = "/latest/update.xml";
std::string newversion, whatsnew;
std::atomic<int> updatebusy{0};
int checkresult = 0, downloadresult = 0;
char updatemsg[200];

Fl_Double_Window *winUpdateInfo = nullptr;
Fl_Output *outUpdateVersion = nullptr;
Fl_Rich_Text_Single *rtUpdateWhatsNew = nullptr;
Fl_Button *btnUpdateYes = nullptr, *btnUpdateNo = nullptr;
Fl_Animate *animUpdate = nullptr;
Fl_Menu_Item *miAutoCheck = nullptr;
Fl_Widget *grpSession = nullptr;
Fl_Widget *updateowner = nullptr;
void (*updatequit)() = nullptr;

namespace
{

const int autochecksetting = 1028;
CThread updatethr;
// Worker results are read only after updatebusy went back to 0.
std::string checkdetail, downloaddetail;
// GUI thread only: true from the start of a check or install until its poll has handled the
// result, the restart question included. The worker clears updatebusy before that poll has run, so
// updatebusy alone would let a second request start a second poll chain meanwhile, which then shows
// the update dialog again over the restart question.
bool updatepending = false;

unsigned checkupdatethread(void *)
{
    std::string version = versiontext();
    checkresult = autoupdate.run(updatehost, updatepath + versionquery(1), version, newversion, whatsnew, 0);
    checkdetail = autoupdate.detail();
    updatebusy.store(0);
    return 0;
}

unsigned downloadupdatethread(void *)
{
    downloadresult = autoupdate.run(updatehost, updatepath, versiontext(), newversion, whatsnew, 1);
    downloaddetail = autoupdate.detail();
    updatebusy.store(0);
    return 0;
}

// "%s: %s" of the message and the code's text, with the reason in words when there is one.
void showerror(const char *what, int code, const std::string &detail)
{
    if (detail.empty())
        std::snprintf(updatemsg, sizeof updatemsg, "%s: %s", what, AutoUpdate::errortext(code).c_str());
    else
        std::snprintf(updatemsg, sizeof updatemsg, "%s: %s (%s)", what, AutoUpdate::errortext(code).c_str(),
                      detail.c_str());
    showfloatmsg(updatemsg, 200, 50);
}

void cbUpdateNo(Fl_Widget *, void *)
{
    if (animUpdate) animUpdate->stop();
    winUpdateInfo->hide();
}

} // namespace

Fl_Double_Window *makeupdateinfo()
{
    if (winUpdateInfo) return winUpdateInfo;
    // The program's one Update Information window, with its buttons wired to the install.
    CAppDialogs &d = appdialogs();
    winUpdateInfo = d.winUpdateInfo;
    outUpdateVersion = d.outUpdateVersion;
    rtUpdateWhatsNew = &d.rtUpdateWhatsNew->editor;
    btnUpdateYes = d.btnUpdateYes;
    btnUpdateNo = d.btnUpdateNo;
    animUpdate = d.animUpdate;
    btnUpdateYes->callback(cbUpdateNow);
    btnUpdateNo->callback(cbUpdateNo);
    return winUpdateInfo;
}

void cbMCheckUpdates(Fl_Widget *, void *)
{
    // One check or download at a time: a request while one runs is left alone, so a running
    // install is never cut off and each result is shown once.
    if (updatebusy.load() || updatepending) return;
    updatebusy.store(1);
    autoupdate.setpublickey(getsetstr(SET_UPDPUBLICKEY));
    if (!updatethr.start(checkupdatethread, nullptr, 0)) {
        updatebusy.store(0);
        return;
    }
    updatepending = true;
    Fl::add_timeout(0.5, checkupdatepoll);
    showfloatmsg("Checking for updates", 200, 50);
}

void checkupdatepoll(void *)
{
    if (updatebusy.load()) {
        Fl::repeat_timeout(0.5, checkupdatepoll);
        return;
    }
    updatethr.stop();
    updatepending = false;
    if (checkresult == 0)
        showupdatewindow(std::string(newversion), std::string(whatsnew));
    else if (checkresult == 7)
        showfloatmsg("The latest version is already installed", 200, 50);
    else
        showerror("Error while checking for updates", checkresult, checkdetail);
}

void showupdatewindow(const std::string &version, const std::string &text)
{
    makeupdateinfo();
    outUpdateVersion->value(version.c_str());
    rtUpdateWhatsNew->readonly(0);
    if (text.empty() || text.compare(0, 6, "{\\rtf1") != 0)
        rtUpdateWhatsNew->value(text2rtfbullets(text).c_str(), 1);
    else
        rtUpdateWhatsNew->value(text.c_str(), 1);
    rtUpdateWhatsNew->readonly(1);
    btnUpdateYes->show();
    btnUpdateNo->show();
    btnUpdateYes->activate();
    btnUpdateNo->activate();
    showdialog(winUpdateInfo, -1, -1);
}

void cbUpdateNow(Fl_Widget *, void *)
{
    if (updatebusy.load() || updatepending) return;
    fl_cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    Fl::flush();
    btnUpdateYes->deactivate();
    btnUpdateNo->deactivate();
    animUpdate->start();
    updatepending = true;
    updatebusy.store(1);
    if (!updatethr.start(downloadupdatethread, nullptr, 0)) {
        updatebusy.store(0);
        downloadresult = 8;
    }
    Fl::add_timeout(0.5, downloadupdatepoll);
}

void downloadupdatepoll(void *)
{
    if (updatebusy.load()) {
        Fl::repeat_timeout(0.5, downloadupdatepoll);
        return;
    }
    updatethr.stop();
    animUpdate->stop();
    fl_cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    winUpdateInfo->hide();
    Fl::flush();
    if (downloadresult != 0) {
        updatepending = false;
        showerror("Error downloading/extracting update", downloadresult, downloaddetail);
        return;
    }
    int answer =
        choicebox("update successful\nWould you like to restart Tessarin now?", nullptr, "Yes", "later");
    updatepending = false;
    if (answer == 1) {
        // The helper starts on the way out only (restartifasked): a cancelled quit leaves none waiting.
        restartasked = 1;
        if (updatequit) updatequit();
    }
}

int restartasked = 0;

void restartifasked()
{
    if (restartasked) restartprogram();
}

void autochecktimer(void *)
{
    if (grpSession && grpSession->visible()) {
        Fl::repeat_timeout(300, autochecktimer);
        return;
    }
    cbMCheckUpdates(nullptr, nullptr);
    Fl::repeat_timeout(172800, autochecktimer);
}

void cbMAutoCheck(Fl_Widget *, void *)
{
    putsetint(autochecksetting, miAutoCheck && miAutoCheck->value() ? 1 : 0);
    // Arming again replaces a pending check rather than adding a second chain.
    Fl::remove_timeout(autochecktimer);
    if (getsetint(autochecksetting)) Fl::add_timeout(1800, autochecktimer);
}

namespace
{
// "Don't send" takes Return itself while it has the focus, and is drawn as the default button
// meanwhile, in place of `other` ("Send"): the log leaves the machine only by an answer given on
// "Send" (or in the log, where Return is the default button's).
class Fl_Keep_Button : public Fl_Button_Theme
{
  public:
    Fl_Keep_Button(int x, int y, int w, int h, const char *label, Fl_Widget *other)
        : Fl_Button_Theme(x, y, w, h, label), other_(other)
    {
    }
    int handle(int event) override
    {
        if (event == FL_FOCUS || event == FL_UNFOCUS) {
            const int used = Fl_Button_Theme::handle(event);
            const bool front = event == FL_FOCUS && used;
            if (front != isdefault_) {
                isdefault_ = front;
                std::swap(theme()->drawhook, themerec(other_)->drawhook);
                other_->redraw();
                redraw();
            }
            return used;
        }
        if (event != FL_KEYBOARD || Fl::focus() != this || !returnkey())
            return Fl_Button_Theme::handle(event);
        // pressed as the space bar presses it
        const int key = Fl::e_keysym;
        Fl::e_keysym = ' ';
        const int used = Fl_Themed<Fl_Button>::handle(event);
        Fl::e_keysym = key;
        return used;
    }

  private:
    Fl_Widget *other_;
    bool isdefault_ = false;
};

// The report of the last run's end, its log shown below the question; true for "Send". "Send" is
// the default button: Return sends from it and from the log; "Don't send" takes Escape, and Return
// while it has the focus. Tab moves between the buttons and the log, space presses.
bool asksend(const sCrashReport &report)
{
    const int W = 560, M = 10, BH = 28;
    const char *text =
        "Tessarin ended unexpectedly last time.\n\n"
        "Please consider sending us the log-file below so that we can analyze what happened.\n\n"
        "No personal data will be transmitted.\n\n"
        "If this condition happens in a reproducible way, please consider submitting a Bug Report.\n"
        "You will find all the information on the menu \"Help->Bug Report\".\n\n"
        "Would you like to send the report now?";
    Fl_Double_Window win(W, 100, "Tessarin Exception Error");
    win.color(fl_rgb_color(243, 243, 243));
    Fl_Box head(M, M, W - 2 * M, 20, text);
    head.align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    int tw = W - 2 * M - 6, th = 0;
    fl_font(head.labelfont(), head.labelsize());
    fl_measure(text, tw, th, 0);
    head.size(W - 2 * M, th + 6);
    // The buttons come first among the children: "Send" has the focus as the window opens.
    const int logy = head.y() + head.h() + 5, logh = 200, by = logy + logh + M;
    Fl_Return_Button_Theme send(W - M - 95 - M - 95, by, 95, BH, "Send");
    Fl_Keep_Button keep(W - M - 95, by, 95, BH, "Don't send", &send);
    keep.shortcut(FL_Escape);
    Fl_Text_Buffer buffer;
    buffer.text(report.logtext.c_str());
    Fl_Text_Display view(M, logy, W - 2 * M, logh);
    view.buffer(&buffer);
    view.copy_label("");
    win.size(W, by + BH + 12);
    // The answer goes through the window's user data: a themed button's own holds its painters.
    int choice = -1;
    win.callback([](Fl_Widget *, void *c) { *static_cast<int *>(c) = 0; }, &choice);
    send.callback([](Fl_Widget *w, void *) { *static_cast<int *>(w->window()->user_data()) = 1; });
    keep.callback([](Fl_Widget *w, void *) { *static_cast<int *>(w->window()->user_data()) = 0; });
    win.end();
    applytheme("Vista", &send);
    applytheme("Vista", &keep);
    win.set_modal();
    showdialog(&win, -1, -1);
    send.take_focus();
    while (choice < 0 && win.shown())
        Fl::wait();
    win.hide();
    return choice == 1;
}

} // namespace

bool askaftercrash(const std::string &host, Fl_Widget *over)
{
    sCrashReport report;
    const int crashed = pendingcrash(report, nullptr);
    if (crashed && report.notrestarted >= 0)
        msgbox("Tessarin ended unexpectedly again within a minute of being started after an earlier "
               "unexpected end.\nSo that this does not repeat without end, it was not started again "
               "automatically.",
               over);
    if (crashed && report.haslog && asksend(report)) {
        std::string error;
        const int sent = sendcrashreport(keptlogpath(), host, error);
        // Asked to send, the log goes, whatever became of the upload.
        pf_removefile(keptlogpath().c_str());
        if (sent != 1) {
            std::snprintf(updatemsg, sizeof updatemsg, "The report could not be sent: %s", error.c_str());
            msgbox(updatemsg);
        }
    }
    // Answered: a crash from here on is a new one, with its own log.
    if (crashed) dismisscrash();
    return crashed != 0;
}
