// qve2etool: what the end-to-end tests need to read the program's files without the program.
//
//   qve2etool canon LIBRARY.qv OUT.qv     the library written again by the program's writer
//   qve2etool restore ARCHIVE.qva OUT.qv  the library a restore of the archive leaves, written
//                                         by the program's writer (media go to a scratch folder)
//   qve2etool backup LIBRARY.qv OUT.qva   a backup of the library (databases only)
//   qve2etool csv LIBRARY.qv OUT.csv      the cards of every database in tree order as CSV, written
//                                         by the program's exporter
//   qve2etool windows PATTERN [WxH]       the ids of the visible windows of the display whose name
//                                         matches the extended regular expression (case ignored),
//                                         one a line, as xdotool's search lists them; with a size,
//                                         only the windows of that size
//   qve2etool infront WINDOW OWNER        success when the window manager keeps WINDOW transient
//                                         for OWNER and stacks it above OWNER
//   qve2etool wmstate WINDOW              the window's state as its window manager keeps it: the
//                                         names in _NET_WM_STATE, one a line
//   qve2etool fits WINDOW                 whether the window with the frame its window manager
//                                         announces lies inside the work area (exit code 0); else
//                                         says where each is (exit code 1)
//   qve2etool trace LOG                   the program's trace log in plain text, a line each
//   qve2etool watch WxH LOG -- COMMAND...  runs COMMAND and watches the windows of that size it
//                                         maps: see watchsize
//
// All go through the program's own reader, restore, writer and exporter, so a flow compares the
// file it left with what the program must have produced, whatever the layout of the file's text.
#include "common/AppFolders.h"
#include "common/TraceLog.h"
#include "files/Backup.h"
#include "files/WordListExport.h"
#include "library/Library.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
int fail(const std::string &text)
{
    std::fprintf(stderr, "qve2etool: %s\n", text.c_str());
    return 1;
}

// The windows are looked at one by one while the program under test makes and destroys its own:
// one that is gone by the time it is asked about is not there, so its errors are ignored (xdotool's
// search ends on the first such error and finds nothing).
int ignoreerror(Display *, XErrorEvent *)
{
    return 0;
}

// The window's name as a window manager shows it: the UTF-8 _NET_WM_NAME, else WM_NAME; "" for
// none (and for a window that is gone).
std::string windowname(Display *d, Window w)
{
    static const Atom netname = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (Atom name : {netname, Atom(XA_WM_NAME)}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        int rc = XGetWindowProperty(d, w, name, 0, 1024, False, name == netname ? utf8 : AnyPropertyType,
                                    &type, &format, &count, &after, &data);
        std::string text = rc == Success && data && format == 8 ? std::string((char *)data, count) : "";
        if (data) XFree(data);
        if (!text.empty()) return text;
    }
    return "";
}

// Breadth first within each parent, as xdotool's search: the matching children of a window, then
// the windows below each child.
void findwindows(Display *d, Window parent, const regex_t &pattern, std::vector<Window> &found, int w, int h)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attr;
        if (!XGetWindowAttributes(d, children[i], &attr) || attr.map_state != IsViewable) continue;
        if (w && (attr.width != w || attr.height != h)) continue;
        if (regexec(&pattern, windowname(d, children[i]).c_str(), 0, nullptr, 0) == 0)
            found.push_back(children[i]);
    }
    for (unsigned int i = 0; i < count; ++i)
        findwindows(d, children[i], pattern, found, w, h);
    if (children) XFree(children);
}

int listwindows(const char *text, const char *size)
{
    int w = 0, h = 0;
    if (size && std::sscanf(size, "%dx%d", &w, &h) != 2) return fail(std::string("not a size: ") + size);
    regex_t pattern;
    if (regcomp(&pattern, text, REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
        return fail(std::string("not a regular expression: ") + text);
    Display *d = XOpenDisplay(nullptr);
    if (!d) return fail("no X display");
    XSetErrorHandler(ignoreerror);
    std::vector<Window> found;
    findwindows(d, DefaultRootWindow(d), pattern, found, w, h);
    XCloseDisplay(d);
    regfree(&pattern);
    for (Window w : found)
        std::printf("%lu\n", (unsigned long)w);
    return 0;
}
// Whether the window manager holds window above owner, as a dialog of it.
int infront(const char *window, const char *owner)
{
    const Window w = std::strtoul(window, nullptr, 10), o = std::strtoul(owner, nullptr, 10);
    Display *d = XOpenDisplay(nullptr);
    if (!d) return fail("no X display");
    XSetErrorHandler(ignoreerror);
    Window parent = None;
    const bool transient = XGetTransientForHint(d, w, &parent) && parent == o;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<Window> stack;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        stack.assign(reinterpret_cast<Window *>(data), reinterpret_cast<Window *>(data) + count);
    if (data) XFree(data);
    XCloseDisplay(d);
    // Bottom to top: the owner must come first.
    auto at = [&](Window x) { return std::find(stack.begin(), stack.end(), x) - stack.begin(); };
    const bool above = at(o) < long(stack.size()) && at(w) < long(stack.size()) && at(o) < at(w);
    return transient && above ? 0 : 1;
}

// A 32-bit property of a window: up to n numbers, how many there were.
int cardinals(Display *d, Window w, const char *name, long *out, int n)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    int got = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, n, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        format == 32)
        for (; got < int(count) && got < n; ++got)
            out[got] = reinterpret_cast<long *>(data)[got];
    if (data) XFree(data);
    return got;
}

