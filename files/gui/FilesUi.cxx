/*
 * Fills a table of function pointers for choosers, questions, messages and window display with
 * defaults, and hands out one shared instance by reference, so an entry that a caller replaces
 * stays replaced.
 */
#include "FilesUi.h"

#include "common/FileChooser.h"
#include "common/FileUtils.h"
#include "widgets/MessageBox.h"

#include <FL/Fl_Window.H>

const char OVERWRITEQUESTION[] = "File exists already. Are you sure you want to overwrite it?";

namespace
{
sFilesUi defaults()
{
    sFilesUi ui;
    ui.choosefile = [](std::string &result, const char *title, const char *filter, const char *preset,
                       int save) {
        return save ? choosesavefile(result, title, filter, preset, nullptr, CHOOSE_SAVE_FILE)
                    : choosefile(result, title, filter, preset, nullptr, CHOOSE_OPEN_FILE);
    };
    ui.askoverwrite = [](const std::string &path) {
        // A free path counts as consent without a question.
        if (!fileexists(path)) return 1;
        return choicebox(OVERWRITEQUESTION, "Cancel", "Yes", nullptr) == 1 ? 1 : 0;
    };
    // The button number is passed on as it is, so callers must tell all three answers apart.
    ui.mediaquestion = [](const char *text) { return choicebox(text, "Cancel", "Include", "Drop"); };
    ui.message = [](const char *text) { msgbox(text); };
    ui.floatmessage = [](const char *text) { msgbox(text); };
    // Empty functions instead of null let callers skip a test.
    ui.gotoitem = [](Fl_Tree_Item *) {};
    ui.refresh = [] {};
    ui.showdialog = [](Fl_Window *window) {
        centerwindow(window, nullptr, 1);
        window->show();
    };
    return ui;
}
} // namespace

sFilesUi &filesui()
{
    static sFilesUi ui = defaults();
    return ui;
}
