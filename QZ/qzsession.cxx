// The session window: starting, running and ending sessions.
#include "qzsession.h"

#include "qzdisplays.h"
#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "common/TraceLog.h"
#include "common/helpers.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Card_Anim.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/Fl_SessionInfo.h"
#include "sessionview/Fl_View_Button.h"
#include "sessionview/QZ_Timer.h"
#include "sessionview/SessionImages.h"
#include "sessionview/ViewSwitch.h"
#include "sessionview/logic/SessionChain.h"
#include "sessionview/logic/SessionState.h"
#include "sessionview/logic/StandinArt.h"
#include "sessionview/logic/SummaryFigures.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowFocus.h"
#include "widgets/menu/VistaMenuPainter.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
Fl_Card_Anim *cards = nullptr;
Fl_Group_Session *panel = nullptr;
Fl_SessionInfo *info = nullptr;

// Editing a card during a session: the editors' callbacks before it began.
struct sEditing {
    int on = 0;
    Fl_Callback *qcb = nullptr, *acb = nullptr;
    void *qdata = nullptr, *adata = nullptr;
} editing;

// The library as the user left it when the session began: the database node and its selected
// cards, which the list selects again when the library layout comes back.
struct sLibraryView {
    Fl_Tree_Item *node = nullptr;
    std::unordered_set<sItem *> cards; // a set: every card of a large database may be selected
} libraryview;

void notelibraryview()
{
    Fl_Tree_Single *tree = libtree();
    Fl_List_Single *list = cardlistwidget();
    libraryview.node = tree ? tree->current() : nullptr;
    libraryview.cards.clear();
    for (int row = 0; list && row < list->rows(); row++)
        if (list->selected(row))
            if (sItem *card = rowcard(list, row)) libraryview.cards.insert(card);
}

// The cards selected when the session began are selected again (the refill selects the first row).
void reselectlibraryview()
{
    Fl_Tree_Single *tree = libtree();
    Fl_List_Single *list = cardlistwidget();
    if (!tree || !list || !tree->current() || tree->current() != libraryview.node ||
        libraryview.cards.empty())
        return;
    std::vector<int> rows;
    for (int row = 0; row < list->rows(); row++)
        if (libraryview.cards.count(rowcard(list, row))) rows.push_back(row);
    if (rows.empty()) return;
    list->deselectall();
    for (int row : rows)
        list->selectrow(row);
    list->scrolltorow(list->firstselected());
    update_list2RT(list);
    list->redraw();
}

// A window the learner reads over a running session (its summary, a stop question) holds the
// countdown and the session's watches until it closes, as the pause does; under the user's own
// pause there is nothing to hold.
int held = 0;

// The learner is in another window of the program over the session: a dialog, a message box, a
// menu (each modal, or holding the grab) or a window of its own that has the keyboard focus, such as
// the help. The countdown and the watches hold while it lasts, so that no card runs out and no time
// is counted while the learner looks elsewhere. Another program in front, or the main window
// minimised, holds nothing.
int elsewhere = 0;

int paused()
{
    return tbPause && tbPause->value();
}

bool learnerelsewhere()
{
    Fl_Window *main = mainui->winMain;
    Fl_Window *modal = Fl::modal();
    if (Fl::grab() || (modal && modal != main)) return true;
    Fl_Window *active = focusedwindow();
    return active && active != main && active->shown() && active->visible();
}

// Looks every tenth of a second, the countdown's own step, for as long as a session runs: every
// window and menu is seen here, however it was opened.
void watchelsewhere(void *)
{
    if (!sessionkind) return;
    const int now = learnerelsewhere() ? 1 : 0;
    if (now != elsewhere) {
        elsewhere = now;
        if (!held && !paused()) holdclocks(now);
    }
    Fl::repeat_timeout(0.1, watchelsewhere);
}

// A session starts: it runs unless a window is in front already, which the watch finds.
void startwatchingelsewhere()
{
    Fl::remove_timeout(watchelsewhere);
    if (elsewhere) {
        elsewhere = 0;
        if (!held && !paused()) holdclocks(0);
    }
    Fl::add_timeout(0.1, watchelsewhere);
}

void holdsession()
{
    if (held || !sessionkind || paused()) return;
    held = 1;
    if (!elsewhere) holdclocks(1);
}

void releasesession()
{
    if (!held) return;
    held = 0;
    // The window that held it has gone: the session runs on at once, unless another is in front.
    elsewhere = sessionkind && learnerelsewhere() ? 1 : 0;
    if (!paused() && !elsewhere) holdclocks(0);
}

// The stop questions, asked with the session held.
int stopquestion(const char *text, const char *b0, const char *b1, const char *b2)
{
    holdsession();
    const int answer = choicebox(text, b0, b1, b2, mainui->winMain);
    releasesession();
    return answer;
}

void message(const char *text)
{
    showfloatmsg(text, 200, 50);
}

// The scroll wrapper of a view: the face the card view shows, or the classic view's pane.
Fl_Widget *face(Fl_Rich_Text_Single *view)
{
    return view ? view->parent() : nullptr;
}

