// Quitting: File > Exit, the "exit" tool button and closing the main window ask whether to save
// (unless saving is always on), save the library on its worker behind the "Loading database" dialog,
// store the window state and the settings and end the process; File > Exit without saving asks
// once and ends without writing anything. qz_quit, quitwith, qzexit and lastsaveok are declared in
// qzinit.h.
//
// The process ends only here (or on the crash path): the autosave thread is stopped first, which
// lets an autosave that is being written finish, and only then is the autosave file removed.
#pragma once

#include <functional>

class Fl_Widget;

// Set by the session controller. quitsessionhook answers whether a learning, repetition or drill
// session runs; while one does, quitbeforesavehook is called before the library is saved at quit,
// to put what the session holds outside the library (the card being edited) into it. Both unset:
// no session.
extern std::function<bool()> quitsessionhook;
extern std::function<void()> quitbeforesavehook;

// File > Exit and the "exit" tool button (through CMainUI::onclose).
void cbQuit(Fl_Widget *w, void *data);
// File > Exit without saving: asks, then ends without writing the library or the settings.
void cbQuitNoSave(Fl_Widget *w, void *data);
// The 0.1 s poll while the library is saved at quit.
void isquit(void *data);
// Stores the window state into the settings and saves the settings file, then ends the process:
// with 0 through quitexit (exit code 1), with any other value with -1, keeping the autosave file.
// With a nonzero value (the crash path) the wait for the edit lock is bounded.
void doquit(int crashed);
// What doquit stores, for the crash handler (in a child process of the crashed program): the
// window state into the settings and the settings file. 1 when the file was saved.
int storeatcrash();
// Removes the autosave file and ends the process with exit code 1.
void quitexit();

// How long doquit waits for the edit lock on the crash path, in milliseconds.
extern int crasheditlockwait;

// Installs the quit commands in the menus, the window close and the update's restart.
void setupquit();
