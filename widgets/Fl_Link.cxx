/*
 * Turns a button into a link whose label doubles as its target. A click runs the callback set in
 * init(), which passes the label through address() and on to the replaceable urlopener. Enter and
 * leave events switch the cursor of the whole window, so each has to undo the other.
 */
#include "Fl_Link.h"

#include "common/helpers.h"
#include "platform/Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cctype>

int (*Fl_Link::urlopener)(const std::string &url) = pf_openurl;

Fl_Link::Fl_Link(int x, int y, int w, int h, const char *label) : Fl_Button(x, y, w, h, label)
{
    init();
}

void Fl_Link::init()
{
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    color(panelcolor());
    labelcolor(FL_BLUE);
    box(FL_FLAT_BOX);
    callback(cbLink);
}

int Fl_Link::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        if (window()) window()->cursor(FL_CURSOR_HAND, FL_BLACK, FL_WHITE);
        return 1;
    case FL_LEAVE:
        if (window()) window()->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
        return 1;
    default:
        return Fl_Button::handle(event);
    }
}

std::string Fl_Link::address(const char *label)
{
    std::string a = label ? label : "";
    // A scheme is letters, digits, '+', '-' or '.', starting with a letter, then "://".
    size_t colon = a.find("://");
    bool scheme = colon != std::string::npos && colon > 0 && isalpha(static_cast<unsigned char>(a[0]));
    for (size_t i = 0; scheme && i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        scheme = isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    return scheme ? a : "http://" + a;
}

void Fl_Link::cbLink(Fl_Widget *w, void *)
{
    // Nothing is reported when the address cannot be opened, as with any link in a dialog.
    urlopener(address(w->label()));
}