// The database of the tree's current node, or null with "No database selected".
CDbTree *selecteddb()
{
    Fl_Tree_Single *tree = libtree();
    Fl_Tree_Item *item = tree ? tree->current() : nullptr;
    CDbTree *db = item && indatabase(item) ? getdb(item) : nullptr;
    if (!db) message("No database selected");
    return db;
}

// Calls fn(row) for every row of the card list in the order shown.
template <class Fn> void eachrow(Fn fn)
{
    Fl_List_Single *list = cardlistwidget();
    if (!list) return;
    for (int p = 0; p < list->displayrows(); p++)
        fn(list, list->rowat(p));
}

// The number at the start of a text; 0 when it starts with no digit.
int leadingdigits(const char *text)
{
    long v = 0;
    for (const char *p = text ? text : ""; std::isdigit((unsigned char)*p) && v < 100000000; p++)
        v = v * 10 + (*p - '0');
    return int(v);
}

void armupdatetime()
{
    Fl::remove_timeout(updatetime);
    Fl::add_timeout(1.0, updatetime);
}

void timepages(std::initializer_list<RotPainter> pages)
{
    if (!rdTime) return;
    rdTime->clear();
    for (RotPainter p : pages)
        rdTime->add(p);
    rdTime->value(0);
}

// Finds a widget by its label below a group.
Fl_Widget *findlabel(Fl_Group *g, const char *label)
{
    for (int i = 0; g && i < g->children(); i++) {
        Fl_Widget *c = g->child(i);
        if (c->label() && std::strcmp(c->label(), label) == 0) return c;
        if (Fl_Widget *inner = findlabel(c->as_group(), label)) return inner;
    }
    return nullptr;
}

void rewire(Fl_Group *dialog, const char *label, Fl_Callback *cb)
{
    if (Fl_Widget *w = findlabel(dialog, label)) w->callback(cb, w->user_data());
}

// Replaces a place holder by its widget at the same place among its parent's children.
void replace(Fl_Widget *holder, Fl_Widget *widget)
{
    Fl_Group *parent = holder->parent();
    int at = parent->find(holder);
    parent->remove(holder);
    parent->insert(*widget, at);
    delete holder;
}

// Cancelling the "Repetition" dialog drops a "Repeat all" chain that opened it.
void cbRepCancel(Fl_Widget *, void *)
{
    mainui->winRepetition->hide();
    repallqueue.clear();
}

// The editors' callback while a card is edited during a session: both texts go into the card
// under the edit lock, so the autosave never copies it half-written.
void cbrtsession(Fl_Widget *editor, void *data)
{
    {
        CEditLock lock;
        cbrt2(editor, data);
    }
    thelibrary().changed();
}

// The library layout after a session: the cards selected before it, and the keys in the card list
// (the tree when the list is empty). A card editor gets them only from the user or a command that
// edits: the keys of the session's rhythm typed on past the summary would land in a card, at the
// start where its reload put the caret. With the summary up they go there when it closes.
void backtolibrary()
{
    sessionkind = SESSION_NONE;
    tbsession(0);
    updatetree(1);
    reselectlibraryview();
    Fl_Window *win = mainui->winMain;
    Fl_List_Single *list = cardlistwidget();
    Fl_Tree_Single *tree = libtree();
    keepfocus(list && list->rows() > 0 && list->visible_r() ? static_cast<Fl_Widget *>(list) : tree);
    givebackfocus(win);
}

// The record and summary of the ending session; with summary, the "Session information" window.
void endsession(int summary, CDbTree *next)
{
    // The answer button's focus planned by the last question goes with the session.
    Fl::remove_timeout(focusanswer);
    CDbTree *db = curdb();
    if (db) {
        CStatHistory &st = db->stats;
        if (sessionkind == SESSION_REPETITION && !st.history.empty()) {
            CEditLock lock;
            sStatRec &rec = st.last();
            int rep = st.reptimer.total(), drill = st.drilltimer.total();
            rec.addreptime(rep);
            rec.adddrilltime(drill);
            if (repanswers != 0) rec.setrates(rep, repanswers, repfails);
            thelibrary().changed();
        }
        st.reptimer.stop();
        st.drilltimer.stop();
        st.learntimer.stop();
    }
    if (cardtimer) cardtimer->empty();
    if (summary && info) {
        static const int icons[] = {0, 14, 13, 15};
        static const int kinds[] = {0, SUMMARY_LEARN, SUMMARY_REPETITION, SUMMARY_DRILL};
        int k = sessionkind >= 1 && sessionkind <= 3 ? sessionkind : 1;
        info->icon(qz_img(icons[k]));
        info->kind(kinds[k]);
        info->record(k == SESSION_REPETITION && db && !db->stats.history.empty() ? &db->stats.last()
                                                                                 : nullptr);
        info->redraw();
        showdialog(mainui->winSessionInfo, -1, -1);
        Fl::flush();
    }
    if (next) {
        setcurdb(next);
        Fl::add_timeout(0.0, repalltimer);
        return;
    }
    backtolibrary();
}

void returnfromediting()
{
    if (editing.on) cbReturnToSession(nullptr, nullptr);
}

