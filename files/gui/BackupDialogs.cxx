/*
 * Runs the backup and restore dialogs and follows their archive jobs by polling. A menu callback
 * asks its questions through the hooks of filesui(), starts the job and arms a timer, which reads
 * archiveprogress() every 0.2 seconds until it is negative (failed) or reaches 100. The backup
 * ends there, while a restore or import still has restoredata() to run in the timer itself. Both
 * paths share the job text behind archivejob(), the main window and the wait cursor, which have to
 * be put back before the user is told the result.
 */
#include "BackupDialogs.h"

#include "common/FileChooser.h"
#include "common/FileUtils.h"
#include "common/helpers.h"
#include "files/Archive.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "widgets/BusyWork.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRecord.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>

#include <cstdint>
#include <set>
#include <sys/stat.h>

namespace
{

// A tab parts the description from the pattern.
const char ARCHIVEFILTER[] = "Tessarin Archives\t*.qva";

// Null until setfilesmainwindow() is called; until then notices are dropped and setcursor() passes
// it over.
Fl_Window *mainwindow = nullptr;
std::string statustext = "Loading";
// Counts the polls made while progress is 9 or less, to time the dots of the status text.
int polls = 0;
// The references the running backup leaves out, for its finished message.
std::string skippedbybackup; // what the running backup leaves out, as the message says it
// What the archive job whose end is not told yet does.
const char *runningjob = nullptr;

int defaultchoosesave(std::string &result, const char *title, const char *filter)
{
    return choosesavefile(result, title, filter, nullptr, nullptr, CHOOSE_SAVE_FILE);
}

int defaultchooseopen(std::string &result, const char *title, const char *filter)
{
    return choosefile(result, title, filter, nullptr, nullptr, CHOOSE_OPEN_FILE);
}

int defaultaskoverwrite(const std::string &path)
{
    // Where stat finds nothing there is nothing to ask, and the answer is 1. Otherwise only "Yes",
    // button 1, lets the caller go on.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 1;
    return choicebox("File exists already. Are you sure you want to overwrite it?", "Cancel", "Yes", nullptr,
                     mainwindow) == 1;
}

int defaultaskrestore()
{
    return choicebox(RESTORE_QUESTION, "Cancel", "Continue", nullptr, mainwindow) == 1;
}

// A message has no widget to stand over: it opens under the mouse pointer, where the user is
// looking. Questions are centred over the main window.
void defaulterror(const char *text)
{
    msgbox(text);
}

// Places the message 10 pixels from the right and bottom edges: in an 800 by 600 main window a 200
// by 50 notice lands at 590, 540. The begin() and end() calls make it a child of the main window.
void defaultnotice(const char *text, int w, int h)
{
    if (!mainwindow) return;
    mainwindow->begin();
    // The notice shows its own copy of the text.
    Fl_Float_Message *message =
        new Fl_Float_Message(mainwindow->w() - w - 10, mainwindow->h() - h - 10, w, h, text);
    mainwindow->end();
    message->show();
}

void setcursor(Fl_Cursor cursor)
{
    // Only a window that is shown gets the cursor, so a dialog has to be shown before this call to
    // be reached.
    if (mainwindow) mainwindow->cursor(cursor);
    if (backupdialog().window->shown()) backupdialog().window->cursor(cursor);
    if (restoredialog().window->shown()) restoredialog().window->cursor(cursor);
}

void showcentred(Fl_Window *window)
{
    placewindow(window, mainwindow);
    window->show();
}

void cbHide(Fl_Widget *widget, void *)
{
    // window() finds the enclosing window even though the button sits inside a group.
    widget->window()->hide();
}

// A failed backup's text: on a full disk with what keeps the backup.
std::string backupfailure(const std::string &error)
{
    return withwayout(error, ", or make the backup on another disk");
}

// A failed restore's text: on a full disk with what lets it end.
std::string restorefailure(const std::string &error)
{
    return withwayout(error, ", then restore the backup again");
}

// Ends a job whose dialog is window: hides it and reports.
void endjob(Fl_Window *window, const char *failure)
{
    setarchivejob(nullptr);
    window->hide();
    setcursor(FL_CURSOR_DEFAULT);
    if (failure) filesui().error(failure);
}

} // namespace

std::string importedcount(int made, const char *done)
{
    return std::to_string(made) + (made == 1 ? " card " : " cards ") + done;
}

