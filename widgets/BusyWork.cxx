#include "BusyWork.h"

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

sProgressBox &busybox()
{
    static sProgressBox box = [] {
        sProgressBox b = makeprogressbox("Please wait", "");
        // Closing the box would not stop the work: the close box does nothing.
        b.window->callback([](Fl_Widget *, void *) {});
        return b;
    }();
    return box;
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
    Fl_Window *w = busybox().window;
    return w->shown() ? w : nullptr;
}

void runbusywork(const std::string &text, const std::function<void()> &work,
                 const std::function<int()> &percent, Fl_Window *over)
{
    sProgressBox &box = busybox();
    const bool nested = box.window->shown();
    if (!nested) {
        box.status->copy_label(text.c_str());
        box.progress->value(0);
        if (busypainter) themerec(box.progress)->set(busypainter, nullptr);
        placewindow(box.window, over ? over : Fl::first_window());
        box.window->show();
    }
    box.window->cursor(FL_CURSOR_WAIT);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    while (!done.load()) {
        if (percent && !nested) {
            const int p = percent();
            if (int(box.progress->value()) != p) box.progress->value(float(p));
        }
        Fl::wait(0.05);
    }
    worker.join();
    box.window->cursor(FL_CURSOR_DEFAULT);
    if (!nested) box.window->hide();
}
