/*
 * Lets the user choose a file and a target for it, then imports a word list, a database or an
 * archive. show() lists the databases below the root and presets the target; setfile() derives the
 * format from the chosen file, and cbformat() and updateimport() bring the option pages and
 * buttons in line with it. The entries of dbchooser and the vector dbs share their indexes, which
 * is how chosendb() finds the database. cbok() finishes word lists and plain databases itself, but
 * leaves a started archive read to the restore dialog's poll.
 */
#include "ImportDialog.h"

#include "BackupDialogs.h"
#include "DialogSetup.h"
#include "ImportExportUi.h"
#include "common/helpers.h"
#include "files/ImportDatabase.h"
#include "files/WordListFormat.h"
#include "treelist/TreeItem.h"
#include "widgets/BusyWork.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Group.h"
#include "widgets/Fl_Vista_Menu_Button.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>

namespace
{
const char IMPORTERROR[] = "Error importing file";
const char CHOOSEFIRST[] = "Choose the file to import with \"...\" first";

CImportDialog *of(Fl_Widget *w)
{
    return dialogof<CImportDialog>(w);
}
} // namespace

CImportDialog::CImportDialog()
{
    CDialogBuild build(500, 470, "Import database", this);
    window = build.window;

    new Fl_Vista_Group(4, 19, 491, 97, "Where to");
    // The radio buttons get a group of their own because setonly() clears the other radio buttons
    // of the same parent. It also lets setwhereto() switch both with one call.
    targets = new Fl_Group(10, 37, 154, 72);
    targets->box(FL_FLAT_BOX);
    intodb = new Fl_Round_Button_Theme(11, 43, 120, 22, "into database");
    asnew = new Fl_Round_Button_Theme(11, 81, 150, 25, "as a new database");
    for (Fl_Round_Button_Theme *b : {intodb, asnew}) {
        b->type(FL_RADIO_BUTTON);
        b->box(FL_FLAT_BOX);
        b->color(panelcolor());
        b->callback(cb_target);
    }
    targets->end();
    dbchooser = new Fl_Vista_Menu_Button(164, 43, 323, 20);
    dbchooser->pickcallback(cb_target);
    newname = new Fl_Input_Theme(164, 82, 323, 25);
    newname->selection_color(4);

    new Fl_Vista_Group(5, 132, 490, 79, "Where from");
    file = new Fl_Input_Theme(15, 173, 420, 25, "File");
    // The path gets in through setfile() alone, so each new file also sets the format and the
    // state of the target widgets.
    file->readonly(1);
    file->box(FL_THIN_DOWN_BOX);
    file->selection_color(4);
    file->align(FL_ALIGN_TOP_LEFT);
    browse = new Fl_Button_Theme(443, 172, 43, 25, "...");
    browse->callback(cb_file);

    new Fl_Vista_Group(5, 230, 490, 190, "Options");
    swap = new Fl_Check_Button_Theme(365, 257, 105, 24, "switch Q/A");
    format = formatchoice(80, 260, 260, 20, "import as", cb_format);
    format->labelsize(12);

    textoptions = new Fl_Group(7, 295, 467, 105);
    layout = layoutchoice(80, 315, 199, 20);
    layout->labelsize(12);
    comments = new Fl_Check_Button_Theme(294, 315, 121, 20, "has comments:");
    marker = new Fl_Input_Theme(419, 311, 43, 25);
    marker->value("#");
    marker->selection_color(4);
    skipempty = new Fl_Check_Button_Theme(294, 346, 134, 20, "skip empty lines");
    for (Fl_Check_Button_Theme *c : {comments, skipempty}) {
        c->box(FL_FLAT_BOX);
        c->color(panelcolor());
    }
    textoptions->end();
    textoptions->hide();

    csvoptions = new Fl_Group(7, 295, 475, 95);
    separator = new Fl_Input_Theme(80, 320, 58, 20, "separator");
    separator->value(",");
    separator->labelsize(12);
    separator->align(FL_ALIGN_LEFT);
    Fl_Box *hint = new Fl_Box(16, 358, 320, 17, "Use \"<TAB>\" for tabulator");
    hint->labelsize(12);
    hint->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    csvoptions->end();

    dboptions = new Fl_Group(7, 295, 475, 95);
    dboptions->end();
    dboptions->hide();

    importbutton = new Fl_Button_Theme(424, 435, 70, 25, "Import");
    importbutton->callback(cb_ok);
    cancelbutton = new Fl_Button_Theme(337, 435, 70, 25, "Cancel");
    cancelbutton->callback(cb_cancel);
}

