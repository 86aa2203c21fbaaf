#include "qzcommands.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>

#include <vector>

#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"

#include "common/FileChooser.h"
#include "common/TraceLog.h"
#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/Search.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "ui/WindowHelpers.h"
#include "update/AutoUpdate.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"

const char *const CLEARQUESTION = "All cards of this database will be unlearned and its statistics deleted.\n"
                                  "Are you sure you want to clear it?";

namespace
{
int choosedelete(const char *text)
{
    return choiceboxsafe(text, nullptr, "Delete", "Cancel", mainui ? mainui->winMain : nullptr) == 1 ? 1 : 0;
}

int chooseclear(const char *text)
{
    return choiceboxsafe(text, nullptr, "Clear", "Cancel", mainui ? mainui->winMain : nullptr) == 1 ? 1 : 0;
}

int qastate = 0;

CDbTree *currentdb()
{
    Fl_Tree_Item *node = currentnode();
    return node && node->isitem() ? static_cast<CDbTree *>(node->data()) : nullptr;
}

void setactive(Fl_Widget *w, int on)
{
    if (!w) return;
    if (on)
        w->activate();
    else
        w->deactivate();
}

void focusquestion()
{
    if (rtquestion) rtquestion->take_focus();
}

// Runs a card command on the card list's selected rows under the edit lock.
template <class Fn> void eachselected(Fn fn)
{
    Fl_List_Single *list = cardlistwidget();
    if (!list) return;
    CEditLock lock;
    for (int row = 0; row < list->rows(); row++)
        if (list->selected(row))
            if (sItem *card = rowcard(list, row)) fn(list, row, card);
    thelibrary().changed();
}

// The sort arrow goes: the new rows stand at the end, not where the sorting would put them.
void unsort(Fl_List_Single *list)
{
    const int c = list->getsortcolumn();
    if (c >= 0 && c < list->columns()) list->column(c)->sortstate(0);
}

// Selects the last row, refreshes the panels and the editors and makes the card commands usable.
void showlastrow(Fl_List_Single *list)
{
    list->gotorow(list->rows() - 1);
    fillsummary();
    updatelist();
    if (mainui) {
        setitemcommand(mainui->btnRemoveItem, 1);
        setitemcommand(mainui->btnPrio, 1);
        setactive(mainui->lstCards, 1);
    }
    enableformatbar(1);
    focusquestion();
}

// The row that ends a removal or an excellence: row, or the last one when row lies beyond.
void gotorowafter(int row)
{
    Fl_List_Single *list = cardlistwidget();
    if (!list) return;
    if (row >= list->rows()) row = list->rows() - 1;
    list->gotorow(row);
    updatelist();
    focusquestion();
}

void menuifactive(Fl_Widget *button, void (*command)(Fl_Widget *, void *))
{
    if (button && button->active()) command(button, nullptr);
}

// ---- Edit menu: the card editor that has the focus ---------------------------------------------

// The editor reports its own keys and pastes; a change made from the menu is reported here, so
// that it reaches the card as a typed one does.
template <class Fn> void editorop(Fn fn)
{
    if (keyoutsideeditors()) return;
    Fl_Rich_Text_Single *e = focusrt();
    if (!e) return;
    fn(e);
    e->do_callback();
}

void cbMUndo(Fl_Widget *, void *)
{
    editorop([](Fl_Rich_Text_Single *e) { e->undo(); });
}
void cbMRedo(Fl_Widget *, void *)
{
    editorop([](Fl_Rich_Text_Single *e) { e->redo(); });
}
void cbMCopy(Fl_Widget *, void *)
{
    if (Fl_Rich_Text_Single *e = focusrt()) e->copy();
}
void cbMCut(Fl_Widget *, void *)
{
    editorop([](Fl_Rich_Text_Single *e) { e->cut(); });
}
void cbMPaste(Fl_Widget *, void *)
{
    if (keyoutsideeditors()) return;
    if (Fl_Rich_Text_Single *e = focusrt()) e->paste();
}
void cbMDelete(Fl_Widget *, void *)
{
    // The Delete key comes here only when the widget that has the focus did not use it (a list, the
    // tree, the end of the search field).
    if (keyoutsideeditors()) return;
    // Without a selection the editor would take the letter at its caret, unseen by the user.
    Fl_Rich_Text_Single *e = focusrt();
    if (!e || !e->engine()->hasselection()) return;
    e->deletesel();
    e->do_callback();
}

// ---- Menu entries that stand for a button ------------------------------------------------------

void cbMAddFolder(Fl_Widget *, void *)
{
    if (mainui) menuifactive(mainui->btnAddFolder, cbAddFolder);
}
void cbMRemoveFolder(Fl_Widget *, void *)
{
    if (mainui) menuifactive(mainui->btnRemoveFolder, cbRemoveFolder);
}
void cbMAddItem(Fl_Widget *, void *)
{
    if (mainui) menuifactive(mainui->btnAddItem, cbAddItem);
}
void cbMRemoveItem(Fl_Widget *, void *)
{
    if (mainui) menuifactive(mainui->btnRemoveItem, cbRemoveItem);
}
void cbMPrioritize(Fl_Widget *, void *)
{
    if (mainui) menuifactive(mainui->btnPrio, cbPrio);
}
void cbMStall(Fl_Widget *w, void *)
{
    cbStall(w, nullptr);
}
void cbMExcellence(Fl_Widget *w, void *)
{
    cbExcellence(w, nullptr);
}
void cbMDuplicateContent(Fl_Widget *w, void *)
{
    cbMDuplicateItem(w, (void *)1);
}

void cbMSwitchQA(Fl_Widget *, void *)
{
    if (!tbSwitchQA) return;
    tbSwitchQA->value(tbSwitchQA->value() ? 0 : 1);
    cbswitchqa(tbSwitchQA, nullptr);
}

void cbMSelectAll(Fl_Widget *, void *)
{
    Fl_List_Single *list = cardlistwidget();
    if (!list || list->rows() == 0) return;
    list->selectall();
    list->redraw();
    // The editors keep the card they show; the count of selected cards and whether they take keys
    // follow.
    editorsfollowselection();
}

void cbMUnselect(Fl_Widget *, void *)
{
    Fl_List_Single *list = cardlistwidget();
    if (!list || list->rows() == 0) return;
    list->deselectall();
    list->redraw();
    editorsfollowselection();
}

void cbMRefresh(Fl_Widget *, void *)
{
    update_list2RT(cardlistwidget());
}

void cbVisitWebsite(Fl_Widget *, void *)
{
    openurl(weblink(""));
}
void cbMSuggestions(Fl_Widget *, void *)
{
    openurl(weblink("/suggestions"));
}
void cbBugReports(Fl_Widget *, void *)
{
    openurl(weblink("/bug-reports"));
}

// Moves the selection one displayed row on.
void step1(int direction)
{
    Fl_List_Single *list = cardlistwidget();
    if (!currentdb() || !list || list->rows() == 0) return;
    const int first = list->selectedrow();
    const int pos = list->firstselected();
    const int target = listrowat(list, pos + direction);
    if (target == first) return;
    list->gotorow(target);
    list->docallback(100);
    focusquestion();
}

// Finds the add dialog's OK among its window's widgets by the callback the UI class gave it.
Fl_Widget *findcallback(Fl_Group *group, Fl_Callback *cb)
{
    for (int i = 0; group && i < group->children(); i++) {
        Fl_Widget *w = group->child(i);
        if (w->callback() == cb) return w;
        if (Fl_Widget *found = findcallback(w->as_group(), cb)) return found;
    }
    return nullptr;
}
} // namespace

