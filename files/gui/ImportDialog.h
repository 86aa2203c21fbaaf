// The import dialog "Import database": brings a word list (text or CSV) into an existing or a new
// database, or adds the folders and databases of a database file or an archive to the library.
//
// Built once; its choices and texts keep their values from one opening to the next. The main
// window opens it from Database > Import and the "import" tool button:
//
//     showimportdialog(thelibrary().root(), tree->current());
//
// "Import" on a word list waits for a running autosave and holds the edit lock while the target
// database is made and filled (ImportDatabase.h); afterwards the browser is refreshed through
// importexportui().refresh. The work itself lives in ImportDatabase.h; this class is the wiring.
#pragma once

#include <string>
#include <vector>

#include "treelist/TreeXml.h"
#include "xml/Xml_Doc.h"

class Fl_Double_Window;
class Fl_Round_Button_Theme;
class Fl_Vista_Menu_Button;
class Fl_Input_Theme;
class Fl_Button_Theme;
class Fl_Check_Button_Theme;
class Fl_Vista_Choice;
class Fl_Group;
class Fl_Widget;

class CImportDialog
{
  public:
    CImportDialog();
    ~CImportDialog();
    CImportDialog(const CImportDialog &) = delete;
    CImportDialog &operator=(const CImportDialog &) = delete;

    // Refills the database chooser, presets the target from current and shows the dialog.
    void show(Fl_Tree_Item *root, Fl_Tree_Item *current);

    // The callbacks, callable directly (tests, menus).
    void cbfile();
    void cbformat();
    void cbok();
    void cbcancel();
    // What "..." does once a file was chosen: the file field, the "Where to" group and the format
    // preset from the extension.
    void setfile(const std::string &path);

    // The widgets, by role.
    Fl_Double_Window *window;
    Fl_Round_Button_Theme *intodb, *asnew;
    Fl_Vista_Menu_Button *dbchooser;
    Fl_Input_Theme *newname, *file, *marker, *separator;
    Fl_Button_Theme *browse, *importbutton, *cancelbutton;
    Fl_Check_Button_Theme *swap, *comments, *skipempty;
    Fl_Vista_Choice *format, *layout;
    Fl_Group *targets; // the two target buttons, which exclude each other
    Fl_Group *textoptions, *csvoptions, *dboptions;

    // The databases listed in the chooser, in its order.
    const std::vector<Fl_Tree_Item *> &databases() const { return dbs; }
    // The database node that the last word-list import went into.
    Fl_Tree_Item *lasttarget() const { return target; }
    // The document that database files and archives are read into.
    Xml_Doc &restoredoc() { return doc; }

  private:
    void setwhereto(int active);
    void updateimport();
    Fl_Tree_Item *chosendb() const;
    static void cb_file(Fl_Widget *, void *data);
    static void cb_format(Fl_Widget *, void *data);
    static void cb_ok(Fl_Widget *, void *data);
    static void cb_cancel(Fl_Widget *, void *data);
    static void cb_target(Fl_Widget *, void *data);

    Fl_Tree_Item *root = nullptr;
    Fl_Tree_Item *current = nullptr;
    Fl_Tree_Item *target = nullptr;
    std::vector<Fl_Tree_Item *> dbs;
    Xml_Doc doc;
};

// The program's import dialog, built on first use.
CImportDialog &importdialog();
// Opens it (Database > Import, the "import" tool button).
void showimportdialog(Fl_Tree_Item *root, Fl_Tree_Item *current);