// The three card controls: fn picks the model operation for the kind and phase.
template <class Learn, class Rep, class Drill>
void cardcontrol(Fl_Widget *button, Learn learn, Rep rep, Drill drill)
{
    CDbTree *db = curdb();
    if (!db || !sessionkind || editing.on) return;
    const int repsbefore = db->repsleft();
    {
        CEditLock lock;
        if (sessionkind == SESSION_LEARN)
            learn(db);
        else if (sessionkind == SESSION_REPETITION && repsbefore)
            rep(db);
        else
            drill(db);
    }
    thelibrary().changed();
    if (sessionkind == SESSION_REPETITION && repsbefore && db->repsleft() == 0) startdrill();
    cbNextItem(button, reinterpret_cast<void *>(1));
}

// Menu and tool commands.
void cbMStop(Fl_Widget *, void *)
{
    if (sessionkind) cbEndSession(tbStopSession, nullptr);
}

void cbMPause(Fl_Widget *w, void *)
{
    if (!tbPause) return;
    // The tool button has toggled itself; the menu entry toggles it here.
    if (w != tbPause) tbPause->value(!tbPause->value());
    cbPause(tbPause, nullptr);
}

void setview(int state)
{
    if (!panel || !panel->viewbutton) return;
    panel->viewbutton->value(state);
    panel->viewbutton->do_callback();
}
void cbMClassic(Fl_Widget *, void *)
{
    setview(0);
}
void cbMCard(Fl_Widget *, void *)
{
    setview(1);
}
} // namespace

// ---- Set-up ----

int setupsession()
{
    QZ_TRACE("");
    CMainUI *ui = mainui;
    if (!ui || !rtclassicq || !rtfront || !bandStopEdit) return 0;
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);

    // Pictures the resource pack does not hold yet: the program draws its own.
    for (int i = 0; i <= 23; i++)
        if ((i <= 15 || i >= 20) && !qz_img(i)) qz_setimg(i, sessionimage(i));

    // The card view in place of its place holder.
    Fl_Widget *holder = ui->animCards;
    cards = new Fl_Card_Anim(holder->x(), holder->y(), holder->w(), holder->h(), "cards");
    cards->labeltype(FL_NO_LABEL);
    cards->color(49);
    cards->hide();
    replace(holder, cards);
    ui->animCards = cards;
    cards->callback(cbAnim);
    cards->visiblefocus(false);
    cards->faces(face(rtfront), face(rtback));

    // The session panel.
    Fl_Group *bar = ui->grpSessionBar;
    panel = new Fl_Group_Session(bar->x(), bar->y(), bar->w(), bar->h());
    panel->end();
    panel->color(255);
    replace(bar, panel);
    ui->grpSessionBar = panel;
    panel->cardview = cards;
    panel->answercb(cbBAnswer);
    panel->gradecb(cbNextItem);
    panel->controlcb(cbEdit, cbPushback, cbTakeout, cbKnowWell);
    panel->viewbutton->images(sessionimage(ART_BUTTON_NORMAL), sessionimage(ART_BUTTON_HOVER),
                              sessionimage(9), sessionimage(8));
    panel->viewbutton->value(0);
    panel->viewbutton->action(cbView);
    viewswitchtargets(ui->splClassic, cards, rtclassicq, rtclassica);
    // The settings reach the card view's background and the panel's switch through these.
    cardviewbackground = [](CFrameBuffer *bg) { cards->background(bg); };
    getviewswitch = [] { return panel->viewbutton->value(); };
    setviewswitch = [](int state) { panel->viewbutton->value(state); };

    // The hidden legacy switch: a view switch too, whose one click at start lays the classic
    // panes out.
    Fl_Button *oldholder = ui->btnOldView;
    auto *oldview = new Fl_View_Button(oldholder->x(), oldholder->y(), oldholder->w(), oldholder->h());
    oldview->box(FL_UP_BOX);
    oldview->value(1);
    oldview->action(cbView);
    replace(oldholder, oldview);
    ui->btnOldView = oldview;

    // The summary panel.
    Fl_Widget *box = ui->boxSessionInfo;
    info = new Fl_SessionInfo(box->x(), box->y(), box->w(), box->h());
    info->box(FL_NO_BOX);
    info->labeltype(FL_NO_LABEL);
    info->labelsize(14);
    replace(box, info);
    ui->boxSessionInfo = info;
    Fl_Group::current(saved);

    // Dialogs, bands and menus.
    rewire(ui->winLearning, "OK", cbLearnOK);
    rewire(ui->winRepetition, "OK", cbRepOk);
    rewire(ui->winRepetition, "Cancel", cbRepCancel);
    ui->winRepetition->callback(cbRepCancel);
    rewire(ui->winDrill, "OK", cbDrillOK);
    rewire(ui->winSessionInfo, "OK", cbSessionInfoOK);
    ui->winSessionInfo->callback(cbSessionInfoOK);
    rewire(bandStopEdit, "stop editing", cbReturnToSession);
    if (cardtimer) cardtimer->callback(cbCardTimer);
    setmenucommand("cbMLearn", cbLearnSession);
    setmenucommand("cbMRepeat", cbRepeatSession);
    setmenucommand("cbRepAll", cbRepAll);
    setmenucommand("cbMDrill", cbDrillSession);
    setmenucommand("cbMStop", cbMStop);
    setmenucommand("cbMPause", cbMPause);
    setmenucommand("cbMClassic", cbMClassic);
    setmenucommand("cbMCard", cbMCard);
    return 1;
}

