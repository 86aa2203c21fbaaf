/*
 * Collects what to export, the format and the target name, then writes word lists and database
 * files before cbok() returns, while an archive is begun there and followed by a timer. show()
 * stores the node and the cards, and cbok() reads them together with the state of the widgets. A
 * change of format or of the media box renames the file through extension() and goes through
 * mayreplace(), which keeps the name last agreed to in confirmed. While an archive runs, the
 * visible progress bar marks the dialog as busy until exporttimer() ends that state and reports.
 */
#include "ExportDialog.h"

#include "BackupDialogs.h"
#include "DialogSetup.h"
#include "ImportExportUi.h"
#include "common/FileUtils.h"
#include "common/helpers.h"
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/ArchiveMedia.h"
#include "files/ExportDatabase.h"
#include "files/WordListExport.h"
#include "files/WordListFormat.h"
#include "treelist/TreeItem.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Group.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_draw.H>

// Asked when the media box is off but the document refers to media: 0 goes back to the dialog, 1
// switches to an archive, another answer writes the plain file.
const char MEDIAQUESTION[] = "Exported data contains references to files, which are not included into the "
                             "export-file.\n Would you like to include them?";

namespace
{
const char WARNING[] = "WARNING: this format loses all statistical information and learning data, as well as "
                       "all associated media files";
const char FAILED[] = "exporting data failed";

// These are the positions of formatchoice()'s entries, so a new order there needs the same change
// here.
enum { FORMAT_TEXT = 0, FORMAT_CSV = 1, FORMAT_DATABASE = 2 };

// The warning of the word-list formats: a wrapped, read-only text on the panel.
void warning(int x, int y, int w, int h)
{
    Fl_Multiline_Output *text = new Fl_Multiline_Output(x, y, w, h);
    text->wrap(1);
    text->box(FL_FLAT_BOX);
    text->color(panelcolor());
    text->textsize(12);
    text->value(WARNING);
    text->clear_visible_focus();
}

void failed(const std::string &why)
{
    std::string text = FAILED;
    if (!why.empty()) text += "\n" + why;
    text = withwayout(text, ", or export to another disk");
    importexportui().message(text.c_str());
}
} // namespace

namespace
{
CExportDialog *of(Fl_Widget *w)
{
    return dialogof<CExportDialog>(w);
}
} // namespace

CExportDialog::CExportDialog()
{
    CDialogBuild build(500, 440, "Export", this);
    window = build.window;

    new Fl_Vista_Group(4, 19, 491, 68, "What");
    scope = new Fl_Vista_Choice(15, 43, 475, 20);
    scope->add("current selection");
    scope->add("current database");
    scope->add("whole library");
    scope->mode(2, FL_MENU_INVISIBLE | FL_MENU_INACTIVE);
    scope->value(1);

    new Fl_Vista_Group(5, 303, 490, 79, "Where to");
    // The name may be typed as well as chosen with "...".
    file = new Fl_Input_Theme(15, 344, 420, 25, "File");
    file->box(FL_THIN_DOWN_BOX);
    file->selection_color(4);
    file->align(FL_ALIGN_TOP_LEFT);
    browse = new Fl_Button_Theme(443, 343, 43, 25, "...");
    browse->callback(cb_file);

    new Fl_Vista_Group(5, 99, 490, 190, "Options");
    format = formatchoice(75, 129, 415, 20, "export as", cb_format);
    format->labelsize(12);
    format->when(FL_WHEN_CHANGED);

    // The three pages lie over the same area. Each is ended before the next begins, or the next
    // would become its child and be hidden with it. This one starts visible although "Text" is
    // preselected; cbformat(), called by show(), settles that before the window opens.
    dbpage = new Fl_Group(7, 164, 477, 117);
    keepstats = new Fl_Check_Button_Theme(20, 171, 215, 20, "keep statistics information");
    keepitems = new Fl_Check_Button_Theme(20, 191, 200, 20, "keep item statistics");
    compress = new Fl_Check_Button_Theme(20, 211, 220, 20, "compression");
    for (Fl_Check_Button_Theme *c : {keepstats, keepitems, compress})
        c->value(1);
    withmedia = new Fl_Check_Button_Theme(20, 231, 220, 20, "include associated media files");
    withmedia->callback(cb_archive);
    dbpage->end();

    textpage = new Fl_Group(7, 164, 487, 114);
    layout = layoutchoice(55, 178, 199, 20);
    layout->labelsize(12);
    warning(15, 221, 471, 41);
    textpage->end();
    textpage->hide();

    csvpage = new Fl_Group(7, 164, 478, 114);
    delimiter = new Fl_Input(71, 176, 41, 25, "delimiter");
    delimiter->labelsize(12);
    delimiter->value(",");
    wrap = new Fl_Check_Button_Theme(14, 212, 70, 15, "wrap in \"...\"");
    wrap->value(1);
    warning(14, 234, 471, 40);
    csvpage->end();
    csvpage->hide();

    exportbutton = new Fl_Button_Theme(424, 403, 70, 25, "Export");
    exportbutton->callback(cb_ok);
    cancelbutton = new Fl_Button_Theme(337, 403, 70, 25, "Cancel");
    cancelbutton->callback(cb_cancel);
    progress = new Fl_Progress_Theme(14, 403, 295, 25);
    progress->minimum(0);
    progress->maximum(100);
    progress->hide();
    // Its close box and Alt+F4 are "Cancel"; while an archive is written the dialog stays until it
    // has told how the export went.
    window->callback([](Fl_Widget *w, void *) {
        if (!of(w)->progress->visible()) of(w)->cbcancel();
    });
}