int wmstate(const char *id)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) return fail("no X display");
    XSetErrorHandler(ignoreerror);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, Window(std::strtoul(id, nullptr, 0)), XInternAtom(d, "_NET_WM_STATE", False), 0,
                           64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            char *name = XGetAtomName(d, reinterpret_cast<Atom *>(data)[i]);
            if (name) std::printf("%s\n", name);
            if (name) XFree(name);
        }
    if (data) XFree(data);
    XCloseDisplay(d);
    return 0;
}

int windowfits(const char *id)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) return fail("no X display");
    Window w = Window(std::strtoul(id, nullptr, 0)), root = DefaultRootWindow(d), child = 0;
    XWindowAttributes attr;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, w, &attr) || !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)) {
        XCloseDisplay(d);
        return fail(std::string("no window ") + id);
    }
    long frame[4] = {0, 0, 0, 0}, area[4] = {0, 0, DisplayWidth(d, 0), DisplayHeight(d, 0)};
    cardinals(d, w, "_NET_FRAME_EXTENTS", frame, 4); // left, right, top, bottom
    cardinals(d, root, "_NET_WORKAREA", area, 4);
    XCloseDisplay(d);
    long fx = x - frame[0], fy = y - frame[2], fw = attr.width + frame[0] + frame[1],
         fh = attr.height + frame[2] + frame[3];
    if (fx >= area[0] && fy >= area[1] && fx + fw <= area[0] + area[2] && fy + fh <= area[1] + area[3])
        return 0;
    std::printf("window with frame at %ld,%ld %ldx%ld; work area %ld,%ld %ldx%ld\n", fx, fy, fw, fh, area[0],
                area[1], area[2], area[3]);
    return 1;
}
// The names in a window's _NET_WM_STATE, each after a blank.
std::string statenames(Display *d, Window w)
{
    std::string out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            char *name = XGetAtomName(d, reinterpret_cast<Atom *>(data)[i]);
            if (name) out += std::string(" ") + name;
            if (name) XFree(name);
        }
    if (data) XFree(data);
    return out;
}