// An Edit shortcut (Ctrl with a letter, or Delete) that the widget with the focus left unused is
// that widget's: typed in the tree, the card list or the search field it changes no card. Picked
// from the open menu, an entry acts on the editor the user was in, or else on the question.
bool keyoutsideeditors()
{
    const bool key = Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD;
    const bool shortcut = Fl::event_key() == FL_Delete || Fl::event_state(FL_CTRL);
    Fl_Widget *f = Fl::focus();
    return key && shortcut && f && f != rtquestion && f != rtanswer;
}

const char *const WEBSITEHOST = "www.tessarin.org";

std::string weblink(const char *path)
{
    return std::string("http://") + WEBSITEHOST + (path ? path : "") + versionquery(1);
}

int (*askdelete)(const char *text) = choosedelete;
int (*askclear)(const char *text) = chooseclear;

int switchedqa()
{
    return qastate;
}

// ---- Card commands -----------------------------------------------------------------------------

void cbAddItem(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = currentdb();
    Fl_List_Single *list = cardlistwidget();
    if (!db || !list) return;
    sItem *card;
    {
        CEditLock lock;
        card = addcard(db, qastate);
        thelibrary().changed();
    }
    additem(list, card, 1);
    unsort(list);
    applytheme("Vista");
    showlastrow(list);
}

void cbRemoveItem(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = currentdb();
    Fl_List_Single *list = cardlistwidget();
    if (!db || !list) return;
    const int n = list->nselected();
    if (askremovecards(n, getsetint(SET_ASKBEFDEL), getsetint(SET_ASKBEFDEL1)) &&
        !askdelete(removecardstext(n).c_str()))
        return;
    int next = list->rows();
    std::vector<sItem *> cards;
    for (int row = 0; row < list->rows(); row++) {
        if (!list->selected(row)) continue;
        if (row < next) next = row;
        if (sItem *card = rowcard(list, row)) cards.push_back(card);
    }
    {
        CEditLock lock;
        removecards(thelibrary(), db, cards);
    }
    updatetree(1);
    gotorowafter(next);
}

