#include "BusyWork.h"

#include "Fl_Button_Theme.h"
#include "Fl_Progress_Theme.h"
#include "ThemeRecord.h"
#include "WindowPlace.h"

#include "common/helpers.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include <atomic>
#include <thread>

namespace
{

void (*busypainter)(int, int, Fl_Widget *) = nullptr;

// The flag the box's Cancel sets while a cancellable work runs.
std::atomic<bool> *cancelflag = nullptr;

void cancelwork(Fl_Widget *, void *)
{
    if (!cancelflag) return; // closing the box would not stop the work: nothing happens
    cancelflag->store(true);
}

struct sBusyBox {
    sProgressBox box;
    Fl_Button *cancel = nullptr;
};

sBusyBox &busybox()
{
    static sBusyBox busy = [] {
        sBusyBox b;
        b.box = makeprogressbox("Please wait", "");
        b.box.window->callback(cancelwork); // the close box and Escape
        b.box.window->begin();
        b.cancel = new Fl_Button_Theme(230, 76, 75, 25, "Cancel");
        b.cancel->callback(cancelwork);
        // Escape reaches the button before any handler of the program's that takes it.
        b.cancel->shortcut(FL_Escape);
        b.cancel->hide();
        b.box.window->end();
        return b;
    }();
    return busy;
}

} // namespace

sProgressBox makeprogressbox(const char *title, const char *status)
{
    sProgressBox b;
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    b.window = new Fl_Double_Window(320, 90, title);
    b.progress = new Fl_Progress_Theme(15, 41, 276, 25);
    b.progress->minimum(0);
    b.progress->maximum(100);
    b.status = new Fl_Box(15, 18, 280, 17, status);
    b.status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b.window->end();
    b.window->color(Fl_Color(panelcolor()));
    b.window->set_modal();
    Fl_Group::current(saved);
    return b;
}

void busyworkprogresspainter(void (*painter)(int w, int h, Fl_Widget *bar))
{
    busypainter = painter;
}

Fl_Window *busyworkwindow()
{
    Fl_Window *w = busybox().box.window;
    return w->shown() ? w : nullptr;
}

void runbusywork(const std::string &text, const std::function<void()> &work,
                 const std::function<int()> &percent, Fl_Window *over, std::atomic<bool> *cancel)
{
    sBusyBox &busy = busybox();
    sProgressBox &box = busy.box;
    const bool nested = box.window->shown();
    std::atomic<bool> *outercancel = cancelflag;
    // The widget the user works in gets the keys again once the box has gone.
    Fl_Widget_Tracker before(Fl::focus());
    if (!nested) {
        box.status->copy_label(text.c_str());
        box.progress->value(0);
        if (busypainter) themerec(box.progress)->set(busypainter, nullptr);
        // The box grows by the button's row when the work can be cancelled.
        box.window->size(320, cancel ? 112 : 90);
        if (cancel) {
            busy.cancel->activate();
            busy.cancel->show();
        } else {
            busy.cancel->hide();
        }
        cancelflag = cancel;
        placewindow(box.window, over ? over : Fl::first_window());
        box.window->show();
        if (cancel) busy.cancel->take_focus();
    }
    box.window->cursor(FL_CURSOR_WAIT);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    bool told = false;
    while (!done.load()) {
        if (percent && !nested) {
            const int p = percent();
            if (int(box.progress->value()) != p) box.progress->value(float(p));
        }
        if (cancel && !nested && !told && cancel->load()) {
            told = true;
            box.status->copy_label("Cancelling ...");
            busy.cancel->deactivate();
            box.window->redraw();
        }
        Fl::wait(0.05);
    }
    worker.join();
    box.window->cursor(FL_CURSOR_DEFAULT);
    if (!nested) {
        cancelflag = outercancel;
        box.window->hide();
        if (before.widget() && before.widget()->visible_r() &&
            (!Fl::focus() || box.window->contains(Fl::focus())))
            before.widget()->take_focus();
    }
}
