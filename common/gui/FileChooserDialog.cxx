// The toolkit half of the file choosers.
#include "KeepInFront.h"
#include "common/FileChooser.h"
#include "platform/x11/WindowFront.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>

#include <dlfcn.h>

namespace
{

// The desktop file chooser is drawn by a toolkit the desktop toolkit loads when it is first asked
// for, on a display connection of its own. Closing the chooser leaves the removal of its window in
// that connection's output, and the chooser's last look for events does not always send it:
// nothing reads or writes that connection once the chooser has returned, so the window would stay
// on the screen, deaf to every key and click, until the next chooser. The toolkit's own flush sends it;
// nothing is loaded here that the chooser did not load already.
void flushchoosertoolkit()
{
    for (const char *library : {"libgdk-x11-2.0.so.0", "libgdk-3.so.0"}) {
        void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) continue;
        if (auto flush = reinterpret_cast<void (*)()>(dlsym(handle, "gdk_flush"))) flush();
        dlclose(handle);
    }
}

// The work area of the screen the chooser comes up on: that of the window it comes from, else the
// one under the pointer.
sScreenArea chooserarea(Fl_Window *owner)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (owner && owner->shown())
        Fl::screen_work_area(x, y, w, h, owner->x() + owner->w() / 2, owner->y() + owner->h() / 2);
    else
        Fl::screen_work_area(x, y, w, h);
    return {x, y, w, h};
}

int showchooser(std::string &result, Fl_Native_File_Chooser &chooser)
{
    // The desktop chooser opens at a size of its own, on a small screen taller than the screen.
    Fl_Window *owner = ownerwindow();
    CFrontWatch front(ownerxid(owner), chooserarea(owner));
    // 0 is a choice, 1 Cancel, -1 an error.
    int answer = chooser.show();
    flushchoosertoolkit();
    if (answer == 0 && chooser.filename() && chooser.filename()[0]) {
        result = chooser.filename();
        return 1;
    }
    return 0;
}

} // namespace

int choosefile(std::string &result, const char *title, const char *filter, const char *preset,
               const char *folder, int type)
{
    result.clear();
    Fl_Native_File_Chooser chooser;
    chooser.options(Fl_Native_File_Chooser::NO_OPTIONS);
    const sChooserStart start = chooserstart(folder, preset);
    chooser.directory(start.folder.c_str());
    chooser.title(title ? title : "");
    chooser.type(type);
    std::string f = chooserfilter(filter);
    chooser.filter(f.c_str());
    if (!start.preset.empty()) chooser.preset_file(start.preset.c_str());
    return showchooser(result, chooser);
}

int choosefolder(std::string &result, const char *title, const char *filter, const char *preset,
                 const char *folder)
{
    result.clear();
    Fl_Native_File_Chooser chooser;
    chooser.options(Fl_Native_File_Chooser::NO_OPTIONS);
    if (folder) chooser.directory(folder);
    chooser.title(title ? title : "");
    chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    std::string f = chooserfilter(filter);
    chooser.filter(f.c_str());
    if (preset) chooser.preset_file(preset);
    return showchooser(result, chooser);
}

int choosesavefile(std::string &result, const char *title, const char *filter, const char *preset,
                   const char *folder, int type)
{
    return choosefile(result, title, filter, preset, folder, type);
}