int sessionrunning()
{
    return sessionkind != SESSION_NONE ? 1 : 0;
}

int sessionediting()
{
    return editing.on;
}

int stopsession(int ask)
{
    if (!sessionkind) return 1;
    if (ask) {
        cbEndSession(tbStopSession, nullptr);
    } else {
        returnfromediting();
        repallqueue.clear();
        Fl::remove_timeout(repalltimer);
        endsession(0, nullptr);
    }
    return sessionkind == SESSION_NONE ? 1 : 0;
}

void sessiondbremoved(CDbTree *db)
{
    chainremove(db);
}

void leavesessions(Fl_Tree_Item *node)
{
    if (!node) return;
    if (node->isitem()) {
        if (auto *db = static_cast<CDbTree *>(node->data())) sessiondbremoved(db);
        return;
    }
    for (int i = 0; i < node->children(); ++i)
        leavesessions(node->child(i));
}

// ---- Starting sessions ----

int indatabase(Fl_Tree_Item *item)
{
    for (; item && !isrootnode(item); item = item->parent())
        if (item->kind() == 3) return 1;
    return 0;
}

CDbTree *getdb(Fl_Tree_Item *item)
{
    for (; item && !isrootnode(item); item = item->parent())
        if (item->kind() == 3) return static_cast<CDbTree *>(item->data());
    return nullptr;
}

int checkLearnable(Fl_List_Single *list)
{
    for (int row = 0; list && row < list->rows(); row++) {
        sItem *card = list->selected(row) ? rowcard(list, row) : nullptr;
        if (card && card->isnew()) return 1;
    }
    return 0;
}

void cbLearnSession(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = selecteddb();
    if (!db) return;
    setcurdb(db);
    if (db->newcount() == 0) {
        message("No more items to learn in this database");
        return;
    }
    CMainUI *ui = mainui;
    if (ui->chkLearnAdaptive->value())
        ui->grpLearnAdaptive->activate();
    else
        ui->grpLearnAdaptive->deactivate();
    Fl_List_Single *list = cardlistwidget();
    if (list && list->nselected() > 1 && checkLearnable(list))
        ui->radLearnSelected->setonly();
    else
        ui->radLearnItems->setonly();
    vistamenulook(ui->chLearnMethod);
    vistamenulook(ui->chLearnMode);
    showdialog(ui->winLearning, -1, -1);
}

void cbRepeatSession(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = selecteddb();
    if (!db) return;
    setcurdb(db);
    if (db->duecount() == 0) {
        message("Nothing to repeat in this database");
        return;
    }
    repallqueue.clear();
    showdialog(mainui->winRepetition, -1, -1);
}

void cbDrillSession(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CDbTree *db = selecteddb();
    if (!db) return;
    setcurdb(db);
    Fl_List_Single *list = cardlistwidget();
    const int n = list ? list->nselected() : 0;
    Fl_Vista_Choice *from = mainui->chDrillFrom;
    Fl_Menu_Item *learned = const_cast<Fl_Menu_Item *>(from->menu());
    learned->activate();
    if (db->scheduledcount() == 0) {
        learned->deactivate();
        from->value(n > 1 ? 2 : 1);
    } else {
        from->value(n > 1 ? 2 : 0);
    }
    showdialog(mainui->winDrill, -1, -1);
}

void getrepdbs(std::vector<CDbTree *> &out)
{
    out.clear();
    getrepdbs(thelibrary().root(), out);
}

void cbRepAll(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (buildrepallchain(thelibrary().root()) == 0) {
        message("Nothing to repeat");
        return;
    }
    setcurdb(repallqueue.back());
    showdialog(mainui->winRepetition, -1, -1);
}

void cbLearnOK(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CMainUI *ui = mainui;
    ui->winLearning->hide();
    const int method = ui->chLearnMethod->value(), mode = ui->chLearnMode->value();
    const int shuffle = ui->chkLearnShuffle->value() ? 1 : 0;
    const int items = leadingdigits(ui->inLearnItems->value());
    const int reps = int(ui->sldLearnNewReps->value()), fails = int(ui->sldLearnNewFail->value());
    putsetint(SET_LEARNMODE, method);
    putsetint(SET_LEARNMETHOD, mode);
    putsetint(SET_LEARNSHUFFLE, shuffle);
    putsetint(SET_LEARNNEWITEMS, items);
    putsetint(SET_LEARNNEWITEMREP, reps);
    putsetint(SET_LEARNNEWITEMFAIL, fails);
    CDbTree *db = curdb();
    if (!db) return;
    // An empty (or zero) count would make an empty queue, which reads as "nothing left to learn".
    if (!ui->radLearnSelected->value() && items <= 0) {
        message("Please enter the number of items to learn");
        return;
    }
    {
        CEditLock lock;
        if (ui->radLearnSelected->value()) {
            db->clearsession();
            eachrow([db](Fl_List_Single *list, int row) {
                sItem *card = list->selected(row) ? rowcard(list, row) : nullptr;
                if (card && card->currecord().ND <= 0) db->pushsession(card);
            });
            db->buildlearn(0, reps, shuffle, 1);
        } else {
            db->buildlearn(items, reps, shuffle, 0);
        }
        if (method != 0) db->setfaillimit(fails);
        db->setlearnmethod(mode);
    }
    // A queue that comes out empty (no new or postponed card among the chosen ones) starts nothing.
    // From the selected rows that says nothing of the database, which may well have new cards.
    if (db->learnsleft() == 0) {
        message(ui->radLearnSelected->value() ? "No more items to learn among the selected items"
                                              : "No more items to learn in this database");
        return;
    }
    sessionkind = SESSION_LEARN;
    progressrange(db->learnsleft());
    db->stats.newsession();
    db->stats.learntimer.start(1);
    timepages({timelearn, timenothing});
    armupdatetime();
    cbBeginSession(nullptr, nullptr);
}

