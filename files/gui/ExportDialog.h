// The export dialog "Export": writes the selected cards, the current database or every database
// below the current folder as a text word list, CSV, a database file or an archive with media.
//
// Built once; format, layout, delimiter and check boxes keep their values between openings, the
// scope is preset and the file name emptied at each. The main window opens it from
// Database > Export and the "export" tool button with the tree's current node and the card list's
// rows in list order:
//
//     showexportdialog(tree->current(), allrows, selectedrows);
//
// The export only reads the library and takes no lock. Every file is replaced atomically, and an
// existing file is never replaced without the user's "Yes", whichever way its name came about.
#pragma once

#include <string>
#include <vector>

#include "treelist/TreeXml.h"

class Fl_Double_Window;
class Fl_Vista_Choice;
class Fl_Group;
class Fl_Input;
class Fl_Input_Theme;
class Fl_Check_Button_Theme;
class Fl_Button_Theme;
class Fl_Progress_Theme;
class Fl_Widget;
struct sItem;

class CExportDialog
{
  public:
    CExportDialog();
    ~CExportDialog();
    CExportDialog(const CExportDialog &) = delete;
    CExportDialog &operator=(const CExportDialog &) = delete;

    // rows: the cards of the card list's rows, top to bottom; selected: those of its selected rows.
    void show(Fl_Tree_Item *current, const std::vector<sItem *> &rows, const std::vector<sItem *> &selected);

    // The callbacks, callable directly.
    void cbformat();
    void cbarchive();
    void cbfile();
    void cbok();
    void cbcancel();

    // The extension and the chooser filter of the chosen format.
    const char *extension() const;
    const char *filter() const;

    Fl_Double_Window *window;
    Fl_Vista_Choice *scope, *format, *layout;
    Fl_Group *textpage, *csvpage, *dbpage;
    Fl_Input *delimiter;
    Fl_Check_Button_Theme *wrap, *keepstats, *keepitems, *compress, *withmedia;
    Fl_Input_Theme *file;
    Fl_Button_Theme *browse, *cancelbutton, *exportbutton;
    Fl_Progress_Theme *progress;

  private:
    // 1 when path may be written: no file there, a name the user already agreed to replace, or
    // "Yes" to the question now.
    int mayreplace(const std::string &path);
    void exportdatabase();
    void reopen();
    static void exporttimer(void *data);
    static void cb_format(Fl_Widget *, void *data);
    static void cb_archive(Fl_Widget *, void *data);
    static void cb_file(Fl_Widget *, void *data);
    static void cb_ok(Fl_Widget *, void *data);
    static void cb_cancel(Fl_Widget *, void *data);

    Fl_Tree_Item *current = nullptr;
    std::vector<sItem *> rows, selected;
    std::string confirmed; // the name whose replacement the user agreed to
    std::string skipped;   // the running archive's report of media left out ("" for none)
};

// The program's export dialog, built on first use.
CExportDialog &exportdialog();
// Opens it (Database > Export, the "export" tool button).
void showexportdialog(Fl_Tree_Item *current, const std::vector<sItem *> &rows,
                      const std::vector<sItem *> &selected);

// The text of the media question.
extern const char MEDIAQUESTION[];
