#include "qzfiles.h"

#include "qzinit.h"
#include "qzlisttree.h"
#include "qzsession.h"

#include "common/TraceLog.h"
#include "files/Autosave.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "files/gui/ImportExportUi.h"
#include "library/DbTree.h"
#include "library/Library.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/TreeSingle.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/WindowHelpers.h"
#include "widgets/BusyWork.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The browser shows the library root: nothing in the list or the editors points into a database.
void showroot()
{
    Fl_Tree_Single *tree = libtree();
    if (!tree || !tree->root()) return;
    tree->gotoitem(tree->root(), 2);
    updatetree(1);
}

// After a restore (kind 1) the browser starts again at the root; after an import (kind 0) the
// current node stays and the list is refilled.
void restored(int kind)
{
    if (kind == 1)
        showroot();
    else
        updatetree(1);
}
} // namespace

void cbShowImport(Fl_Widget *, void *)
{
    showimportdialog(thelibrary().root(), currentnode());
}

void cbShowExport(Fl_Widget *, void *)
{
    // The rows in list order: the order shown, not the order of the data.
    std::vector<sItem *> rows, selected;
    if (Fl_List_Single *list = cardlistwidget())
        for (int pos = 0; pos < list->displayrows(); ++pos) {
            const int row = list->rowat(pos);
            Fl_List_Item *cell = row >= 0 ? list->cell(0, row) : nullptr;
            auto *card = cell ? static_cast<sItem *>(cell->data()) : nullptr;
            if (!card) continue;
            rows.push_back(card);
            if (list->selected(row)) selected.push_back(card);
        }
    showexportdialog(currentnode(), rows, selected);
}

void cbRestore(Fl_Widget *w, void *data)
{
    cbMRestore(w, data);
    // The read runs now; the library is replaced when it is done. A session ends first and the
    // browser lets go of every card and database.
    if (!restoredialog().window->shown()) return;
    if (sessionrunning()) stopsession(0);
    leavesessions(thelibrary().root());
    showroot();
}

namespace
{
// The failed autosaves the user has been told of.
int toldfails = 0;

// Once a second: every autosave that failed since the last look is told, until one is written. The
// notice floats over the window and takes no key: the user may be typing into a card, and a box
// would take the keys meant for it (a space would even answer the box unread).
void autosavewatch(void *)
{
    const int fails = autosavefailcount();
    if (fails != toldfails && mainui && mainui->winMain->shown()) {
        toldfails = fails;
        // The notice has room for three short lines: the system's reason, which ends the error
        // text, is shown; the whole text with the path is in the trace log.
        std::string reason = autosaveerror();
        const size_t colon = reason.rfind(": ");
        if (colon != std::string::npos) reason.erase(0, colon + 2);
        const std::string full = noroomtext(reason);
        const std::string text = "The autosave could not be written:\n" + reason + "\n" +
                                 (full.empty() ? std::string("File > Save keeps your changes.") : full);
        std::string line = "autosave failure told: " + text;
        std::replace(line.begin(), line.end(), '\n', '|');
        QZ_TRACE(line.c_str());
        showfloatmsg(text.c_str(), 300, 70);
    }
    Fl::add_timeout(1.0, autosavewatch);
}
} // namespace

void setupfilecommands()
{
    toldfails = autosavefailcount();
    Fl::remove_timeout(autosavewatch);
    Fl::add_timeout(1.0, autosavewatch);
    setmenucommand("showimport", cbShowImport);
    setmenucommand("showexport", cbShowExport);
    setmenucommand("cbMRestore", cbRestore);
    if (mainui) setfilesmainwindow(mainui->winMain);
    filesui().restored = restored;
    filesui().progresspainter = drawprogressbar;
    busyworkprogresspainter(drawprogressbar);
    importexportui().gotoitem = [](Fl_Tree_Item *node) {
        if (Fl_Tree_Single *tree = libtree()) tree->gotoitem(node, 2);
    };
}
