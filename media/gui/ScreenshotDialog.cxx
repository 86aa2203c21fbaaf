/*
 * Leads a screenshot from the grab to a JPEG file in a card. start() has the shared capture object
 * show the grabbed screen, and the selection widget's callback, selectiondone(), either drops the
 * capture or opens this small dialog. From there redo() goes back to selecting, insert() saves the
 * selection and puts it into the question or answer, and close() ends the capture and brings the
 * main window back. The selected pixels stay in the selection widget until insert() reads them, so
 * the capture must not be cleared before that.
 */
#include "ScreenshotDialog.h"

#include "CScreenCapture.h"
#include "Fl_Screen.h"
#include "StatusLine.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/JpegFile.h"
#include "media/CaptureLogic.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "richtext/MediaKind.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>

#include <ctime>

// One capture object for the whole program, built on first use; its screen() may be null, which
// insert() checks.
CScreenCapture &screencapture()
{
    static CScreenCapture capture;
    return capture;
}

namespace
{

// The status line's height for one line of text, and the window's margin below it.
const int kStatusHeight = 22, kStatusBelow = 3;

// Null until buildscreenshotdialog() runs; the controls' callbacks reach the dialog through it.
CScreenshotDialog *dialog = nullptr;
void (*decorator)(CScreenshotDialog &) = nullptr;

// Themed widgets keep their theme record in their user data, so the controls' callbacks carry
// none and reach the one dialog through this.
CScreenshotDialog *self(void *)
{
    return dialog;
}

} // namespace

CScreenshotDialog::CScreenshotDialog()
{
    Fl_Group *keep = Fl_Group::current();
    // With no current group the window becomes a top-level one; the caller's group is put back
    // once the controls are built.
    Fl_Group::current(nullptr);
    window = new Fl_Double_Window(460, 117, "Screenshot options");
    window->color(fl_rgb_color(243, 243, 243));
    window->callback([](Fl_Widget *, void *d) { self(d)->close(); });
    cancelbutton = new Fl_Button_Theme(22, 50, 70, 35, "Cancel");
    cancelbutton->shortcut(FL_Escape);
    cancelbutton->callback([](Fl_Widget *, void *d) { self(d)->close(); });
    redobutton = new Fl_Button_Theme(137, 50, 70, 35, "Redo");
    redobutton->callback([](Fl_Widget *, void *d) { self(d)->redo(); });
    toq = new Fl_Button_Theme(252, 50, 70, 35, "to Q");
    toq->tooltip("put the picture into the current question");
    toq->callback([](Fl_Widget *, void *d) { self(d)->insert(0); });
    toa = new Fl_Button_Theme(367, 50, 70, 35, "to A");
    toa->tooltip("put the picture into the current answer");
    toa->callback([](Fl_Widget *, void *d) { self(d)->insert(1); });
    file = new Fl_Input(55, 10, 382, 25, "File:");
    statusline = new Fl_Box(22, 92, 415, kStatusHeight);
    statusline->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    statusline->labelsize(12);
    window->end();
    window->set_modal();
    Fl_Group::current(keep);
    // Called last, when every control exists for the decorator to change.
    if (decorator) decorator(*this);
}

CScreenshotDialog::~CScreenshotDialog()
{
    delete window;
}

void CScreenshotDialog::setstatus(const std::string &text)
{
    status_ = text;
    setstatusline(statusline, text, kStatusHeight, kStatusBelow);
}

// The editors and the main window are only remembered here, not owned; they have to stay alive
// until the dialog closes, because insert() and close() use them.
void CScreenshotDialog::start(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer,
                              Fl_Window *mainwindow)
{
    question_ = question;
    answer_ = answer;
    main_ = mainwindow;
    screencapture().capture(
        0, mainwindow, [](Fl_Widget *w, void *d) { self(d)->selectiondone(static_cast<Fl_Screen *>(w)); },
        this);
}

// A negative x or y asks for the default place; otherwise the window goes to that point and is
// then fitted by fitwindow().
void CScreenshotDialog::showcentred(int x, int y)
{
    if (x < 0 || y < 0) {
        placewindow(window, nullptr);
    } else {
        window->position(x, y);
        fitwindow(window);
    }
    window->show();
}

void CScreenshotDialog::selectiondone(Fl_Screen *s)
{
    if (s->cancelled()) {
        screencapture().clear();
        return;
    }
    // Each finished selection proposes a new name, so a name typed before a redo is replaced.
    file->value(proposedname("cap_", ".jpg", std::time(nullptr)).c_str());
    setstatus("");
    // The selection widget hides the pointer while it is inside, and the dialog's buttons need it
    // back.
    if (Fl_Window *w = Fl::first_window()) w->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    showcentred(-1, -1);
}

void CScreenshotDialog::redo()
{
    // The dialog is modal, so it has to be hidden before the capture window can take the mouse
    // again.
    window->hide();
    screencapture().fullscreen();
}

// Returns 0 without writing when there is no widget or no selection, otherwise what savejpegfile()
// returns. The selection holds 3 bytes a pixel, red first, with no padding between rows.
int writecapture(Fl_Screen *s, const std::string &path)
{
    Fl_RGB_Image *sel = s ? s->selection() : nullptr;
    if (!sel) return 0;
    return savejpegfile(path.c_str(), 86, sel->w(), sel->h(), (const unsigned char *)sel->array);
}

// Any value but 0 means the answer. After a refusal or a failed save the dialog and the selection
// stay, so the user can change the name or redo; only a stored picture leads to close().
void CScreenshotDialog::insert(int answer)
{
    Fl_Rich_Text_Single *editor = answer ? answer_ : question_;
    Fl_Screen *s = screencapture().screen();
    if (!s || !s->selection()) {
        setstatus("No part of the screen is selected; nothing was inserted.");
        return;
    }
    // No file is written for a picture that no card would take.
    if (editor && !editor->editable()) {
        setstatus(NOCARDTEXT);
        return;
    }
    std::string why;
    std::string stored = storemediafile(
        imgsfolder(), file->value(), MEDIA_PICTURE,
        [s](const std::string &path) { return writecapture(s, path); }, why);
    if (stored.empty()) {
        setstatus("The picture was not saved (" + why + "); nothing was inserted.");
        return;
    }
    if (editor) {
        // The card gets a path relative to the library: a stored file ending in /cap_1.jpg becomes
        // Imgs\cap_1.jpg.
        editor->insertimage(("Imgs\\" + afterlast(stored, '/')).c_str(), 1);
        if (editor->parent()) editor->parent()->redraw();
    }
    close();
}

// Serves Cancel, Escape, the close box and a successful insert alike. The selection is given up
// here, so it must be saved before this is called.
void CScreenshotDialog::close()
{
    window->hide();
    screencapture().hidewindow();
    screencapture().clear();
    if (main_) main_->show();
}

void showscreenshotdialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *mainwindow)
{
    buildscreenshotdialog().start(question, answer, mainwindow);
}

CScreenshotDialog &buildscreenshotdialog()
{
    if (!dialog) dialog = new CScreenshotDialog;
    return *dialog;
}

void setscreenshotdecorator(void (*decorate)(CScreenshotDialog &))
{
    decorator = decorate;
}

// Null when no dialog has been built or it was deleted; unlike buildscreenshotdialog() it creates
// nothing.
CScreenshotDialog *screenshotdialog()
{
    return dialog;
}

// Resetting the pointer lets a later buildscreenshotdialog() start afresh.
void deletescreenshotdialog()
{
    delete dialog;
    dialog = nullptr;
}