void cbRepOk(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CMainUI *ui = mainui;
    ui->winRepetition->hide();
    putsetint(SET_REPSHUFFLE, ui->chkRepShuffle->value() ? 1 : 0);
    putsetint(SET_REPDRILLSESSION, ui->chkRepDrillAfter->value() ? 1 : 0);
    putsetint(SET_REPDRILLREP, int(ui->sldRepDrillReps->value()));
    CDbTree *db = curdb();
    if (!db) return;
    if (db->duecount() == 0) {
        // Nothing due any more: no session without a card to show.
        repallqueue.clear();
        message("Nothing to repeat in this database");
        if (sessionkind) backtolibrary();
        return;
    }
    sessionkind = SESSION_REPETITION;
    {
        CEditLock lock;
        db->buildrepetition(0, getsetint(SET_REPSHUFFLE), getsetint(SET_REPDRILLSESSION),
                            getsetint(SET_REPDRILLREP));
        db->stats.newsession();
        db->stats.reptimer.start(1);
        db->stats.addrecord();
    }
    thelibrary().changed();
    progressrange(db->sessioncount());
    timepages({timerep, timedrill, timetotal, timenothing});
    repanswers = 0;
    repfails = 0;
    armupdatetime();
    cbBeginSession(nullptr, nullptr);
}

void cbDrillOK(Fl_Widget *, void *)
{
    QZ_TRACE("");
    CMainUI *ui = mainui;
    ui->winDrill->hide();
    const int from = ui->chDrillFrom->value();
    const int shuffle = ui->chkDrillShuffle->value() ? 1 : 0;
    CDbTree *db = curdb();
    if (!db) return;
    {
        CEditLock lock;
        if (from == 0) {
            db->builddrill(shuffle, 0);
        } else {
            db->clearsession();
            eachrow([db, from](Fl_List_Single *list, int row) {
                sItem *card = rowcard(list, row);
                if (card && (from == 1 || list->selected(row))) db->pushsession(card);
            });
            db->builddrill(shuffle, 1);
        }
    }
    if (db->drillsleft() == 0) {
        message("Nothing to drill");
        return;
    }
    sessionkind = SESSION_DRILL;
    progressrange(db->drillsleft());
    db->stats.newsession();
    db->stats.drilltimer.start(1);
    timepages({timedrill, timenothing});
    armupdatetime();
    cbBeginSession(nullptr, nullptr);
}

// ---- Layout and end of a session ----

void tbsession(int on)
{
    QZ_TRACE("");
    CMainUI *ui = mainui;
    // Each switch says where the keys go: the session's default button, or back in the library
    // where the user left them; nothing shown before the switch gets them back.
    const int switching = (on ? 1 : 0) != ui->sessionlayout();
    if (on && switching) {
        notelibraryview();
        setasidefocus(ui->winMain);
    } else if (on) {
        forgetfocus(ui->winMain);
    } else if (switching) {
        restorefocus(ui->winMain);
    }
    showband(on ? 1 : 0);
    ui->layout(on);
    if (on) shownitem = nullptr;
    ui->rebarMain->redraw();
    ui->splClassic->color(FL_WHITE);
    ui->grpSession->color(Fl_Color(panelcolor()));
    if (cards->visible()) givefocus(cards);
    cards->hide();
    ui->splClassic->hide();
    const int classic = getsetint(SET_CARDVIEW) ? 1 : 0;
    panel->viewbutton->value(classic);
    // The view switch's own action shows the chosen view and lays the classic panes out.
    cbView(panel->viewbutton, nullptr);
}

Fl_Group_Session *sessiongroup()
{
    return panel;
}

Fl_SessionInfo *sessioninfo()
{
    return info;
}

void cbBeginSession(Fl_Widget *, void *)
{
    QZ_TRACE("");
    // A session starts running: a pause the last one ended in is released with its watches, and so
    // is a hold left by a summary that closed without its "OK".
    resumesession();
    if (held) releasesession();
    startwatchingelsewhere();
    if (cardtimer) cardtimer->seconds(getsetint(SET_TIMER));
    tbsession(1);
    panel->mode(Fl_Group_Session::QUESTION);
    showitemQ();
}

void startdrill()
{
    QZ_TRACE("");
    CDbTree *db = curdb();
    if (!db) return;
    progressrange(db->drillsleft());
    db->stats.reptimer.stop();
    db->stats.drilltimer.start(1);
    if (rdTime && rdTime->value() == 0) rdTime->value(1);
    if (db->drillsleft()) message("starting drill session");
}