// A window that stays up a short time (the splash) is looked at while it is up, however slowly
// this process gets its turn on a busy machine: COMMAND is started here, the windows of the given
// size made on the display are followed from their creation (the server tells of each, in order), and
// whenever one is mapped or its name or state changes, COMMAND is stopped (SIGSTOP) until the
// window has been read, so that it cannot take the window down meanwhile. The window manager runs
// on. Each new look at a window that is up adds a line to LOG:
//   WINDOW name="NAME" state: NAME NAME ...
// The first line is "pid PID", COMMAND's process id. Ends when COMMAND ends, with its exit status
// (128 + the signal that ended it).
int watchsize(const char *size, const char *log, char **command)
{
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) != 2) return fail(std::string("not a size: ") + size);
    FILE *out = std::fopen(log, "w");
    if (!out) return fail(std::string("cannot write ") + log);
    Display *d = XOpenDisplay(nullptr);
    if (!d) return fail("no X display");
    XSetErrorHandler(ignoreerror);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    const pid_t child = fork();
    if (child < 0) return fail("cannot start the command");
    if (child == 0) {
        close(ConnectionNumber(d));
        execvp(command[0], command);
        std::fprintf(stderr, "qve2etool: cannot run %s\n", command[0]);
        _exit(127);
    }
    std::fprintf(out, "pid %ld\n", long(child));
    std::fflush(out);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False),
               netname = XInternAtom(d, "_NET_WM_NAME", False);
    std::map<Window, std::string> last;
    int status = 0;
    bool ended = false;
    // Stops the command, reads the window and lets the command go on.
    auto look = [&](Window win) {
        if (ended || kill(child, SIGSTOP) != 0) return;
        int st = 0;
        if (waitpid(child, &st, WUNTRACED) == child && !WIFSTOPPED(st)) {
            status = st;
            ended = true;
        }
        XWindowAttributes attr;
        if (XGetWindowAttributes(d, win, &attr) && attr.map_state == IsViewable) {
            const std::string line = "name=\"" + windowname(d, win) + "\" state:" + statenames(d, win);
            if (last[win] != line) {
                std::fprintf(out, "%lu %s\n", (unsigned long)win, line.c_str());
                std::fflush(out);
                last[win] = line;
            }
        }
        if (!ended) kill(child, SIGCONT);
    };
    while (!ended) {
        while (!ended && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root && e.xcreatewindow.width == w &&
                e.xcreatewindow.height == h) {
                const Window win = e.xcreatewindow.window;
                XSelectInput(d, win, StructureNotifyMask | PropertyChangeMask);
                last.emplace(win, "");
                // Mapped, named or kept above already before this process got to it.
                look(win);
            } else if (e.type == MapNotify && last.count(e.xmap.window)) {
                look(e.xmap.window);
            } else if (e.type == PropertyNotify && last.count(e.xproperty.window) &&
                       (e.xproperty.atom == state || e.xproperty.atom == netname ||
                        e.xproperty.atom == XA_WM_NAME)) {
                look(e.xproperty.window);
            }
        }
        if (ended) break;
        int st = 0;
        if (waitpid(child, &st, WNOHANG) == child && !WIFSTOPPED(st)) {
            status = st;
            break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 100);
    }
    XCloseDisplay(d);
    std::fclose(out);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
} // namespace

// The canonical form leaves out the work record and the check of the body: every load and save
// moves the record on, and the flows compare what the library holds.
bool dropworkrecord(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t check = text.rfind("    <!--check:");
    if (check != std::string::npos) text.erase(check, text.find('\n', check) + 1 - check);
    const size_t root = text.find("<TessarinDB");
    const size_t end = text.find('>', root);
    const size_t at = text.find(" work=\"", root);
    if (root != std::string::npos && at != std::string::npos && at < end)
        text.erase(at, text.find('"', at + 7) + 1 - at);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "windows")
        return listwindows(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 4 && std::string(argv[1]) == "infront") return infront(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "fits") return windowfits(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "wmstate") return wmstate(argv[2]);
    if (argc >= 6 && std::string(argv[1]) == "watch" && std::string(argv[4]) == "--")
        return watchsize(argv[2], argv[3], argv + 5);
    if (argc == 3 && std::string(argv[1]) == "trace") {
        // A log not written yet reads as empty.
        std::ifstream in(argv[2], std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            std::printf("%s\n", traceunscrambleline(line).c_str());
        return 0;
    }
    std::string command = argc == 4 ? argv[1] : "";
    if (command != "canon" && command != "restore" && command != "backup" && command != "csv") {
        std::fprintf(stderr, "usage: qve2etool canon LIBRARY.qv OUT.qv | restore ARCHIVE.qva OUT.qv | "
                             "backup LIBRARY.qv OUT.qva | csv LIBRARY.qv OUT.csv | windows PATTERN [WxH] | "
                             "infront WINDOW OWNER | fits WINDOW | wmstate WINDOW | trace LOG | "
                             "watch WxH LOG -- COMMAND...\n");
        return 2;
    }
    CLibrary &lib = thelibrary();
    // Media of a restore land in a scratch user folder, removed afterwards.
    char scratch[] = "/tmp/qve2etool-XXXXXX";
    if (!::mkdtemp(scratch)) return fail("no scratch folder");
    setbasefolder(std::string(scratch) + "/");
    makeappfolders();
    std::string error;
    int ok = 1;
    if (command == "restore") {
        ok = restore(argv[2], error);
    } else if (!lib.load(argv[2])) {
        ok = 0;
        error = lib.error();
    } else if (command == "backup") {
        ok = backup(argv[3], 0, error);
    } else if (command == "csv") {
        ok = exportcsvnode(argv[3], lib.root(), ',', error);
    }
    std::filesystem::remove_all(scratch);
    if (!ok) return fail(std::string(argv[2]) + ": " + error);
    if ((command == "canon" || command == "restore") && !lib.save(argv[3]))
        return fail(std::string(argv[3]) + ": " + lib.error());
    if ((command == "canon" || command == "restore") && !dropworkrecord(argv[3]))
        return fail(std::string(argv[3]) + ": cannot be read back");
    return 0;
}