sFilesUi &filesui()
{
    // The initializers are positional and must keep the order of the struct's members. The table
    // is returned by reference, so hooks can be replaced at run time. The restored, report and
    // progresspainter hooks are tested for null before use; the others are called untested.
    static sFilesUi ui{defaultchoosesave, defaultchooseopen, defaultaskoverwrite,
                       defaultaskrestore, defaulterror,      defaultnotice,
                       nullptr,           defaulterror};
    return ui;
}

void setfilesmainwindow(Fl_Window *window)
{
    mainwindow = window;
}

Fl_Window *filesmainwindow()
{
    return mainwindow;
}

const char *archivejob()
{
    return runningjob;
}

void setarchivejob(const char *what)
{
    // Keeps the pointer, not a copy, so the text must outlive the job; the callers here pass
    // string literals. Null means that no job runs.
    runningjob = what;
}

sBackupDialog &backupdialog()
{
    // Built once, on the first call. The current group is set aside meanwhile, so that the window
    // does not become a child of whatever group is being filled.
    static sBackupDialog d = [] {
        sBackupDialog b;
        Fl_Group *saved = Fl_Group::current();
        Fl_Group::current(nullptr);
        b.window = new Fl_Double_Window(320, 210, "Backup");
        // Radio buttons exclude each other within their parent, so the two choices have a group of
        // their own.
        Fl_Group *choice = new Fl_Group(10, 15, 305, 90);
        choice->box(FL_FLAT_BOX);
        b.databasesonly = new Fl_Round_Button_Theme(30, 30, 215, 15, "Backup only databases (fast)");
        b.databasesonly->type(FL_RADIO_BUTTON);
        b.everything = new Fl_Round_Button_Theme(30, 50, 285, 40, "Backup everything (all images/sounds)");
        b.everything->type(FL_RADIO_BUTTON);
        choice->end();
        b.progress = new Fl_Progress_Theme(25, 120, 276, 25);
        b.progress->minimum(0);
        b.progress->maximum(100);
        b.buttons = new Fl_Group(115, 165, 200, 40);
        b.cancel = new Fl_Button_Theme(135, 178, 70, 20, "Cancel");
        b.cancel->callback(cbHide);
        // Return presses OK.
        b.ok = new Fl_Return_Button_Theme(223, 178, 84, 20, "OK");
        b.ok->callback(cbBackupOK);
        b.buttons->end();
        b.window->end();
        for (Fl_Widget *w : {static_cast<Fl_Widget *>(b.window), static_cast<Fl_Widget *>(choice),
                             static_cast<Fl_Widget *>(b.buttons)})
            w->color(Fl_Color(panelcolor()));
        b.window->set_modal();
        // Its close box and Alt+F4 are "Cancel" while the buttons are there; once the backup runs
        // the dialog stays until it has told how the backup went.
        b.window->callback([](Fl_Widget *w, void *) {
            if (backupdialog().buttons->visible()) w->hide();
        });
        Fl_Group::current(saved);
        return b;
    }();
    return d;
}

sRestoreDialog &restoredialog()
{
    static sRestoreDialog d = [] {
        const sProgressBox box = makeprogressbox("Restore", "Loading");
        return sRestoreDialog{box.window, box.progress, box.status};
    }();
    return d;
}

void giveprogresspainter(Fl_Progress *bar)
{
    // Done at each showing rather than when the dialog is built, so a painter set later still
    // takes effect.
    if (filesui().progresspainter) themerec(bar)->set(filesui().progresspainter, nullptr);
}

void cbMBackup(Fl_Widget *, void *)
{
    sBackupDialog &d = backupdialog();
    d.databasesonly->setonly();
    d.progress->value(0);
    // The previous backup left the buttons hidden, and while they are hidden the dialog cannot be
    // closed.
    d.buttons->show();
    giveprogresspainter(d.progress);
    showcentred(d.window);
}

void cbBackupOK(Fl_Widget *, void *)
{
    sBackupDialog &d = backupdialog();
    int withmedia = d.everything->value();
    std::string chosen;
    if (!filesui().choosesave(chosen, "Export file...", ARCHIVEFILTER)) return;
    // The extension is settled before the overwrite question, so the question is about the file
    // that will really be written. Backing out of either question leaves the dialog open for
    // another try.
    std::string path = changeext(chosen, "qva");
    if (!filesui().askoverwrite(path)) return;
    setcursor(FL_CURSOR_WAIT);
    // Draws what is pending now, because the event loop does not run again until this callback
    // returns.
    Fl::flush();
    d.buttons->hide();
    std::string error;
    if (!startbackup(path, withmedia, error)) {
        endjob(d.window, backupfailure(error).c_str());
        return;
    }
    // Worked out at the start and kept for backuptimer(), which tells it at the end.
    skippedbybackup = skippedmediatext(mediastate());
    setarchivejob("a backup is being written");
    Fl::add_timeout(0, backuptimer);
}

