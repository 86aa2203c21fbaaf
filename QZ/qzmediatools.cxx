/*
 * Opens the screenshot and recording dialogs from named commands, handing each both card editors
 * and the main window.
 */
#include "qzmediatools.h"

#include "qzedit.h"

#include "common/TraceLog.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"

#include <FL/Fl_Double_Window.H>

void cbScreenshot(Fl_Widget *, void *)
{
    QZ_TRACE("");
    // The editor pointers are read at each call, so setupmediatools may run before they are set.
    if (mainui) showscreenshotdialog(rtquestion, rtanswer, mainui->winMain);
}

void cbRecordSound(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (mainui) showrecorddialog(rtquestion, rtanswer, mainui->winMain);
}

void setupmediatools()
{
    setmenucommand("cbScreenshot", cbScreenshot);
    setmenucommand("cbRecordSound", cbRecordSound);
}