void cbEndSession(Fl_Widget *w, void *)
{
    QZ_TRACE("");
    if (!sessionkind) return;
    CDbTree *db = curdb();
    CDbTree *next = nullptr;
    if (w) {
        // Declined, either question leaves the session as it was, a card being edited included;
        // otherwise the editing ends first, the card keeping its texts.
        if (db && sessionkind == SESSION_REPETITION && db->repsleft() && db->drillsleft()) {
            // Escape is "Quit", the box's third answer: the session ends and its record is kept.
            // Closing the box is "Cancel".
            int answer = stopquestion("There are still items to drill. Do you want to drill now?", "Cancel",
                                      "Yes", "Quit");
            if (answer == 0) return;
            returnfromediting();
            if (answer == 1) {
                // A paused session goes on paused: the drill watch and the countdown hold too.
                const int paused = tbPause && tbPause->value();
                {
                    CEditLock lock;
                    while (db->repsleft())
                        db->nextrep();
                    db->nextdrill();
                }
                startdrill();
                cbBeginSession(nullptr, nullptr);
                if (paused) pausesession();
                return;
            }
        } else if (stopquestion("Do you really want to abort the session?", "Cancel", "Yes", nullptr) != 1) {
            return;
        } else {
            returnfromediting();
        }
        repallqueue.clear();
    } else if (!repallqueue.empty()) {
        next = advancechain();
    }
    endsession(1, next);
}

void repalltimer(void *)
{
    cbRepOk(nullptr, nullptr);
    // The next database's session waits behind the open summary: its first question's countdown
    // and its watches start when the summary closes.
    if (mainui->winSessionInfo->shown()) holdsession();
}

void cbSessionInfoOK(Fl_Widget *, void *)
{
    QZ_TRACE("");
    mainui->winSessionInfo->hide();
    releasesession();
    if (!repallqueue.empty() && sessionkind == SESSION_REPETITION && curdb()) {
        focusanswer(nullptr);
        std::string text = "Repeat now: " + curdb()->name;
        message(text.c_str());
    } else if (!sessionkind) {
        givebackfocus(mainui->winMain);
    }
}

// ---- Running a session ----

sItem *curitem()
{
    CDbTree *db = curdb();
    if (!db) return nullptr;
    switch (sessionkind) {
    case SESSION_LEARN:
        return db->learnsleft() ? db->currentlearn() : nullptr;
    case SESSION_REPETITION:
        if (db->repsleft()) return db->currentrep();
        return db->drillsleft() ? db->currentdrill() : nullptr;
    case SESSION_DRILL:
        return db->drillsleft() ? db->currentdrill() : nullptr;
    default:
        return nullptr;
    }
}

void showitemQ()
{
    QZ_TRACE("");
    sItem *card = curitem();
    if (!card) return;
    const bool cardview = cards->visible();
    Fl_Widget *front = face(rtfront), *back = face(rtback), *previous = face(rtprevious);
    updateinfo();
    if (cardtimer) cardtimer->full();
    applyfontsize();
    if (shownitem) {
        const std::string up = (cards->current() == back ? rtback : rtfront)->rtf();
        rtprevious->value(up.c_str(), 1);
    }
    if (cardview) {
        if (shownitem)
            cards->faces(previous, previous);
        else
            cards->faces(front, back);
    }
    if (shownitem && cardview) {
        face(rtclassicq)->hide();
        face(rtclassica)->hide();
    }
    const std::string q = card->question(), a = card->answer();
    rtclassicq->value(q.c_str(), 0);
    rtclassica->value("", 0);
    rtfront->value(q.c_str(), 1);
    rtback->value(a.c_str(), 1);
    if (shownitem && cardview) {
        cards->incoming(front);
        rtfront->playsound();
    } else {
        face(rtclassicq)->show();
        face(rtclassica)->show();
        front->show();
        back->show();
        cards->faces(front, back);
        cards->redraw();
        rtclassicq->playsound();
    }
    for (Fl_Rich_Text_Single *v : {rtclassicq, rtclassica, rtfront, rtback})
        v->readonly(1);
    maybecenter();
    rtclassicq->showcaret();
    rtclassica->showcaret();
    rtclassicq->redraw();
    rtclassica->redraw();
    shownitem = card;
    if (!cardview) mainui->splClassic->redraw();
    panel->mode(Fl_Group_Session::QUESTION);
    Fl::add_timeout(0.05, focusanswer);
}

void showitemA()
{
    QZ_TRACE("");
    updateinfo();
    applyfontsize();
    sItem *card = curitem();
    if (!card) return;
    rtclassica->value(card->answer().c_str(), 1);
    rtclassicq->redraw();
    rtclassica->redraw();
    if (cards->visible()) Fl::add_timeout(0.0, doflip);
    rtclassicq->stopsounds();
    rtfront->stopsounds();
    rtclassica->playsound();
    rtclassicq->readonly(1);
    rtclassica->readonly(1);
    maybecenter();
}

void cbBAnswer(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!sessionkind || !curitem()) return;
    if (cardtimer) cardtimer->empty();
    panel->enablegrades();
    showitemA();
    panel->mode(sessionkind == SESSION_LEARN        ? Fl_Group_Session::LEARN
                : sessionkind == SESSION_REPETITION ? Fl_Group_Session::RATING
                                                    : Fl_Group_Session::DRILL);
    resumesession();
}

