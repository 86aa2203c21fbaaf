// The application shell: the entry function's work, the command line, the single-instance guard,
// the permission checks and the start-up chain (setup = initgui, initQZ, postinit), the library load
// at start-up and the save at quit on the library's worker behind the "Loading database" dialog.
//
// Start-up runs in two phases: qzmain does what must happen before any window exists and shows
// the splash; the splash's completion runs the chain inside the event loop. Each step returns 1
// for success and 0 for failure; the first failure ends the process.
#pragma once

#include <atomic>
#include <string>

class Fl_Widget;
struct sRecoveryQuestion;
struct sStartPaths;

// Options of the command line.
extern int nosplash;
extern std::string dbarg;
extern std::string updatehost;
extern std::string updatepath;

extern int tracelogok;
extern std::string curdbpath;
extern std::atomic<long long> dbsize;
// 1 once the start-up has ended (library loaded or none to load) and the program is usable.
extern std::atomic<int> startupdone;

// The whole program: returns the exit code (0 normal end or another instance, -1 after the
// catch-all); usage errors and failed checks end the process on their own.
int qzmain(int argc, char **argv);

// 1 when every argument was understood; stores the option values on the way.
int parsecmdline(int argc, char **argv);
// 1 when this is the only instance; 0 when another runs (and was asked to come to the front);
// -1 when the guard itself failed (the program then runs unguarded).
int singleinstance();
// Holds the library file against other copies of the program whatever their environment: 1 when
// held (or no lock could be set up where the place cannot be reached, or the user chose to open a
// library whose file system takes no lock); 0 when another copy holds it and was asked to come to
// the front, or the user chose not to open it unlocked; -1 when it could not be reached and a
// message named it.
int holdlibrary();
void releaseinstance();
// Returns only when the resource pack reads and the trace log writes; otherwise a message and
// exit(1).
void checkpermissions();

// Shows a question of the start about the files that hold the user's work, over the main window:
// 1 the default button, 2 the other, 0 Escape or the close box (nothing decided).
int askrecovery(const sRecoveryQuestion &q);

int splashdone();
int setup();
int initgui();
int initQZ();
int postinit();
// The end of a load at start-up: the tree goes to the node stored at the last quit (the root when
// there is none of that name), the search node to its place, and the browser follows the tree.
void gotostoredplace();
// What the user is told once the load at start-up is over ("" for nothing): a file that did not
// load has been set aside.
std::string startloaded();
// While a box of the start is up, the library's commands wait: the Edit, Items and Session menus
// and the format tools inactive, the size field empty. The library's node, once it is selected,
// sets them as it has them.
void startcommandswait();
// What follows a finished load (welcome, update check and tips come here); the autosave, held
// since startearlyload, may write again.
void poststartup();
// The library file this run reads and saves: its name ("-db" or the user folder's library file) in
// the real folder it led to when the start locked it, however a link to a folder on its way is
// changed later; a link to the file itself stays the name while it leads to the file locked, and the
// file locked is named once it leads elsewhere. The name itself before the start.
std::string libraryfile();
// File > Save's target follows libraryfile(): the file held, once a link to it leads elsewhere; no
// save goes where the name it is held by leads to another file now.
void followheldlibrary();
// The library's lock renewed (see CLibraryLock::renew) and the program's own files named again, which
// no export or backup may write: now and then, before and right after each save of the library.
void holdlibraryfiles();
// The files of the library this run works on.
sStartPaths startpaths();

// Reads curdbpath into the library on the calling thread; 1 on success.
int loaddatabase();
// Starts the load of the library file at once, before the splash and the windows, when no start-up
// question can change which file is read: a library file (or "-db") is there, the last run did not
// crash and no file holds work the library file lacks. 1 when the worker was started; postinit then
// only waits for it. The first step of the library's start-up: it holds the autosave until
// poststartup.
int startearlyload();
void guiloaddb(void *atstart);
// Shows the "Loading database" dialog and hands the library to the worker (the tree lets go of it).
void showloading();
// Last-write time in seconds since 1970, 0 when the file cannot be had.
long filedate(const std::string &path);
void callstat(void *);
// The painter of the program's own progress bars.
void drawprogressbar(int w, int h, Fl_Widget *bar);

// The result of the last save at quit: 1 written, 0 failed (the old file is kept).
extern std::atomic<int> lastsaveok;
// The quit command: asks to save (unless told the answer), saves behind the dialog and ends the
// program. A failed save keeps the autosave file, says so and leaves the program running.
void qz_quit();
// The quit with the save question already answered (1 No, 2 Yes; 0 Cancel does nothing).
void quitwith(int answer);
// How the process ends after a quit; tests replace it.
extern void (*qzexit)(int code);

// What the user is told when the library could not be saved to path, after the save: the reason,
// and whether a file there is kept as it was or no file was written (no full stop at the end).
std::string savefailuretext(const std::string &path);
// What keeps the changes when a write failed for want of room on the disk (error holds the system's
// reason); "" for any other reason.
std::string noroomtext(const std::string &error);
// What keeps the changes after a save of the library failed for the reason in error: noroomtext's
// words for a full disk, else a backup in another place.
std::string savewayout(const std::string &error);
// After a save of the library to path: tells where it kept the library file that was changed
// outside the program, when the save kept one (the library's set-aside name is no longer before).
void tellkeptaside(const std::string &path, const std::string &before);
// Saves the library to path on the calling thread; 1 on success. A failure is shown to the user
// (when a window can show it) and leaves the old file as it was.
int cbSave(const char *path);
// File > Save: saves to the library file (or the "-db" file) and says so.
void cbMSave(Fl_Widget *w, void *data);