void backuptimer(void *)
{
    sBackupDialog &d = backupdialog();
    int value = archiveprogress();
    if (value < 0) {
        endjob(d.window, backupfailure("The backup failed: " + archiveerror()).c_str());
        return;
    }
    d.progress->value(float(value > 100 ? 100 : value));
    if (value >= 100) {
        endjob(d.window, nullptr);
        std::string leftout = skippedbybackup;
        const std::string unread = archiveleftout();
        // The blank line goes in only when there is text before it to part from.
        if (!unread.empty()) leftout += (leftout.empty() ? "" : "\n\n") + unread;
        if (leftout.empty() || !filesui().report)
            filesui().notice("Backup successful", 200, 50);
        else
            filesui().report(("Backup successful.\n\n" + leftout).c_str());
        return;
    }
    setcursor(FL_CURSOR_WAIT);
    Fl::repeat_timeout(0.2, backuptimer);
}

void cbMRestore(Fl_Widget *, void *)
{
    if (!filesui().askrestore()) return;
    std::string path;
    if (!filesui().chooseopen(path, "Restore backup", ARCHIVEFILTER)) return;
    std::string error;
    // A failure here needs no endjob(), since neither the dialog nor the job text has been set
    // yet.
    if (!startrestore(path, error)) {
        filesui().error(error.c_str());
        return;
    }
    showrestoredialog("Restoring", 1);
}

// Expects a job that has already been started, as the first poll follows at once. Kind 1 is a
// restore, any other an import. The dialog and its counters are reused, so everything the last job
// left in them is reset.
void showrestoredialog(const char *title, int kind)
{
    sRestoreDialog &d = restoredialog();
    d.window->copy_label(title);
    giveprogresspainter(d.progress);
    d.progress->value(0);
    statustext = "Loading";
    polls = 0;
    d.status->copy_label(statustext.c_str());
    setarchivejob(kind == 1 ? "a backup is being restored" : "an archive is being imported");
    showcentred(d.window);
    setcursor(FL_CURSOR_WAIT);
    // The kind travels inside the timer's data pointer itself, so there is nothing to allocate or
    // free.
    Fl::add_timeout(0, restoretimer, reinterpret_cast<void *>(intptr_t(kind)));
}

void restoretimer(void *data)
{
    int kind = int(reinterpret_cast<intptr_t>(data));
    sRestoreDialog &d = restoredialog();
    int value = archiveprogress();
    if (value < 0) {
        endjob(d.window, restorefailure("An error occurred: " + archiveerror()).c_str());
        return;
    }
    d.progress->value(float(value > 100 ? 100 : value));
    if (value >= 100) {
        d.window->hide();
        setcursor(FL_CURSOR_DEFAULT);
        statustext = "Loading ";
        std::string error;
        int made = 0;
        // The job text stays set until restoredata() returns, so archivejob() still reports a job
        // during this last step.
        const int result = restoredata(kind, error, &made);
        setarchivejob(nullptr);
        if (result != 1) filesui().error(restorefailure(error).c_str());
        // Result 0 stops here. Any other result but 1 has its error told and still goes on to the
        // restored hook and the card count.
        if (result == 0) return;
        if (filesui().restored) filesui().restored(kind);
        // The job's own word, and on a line of its own how many cards it brought in.
        const std::string done = std::string(kind == 1 ? "Restoring successful" : "Loading successful") +
                                 "\n" + importedcount(made, kind == 1 ? "restored" : "imported");
        // What the archive could not give back is said where the user can read it to the end.
        std::string leftout = archiveleftout();
        if (kind == 1) {
            const std::string missing = missinglibrarymedia(leftout);
            if (!missing.empty()) leftout += (leftout.empty() ? "" : "\n\n") + missing;
        }
        if (leftout.empty() || !filesui().report)
            filesui().notice(done.c_str(), 200, 60);
        else
            filesui().report((done + "\n\n" + leftout).c_str());
        return;
    }
    // Set anew at each poll, so a cursor changed in between lasts 0.2 seconds or so.
    setcursor(FL_CURSOR_WAIT);
    // A dot about once a second while the job stays near its start.
    if (value <= 9 && ++polls % 5 == 0) {
        statustext += ".";
        // "Loading" has 7 characters, so 33 dots fill the 40 allowed and the 34th starts the text
        // over.
        if (statustext.size() > 40) statustext = "Loading ";
        d.status->copy_label(statustext.c_str());
    }
    Fl::repeat_timeout(0.2, restoretimer, data);
}
