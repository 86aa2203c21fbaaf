// Work that must not hold the window, such as checking the pictures and sounds of an import: it
// runs on a worker thread while the caller, on the GUI thread, keeps every window drawing. A small
// modal window says what is being done and how far it is; while it is up the other windows take
// no input, so nothing the work will change moves under it. The work itself touches no widget.
//
//     std::atomic<int> done{0};
//     runbusywork("Checking pictures and sounds", [&] { for (...) { check(f); ++done; } },
//                 [&] { return 100 * done / total; });
#pragma once

#include <atomic>
#include <functional>
#include <string>

class Fl_Box;
class Fl_Double_Window;
class Fl_Progress;
class Fl_Widget;
class Fl_Window;

// A modal box of a status line over a progress bar (0 to 100), as the program's waits show them;
// built hidden, outside any group. Its close box does nothing: the box goes when its work is done.
struct sProgressBox {
    Fl_Double_Window *window = nullptr;
    Fl_Progress *progress = nullptr;
    Fl_Box *status = nullptr;
};
sProgressBox makeprogressbox(const char *title, const char *status);

// The painter of the box's progress bar (the program's progress look, as the bars of the files
// dialogs have it); null keeps the theme's.
void busyworkprogresspainter(void (*painter)(int w, int h, Fl_Widget *bar));

// Runs work on a worker thread and returns when it is done; percent (may be empty) is asked for
// the progress bar while it runs. GUI thread only. over is the window the box is centred over
// (null: the first shown window). With cancel given, the box has a "Cancel" button (Escape and the
// close box do the same): a click on it sets *cancel, which the work looks at to stop early, and the
// box says "Cancelling ..." until the work has returned. No other key cancels: the keys that type
// something (letters, space, Return) are kept while the box is up and typed, in order, into the
// widget that has the focus once the caller has done what follows the work, and no window it opened
// is up (where no widget has it then, into the one that had it when the box came, while it is
// shown). The widget that had the keyboard focus before has it again once the box is gone.
void runbusywork(const std::string &text, const std::function<void()> &work,
                 const std::function<int()> &percent = nullptr, Fl_Window *over = nullptr,
                 std::atomic<bool> *cancel = nullptr);
// The box while a runbusywork shows it (null otherwise), for tests to look at.
Fl_Window *busyworkwindow();
