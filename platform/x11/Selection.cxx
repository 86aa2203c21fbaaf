#include "Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

// Whether window was made on this connection: every client makes its windows with ids of its own
// range, which the server handed it with the connection and Xlib keeps in the display record (the
// first two of its private XIDs: the range's base and mask, in a layout fixed since the protocol's
// first release).
bool madehere(Display *d, Window window)
{
    const _XPrivDisplay p = reinterpret_cast<_XPrivDisplay>(d);
    const XID base = p->private3, mask = p->private4;
    return mask != 0 && (window & ~mask) == base;
}

// An unmapped window that receives the transfer: its property changes come to this connection.
struct Requestor {
    Display *d;
    Window w;
    explicit Requestor(Display *display) : d(display)
    {
        XSetWindowAttributes a{};
        a.event_mask = PropertyChangeMask;
        w = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                          CWEventMask, &a);
    }
    ~Requestor()
    {
        // What the owner still writes goes nowhere, and nothing of it is left for the toolkit.
        XDestroyWindow(d, w);
        XSync(d, False);
        XEvent e;
        while (XCheckIfEvent(d, &e, forwindow, reinterpret_cast<XPointer>(&w)))
            ;
    }
    Requestor(const Requestor &) = delete;
    Requestor &operator=(const Requestor &) = delete;

    static Bool forwindow(Display *, XEvent *e, XPointer window)
    {
        // A SelectionNotify names the requestor where other events name their window.
        return e->xany.window == *reinterpret_cast<Window *>(window);
    }

    // The next event for the window, read as it comes; false once the deadline has passed.
    bool next(XEvent &e, Clock::time_point deadline)
    {
        for (;;) {
            if (XCheckIfEvent(d, &e, forwindow, reinterpret_cast<XPointer>(&w))) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, int(std::min<long long>(left.count(), 100)));
        }
    }

    // The first number of the last value of 32-bit numbers taken (the size an INCR value announces),
    // and the length of the last value of bytes, also of what was not kept.
    long number = 0;
    std::size_t length = 0;

    // Takes the whole value of the property and deletes it (which asks an incremental sender for
    // its next part). Bytes past room are not kept; over is set when some were dropped.
    // A value of type keep is left in place (an incremental sender then sends nothing yet).
    bool take(Atom property, Atom &type, std::string &out, std::size_t room, bool &over, Atom keep = None)
    {
        long offset = 0;
        number = 0;
        length = 0;
        type = None;
        for (;;) {
            Atom t = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(d, w, property, offset, 65536, False, AnyPropertyType, &t, &format, &n,
                                   &after, &data) != Success) {
                return false;
            }
            type = t;
            if (format == 32 && data && n > 0 && offset == 0)
                number = reinterpret_cast<const long *>(data)[0];
            if (format == 8) length += n;
            if (format == 8 && data) {
                const std::size_t keep = std::min<std::size_t>(n, room - std::min(room, out.size()));
                out.append(reinterpret_cast<const char *>(data), keep);
                over = over || keep < n;
            }
            if (data) XFree(data);
            if (t == None) return false;
            if (after == 0 || format != 8) break;
            offset += long(n / 4);
        }
        if (type == keep) return true;
        XDeleteProperty(d, w, property);
        XFlush(d);
        return true;
    }
};

// The length of the UTF-8 sequence that byte b starts; 0 when b starts none.
size_t utf8length(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    return b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
}

bool isutf8(const std::string &s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8length(s[i]);
        if (!n) return false;
        // a text cut short may end inside a character
        for (size_t k = 1; k < n && i + k < s.size(); ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Text offered as STRING is Latin-1 by the rules, but many programs put their UTF-8 there unchanged:
// what reads as UTF-8 is taken as it is.
std::string stringtoutf8(const std::string &s)
{
    if (isutf8(s)) return s;
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}
// A text cut short keeps its whole characters: a character of which only the first bytes came
// is left out.
std::string wholecharacters(std::string s)
{
    size_t lead = s.size();
    while (lead > 0 && s.size() - lead < 4 && (static_cast<unsigned char>(s[lead - 1]) & 0xc0) == 0x80)
        --lead;
    if (lead == 0) return s;
    const size_t n = std::max<size_t>(1, utf8length(s[lead - 1]));
    if (s.size() - (lead - 1) < n) s.resize(lead - 1);
    return s;
}
} // namespace

ePfSelection pf_readselection(void *display, int clipboard, std::string &text, double wait, std::size_t cap,
                              double whole, bool refuse, std::size_t *size)
{
    text.clear();
    if (size) *size = 0;
    Display *d = static_cast<Display *>(display);
    if (!d) return PF_SELECTION_NONE;
    const Atom selection = clipboard ? XInternAtom(d, "CLIPBOARD", False) : XA_PRIMARY;
    const Window owner = XGetSelectionOwner(d, selection);
    if (owner == None) return PF_SELECTION_NONE;
    if (madehere(d, owner)) return PF_SELECTION_OWN;
    const Atom property = XInternAtom(d, "TESSARIN_SELECTION", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    const auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    // A slow owner cannot keep the window waiting longer than this, however many parts it sends.
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(whole));
    auto until = [&] { return std::min(Clock::now() + span, end); };
    auto large = [&](std::size_t n) {
        text.clear();
        if (size) *size = n;
        return PF_SELECTION_LARGE;
    };
    Requestor r(d);
    for (const Atom target : {XInternAtom(d, "UTF8_STRING", False), Atom(XA_STRING)}) {
        XConvertSelection(d, selection, target, property, r.w, CurrentTime);
        XFlush(d);
        XEvent e;
        bool answered = false;
        // The owner's writes to the property come before its answer.
        const auto deadline = until();
        while (!answered && r.next(e, deadline))
            answered = e.type == SelectionNotify;
        if (!answered) return PF_SELECTION_CUT;      // the owner stopped answering: nothing arrived
        if (e.xselection.property == None) continue; // no text in this form
        Atom type = None;
        bool over = false;
        std::string got;
        if (!r.take(property, type, got, refuse ? cap + 1 : cap, over, refuse ? incr : None)) continue;
        if (refuse && type != incr && r.length > cap) return large(r.length);
        if (type == incr) {
            // The value of INCR is the size of the whole text, at least: a refused text ends here,
            // before any of it is sent; otherwise deleting the value asks for the first part.
            if (refuse && r.number > 0 && std::size_t(r.number) > cap) return large(std::size_t(r.number));
            if (refuse) {
                XDeleteProperty(d, r.w, property);
                XFlush(d);
            }
            // Its deletion asked for the first part; each part is written when the last is gone, and
            // an empty one ends the text.
            got.clear();
            for (;;) {
                bool written = false;
                const auto deadline = until();
                while (!written && r.next(e, deadline))
                    written = e.type == PropertyNotify && e.xproperty.atom == property &&
                              e.xproperty.state == PropertyNewValue;
                const std::size_t before = got.size();
                const bool taken = written && r.take(property, type, got, refuse ? cap + 1 : cap, over);
                if (taken && refuse && got.size() > cap) return large(got.size());
                if (!taken || over) {
                    text = wholecharacters(target == XA_STRING ? stringtoutf8(got) : got);
                    return PF_SELECTION_CUT;
                }
                if (got.size() == before) break;
            }
        }
        if (refuse && got.size() > cap) return large(got.size());
        text = target == XA_STRING ? stringtoutf8(got) : got;
        if (!over) return PF_SELECTION_WHOLE;
        text = wholecharacters(text);
        return PF_SELECTION_CUT;
    }
    return PF_SELECTION_NONE;
}