void cbNextItem(Fl_Widget *button, void *data)
{
    QZ_TRACE("");
    const int advanceonly = data == reinterpret_cast<void *>(1);
    CDbTree *db = curdb();
    if (!db || !sessionkind) return;
    resumesession();
    int index = panel->pressedindex(button);
    if (index < 0) index = 0;
    switch (sessionkind) {
    case SESSION_LEARN:
        if (!advanceonly) {
            CEditLock lock;
            db->gradelearn(index);
        }
        thelibrary().changed();
        if (db->learnsleft() == 0) {
            db->stats.learntimer.stop();
            cbEndSession(nullptr, nullptr);
            return;
        }
        db->nextlearn();
        break;
    case SESSION_REPETITION: {
        const int reps = db->repsleft(), drills = db->drillsleft();
        if (reps) {
            if (!advanceonly) {
                const int grade = index + 1;
                {
                    CEditLock lock;
                    const int acquainted = db->currentrep()->currecord().NR > 2 ? 1 : 0;
                    db->graderep(grade);
                    sStatRec &rec = db->stats.last();
                    rec.countrep(acquainted);
                    if (grade <= 3) rec.countdrill(acquainted);
                }
                repanswers++;
                if (grade <= 3) repfails++;
                thelibrary().changed();
            }
            if (db->repsleft() == 0) startdrill();
        } else if (drills && !advanceonly) {
            CEditLock lock;
            db->gradedrill(index + 1);
        }
        if (db->repsleft() + db->drillsleft() == 0) {
            db->stats.drilltimer.stop();
            cbEndSession(nullptr, nullptr);
            return;
        }
        if (db->repsleft() == 0)
            db->nextdrill();
        else
            db->holdrep();
        break;
    }
    case SESSION_DRILL:
        if (!advanceonly) {
            CEditLock lock;
            if (index == 0) {
                db->torepstack();
                index = 2;
            }
            db->gradedrill(index + 2);
        }
        thelibrary().changed();
        if (db->drillsleft() == 0) {
            db->stats.drilltimer.stop();
            cbEndSession(nullptr, nullptr);
            return;
        }
        db->nextdrill();
        break;
    default:
        return;
    }
    showitemQ();
    if (cards->visible()) {
        Fl_Widget *previous = face(rtprevious);
        previous->show();
        cards->faces(previous, previous);
        cards->incoming(face(rtfront));
        Fl::flush();
        cards->slide();
    }
}

void maybecenter()
{
    if (getsetint(SET_CENTERCARDSQ)) {
        rtclassicq->centerall();
        rtfront->centerall();
    }
    if (getsetint(SET_CENTERCARDSA)) {
        rtclassica->centerall();
        rtback->centerall();
    }
}

void focusanswer(void *)
{
    if (panel) panel->answerfocus();
}

void doflip(void *)
{
    if (!cards) return;
    // An answer asked for while the next card still slides in: the slide ends at once, so the
    // card turns over to this card's answer, not to the previous card.
    if (cards->front() == face(rtprevious)) cbAnim(cards, reinterpret_cast<void *>(CARD_SLID));
    cards->flip(false);
}

void updatetime(void *)
{
    if (rdTime) rdTime->redraw();
    if (sessionkind) Fl::repeat_timeout(1.0, updatetime);
}

void updateinfo()
{
    CDbTree *db = curdb();
    if (!db) return;
    int left = 0;
    if (sessionkind == SESSION_LEARN)
        left = db->learnsleft();
    else if (sessionkind == SESSION_DRILL)
        left = db->drillsleft();
    else
        left = db->repsleft() ? db->repsleft() : db->drillsleft();
    progressvalue(left);
    if (rdProgress) rdProgress->redraw();
}

void cbPause(Fl_Widget *, void *)
{
    // Released, the session still holds behind a window in front of it.
    holdclocks(paused() || held || elsewhere);
}

void holdclocks(int on)
{
    CDbTree *db = curdb();
    if (db) {
        for (CSessionTimer *t : {&db->stats.reptimer, &db->stats.drilltimer, &db->stats.learntimer}) {
            if (on)
                t->pause();
            else
                t->resume();
        }
    }
    if (cardtimer) {
        if (on)
            cardtimer->pause();
        else
            cardtimer->resume();
    }
}

void pausesession()
{
    if (!tbPause || tbPause->value()) return;
    tbPause->value(1);
    cbPause(tbPause, nullptr);
}

void resumesession()
{
    if (!tbPause || !tbPause->value()) return;
    tbPause->value(0);
    cbPause(tbPause, nullptr);
}

void cbCardTimer(Fl_Widget *, void *reason)
{
    if (!sessionkind || !cardtimer) return;
    const bool question = panel->mode() == Fl_Group_Session::QUESTION;
    switch (reinterpret_cast<intptr_t>(reason)) {
    case TIMER_ON:
        cardtimer->setvalue(question ? 100.0f : 0.0f);
        Fl::add_timeout(0.0, relayoutbar);
        break;
    case TIMER_OFF:
        Fl::add_timeout(0.0, relayoutbar);
        break;
    case TIMER_RANOUT:
        cbBAnswer(nullptr, nullptr);
        panel->limitgrades();
        break;
    case TIMER_NUMBER:
        cardtimer->setvalue(question ? 100.0f : 0.0f);
        putsetint(SET_TIMER, cardtimer->seconds());
        break;
    default:
        break;
    }
}

