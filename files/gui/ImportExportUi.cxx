/*
 * Fills one shared table of replaceable functions with defaults that look up filesui() and
 * filesmainwindow() at each call, so handlers or a main window set later still take effect.
 */
#include "ImportExportUi.h"

#include "BackupDialogs.h"
#include "common/FileChooser.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl_Window.H>

namespace
{
sImportExportUi defaults()
{
    sImportExportUi ui;
    ui.choosefile = [](std::string &result, const char *title, const char *filter, const char *preset,
                       int save) {
        return save ? choosesavefile(result, title, filter, preset, nullptr, CHOOSE_SAVE_FILE)
                    : choosefile(result, title, filter, preset, nullptr, CHOOSE_OPEN_FILE);
    };
    ui.askoverwrite = [](const std::string &path) { return filesui().askoverwrite(path); };
    ui.mediaquestion = [](const char *text) {
        return choicebox(text, "Cancel", "Include", "Drop", filesmainwindow());
    };
    ui.message = [](const char *text) { filesui().error(text); };
    ui.floatmessage = [](const char *text) { filesui().notice(text, 300, 50); };
    // Does nothing until replaced, but must not be left empty: calling an empty std::function
    // throws.
    ui.gotoitem = [](Fl_Tree_Item *) {};
    ui.refresh = [] {
        // With no handler set, a refresh is silently skipped.
        if (filesui().restored) filesui().restored(0);
    };
    ui.showdialog = [](Fl_Window *window) {
        placewindow(window, filesmainwindow());
        window->show();
    };
    return ui;
}
} // namespace

sImportExportUi &importexportui()
{
    // Made on the first call; callers get a reference, so a member they replace stays replaced for
    // everyone.
    static sImportExportUi ui = defaults();
    return ui;
}