CExportDialog::~CExportDialog()
{
    // A pending timer holds this pointer and would call into a deleted dialog. Deleting the window
    // also frees its widgets, which FLTK groups own.
    Fl::remove_timeout(exporttimer, this);
    delete window;
}

void CExportDialog::cb_format(Fl_Widget *w, void *)
{
    of(w)->cbformat();
}
void CExportDialog::cb_archive(Fl_Widget *w, void *)
{
    of(w)->cbarchive();
}
void CExportDialog::cb_file(Fl_Widget *w, void *)
{
    of(w)->cbfile();
}
void CExportDialog::cb_ok(Fl_Widget *w, void *)
{
    of(w)->cbok();
}
void CExportDialog::cb_cancel(Fl_Widget *w, void *)
{
    of(w)->cbcancel();
}

void CExportDialog::show(Fl_Tree_Item *node, const std::vector<sItem *> &allrows,
                         const std::vector<sItem *> &selectedrows)
{
    // The vectors are copied but the cards are not, so the node and the cards must live until the
    // export has read them.
    current = node;
    rows = allrows;
    selected = selectedrows;
    const bool folder = !current || !current->isitem();
    // Two or more selected rows in a database preset "current selection": 3 rows give 0, a single
    // row gives 1, though the user can still pick 0.
    scope->value(selectedrows.size() > 1 && !folder ? 0 : 1);
    scope->mode(0, folder ? FL_MENU_INACTIVE : 0);
    // Emptied before cbformat() runs, which then just switches the page; a leftover name would be
    // renamed and might bring up the overwrite question.
    file->value("");
    confirmed.clear();
    cbformat();
    importexportui().showdialog(window);
}

const char *CExportDialog::extension() const
{
    // The media box counts for the database format alone. filter() makes the same choices and has
    // to stay in step with these extensions.
    switch (format->value()) {
    case FORMAT_TEXT:
        return "txt";
    case FORMAT_CSV:
        return "csv";
    default:
        return withmedia->value() ? "qva" : "qv";
    }
}

const char *CExportDialog::filter() const
{
    switch (format->value()) {
    case FORMAT_TEXT:
        return "Text files\t*.txt";
    case FORMAT_CSV:
        return "CSV files\t*.csv";
    default:
        return withmedia->value() ? "Tessarin Archives\t*.qva" : "Tessarin files\t*.qv";
    }
}

int CExportDialog::mayreplace(const std::string &path)
{
    // Compares the exact text and remembers one name: agreeing to a.txt after a.csv means that an
    // existing a.csv is asked about again.
    if (path == confirmed) return 1;
    if (!importexportui().askoverwrite(path)) return 0;
    confirmed = path;
    return 1;
}

void CExportDialog::cbformat()
{
    const int f = format->value();
    textpage->hide();
    csvpage->hide();
    dbpage->hide();
    (f == FORMAT_TEXT ? textpage : f == FORMAT_CSV ? csvpage : dbpage)->show();
    window->redraw();
    // A name in the field follows the format: cards.txt becomes cards.csv for CSV, which may exist
    // already. A refusal opens the chooser; if that is cancelled, the refused name stays in the
    // field, but cbok() asks again because it is not in confirmed.
    if (!file->size()) return;
    const std::string name = changeext(file->value(), extension());
    file->value(name.c_str());
    if (!mayreplace(name)) cbfile();
}

void CExportDialog::cbarchive()
{
    if (!file->size()) return;
    const std::string name = changeext(file->value(), extension());
    file->value(name.c_str());
    if (!mayreplace(name)) cbfile();
}

void CExportDialog::cbfile()
{
    std::string chosen;
    const char *preset = file->size() ? file->value() : nullptr;
    if (!importexportui().choosefile(chosen, "Export file...", filter(), preset, 1)) return;
    // The extension is set before the question, since the chooser may have returned another name
    // than the one to be written. After a refusal the field keeps its former content.
    chosen = changeext(chosen, extension());
    if (mayreplace(chosen)) file->value(chosen.c_str());
}

void CExportDialog::cbcancel()
{
    window->hide();
}