CImportDialog::~CImportDialog()
{
    delete window;
}

void CImportDialog::cb_file(Fl_Widget *w, void *)
{
    of(w)->cbfile();
}
void CImportDialog::cb_format(Fl_Widget *w, void *)
{
    of(w)->cbformat();
}
void CImportDialog::cb_ok(Fl_Widget *w, void *)
{
    of(w)->cbok();
}
void CImportDialog::cb_cancel(Fl_Widget *w, void *)
{
    of(w)->cbcancel();
}
void CImportDialog::cb_target(Fl_Widget *w, void *)
{
    of(w)->updateimport();
}

void CImportDialog::show(Fl_Tree_Item *libroot, Fl_Tree_Item *node)
{
    root = libroot;
    current = node;
    dbchooser->clear();
    // Chooser and vector are emptied and refilled together, in the same order. With databases A, B
    // and C and B current, the preset below is index 1, and chosendb() returns dbs[1].
    dbs.clear();
    recdb(root, dbs);
    for (Fl_Tree_Item *db : dbs)
        addentry(dbchooser, db->name());
    auto at = std::find(dbs.begin(), dbs.end(), current);
    const bool preset = current && current->data() && at != dbs.end();
    dbchooser->activate();
    if (preset) {
        dbchooser->value(int(at - dbs.begin()));
        intodb->activate();
        intodb->setonly();
        newname->position(0);
        browse->take_focus();
    } else {
        dbchooser->label("");
        // An inactive chooser makes chosendb() return null, so "into database" keeps the "Import"
        // button off until setfile() turns the chooser on again.
        dbchooser->deactivate();
        intodb->activate();
        // Without databases there is nothing to import into; a new database is the only target.
        if (dbs.empty()) intodb->deactivate();
        asnew->setonly();
        newname->value("Import");
        newname->position(newname->size(), 0);
        newname->take_focus();
    }
    cbformat();
    importexportui().showdialog(window);
}

Fl_Tree_Item *CImportDialog::chosendb() const
{
    if (!dbchooser->active()) return nullptr;
    // The range check is needed even for an active chooser: setwhereto(1) activates it also when
    // dbs is empty. Callers must expect null.
    int i = dbchooser->value();
    return i >= 0 && i < int(dbs.size()) ? dbs[size_t(i)] : nullptr;
}

void CImportDialog::setwhereto(int active)
{
    // The targets, the database chooser and the new name together answer "Where to".
    for (Fl_Widget *w : {static_cast<Fl_Widget *>(targets), static_cast<Fl_Widget *>(dbchooser),
                         static_cast<Fl_Widget *>(newname)})
        active ? w->activate() : w->deactivate();
}

// Has to run after each change of target, database or format, since the button's state depends on
// all three. The database format passes without a target.
void CImportDialog::updateimport()
{
    // "into database" with no database to import into is refused before anything is made.
    if (format->value() != IMPORT_DATABASE && intodb->value() && !chosendb())
        importbutton->deactivate();
    else
        importbutton->activate();
}

void CImportDialog::cbformat()
{
    // The value is compared with the IMPORT_ constants, which therefore have to match the order of
    // formatchoice()'s entries.
    const int f = format->value();
    textoptions->hide();
    csvoptions->hide();
    dboptions->hide();
    (f == IMPORT_TEXT ? textoptions : f == IMPORT_CSV ? csvoptions : dboptions)->show();
    for (Fl_Widget *w : {static_cast<Fl_Widget *>(intodb), static_cast<Fl_Widget *>(asnew),
                         static_cast<Fl_Widget *>(swap)}) {
        // Without databases "into database" stays off whatever the format.
        if (f == IMPORT_DATABASE || (w == intodb && dbs.empty()))
            w->deactivate();
        else
            w->activate();
    }
    updateimport();
    window->redraw();
}

