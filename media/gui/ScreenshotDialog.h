// The screenshot command: hides the main window, grabs the screen, lets the user drag out a
// rectangle in the full-screen selection window and then, in the "Screenshot options" dialog,
// writes it as a JPEG file into the library's picture folder (under a name that no other file has)
// and inserts it into the question or the answer of the card being edited.
#pragma once

#include <string>

class CScreenCapture;
class Fl_Box;
class Fl_Button;
class Fl_Double_Window;
class Fl_Input;
class Fl_Rich_Text_Single;
class Fl_Screen;
class Fl_Widget;
class Fl_Window;

// The capture object shared by every screenshot.
CScreenCapture &screencapture();

class CScreenshotDialog
{
  public:
    CScreenshotDialog();
    ~CScreenshotDialog();
    CScreenshotDialog(const CScreenshotDialog &) = delete;
    CScreenshotDialog &operator=(const CScreenshotDialog &) = delete;

    // The screenshot button: captures the screen behind mainwindow and lets the user select.
    void start(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *mainwindow);
    void selectiondone(Fl_Screen *s);
    void redo();
    void insert(int answer);
    void close();
    const std::string &status() const { return status_; }

    Fl_Double_Window *window;
    Fl_Button *cancelbutton, *redobutton, *toq, *toa;
    Fl_Input *file;
    Fl_Box *statusline;

  private:
    Fl_Rich_Text_Single *question_ = nullptr, *answer_ = nullptr;
    Fl_Window *main_ = nullptr;
    std::string status_;

    void setstatus(const std::string &text);
    void showcentred(int x, int y);
};

// Writes the selection of s as a JPEG of quality 86 to path; 0 when there is no selection or the
// file cannot be written.
int writecapture(Fl_Screen *s, const std::string &path);

void showscreenshotdialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *mainwindow);
// The dialog, built when it does not exist yet (the start-up builds it with the other dialogs).
CScreenshotDialog &buildscreenshotdialog();
CScreenshotDialog *screenshotdialog();
void deletescreenshotdialog();
// What every newly built dialog is given at the end of its building (the program's pictures);
// until one is set the insert buttons show words.
void setscreenshotdecorator(void (*decorate)(CScreenshotDialog &dialog));
