// The backup and restore dialogs of the File menu, and the restore dialog's poll that the import
// of databases and archives shares.
//
// The work is done by files/Backup.h on the archive worker thread; these windows only ask, show
// the progress (polled every 0.2 s) and report. Every job ends with its dialog hidden: with the
// success notice, or with the reason it failed in a message box.
//
// The main window connects the menu items and tells where to centre:
//     setfilesmainwindow(window);
//     menu->add("File/&Backup", 0, cbMBackup);
//     menu->add("File/&Restore", 0, cbMRestore);
//     filesui().restored = refreshbrowser;   // after a restore (kind 1) or an import (kind 0)
//
// Questions and notices go through filesui(), so tests can answer them.
#pragma once

#include <string>

class Fl_Widget;
class Fl_Window;
class Fl_Double_Window;
class Fl_Group;
class Fl_Progress;
class Fl_Round_Button;
class Fl_Box;

struct sFilesUi {
    // The file choosers: 1 with the chosen path, 0 when cancelled.
    int (*choosesave)(std::string &result, const char *title, const char *filter);
    int (*chooseopen)(std::string &result, const char *title, const char *filter);
    // 1 when no file is at path or the user agrees to replace it.
    int (*askoverwrite)(const std::string &path);
    // The restore question; 1 for "Continue".
    int (*askrestore)();
    // A failure, in a message box; a success, as a transient notice (width, height).
    void (*error)(const char *text);
    void (*notice)(const char *text, int w, int h);
    // Called after a restore (kind 1) or an import (kind 0) changed the library.
    void (*restored)(int kind);
    // A finished job's report that the user must be able to read to the end, in a message box
    // (a backup that left files out names them, so does a restore or an import of an archive).
    void (*report)(const char *text) = nullptr;
    // The painter of the progress bars of the backup, restore and export dialogs (the program's own
    // progress look); null keeps the theme's.
    void (*progresspainter)(int w, int h, Fl_Widget *bar) = nullptr;
};
sFilesUi &filesui();
// Gives the bar filesui()'s progress painter, when there is one.
void giveprogresspainter(Fl_Progress *bar);

void setfilesmainwindow(Fl_Window *window);
// The window the dialogs of library files are centred over (null until set).
Fl_Window *filesmainwindow();

// From the start of a backup, a restore, an import or an export of an archive until its dialog has
// told how it went: what it does, for a sentence ("a backup is being written"); null while none runs.
const char *archivejob();
// The dialogs' own: what the job that starts does, or null once its end is told.
void setarchivejob(const char *what);

// What a finished import or restore tells beside its own text: how many cards it brought in, with
// done the word for how ("imported", "restored"): "1 card imported", "3 cards restored".
std::string importedcount(int made, const char *done = "imported");

// The dialogs, built on first use.
struct sBackupDialog {
    Fl_Double_Window *window;
    Fl_Round_Button *databasesonly, *everything;
    Fl_Progress *progress;
    Fl_Group *buttons;
    Fl_Widget *cancel, *ok;
};
struct sRestoreDialog {
    Fl_Double_Window *window;
    Fl_Progress *progress;
    Fl_Box *status;
};
sBackupDialog &backupdialog();
sRestoreDialog &restoredialog();

// File > Backup: shows the backup dialog. Its "OK" runs cbBackupOK.
void cbMBackup(Fl_Widget *, void *);
void cbBackupOK(Fl_Widget *, void *);
void backuptimer(void *);
// File > Restore: asks, chooses the archive, starts reading it and polls.
void cbMRestore(Fl_Widget *, void *);
// Shows the restore dialog with a title and polls the running read; kind 1 restores, 0 imports.
void showrestoredialog(const char *title, int kind);
void restoretimer(void *kind);
