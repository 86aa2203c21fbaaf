// A button that looks like a hyperlink: its label is a web address, drawn in blue; the pointer
// turns into a hand over it and a click opens the address in the user's browser.
#pragma once

#include <FL/Fl_Button.H>

#include <string>

class Fl_Link : public Fl_Button
{
  public:
    Fl_Link(int x, int y, int w, int h, const char *label = nullptr);

    void init();
    int handle(int event) override;

    // The callback every link installs: opens the widget's label as an address.
    static void cbLink(Fl_Widget *w, void *);

    // The address a label stands for: "http://" is put in front unless the label already names a
    // scheme.
    static std::string address(const char *label);

    // Opens an address; only http and https ones are handed to the desktop. Replaceable so tests
    // can see what would be opened.
    static int (*urlopener)(const std::string &url);
};