void cbPrio(Fl_Widget *, void *)
{
    QZ_TRACE("");
    eachselected([](Fl_List_Single *list, int row, sItem *card) {
        if (toggleprio(card)) list->cell(0, row)->text(card->currecord().pr == 1 ? "@t@b!" : "@t@b ");
    });
    if (Fl_List_Single *list = cardlistwidget()) list->redraw();
}

void cbStall(Fl_Widget *, void *)
{
    QZ_TRACE("");
    eachselected([](Fl_List_Single *list, int row, sItem *card) {
        togglestall(card);
        if (Fl_Widget *box = list->cell(0, row)->widget()) {
            static_cast<Fl_Check_Button_Theme *>(box)->value(card->currecord().active());
            box->redraw();
        }
    });
    if (mainui && mainui->lstCards) mainui->lstCards->redraw();
}

void cbExcellence(Fl_Widget *, void *)
{
    QZ_TRACE("");
    int first = -1;
    eachselected([&first](Fl_List_Single *, int row, sItem *card) {
        if (first < 0) first = row;
        markexcellent(card);
    });
    updatetree(1);
    if (first >= 0) gotorowafter(first);
}

void cbClearItems(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!currentdb()) return;
    eachselected([](Fl_List_Single *, int, sItem *card) { resetcard(card); });
    updatetree(1);
}

void cbswitchqa(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (sessionediting()) {
        // The edited card keeps its direction; the button shows the state that stays.
        if (tbSwitchQA) tbSwitchQA->value(qastate);
        return;
    }
    qastate = tbSwitchQA && tbSwitchQA->value() ? 1 : 0;
    if (CMainUI::miSwitchQA) {
        if (qastate)
            CMainUI::miSwitchQA->set();
        else
            CMainUI::miSwitchQA->clear();
    }
    {
        // The autosave copies every card with its direction.
        CEditLock lock;
        switchqa(thelibrary().root());
    }
    updatetree(1);
}

// ---- Databases and folders ---------------------------------------------------------------------

void cbAddFolder(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!mainui) return;
    showdialog(mainui->winAddDbFolder, -1, -1);
    mainui->inAddName->take_focus();
    // The name of the last use stays, selected: typing replaces it.
    mainui->inAddName->position(mainui->inAddName->size(), 0);
}

void cbAddFolderOK(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!mainui) return;
    mainui->winAddDbFolder->hide();
    Fl_Tree_Item *parent = currentnode();
    if (!parent) return;
    const int folder = mainui->chAddKind->value() != 0 ? 1 : 0;
    const std::string name = mainui->inAddName->value();
    if (isreservedname(name.c_str())) {
        showfloatmsg(RESERVEDNAMETEXT, 200, 50);
        return;
    }
    Fl_Tree_Item *node;
    {
        CEditLock lock;
        node = addnode(thelibrary(), parent, name, folder);
    }
    if (!node) return;
    libtree()->gotoitem(node, 2);
    updatetree(1);
}

void cbRemoveFolder(Fl_Widget *, void *)
{
    QZ_TRACE("");
    Fl_Tree_Item *node = currentnode();
    if (!node || isrootnode(node)) return;
    const std::string question = rmfoldertext(node, getsetint(SET_ASKBEFDEL), getsetint(SET_ASKBEFDEL1));
    if (!question.empty() && !askdelete(question.c_str())) return;
    Fl_Tree_Item *parent = node->parent();
    leavesessions(node);
    {
        CEditLock lock;
        rmfolderdb(thelibrary(), node);
        reshufflesearch(thelibrary());
    }
    libtree()->gotoitem(parent, 2);
    updatetree(1);
}

void cbMClear(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = currentdb();
    if (!db || !askclear(CLEARQUESTION)) return;
    {
        CEditLock lock;
        cleardatabase(db);
        thelibrary().changed();
    }
    updatetree(1);
}

// ---- Search ------------------------------------------------------------------------------------

CDbTree *getSearch()
{
    CDbTree *db;
    Fl_Tree_Item *node;
    {
        CEditLock lock(EDIT_NOWORK);
        db = thelibrary().getsearch();
        node = thelibrary().searchnode();
        if (node) node->icon(5);
    }
    if (node)
        if (Fl_Tree_Single *tree = libtree()) tree->gotoitem(node, 2);
    return db;
}