void CImportDialog::setfile(const std::string &path)
{
    file->value(path.c_str());
    // Turned on first to undo what an earlier database file switched off. Setting format's value
    // runs no callback, so cbformat() is called by hand, at the end, when the new format is in
    // place.
    setwhereto(1);
    const int f = importformatof(path);
    format->value(f);
    if (f == IMPORT_DATABASE) setwhereto(0);
    cbformat();
}

void CImportDialog::cbfile()
{
    std::string path;
    if (!importexportui().choosefile(path, "Import file ...", "All files\t*.*", nullptr, 0)) return;
    setfile(path);
}

void CImportDialog::cbcancel()
{
    window->hide();
}

void CImportDialog::cbok()
{
    const int f = format->value();
    sImportExportUi &ui = importexportui();
    // The File field takes no typing: without a chosen file the dialog stays, with all that is set.
    if (!*file->value()) {
        ui.message(CHOOSEFIRST);
        return;
    }
    if (f != IMPORT_DATABASE) {
        // Repeats updateimport()'s condition, because this method can also be reached without the
        // button. Both refusals here come before the window is hidden, so the settings stay in
        // view.
        if (intodb->value() && !chosendb()) return;
        if (!intodb->value() && strcmp(newname->value(), SEARCHNAME) == 0) {
            ui.message(SEARCHNAMEREFUSED);
            return;
        }
    }
    window->hide();
    std::string error;
    if (f != IMPORT_DATABASE) {
        sWordListJob job;
        job.format = f;
        job.path = file->value();
        job.intodb = intodb->value();
        job.newname = newname->value();
        job.swap = swap->value();
        job.layout = layout->value();
        // With the box off the marker is passed as empty text, whatever the field holds.
        job.marker = comments->value() ? marker->value() : "";
        job.skipempty = skipempty->value();
        job.separator = separator->value();
        // The job points to this local flag and the function below captures it by reference, so
        // neither may be used once cbok() has returned.
        std::atomic<bool> cancel{false};
        job.cancel = &cancel;
        // Runs the media check behind a busy window whose progress is a whole percentage: 3 of 12
        // done gives 100 * 3 / 12 = 25. A total of 0 gives 0 and avoids a division by zero.
        job.runmedia = [&cancel](const std::function<void()> &work, const std::atomic<int> &done, int total) {
            runbusywork(
                "Checking pictures and sounds ...", work,
                [&done, total] { return total > 0 ? 100 * done.load() / total : 0; }, filesmainwindow(),
                &cancel);
        };
        int made = 0;
        int ok = importwordlist(job, root, job.intodb ? chosendb() : current, target, error, &made);
        // 0 is a failure, and its general notice is left out when the user cancelled. Other
        // results report the number of cards; 2 is a success that also has something to tell,
        // which error then carries.
        if (!ok) {
            if (!error.empty()) ui.message(error.c_str());
            if (!cancel.load()) ui.floatmessage(IMPORTERROR);
        } else {
            ui.floatmessage(importedcount(made).c_str());
        }
        if (ok == 2) ui.message(error.c_str());
        if (target && !job.intodb) ui.gotoitem(target);
    } else {
        fl_cursor(FL_CURSOR_WAIT);
        // Makes the wait cursor appear now, as the event loop does not run again until importdb()
        // returns.
        Fl::flush();
        int made = 0;
        int result = importdb(file->value(), doc, root, error, &made);
        fl_cursor(FL_CURSOR_DEFAULT);
        // The results 0, 1 and 2 mean the same as for a word list. IMPORT_STARTED is a fourth
        // outcome, in which no count is known yet and none is shown.
        if (result == 0) ui.floatmessage(IMPORTERROR);
        if (result == 1 || result == 2) ui.floatmessage(importedcount(made).c_str());
        if (result == 2) ui.message(error.c_str());
        // Leaves before the refresh below, since the library has nothing new to show at this
        // point.
        if (result == IMPORT_STARTED) {
            // The restore dialog follows the read and adds the archive's databases at its end.
            showrestoredialog("Loading", 0);
            return;
        }
    }
    // Reached after a failure as well as after a success.
    ui.refresh();
}

CImportDialog &importdialog()
{
    // Built at the first call and never deleted, so the choices in its widgets last from one
    // opening to the next unless show() resets them.
    static CImportDialog *dialog = new CImportDialog;
    return *dialog;
}

void showimportdialog(Fl_Tree_Item *root, Fl_Tree_Item *current)
{
    importdialog().show(root, current);
}
