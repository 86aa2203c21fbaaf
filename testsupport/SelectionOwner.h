// Another program that owns a selection (the clipboard, or the text selected last) and hands its
// text to whoever asks, as an X client of its own: in one piece, or, as some programs do with large
// texts, in parts of a fixed size through the incremental transfer. It may stop answering after a
// number of parts, as a program that is closed in the middle of a paste. Needs a display.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// A text of `bytes` bytes to hand over, different all along (each part of a transfer can be told
// from the others), with two-byte characters in every line.
inline std::string longselectiontext(std::size_t bytes)
{
    std::string t;
    for (int line = 0; t.size() < bytes; ++line)
        t += "line " + std::to_string(line) +
             " Gr\xc3\xbc\xc3\x9f"
             "e aus dem Garten\n";
    return t.substr(0, bytes);
}

// The first bytes of a UTF-8 text, as many as fit in `bytes` without cutting a character.
inline std::string selectionprefix(const std::string &text, std::size_t bytes)
{
    bytes = std::min(bytes, text.size());
    while (bytes > 0 && bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xc0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

class SelectionOwner
{
  public:
    struct Setup {
        int clipboard = 1;       // CLIPBOARD, else PRIMARY
        std::size_t part = 0;    // bytes per part; 0: the whole text at once
        int partsbeforestop = 0; // parts handed over before it stops answering; 0: all of them
        bool utf8 = true;        // offers UTF8_STRING; else only STRING (the text taken as Latin-1)
        int partdelayms = 0;     // a slow program: the time it takes for each part
    };

    SelectionOwner(const std::string &text, Setup setup) : text_(text), setup_(setup)
    {
        // A reader that gives up destroys its window while parts may still be on their way to it;
        // the error that brings this client is no fault (a real program carries on too).
        static const bool installed = [] {
            previous() = XSetErrorHandler(quiet);
            return true;
        }();
        (void)installed;
        thread_ = std::thread([this] { run(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ready_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~SelectionOwner()
    {
        stop_ = true;
        thread_.join();
    }
    SelectionOwner(const SelectionOwner &) = delete;
    SelectionOwner &operator=(const SelectionOwner &) = delete;

    // Owns the selection (it took it, and nobody has taken it from it since).
    bool owns() const { return ready_ && !lost_; }
    // Parts handed over so far, in all transfers.
    int parts() const { return parts_; }

  private:
    static std::atomic<Display *> &own()
    {
        static std::atomic<Display *> d{nullptr};
        return d;
    }
    static XErrorHandler &previous()
    {
        static XErrorHandler h = nullptr;
        return h;
    }
    static int quiet(Display *d, XErrorEvent *e)
    {
        if (d == own()) return 0;
        if (previous()) return previous()(d, e);
        char text[256];
        XGetErrorText(d, e->error_code, text, sizeof text);
        std::fprintf(stderr, "X error: %s (request %d)\n", text, e->request_code);
        return 0;
    }

    struct Transfer {
        Window requestor;
        Atom property, target;
        std::size_t offset;
        bool done;
    };

    void run()
    {
        Display *d = XOpenDisplay(nullptr);
        if (!d) {
            ready_ = true;
            lost_ = true;
            return;
        }
        own() = d;
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom selection = setup_.clipboard ? XInternAtom(d, "CLIPBOARD", False) : XA_PRIMARY;
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False), incr = XInternAtom(d, "INCR", False),
                   targets = XInternAtom(d, "TARGETS", False);
        XSetSelectionOwner(d, selection, w, CurrentTime);
        XSync(d, False);
        lost_ = XGetSelectionOwner(d, selection) != w;
        ready_ = true;
        std::vector<Transfer> transfers;
        while (!stop_) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            if (!XPending(d)) poll(&p, 1, 20);
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == SelectionClear) {
                    lost_ = true;
                } else if (e.type == SelectionRequest) {
                    const XSelectionRequestEvent &r = e.xselectionrequest;
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = r.requestor;
                    reply.xselection.selection = r.selection;
                    reply.xselection.target = r.target;
                    reply.xselection.time = r.time;
                    reply.xselection.property = None;
                    const bool text = (r.target == utf8 && setup_.utf8) || r.target == XA_STRING;
                    if (r.target == targets && r.property != None) {
                        // what it offers, as programs answer a reader that asks first
                        std::vector<long> offered = {long(targets), long(XA_STRING)};
                        if (setup_.utf8) offered.push_back(long(utf8));
                        XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char *>(offered.data()),
                                        int(offered.size()));
                        reply.xselection.property = r.property;
                    } else if (text && r.property != None) {
                        reply.xselection.property = r.property;
                        if (setup_.part == 0 || text_.size() <= setup_.part) {
                            XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char *>(text_.data()),
                                            int(text_.size()));
                        } else {
                            // The parts follow as the requestor deletes the property.
                            XSelectInput(d, r.requestor, PropertyChangeMask);
                            const long size = long(text_.size());
                            XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                                            reinterpret_cast<const unsigned char *>(&size), 1);
                            transfers.push_back({r.requestor, r.property, r.target, 0, false});
                        }
                    }
                    XSendEvent(d, r.requestor, False, 0, &reply);
                    XFlush(d);
                } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
                    for (Transfer &t : transfers) {
                        if (t.done || t.requestor != e.xproperty.window || t.property != e.xproperty.atom)
                            continue;
                        if (setup_.partsbeforestop && parts_ >= setup_.partsbeforestop) {
                            t.done = true; // gone quiet
                            continue;
                        }
                        if (setup_.partdelayms)
                            std::this_thread::sleep_for(std::chrono::milliseconds(setup_.partdelayms));
                        const std::size_t n = std::min(setup_.part, text_.size() - t.offset);
                        XChangeProperty(d, t.requestor, t.property, t.target, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char *>(text_.data() + t.offset),
                                        int(n));
                        t.offset += n;
                        if (n == 0)
                            t.done = true; // the empty part ends the text
                        else
                            ++parts_;
                        XFlush(d);
                    }
                }
            }
        }
        XDestroyWindow(d, w);
        XSync(d, False);
        own() = nullptr;
        XCloseDisplay(d);
    }

    std::string text_;
    Setup setup_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, ready_{false}, lost_{false};
    std::atomic<int> parts_{0};
};
