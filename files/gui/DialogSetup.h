// The set-up steps the import and export dialogs share: the modal window that knows its dialog
// object, the format and text-layout choices, and menu entries taken as plain text.
#pragma once

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

class Fl_Double_Window;
class Fl_Group;
class Fl_Menu_;
class Fl_Vista_Choice;

// Builds a modal dialog window for owner outside any group being built: widgets made while it
// lives go into the window; the end of its scope ends the window, gives it and its plain groups the
// panel colour and puts the group back.
class CDialogBuild
{
  public:
    CDialogBuild(int w, int h, const char *title, void *owner);
    ~CDialogBuild();
    CDialogBuild(const CDialogBuild &) = delete;
    CDialogBuild &operator=(const CDialogBuild &) = delete;
    Fl_Double_Window *window;

  private:
    Fl_Group *saved_;
};

// The dialog object of the window that holds w (themed widgets keep their theme in their own user
// data, so callbacks find the dialog through the window).
template <class D> D *dialogof(Fl_Widget *w)
{
    Fl_Window *window = w->as_window() ? w->as_window() : w->window();
    return static_cast<D *>(window->user_data());
}

// Adds an entry whose text is taken as it is ('/' and '&' are no menu syntax here).
void addentry(Fl_Menu_ *menu, const char *text);
// "Text", "CSV", "Tessarin database", entry 0 chosen, label on the left.
Fl_Vista_Choice *formatchoice(int x, int y, int w, int h, const char *label, Fl_Callback *cb);
// The text layouts of word lists under the label "Mode", entry 0 chosen.
Fl_Vista_Choice *layoutchoice(int x, int y, int w, int h);