void relayoutbar(void *)
{
    Fl_Rebar *rebar = mainui->rebarMain;
    if (rebar->children() < 1) return;
    if (auto *band = dynamic_cast<Fl_Rebar_Band *>(rebar->child(0))) band->layout();
    rebar->redraw();
}

// ---- Card controls and editing ----

void cbPushback(Fl_Widget *button, void *)
{
    cardcontrol(
        button, [](CDbTree *db) { db->resetlearn(); }, [](CDbTree *db) { db->resetrep(); },
        [](CDbTree *db) { db->resetdrill(); });
}

void cbTakeout(Fl_Widget *button, void *)
{
    cardcontrol(
        button, [](CDbTree *db) { db->takeoutlearn(); }, [](CDbTree *db) { db->takeoutrep(); },
        [](CDbTree *db) { db->takeoutdrill(); });
}

void cbKnowWell(Fl_Widget *button, void *)
{
    cardcontrol(
        button, [](CDbTree *db) { db->knowwelllearn(); }, [](CDbTree *db) { db->knowwellrep(); },
        [](CDbTree *db) { db->knowwelldrill(); });
}

void cbEdit(Fl_Widget *, void *)
{
    QZ_TRACE("");
    sItem *card = curitem();
    if (!card || editing.on) return;
    CMainUI *ui = mainui;
    pausesession();
    showband(2);
    ui->grpSession->hide();
    // The editor panel leaves its splitter for the session area's place; the splitter lets go of
    // it meanwhile, so a relayout cannot take it back.
    Fl_Group *editor = ui->grpEditArea;
    ui->splCards->second(nullptr);
    if (editor->parent()) editor->parent()->remove(editor);
    ui->winMain->add(editor);
    ui->grpItemButtons->hide();
    const int row = ui->grpItemButtons->h();
    editor->resize(ui->grpSession->x(), ui->grpSession->y(), ui->grpSession->w(), ui->grpSession->h() + row);
    ui->splQA->type(2);
    editing.on = 1;
    // The format bar comes on without "switch QA" (enableformatbar keeps it off while editing).
    enableformatbar(1);
    editor->activate();
    editing.qcb = rtquestion->callback();
    editing.qdata = rtquestion->user_data();
    editing.acb = rtanswer->callback();
    editing.adata = rtanswer->user_data();
    rtquestion->callback(cbrtsession, card);
    rtanswer->callback(cbrtsession, card);
    loadeditors(card);
    editorstakechanges(1);
    rtquestion->showcaret();
    rtanswer->showcaret();
    editor->show();
    ui->winMain->redraw();
    rtquestion->do_callback();
    forgetfocus(ui->winMain);
    givefocus(rtquestion);
}

void cbReturnToSession(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (!editing.on) return;
    CMainUI *ui = mainui;
    showband(1);
    if (tbSwitchQA) tbSwitchQA->activate();
    const std::string q = rtquestion->rtf(), a = rtanswer->rtf();
    rtclassicq->value(q.c_str(), 1);
    rtfront->value(q.c_str(), 1);
    rtclassica->value(a.c_str(), 1);
    rtback->value(a.c_str(), 1);
    for (Fl_Rich_Text_Single *v : {rtclassicq, rtclassica, rtfront, rtback})
        v->readonly(1);
    rtquestion->callback(editing.qcb, editing.qdata);
    rtanswer->callback(editing.acb, editing.adata);
    editing.on = 0;
    Fl_Tree_Single *tree = libtree();
    if (tree && tree->current()) checkfolder(tree->current());
    update_list2RT(cardlistwidget());
    ui->grpItemButtons->show();
    Fl_Group *editor = ui->grpEditArea;
    ui->winMain->remove(editor);
    ui->splCards->add(editor);
    ui->splCards->second(editor);
    ui->splCards->type(1);
    ui->splCards->hide();
    ui->splCards->show();
    ui->grpSession->show();
    for (Fl_Rich_Text_Single *v : {rtclassicq, rtclassica, rtfront, rtback})
        v->redraw();
    cards->redraw();
    maybecenter();
    forgetfocus(ui->winMain);
    panel->refresh();
}

void cbAnim(Fl_Widget *, void *reason)
{
    switch (reinterpret_cast<intptr_t>(reason)) {
    case CARD_SLID: {
        Fl_Widget *front = face(rtfront), *back = face(rtback);
        cards->faces(front, back);
        face(rtprevious)->hide();
        front->show();
        back->show();
        face(rtclassicq)->show();
        face(rtclassica)->show();
        break;
    }
    case CARD_CLICK:
        cardclick(cards);
        break;
    default:
        break;
    }
}

void cardclick(Fl_Card_Anim *view)
{
    if (!sessionkind || !view) return;
    if (panel->answergroup->visible())
        cbBAnswer(nullptr, nullptr);
    else
        view->flip(true);
}