void reshuffleSearch()
{
    CLibrary &library = thelibrary();
    Fl_Tree_Item *search = library.searchnode(), *root = library.root();
    if (!search ||
        (search->parent() == root && root->child(root->children() - 1) == search && search->icon() == 5))
        return;
    {
        CEditLock lock(EDIT_NOWORK);
        reshufflesearch(library);
    }
    if (mainui && mainui->treeLib) mainui->treeLib->redraw();
}

void cbSearch(Fl_Widget *input, void *)
{
    QZ_TRACE("");
    Fl_Input *field = static_cast<Fl_Input *>(input);
    const std::string text = field && field->value() ? field->value() : "";
    {
        CEditLock lock(EDIT_NOWORK);
        runsearch(thelibrary(), text);
    }
    getSearch();
    updatetree(1);
}

void cbClearSearch(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!searchfield) return;
    searchfield->input()->value("");
    cbSearch(searchfield->input(), nullptr);
}

// ---- Items menu --------------------------------------------------------------------------------

void cbMDuplicateItem(Fl_Widget *, void *content)
{
    QZ_TRACE("");
    CDbTree *db = currentdb();
    Fl_List_Single *list = cardlistwidget();
    // The search results own no cards: a copy made there would belong to no database and be lost
    // with the next search.
    if (!db || db->issearch() || !list) return;
    {
        CEditLock lock;
        const int rows = list->rows();
        for (int row = 0; row < rows; row++) {
            if (!list->selected(row)) continue;
            sItem *card = rowcard(list, row);
            sItem *copy = content ? db->duplicate(card, 1) : db->cloneitem(card, 1);
            if (copy) additem(list, copy, 1);
        }
        thelibrary().changed();
    }
    unsort(list);
    applytheme("Vista");
    showlastrow(list);
}

int listrowat(Fl_List_Single *list, int pos)
{
    if (!list || list->displayrows() == 0) return -1;
    if (pos < 0) pos = 0;
    if (pos >= list->displayrows()) pos = list->displayrows() - 1;
    return list->rowat(pos);
}

void cb1Up(Fl_Widget *, void *)
{
    step1(-1);
}

void cb1Down(Fl_Widget *, void *)
{
    step1(1);
}

// ---- Set-up ------------------------------------------------------------------------------------

int setupcommands()
{
    const struct {
        const char *name;
        Fl_Callback *command;
    } commands[] = {
        {"cbMUndo", cbMUndo},
        {"cbMRedo", cbMRedo},
        {"cbMCopy", cbMCopy},
        {"cbMCut", cbMCut},
        {"cbMPaste", cbMPaste},
        {"cbMDelete", cbMDelete},
        {"cbMAddFolder", cbMAddFolder},
        {"cbMRemoveFolder", cbMRemoveFolder},
        {"cbMClear", cbMClear},
        {"cbClearSearch", cbClearSearch},
        {"cbSearch", cbSearch},
        {"cbMAddItem", cbMAddItem},
        {"cbMRemoveItem", cbMRemoveItem},
        {"cbClearItems", cbClearItems},
        {"cbMPrioritize", cbMPrioritize},
        {"cbMStall", cbMStall},
        {"cbMExcellence", cbMExcellence},
        {"cbMDuplicateItem", cbMDuplicateItem},
        {"cbMDuplicateContent", cbMDuplicateContent},
        {"cb1Up", cb1Up},
        {"cb1Down", cb1Down},
        {"cbMSelectAll", cbMSelectAll},
        {"cbMUnselect", cbMUnselect},
        {"cbMRefresh", cbMRefresh},
        {"cbMSwitchQA", cbMSwitchQA},
        {"cbVisitWebsite", cbVisitWebsite},
        {"cbMSuggestions", cbMSuggestions},
        {"cbBugReports", cbBugReports},
    };
    for (const auto &c : commands)
        setmenucommand(c.name, c.command);
    if (!mainui) return 1;
    // The browser's buttons and the add dialog's OK run the commands here.
    Fl_Widget *ok = findcallback(mainui->winAddDbFolder, CMainUI::cbAddFolderOK);
    const struct {
        Fl_Widget *widget;
        void (*command)(Fl_Widget *, void *);
    } buttons[] = {
        {mainui->btnAddFolder, cbAddFolder}, {mainui->btnRemoveFolder, cbRemoveFolder},
        {mainui->btnAddItem, cbAddItem},     {mainui->btnRemoveItem, cbRemoveItem},
        {mainui->btnPrio, cbPrio},           {ok, cbAddFolderOK},
    };
    for (const auto &b : buttons)
        if (b.widget) mainui->wire(b.widget, b.command);
    if (tbSwitchQA) tbSwitchQA->callback(cbswitchqa);
    return 1;
}