void CExportDialog::reopen()
{
    importexportui().showdialog(window);
}

void CExportDialog::cbok()
{
    if (!file->size()) {
        importexportui().message("no export filename specified");
        return;
    }
    if (!current) {
        importexportui().message("Please select a database or a folder to export");
        return;
    }
    // The checks above leave the window open; from here a refusal brings it back through reopen(),
    // while a failed export leaves it closed.
    window->hide();
    Fl_Tree_Item *node = current;
    const int f = format->value();
    if (f == FORMAT_DATABASE) {
        exportdatabase();
        return;
    }
    const std::string path = file->value();
    if (!mayreplace(path)) {
        reopen();
        return;
    }
    std::string error;
    int ok;
    const char d = csvexportdelimiter(delimiter->value());
    // An item exports a list of cards, chosen by the scope. Any other node is handed over whole,
    // and the scope plays no part.
    if (node && node->isitem()) {
        const std::vector<sItem *> &cards = scope->value() == 0 ? selected : rows;
        ok = f == FORMAT_TEXT ? exporttextcards(path, cards, layout->value(), error)
                              : exportcsvcards(path, cards, d, error);
    } else {
        ok = f == FORMAT_TEXT ? exporttextnode(path, node, layout->value(), error)
                              : exportcsvnode(path, node, d, error);
    }
    if (!ok) failed(error);
}

void CExportDialog::exportdatabase()
{
    Xml_Doc doc;
    builddbexport(doc, current, scope->value(), selected, keepstats->value(), keepitems->value());
    const int media = collectmedia(doc.root());
    bool archive = withmedia->value() != 0;
    if (!archive && media > 0) {
        int answer = importexportui().mediaquestion(MEDIAQUESTION);
        if (answer == 0) {
            reopen();
            return;
        }
        archive = answer == 1;
    }
    // Worked out again because the answer may have turned the export into an archive: cards.qv in
    // the field then gives cards.qva, which may need a question of its own.
    const std::string path = changeext(file->value(), archive ? "qva" : "qv");
    if (!mayreplace(path)) {
        reopen();
        return;
    }
    fl_cursor(FL_CURSOR_WAIT);
    Fl::flush();
    std::string error;
    // For an archive, success here means that writing has begun; exporttimer() learns the outcome.
    // The reason for a failure comes from archiveerror() for an archive and from error for a plain
    // file.
    int ok = archive ? writearchive(path, &doc, compress->value())
                     : savedbfile(path, &doc, compress->value(), &error);
    fl_cursor(FL_CURSOR_DEFAULT);
    Fl::flush();
    if (!ok) {
        failed(archive ? archiveerror() : error);
        return;
    }
    if (archive) {
        // Kept for the report at the end. The window returns to carry the bar: deactivating it
        // blocks its controls, and the visible bar makes the window callback ignore the close box.
        skipped = skippedmediatext(mediastate());
        reopen();
        giveprogresspainter(progress);
        progress->value(0);
        progress->show();
        window->deactivate();
        setarchivejob("an archive is being written");
        Fl::add_timeout(0, exporttimer, this);
    }
}

void CExportDialog::exporttimer(void *data)
{
    CExportDialog *dialog = static_cast<CExportDialog *>(data);
    // A negative value is a failure, 0 to 99 means still running, and 100 ends the job. While it
    // runs, the next poll is due in 0.2 s.
    const int percent = archiveprogress();
    if (percent >= 0 && percent < 100) {
        dialog->progress->value(float(percent));
        fl_cursor(FL_CURSOR_WAIT);
        Fl::repeat_timeout(0.2, exporttimer, data);
        return;
    }
    dialog->progress->value(percent < 0 ? 0.f : 100.f);
    // The busy state is undone before a message is shown, so the dialog is hidden and usable for
    // its next opening whichever way the job ended.
    setarchivejob(nullptr);
    dialog->window->hide();
    dialog->window->activate();
    dialog->progress->hide();
    fl_cursor(FL_CURSOR_DEFAULT);
    // A writer that failed has left no archive behind; say why.
    if (percent < 0) {
        failed(archiveerror());
        return;
    }
    // Joins the media skipped at the start with what archiveleftout() tells now, a blank line
    // between them when both exist. With neither, no message appears.
    std::string leftout = dialog->skipped;
    const std::string unread = archiveleftout();
    if (!unread.empty()) leftout += (leftout.empty() ? "" : "\n\n") + unread;
    if (!leftout.empty()) importexportui().message(("The archive was written.\n\n" + leftout).c_str());
}

CExportDialog &exportdialog()
{
    static CExportDialog *dialog = new CExportDialog;
    return *dialog;
}

void showexportdialog(Fl_Tree_Item *current, const std::vector<sItem *> &rows,
                      const std::vector<sItem *> &selected)
{
    exportdialog().show(current, rows, selected);
}
