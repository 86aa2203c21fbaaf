#include "qzlisttree.h"
#include "qzcommands.h"
#include "qzedit.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/PendingText.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "stats/Qz_Stat.h"
#include "stats/StatTab.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/MainUI.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/WindowFocus.h"

#include <FL/x.H> // the display, for measuring texts

// ---- Command states ----------------------------------------------------------------------------

int isrootnode(const Fl_Tree_Item *node)
{
    return node && (!node->parent() || node->parent() == node) ? 1 : 0;
}

Fl_Tree_Item *databasenode(Fl_Tree_Item *node)
{
    for (Fl_Tree_Item *n = node; n && !isrootnode(n); n = n->parent())
        if (n->kind() == 3) return n;
    return nullptr;
}

sCommandStates commandstates(Fl_Tree_Item *node)
{
    sCommandStates s;
    if (!node) return s;
    if (Fl_Tree_Item *dbnode = databasenode(node)) {
        CDbTree *db = static_cast<CDbTree *>(dbnode->data());
        const bool empty = db && db->count() == 0;
        s.additem = 1;
        s.removeitem = empty ? 0 : 1;
        s.prio = empty ? 0 : 1;
        s.rightpane = 1;
        s.cardlist = empty ? 0 : 1;
        s.formatbar = empty ? 0 : 1;
        s.libcommands = 1;
    } else {
        s.addfolder = 1;
    }
    if (issearchnode(node)) {
        s.searchicon = 1;
        s.additem = s.removeitem = s.prio = 0;
    } else if (!isrootnode(node)) {
        s.removefolder = 1;
    }
    return s;
}

// ---- Rows of the card list ---------------------------------------------------------------------

// The flag's text in place, without a string on the way (the card list makes one per card).
static const char *flagcodes(sItem *card)
{
    sRepRecord &r = card->currecord();
    if (r.ND > 0) {
        // A scheduled card has no priority: the flag a row shows goes under the edit lock, since
        // the autosave may be copying the cards meanwhile. It is no work of the user's (a file
        // written by another tool may carry such flags): it is not counted as a change, so that
        // the library file still holds all the work and no end saves a copy of it as newer.
        if (r.pr != 0) {
            CEditLock lock(0);
            r.pr = 0;
        }
        if (r.nrs > 6 && r.n <= 4) return "@t@bL";
    } else if (r.pr != 0) {
        return "@t@b!";
    }
    return "@t@b ";
}

std::string flagtext(sItem *card)
{
    return flagcodes(card);
}

float barvalue(const sItem *card)
{
    const sRepRecord &r = card->currecord();
    float v = float(r.In) / 180.0f;
    if ((v == 0 && r.ND > 0) || (v > 0 && v < 0.05f)) v = 0.05f;
    if (v > 1) v = 1;
    if (v < 0) v = 0;
    return v;
}

std::string escapelistcodes(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '@') out += '@';
        out += c;
    }
    return out;
}

std::string celltext(const sItem *card, int side, unsigned maxlen)
{
    // The list text carries the picture and sound markers as codes of its own; every other '@'
    // comes from the user and is doubled.
    static const char *const markers[] = {"@iimg@r \"", "@isnd@r \""};
    const std::string text = card->listtext(side, maxlen);
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        bool marker = false;
        for (const char *m : markers) {
            const size_t len = std::strlen(m);
            if (text.compare(i, len, m) == 0) {
                out.append(m, len);
                i += len;
                marker = true;
                break;
            }
        }
        if (marker) continue;
        if (text[i] == '@') out += '@';
        out += text[i++];
    }
    return out;
}

std::vector<std::string> tiplines(const sItem *card)
{
    std::vector<std::string> lines;
    if (!card || card->currecord().ND <= 0) {
        lines.push_back("card not learned yet");
        return lines;
    }
    const sRepRecord &r = card->currecord();
    // 64-bit seconds: day numbers past 2038 still make a date.
    const long long secs = (long long)r.ND * 86400LL;
    time_t t = time_t(secs);
    struct tm tmv;
    char date[64] = "";
    if (gmtime_r(&t, &tmv)) std::strftime(date, sizeof date, "%Y-%m-%d", &tmv);
    char buf[160];
    std::snprintf(buf, sizeof buf, "total number rep: %d\n", r.NR);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "number of successful reps in a row: %d\n", r.n);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "repetition interval: %d days\n", r.In);
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, "next scheduled rep: %s", date);
    lines.push_back(buf);
    return lines;
}

// ---- Summary and schedule figures --------------------------------------------------------------

void summaryrows(Fl_Tree_Item *node, std::vector<sSummaryRow> &rows, const CDbTree *known,
                 const sCardFigures *knownfigures)
{
    if (!node) return;
    CDbTree *db = node->kind() == 3 ? static_cast<CDbTree *>(node->data()) : nullptr;
    if (db && !issearchnode(node)) {
        // One pass over the cards for both figures.
        sCardFigures counted;
        if (db != known || !knownfigures) db->figures(0, counted);
        const sCardFigures &f = db == known && knownfigures ? *knownfigures : counted;
        sSummaryRow row;
        row.label = node->name();
        row.total = db->count();
        row.learned = f.scheduled[0];
        row.fresh = row.total - row.learned;
        row.today = db->count() ? f.due[0] : 0;
        rows.push_back(row);
    }
    for (int i = 0; i < node->children(); i++)
        summaryrows(node->child(i), rows, known, knownfigures);
}

sSummaryRow infofigures(CDbTree *db, int side)
{
    sCardFigures figures;
    if (db) db->figures(0, figures);
    return infofigures(db, figures, side);
}

sSummaryRow infofigures(const CDbTree *db, const sCardFigures &figures, int side)
{
    sSummaryRow row;
    if (!db) return row;
    // As CDbCore's counts take a side: below 0 the current one, 0 the first, any other the second.
    const int k = side < 0 ? 0 : side == 0 ? 1 : 2;
    row.total = db->count();
    row.learned = figures.scheduled[k];
    row.fresh = row.total - row.learned;
    row.today = figures.due[k];
    return row;
}

// ---- The library tree --------------------------------------------------------------------------

int dropctrloverride = -1;

Fl_Tree_Single *libtree()
{
    return mainui && mainui->treeLib ? &mainui->treeLib->tree : nullptr;
}

Fl_Tree_Item *currentnode()
{
    Fl_Tree_Single *tree = libtree();
    return tree ? tree->current() : nullptr;
}

sItem *rowcard(Fl_List_Single *list, int row)
{
    Fl_List_Item *cell = list ? list->cell(0, row) : nullptr;
    return cell ? static_cast<sItem *>(cell->data()) : nullptr;
}

Fl_List_Single *cardlistwidget()
{
    return mainui && mainui->lstCards ? &mainui->lstCards->list : nullptr;
}

static void redrawtreeview()
{
    if (mainui && mainui->treeLib) mainui->treeLib->redraw();
}

int setuptree()
{
    Fl_Tree_Single *tree = libtree();
    if (!tree) return 0;
    mainui->treeLib->color(fl_rgb_color(199, 202, 236));
    tree->selectmode(1);
    tree->callback((Fl_Callback *)cbTree);
    // Besides push, release, drag, selection change and second click: opening and closing a
    // folder by its box, which may also make it the current node.
    tree->reasonmask(0x787);
    tree->bgcolors(fl_rgb_color(243, 243, 243), Fl_Color(-1));
    tree->selbgcolor(fl_rgb_color(194, 191, 255));
    tree->seltextcolor(Fl_Color(56));
    tree->linestyle(0);
    tree->fixedroot(1);
    tree->foldericons(loadpng(1043), loadpng(1042));
    tree->itemicon(loadpng(1053));
    tree->rooticon(loadpng(1085));
    tree->addicon(loadpng(1058));
    tree->textfont(FL_HELVETICA);
    tree->textsize(16);
    tree->rowspacing(5);
    if (tree->root()) tree->root()->name("Library");
    tree->clickrename(0);
    tree->acceptdrop(1);
    tree->dropcallback(treedrop);
    // The autosave reads the tree: what the tree changes itself (drags, opening and closing
    // folders) waits for it like every command, and the search node cannot be dragged away.
    tree->changelock(seteditlock);
    tree->pinnedcallback(issearchnode);
    mainui->ondbpropertiesok = cbDbPropertiesOK;
    mainui->oneditfolderok = cbEditFolderOK;
    redrawtreeview();
    return 1;
}

static CDbTree *nodedb(Fl_Tree_Item *node);

// The database statistics panel under the tree grows upwards when it is expanded: the tree gives
// up the height the panel takes.
static void cbstatexpand(Fl_Widget *button, void *)
{
    Qz_Stat *panel = static_cast<Qz_Stat *>(button->user_data());
    Fl_Group *slot = panel ? panel->parent() : nullptr;
    Fl_Group *pane = slot ? slot->parent() : nullptr;
    if (!pane || !mainui->treeLib) return;
    panel->toggle();
    const int h = panel->h(), bottom = pane->y() + pane->h();
    slot->resize(pane->x(), bottom - h, pane->w(), h);
    panel->resize(slot->x(), slot->y(), slot->w(), h);
    mainui->treeLib->resize(pane->x(), pane->y(), pane->w(), pane->h() - h);
    pane->redraw();
}

static Qz_Stat *infopanel = nullptr;

Qz_Stat *infostatpanel()
{
    return infopanel;
}

// The panel with the info list as its last child, in the place the main window keeps for it.
static void buildinfopanel()
{
    Fl_Group *slot = mainui->statDb;
    if (!slot) return;
    Fl_Group *saved = Fl_Group::current();
    slot->begin();
    Qz_Stat *panel = new Qz_Stat(slot->x(), slot->y(), slot->w(), Qz_Stat::HEADER, qz_img(40));
    panel->expandbutton().callback(cbstatexpand, panel);
    infopanel = panel;
    Fl_List *info = new Fl_List(slot->x(), slot->y() + Qz_Stat::HEADER, slot->w(), 70);
    info->end();
    panel->end();
    slot->end();
    Fl_Group::current(saved);
    setupinfolist(&info->list);
    // Tall enough for the titles and both rows, also under the horizontal scrollbar that a pane too
    // narrow for the five columns shows.
    Fl_List_Single &rows = info->list;
    info->size(info->w(), rows.headerheight() + 3 * rows.rowheight() + Fl::box_dh(info->box()));
    panel->layout();
}

int setupbrowser()
{
    if (!libtree()) return 0;
    // A library still loading is attached when its load is done.
    if (!thelibrary().busy) libtree()->root(thelibrary().root());
    // An edited card side goes back into its card.
    cardtextchanged = [](Fl_Rich_Text_Single *editor) { cbrt(editor, nullptr); };
    cardtextholdback();
    // The commands that change a card text act on the editor the focus is in, which may take changes
    // when the other does not: they follow the focus from editor to editor.
    Fl_Rich_Text_Single::focuswatch(editcommandsfollow);
    setuptree();
    setup_list(cardlistwidget());
    createinfo(mainui->winMain);
    if (!infolist || (mainui->statDb && !mainui->statDb->children())) buildinfopanel();
    // The statistics pages are set up with the statistics panel (qzstats).
    return 1;
}

void timerScrollinit(void *)
{
    Fl_List_Single *list = cardlistwidget();
    Fl_Tree_Single *tree = libtree();
    if (list) {
        list->scrolltorow(0);
        list->redraw();
    }
    // A node the start-up has made current already (the place of the last run) stays current.
    if (tree && tree->root() && !tree->current()) tree->selectitem(tree->root(), 1);
    redrawtreeview();
}

static CDbTree *nodedb(Fl_Tree_Item *node)
{
    return node && node->kind() == 3 ? static_cast<CDbTree *>(node->data()) : nullptr;
}

void cbTree(Fl_Tree_Single *tree, void *)
{
    int reason = tree->reason();
    // A push on the box of another folder than the current one selects that folder too: the
    // browser and the command states follow it as for any other change of the selection.
    if ((reason == 101 || reason == 102) && tree->current() != tree->lastcurrent()) reason = 100;
    switch (reason) {
    case 100: {
        Fl_Window *win = mainui ? mainui->winMain : nullptr;
        if (win) win->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
        Fl::flush();
        if (mainui && mainui->splCards) mainui->splCards->redraw();
        if (mainui && mainui->lstCards) mainui->lstCards->clear();
        Fl_Tree_Item *node = tree->current();
        if (node) {
            filllist(cardlistwidget(), nodedb(node));
            fillsummary();
            fillstat();
            checkfolder(node);
            listsetfirst(cardlistwidget());
        }
        if (win) win->cursor(FL_CURSOR_DEFAULT);
        Fl::flush();
        break;
    }
    case 103: {
        Fl_Tree_Item *node = tree->current();
        if (!node || issearchnode(node) || !mainui) break;
        if (CDbTree *db = nodedb(node)) {
            mainui->inEditDbName->value(node->name());
            mainui->sldEditDbRetention->value(int(db->retention() * 100 + 0.5f));
            showdialog(mainui->winEditDb, -1, -1);
        } else {
            mainui->inEditFolderName->value(node->name());
            showdialog(mainui->winEditFolder, -1, -1);
        }
        break;
    }
    case 2:
        // The search node stays the root's last child, whatever a drag put behind it.
        if (tree->root() == thelibrary().root()) reshuffleSearch();
        break;
    default:
        break;
    }
}

void updatetree(int arg)
{
    Fl_Tree_Single *tree = libtree();
    if (!tree) return;
    tree->setreason(100);
    cbTree(tree, (void *)(intptr_t)arg);
}

static void setactive(Fl_Widget *w, int on)
{
    if (!w) return;
    if (on)
        w->activate();
    else
        w->deactivate();
}

static void setmenu(const char *path, int on)
{
    if (!mainui || !mainui->mbMain) return;
    Fl_Menu_Item *item = const_cast<Fl_Menu_Item *>(mainui->mbMain->find_item(path));
    if (!item) return;
    if (on)
        item->activate();
    else
        item->deactivate();
}

void setitemcommand(Fl_Widget *button, int on)
{
    if (!mainui || !button) return;
    setactive(button, on);
    // The Items menu's entry that runs the button's command is dimmed with it.
    const char *entry = button == mainui->btnAddItem      ? "&Items/&Add"
                        : button == mainui->btnRemoveItem ? "&Items/&Remove"
                        : button == mainui->btnPrio       ? "&Items/&Prioritize"
                                                          : nullptr;
    if (entry) setmenu(entry, on);
}

void enablelibcommands(int on)
{
    setmenu("&Edit", on);
    setmenu("&Items", on);
    setmenu("&Database/&Clear", on);
    setmenu("&Database/Export &statistics", on);
    setmenu("&Session", on);
    setmenu("&View/Switch &QA", on);
    for (Fl_Tool_Button *b : {tbLearn, tbRepeat, tbDrill}) {
        if (!b) continue;
        if (on)
            b->activate();
        else
            b->deactivate();
    }
}

void checkfolder(Fl_Tree_Item *node)
{
    if (!node || !mainui) return;
    const sCommandStates s = commandstates(node);
    setitemcommand(mainui->btnAddItem, s.additem);
    setitemcommand(mainui->btnRemoveItem, s.removeitem);
    setitemcommand(mainui->btnPrio, s.prio);
    setactive(mainui->btnAddFolder, s.addfolder);
    setmenu("&Database/&Add", s.addfolder);
    setactive(mainui->splCards, s.rightpane);
    setactive(mainui->grpEditArea, s.rightpane);
    setactive(mainui->lstCards, s.cardlist);
    enableformatbar(s.formatbar);
    enablelibcommands(s.libcommands);
    if (s.searchicon && node->icon() != 5) {
        CEditLock lock;
        node->icon(5);
    }
    setactive(mainui->btnRemoveFolder, s.removefolder);
    setmenu("&Database/&Remove", s.removefolder);
    if (mainui->mbMain) mainui->mbMain->redraw();
}

void treegoto(std::string label)
{
    Fl_Tree_Single *tree = libtree();
    if (tree && tree->root()) treegoto(tree, tree->root(), label);
}

void treegoto(Fl_Tree_Single *tree, Fl_Tree_Item *node, std::string &label)
{
    if (!node) return;
    if (label == node->name()) {
        Fl::add_timeout(0, label2tree, node);
        return;
    }
    for (int i = 0; i < node->children(); i++)
        treegoto(tree, node->child(i), label);
}

void label2tree(void *node)
{
    Fl_Tree_Single *tree = libtree();
    if (!tree) return;
    tree->gotoitem(static_cast<Fl_Tree_Item *>(node), 2);
    redrawtreeview();
    updatetree(1);
}

int dropcards(Fl_List_Single *list, CDbTree *source, CDbTree *target, int copy)
{
    if (!list || !source || !target || source == target) return 0;
    std::vector<sItem *> cards;
    for (int row = 0; row < list->rows(); row++) {
        Fl_List_Item *cell = list->cell(0, row);
        if (!cell || !cell->selected() || !cell->data()) continue;
        cards.push_back(static_cast<sItem *>(cell->data()));
    }
    for (sItem *card : cards) {
        if (copy) {
            sItem *twin = newitem();
            twin->copyfrom(*card);
            target->pushitem(twin);
        } else {
            target->pushitem(card);
        }
    }
    // One pass over the source for all moved cards.
    if (!copy) source->removeitems(cards);
    return int(cards.size());
}

static int ctrlheld()
{
    if (dropctrloverride >= 0) return dropctrloverride;
    return Fl::event_state(FL_CTRL) ? 1 : 0;
}

void treedrop(Fl_Tree_Single *tree, int, const char *text)
{
    if (!tree || !text || std::strncmp(text, "6464", 4) != 0) return;
    Fl_Tree_Item *from = tree->current();
    Fl_Tree_Item *to = tree->dropitem();
    // A drop from outside the tree leaves no drop item behind: the node under the pointer is it.
    if (!to)
        to = tree->finditem(Fl::event_x() - tree->x() + tree->xposition(),
                            Fl::event_y() - tree->y() + tree->yposition(), 0);
    if (!from || !to || from == to || isrootnode(from) || isrootnode(to) || issearchnode(from) ||
        issearchnode(to))
        return;
    CDbTree *source = nodedb(from), *target = nodedb(to);
    if (!source || !target || source == target) return;
    const int copy = ctrlheld();
    {
        CEditLock lock;
        dropcards(cardlistwidget(), source, target, copy);
        thelibrary().changed();
    }
    Fl::copy(" ", 1, 0);
    redrawtreeview();
    updatetree(1);
}

static void renamecurrent(const char *name, int withretention)
{
    Fl_Tree_Single *tree = libtree();
    if (isreservedname(name)) {
        showfloatmsg("'Search' cannot be used as a data base name", 200, 50);
        return;
    }
    Fl_Tree_Item *node = tree ? tree->current() : nullptr;
    if (!node) return;
    {
        CEditLock lock;
        node->name(name);
        if (CDbTree *db = nodedb(node)) {
            db->name = node->name();
            if (withretention) db->setretention(float(mainui->sldEditDbRetention->value()) / 100.0f);
        }
        thelibrary().changed();
    }
    redrawtreeview();
}

void cbDbPropertiesOK(Fl_Widget *, void *)
{
    mainui->winEditDb->hide();
    renamecurrent(mainui->inEditDbName->value(), 1);
}

void cbEditFolderOK(Fl_Widget *, void *)
{
    mainui->winEditFolder->hide();
    renamecurrent(mainui->inEditFolderName->value(), 0);
}

// ---- The card list -----------------------------------------------------------------------------

static void cardtexts(ListTable *list, int row, void *);
static void cardwidgets(Fl_List_Single *list, int row);
static void makecardrow(ListTable *list, int row, void *card);
static double activekey(Fl_List_Item *cell);
static double progresskey(Fl_List_Item *cell);

int setup_list(Fl_List_Single *list)
{
    if (!list) return 0;
    for (int c = 0; c < list->columns(); c++) {
        list->columnminwidth(c, 50);
    }
    list->headerstyle(FL_HELVETICA, 16, 50);
    list->fitcolumns(1);
    list->columnwidth(0, 30);
    if (list->columns() > 0) {
        const_cast<sListColumn *>(list->column(0))->compare(cmpactive);
        const_cast<sListColumn *>(list->column(0))->sortkey(activekey);
        list->columnminwidth(0, 30);
    }
    if (list->columns() > 1) {
        list->columnwidth(1, 110);
        const_cast<sListColumn *>(list->column(1))->compare(cmpprogress);
        const_cast<sListColumn *>(list->column(1))->sortkey(progresskey);
        list->columnminwidth(1, 110);
    }
    if (list->columns() > 3) {
        list->columnwidth(2, 300);
        list->columnwidth(3, 300);
    }
    if (list->parent()) list->parent()->redraw();
    list->bgcolors(FL_WHITE, fl_rgb_color(255, 255, 255));
    list->selection_color(fl_rgb_color(229, 233, 244));
    list->selectmode(2);
    list->reasonmask(0xff);
    list->callback((Fl_Callback *)cbList);
    list->dragsource(1);
    list->dragcallback(listdragtext);
    list->rowmaker(makecardrow);
    list->lazyrows(cardtexts, nullptr, 1u << 2 | 1u << 3);
    list->rowwidgets(cardwidgets);
    list->hoverrows(0);
    if (Fl_Group *wrapper = list->parent()) {
        wrapper->clear_visible_focus();
        for (int i = 0; i < wrapper->children(); i++)
            if (wrapper->child(i) != list) wrapper->child(i)->clear_visible_focus();
    }
    return 1;
}

// A card's row holds the card in the data pointers of its first two cells and its flag in the
// first cell's text. A row is added with its card as the key and made when it is first read, shown
// or selected; the texts of question and answer when they are first read, and the check box and
// interval bar when the row first comes into view. So a database of any size is listed at once.
static void makecardrow(ListTable *list, int row, void *key)
{
    sItem *card = static_cast<sItem *>(key);
    if (!card) return;
    Fl_List_Item *first = list->cell(0, row);
    first->text(flagcodes(card));
    first->data(card);
    list->cell(1, row)->data(card);
}

void additem(Fl_List_Single *list, sItem *card, int resetorder)
{
    if (!list || !card) return;
    sItem *const cards[] = {card};
    list->addkeyedrows(cards, cards + 1);
    if (resetorder) list->resetorder(list->rows());
}

static sItem *rowcard(ListTable *list, int row)
{
    Fl_List_Item *first = list->cell(0, row);
    return first ? static_cast<sItem *>(first->data()) : nullptr;
}

// The texts of a card's row, when it is first read.
static void cardtexts(ListTable *list, int row, void *)
{
    sItem *card = rowcard(list, row);
    if (!card || list->columns() < 4) return;
    list->cell(2, row)->text(celltext(card, 0, 200).c_str());
    list->cell(3, row)->text(celltext(card, 1, 200).c_str());
}

namespace
{
// A row's check box is worked with the mouse only: it never holds the keyboard focus, so Tab goes
// from the card list straight on, however many rows there are, and space never reaches a box whose
// row is not the selected one.
class CardBox : public Fl_Check_Button_Theme
{
  public:
    CardBox() : Fl_Check_Button_Theme(0, 0, 13, 13, "") { clear_visible_focus(); }
    int handle(int event) override
    {
        if (event == FL_FOCUS) return 0;
        return Fl_Check_Button_Theme::handle(event);
    }
};
} // namespace

// The check box and the interval bar of a card's row, when it first comes into view.
static void cardwidgets(Fl_List_Single *list, int row)
{
    sItem *card = rowcard(list, row);
    if (!card || list->columns() < 2) return;
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_Check_Button_Theme *box = new CardBox;
    Fl_Progress_Info *bar = new Fl_Progress_Info(0, 0, 100, 18, "");
    Fl_Group::current(saved);
    box->color(list->bgcolor(0));
    box->value(card->currecord().act ? 1 : 0);
    box->theme()->userptr = card;
    box->callback((Fl_Callback *)cbactive);
    list->cellwidget(0, row, box);
    bar->maximum(1.0f);
    bar->item(card);
    bar->value(barvalue(card));
    list->cellwidget(1, row, bar);
    applytheme("Vista", box);
    applytheme("Vista", bar);
}

// While the program waits for the user, the rows' texts are made a few hundred rows at a time, so
// that a sort by question or answer soon finds them made.
static Fl_List_Single *idlelist = nullptr;
static int idlerow = 0;

static void idletexts(void *)
{
    Fl_List_Single *list = idlelist;
    const int rows = list ? list->rows() : 0;
    const int end = std::min(rows, idlerow + 400);
    for (; idlerow < end; idlerow++)
        list->cell(2, idlerow);
    if (idlerow >= rows) {
        Fl::remove_idle(idletexts);
        idlelist = nullptr;
    }
}

void filllist(Fl_List_Single *list, CDbTree *db)
{
    if (!list) return;
    if (db) {
        list->labelsize(14);
        // One row per card, each made when first needed (as additem adds it).
        if (std::find(db->items.begin(), db->items.end(), nullptr) == db->items.end()) {
            list->addkeyedrows(db->items.begin(), db->items.end());
        } else {
            std::vector<sItem *> cards;
            std::copy_if(db->items.begin(), db->items.end(), std::back_inserter(cards),
                         [](sItem *card) { return card != nullptr; });
            list->addkeyedrows(cards.begin(), cards.end());
        }
        list->resetorder(list->rows());
        if (list->lazyrows() && list->rows() > 0) {
            idlelist = list;
            idlerow = 0;
            if (!Fl::has_idle(idletexts)) Fl::add_idle(idletexts);
        }
        const int c = list->getsortcolumn();
        if (c >= 0 && c < list->columns() && list->column(c)->sortstate() != 0) {
            list->sortcolumn(c);
            list->sortdir(c, list->column(c)->sortstate());
        }
    }
    if (list->parent()) list->parent()->redraw();
}

void cbactive(Fl_Widget *box, void *)
{
    Fl_Check_Button_Theme *b = static_cast<Fl_Check_Button_Theme *>(box);
    sItem *card = static_cast<sItem *>(b->theme()->userptr);
    if (!card) return;
    CEditLock lock;
    card->currecord().act = b->value() ? 1 : 0;
    thelibrary().changed();
}

// The check box shows the card's active flag and the bar its interval, so the comparisons read the
// card itself: rows out of view have no widgets.
static int activeof(Fl_List_Item *cell)
{
    const sItem *card = cell ? static_cast<const sItem *>(cell->data()) : nullptr;
    return card && card->currecord().act ? 1 : 0;
}

bool cmpactive(Fl_List_Item *a, Fl_List_Item *b)
{
    const int va = activeof(a), vb = activeof(b);
    if (va == vb && va != 0) return std::strcmp(a->text(), b->text()) > 0;
    return va > vb;
}

static float barof(Fl_List_Item *cell)
{
    const sItem *card = cell ? static_cast<const sItem *>(cell->data()) : nullptr;
    return card ? barvalue(card) : 0.0f;
}

bool cmpprogress(Fl_List_Item *a, Fl_List_Item *b)
{
    return barof(a) > barof(b);
}

// The same orders as sort keys, each cell read once per sort: active cards first, among them by
// their flag (the one character after the flag's codes); the longer interval first.
static double activekey(Fl_List_Item *cell)
{
    if (!activeof(cell)) return 0;
    const std::string &text = cell->textstring();
    return 1000.0 + (text.size() > 4 ? (unsigned char)text[4] : 0);
}

static double progresskey(Fl_List_Item *cell)
{
    return barof(cell);
}

const char *listdragtext(Fl_List_Single *)
{
    return "6464";
}

// ---- Card list and editors ---------------------------------------------------------------------

// The question and answer editors (rtquestion, rtanswer) are made by the editor set-up.

// What the editors held when the card was loaded (in the editors' own stored form): the card is
// written back only when one of them differs, so that looking at a card never rewrites it.
static std::string loadedq, loadeda;
// The editors' change counts when their texts were last stored or loaded.
static unsigned long storedq, storeda;
// The card the editors were loaded from and the direction it was asked in then. Their texts go
// back into that card only, and only while it is asked the same way: a selection, a refresh or a
// turn of the cards that did not reload the editors never writes one card's texts into another
// card or into the other side.
static sItem *editorcard = nullptr;
static int editorswitched = 0;

void loadeditors(sItem *card)
{
    if (!rtquestion || !rtanswer || !card) return;
    writependingtext();
    rtquestion->value(card->question().c_str(), 1);
    rtanswer->value(card->answer().c_str(), 1);
    // Each editor is named after the stored side it shows, so that what waits for a side (a picture
    // on its way) finds it again when the same card is loaded again, and no other card's or side.
    const unsigned long long serial = card->serial.value;
    rtquestion->document(serial << 1 | unsigned(card->switched()));
    rtanswer->document(serial << 1 | unsigned(!card->switched()));
    loadedq = rtquestion->rtf();
    loadeda = rtanswer->rtf();
    storedq = rtquestion->changes();
    storeda = rtanswer->changes();
    editorcard = card;
    editorswitched = card->switched();
}

int editorsloadedfrom(const sItem *card)
{
    return card && card == editorcard && card->switched() == editorswitched;
}

// What the card editors show, for the focus's return: their card, the side it is asked from and the
// layout they stand in (the library's, or a session card's editing).
static std::uintptr_t editorsshow(Fl_Widget *w)
{
    if (!w || (w != rtquestion && w != rtanswer)) return 0;
    const std::uintptr_t layout =
        (mainui && mainui->sessionlayout() == 1 ? 2 : 0) + (sessionediting() ? 1 : 0);
    return reinterpret_cast<std::uintptr_t>(editorcard) * 8 + std::uintptr_t(editorswitched ? 4 : 0) + layout;
}

void cbList(Fl_List_Single *list, void *)
{
    if (list->reason() == 100 || list->reason() == 5) update_list2RT(list);
}

void updatelist()
{
    Fl_List_Single *list = cardlistwidget();
    if (!list) return;
    list->setreason(100);
    if (list->callback()) list->do_callback(list, list->user_data());
}

void editorstakechanges(int on)
{
    for (Fl_Rich_Text_Single *e : {rtquestion, rtanswer}) {
        if (!e) continue;
        setactive(e, on);
        e->readonly(on ? 0 : 1);
    }
    editcommandsfollow();
}

void editcommandsfollow()
{
    // A band switched off (no database) keeps all its tools off.
    const Fl_Group *band = tbBold ? tbBold->parent() : nullptr;
    const int on = focusrt() != nullptr && (!band || band->active());
    for (Fl_Tool_Button *b : {tbBold, tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript, tbColor,
                              tbBullets, tbEnum, tbLeft, tbCenter, tbRight, tbCloze}) {
        if (!b || (b->active() != 0) == (on != 0)) continue;
        if (on)
            b->activate();
        else
            b->deactivate();
        b->redraw();
    }
    setactive(fontsizefield, on);
    for (const char *entry : {"&Edit/&Undo", "&Edit/&Redo", "&Edit/C&ut", "&Edit/&Paste", "&Edit/&Delete",
                              "&Edit/insert image ...", "&Edit/insert sound ..."})
        setmenu(entry, on);
}

void update_list2RT(Fl_List_Single *list)
{
    // While a session card is edited the editors are that card's; the list takes them back when
    // editing ends.
    if (!rtquestion || !rtanswer || sessionediting()) return;
    writependingtext();
    rtquestion->text("");
    rtanswer->text("");
    applyfontsize();
    loadedq.clear();
    loadeda.clear();
    editorcard = nullptr;
    if (list && list->rows() > 0 && list->nselected() == 1) {
        const int row = list->selectedrow();
        sItem *card = row >= 0 ? static_cast<sItem *>(list->cell(0, row)->data()) : nullptr;
        // A row without a card leaves the editors empty and taking nothing, as no card does.
        if (card) loadeditors(card);
        editorstakechanges(card != nullptr);
    } else {
        editorstakechanges(0);
    }
    // Emptied editors report no state, so the count of selected cards is brought up here.
    showselectedcount();
    if (rtquestion->parent()) rtquestion->parent()->redraw();
    if (rtanswer->parent()) rtanswer->parent()->redraw();
}

static sItem *editedcard(Fl_List_Single *&list, int &row);

void editorsfollowselection()
{
    if (!rtquestion || !rtanswer || sessionediting()) return;
    writependingtext();
    Fl_List_Single *list;
    int row;
    editorstakechanges(editedcard(list, row) != nullptr);
    showselectedcount();
}

void listsetfirst(Fl_List_Single *list)
{
    if (list && list->rows() > 0 && list->displayrows() > 0) list->gotorow(list->rowat(0));
    update_list2RT(list);
}

// Card text of this many bytes (both sides) or more is stored when the typing pauses, not with
// every key: writing a side costs in proportion to its length, some milliseconds per 100 KB.
static const size_t LATEBYTES = 64 * 1024;
static const double PAUSE = 0.4; // seconds without a change after which held-back text is stored
static int quietticks;

// The card of the one selected row when the editors hold it, else null.
static sItem *editedcard(Fl_List_Single *&list, int &row)
{
    list = cardlistwidget();
    if (!list || !rtquestion || !rtanswer || list->nselected() != 1) return nullptr;
    row = list->selectedrow();
    if (row < 0) return nullptr;
    sItem *card = static_cast<sItem *>(list->cell(0, row)->data());
    return editorsloadedfrom(card) ? card : nullptr;
}

// Stores both editors into the card of the selected row and refreshes the row's texts. On the
// crash path only the card's texts are set: nothing is waited for.
static void storetexts(int crash)
{
    Fl_List_Single *list;
    int row;
    sItem *card = editedcard(list, row);
    if (!card) return;
    const std::string q = rtquestion->rtf(), a = rtanswer->rtf();
    storedq = rtquestion->changes();
    storeda = rtanswer->changes();
    if (q == loadedq && a == loadeda) return;
    loadedq = q;
    loadeda = a;
    if (crash) {
        card->setquestion(q);
        card->setanswer(a);
        return;
    }
    {
        CEditLock lock;
        card->setquestion(q);
        card->setanswer(a);
    }
    list->cell(2, row)->text(celltext(card, 0, 1000).c_str());
    list->cell(3, row)->text(celltext(card, 1, 1000).c_str());
    thelibrary().changed();
    list->redraw();
}

// The held-back text counts as stored only once it is in the card: an autosave waiting for it
// takes its copy after that.
static void pendingtick(void *);
static void storeeditors(int crash)
{
    if (!crash) Fl::remove_timeout(pendingtick);
    storetexts(crash);
    setpendingtext(0);
}

// Runs while text is held back: stores it once the typing has paused, or at once when the
// autosave waits for it.
static void pendingtick(void *)
{
    if (!pendingtext()) return;
    if (pendingtextwanted() || ++quietticks * 0.1 >= PAUSE) {
        storeeditors(0);
        return;
    }
    Fl::repeat_timeout(0.1, pendingtick);
}

// Held-back text is stored before any event but typing into the editors and moving the mouse:
// a click, a shortcut or a closed window may select another card, delete this one or read it.
static Fl_Event_Dispatch dispatchbefore;
static int cardtextdispatch(int event, Fl_Window *window)
{
    if (pendingtext()) {
        const bool typing = (event == FL_KEYDOWN || event == FL_KEYUP) &&
                            (Fl::focus() == rtquestion || Fl::focus() == rtanswer) &&
                            !Fl::event_state(FL_CTRL | FL_ALT | FL_META) &&
                            !(Fl::event_key() >= FL_F && Fl::event_key() <= FL_F_Last) &&
                            Fl::event_key() != FL_Escape;
        const bool passing = event == FL_MOVE || event == FL_ENTER || event == FL_LEAVE ||
                             event == FL_NO_EVENT || event == FL_MOUSEWHEEL;
        if (!typing && !passing) storeeditors(0);
    }
    return dispatchbefore ? dispatchbefore(event, window) : handlekeepingfocus(event, window);
}

void cbrt(Fl_Widget *, void *)
{
    Fl_List_Single *list;
    int row;
    if (!editedcard(list, row)) return;
    if (loadedq.size() + loadeda.size() < LATEBYTES) {
        storeeditors(0);
        return;
    }
    if (rtquestion->changes() == storedq && rtanswer->changes() == storeda) return;
    // A long side: the card is marked changed now and stored when the typing pauses.
    thelibrary().changed();
    quietticks = 0;
    if (!pendingtext()) {
        setpendingtext(1);
        Fl::add_timeout(0.1, pendingtick);
    }
}

void cardtextholdback()
{
    setpendingtextwriter(storeeditors);
    focusshown(editorsshow);
    // Once only: the help window puts its own in front of this one and passes events on.
    static bool installed = false;
    if (!installed) {
        installed = true;
        dispatchbefore = Fl::event_dispatch();
        Fl::event_dispatch(cardtextdispatch);
    }
}

void cbrt2(Fl_Widget *editor, void *)
{
    sItem *card = editor ? static_cast<sItem *>(editor->user_data()) : nullptr;
    if (!editorsloadedfrom(card) || !rtquestion || !rtanswer) return;
    card->setquestion(rtquestion->rtf());
    card->setanswer(rtanswer->rtf());
}

void enableformatbar(int on)
{
    if (!mainui || !mainui->rebarFormat) return;
    Fl_Group *strip = mainui->rebarFormat;
    if (strip->children() < 1) return;
    Fl_Group *bar = strip->child(0)->as_group();
    if (!bar) return;
    setactive(bar, on);
    for (int i = 0; i < bar->children(); i++) {
        Fl_Widget *w = bar->child(i);
        if (w->type() != 200) continue;
        if (on)
            static_cast<Fl_Tool_Button *>(w)->activate();
        else
            static_cast<Fl_Tool_Button *>(w)->deactivate();
    }
    // Turning the cards round while a session card is edited would give the editors the other
    // side to write into: the switch waits until editing ends.
    if (tbSwitchQA && sessionediting()) tbSwitchQA->deactivate();
    // Of the bar's tools, those that change a card text wait for an editor that takes changes.
    editcommandsfollow();
    bar->redraw();
}

// ---- Summary, schedule and info panels ---------------------------------------------------------

Fl_List_Single *infolist = nullptr;

static void commonlook(Fl_List_Single *list)
{
    list->bgcolors(FL_WHITE, Fl_Color(-1));
    list->selection_color(fl_rgb_color(229, 233, 244));
    list->sortable(0);
    list->resizecolumns(0);
}

static std::string num(int v)
{
    return std::to_string(v);
}

static void summarylist(Fl_Tree_Item *node, const CDbTree *known, const sCardFigures *knownfigures)
{
    if (!mainui || !mainui->lstSummary) return;
    Fl_List_Single &list = mainui->lstSummary->list;
    std::vector<sSummaryRow> rows;
    summaryrows(node, rows, known, knownfigures);
    for (const sSummaryRow &r : rows) {
        list.addrows(1, 1);
        const int row = list.rows() - 1;
        list.cell(0, row)->text(escapelistcodes(r.label).c_str());
        list.cell(1, row)->text(num(r.total).c_str());
        list.cell(2, row)->text(num(r.learned).c_str());
        list.cell(3, row)->text(num(r.fresh).c_str());
        list.cell(4, row)->text(num(r.today).c_str());
    }
}

void fillsummary(Fl_Tree_Item *node)
{
    summarylist(node, nullptr, nullptr);
}

void fillsummary()
{
    if (!mainui || !mainui->lstSummary) return;
    Fl_List_Single &list = mainui->lstSummary->list;
    list.clear();
    commonlook(&list);
    list.header("Database\ntotal\nlearned\nnew\ntoday");
    list.fitcolumns(1);
    const int widths[] = {200, 70, 70, 70, 70};
    for (int c = 0; c < 5 && c < list.columns(); c++) {
        list.columnminwidth(c, widths[c]);
        list.columnwidth(c, widths[c]);
    }
    Fl_Tree_Single *tree = libtree();
    // The current database's figures are counted once, in one pass, for all three panels.
    CDbTree *db = tree ? nodedb(tree->current()) : nullptr;
    sCardFigures figures;
    if (db) db->figures(30, figures);
    summarylist(tree ? tree->root() : nullptr, db, &figures);
    int sums[5] = {0, 0, 0, 0, 0};
    for (int row = 0; row < list.rows(); row++)
        for (int c = 1; c < 5; c++)
            sums[c] += std::atoi(list.cell(c, row)->text());
    list.addrows(1, 1);
    const int last = list.rows() - 1;
    list.cell(0, last)->text("@bTotal");
    for (int c = 1; c < 5; c++)
        list.cell(c, last)->text(("@b" + num(sums[c])).c_str());
    mainui->lstSummary->redraw();
    if (mainui->lstSchedule) fillschedule(&mainui->lstSchedule->list, db, figures);
    fillinfo(db, figures);
}

void fillschedule(Fl_List_Single *list, CDbTree *db)
{
    sCardFigures figures;
    if (db) db->figures(30, figures);
    fillschedule(list, db, figures);
}

void fillschedule(Fl_List_Single *list, CDbTree *db, const sCardFigures &figures)
{
    if (!list) return;
    list->clear();
    commonlook(list);
    list->header("day\n repetitions");
    list->fitcolumns(1);
    list->columnminwidth(0, 100);
    list->columnwidth(0, 100);
    list->columnminwidth(1, 300);
    list->columnwidth(1, 300);
    if (db) {
        const std::vector<int> &hist = figures.hist;
        list->addrows(30, 1);
        for (int d = 0; d < 30; d++) {
            list->cell(0, d)->text(num(d).c_str());
            list->cell(1, d)->text(num(d < int(hist.size()) ? hist[size_t(d)] : 0).c_str());
        }
    }
    if (list->parent()) list->parent()->redraw();
}

static const int infowidths[] = {50, 50, 60, 50, 40};

void setupinfolist(Fl_List_Single *list)
{
    infolist = list;
    if (!list) return;
    list->header("     \ntotal\nlearned\nnew\ntoday");
    commonlook(list);
    for (int c = 0; c < 5; c++) {
        list->columnminwidth(c, infowidths[c]);
        list->columnwidth(c, infowidths[c]);
    }
    list->addrows(2, 1);
    list->selectmode(0);
    list->fitcolumns(1);
    const char *const init[2][5] = {{"@iQ->A", "0", "0", "0", "@b0"}, {"@iA->Q", "0", "0", "0", "@b0"}};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 5; c++)
            list->cell(c, r)->text(init[r][c]);
}

// The set widths are the least a column takes: a count too wide for its column (a database of a
// hundred thousand cards) widens it, and the list scrolls rather than cut digits off.
static void fitinfocounts()
{
    if (!fl_display) return; // nothing is measured, nor drawn, before the display is open
    fl_font(infolist->labelfont(), infolist->labelsize());
    for (int c = 0; c < infolist->columns() && c < 5; c++) {
        int need = infowidths[c];
        for (int r = 0; r < infolist->rows(); r++)
            need = std::max(need, Fl_List_Single::codeswidth(infolist->cell(c, r)->text()) + 7);
        infolist->columnminwidth(c, need);
        infolist->columnwidth(c, std::max(need, std::min(infolist->columnwidth(c), infowidths[c])));
    }
}

void fillinfo(CDbTree *db)
{
    sCardFigures figures;
    if (db && infolist) db->figures(0, figures);
    fillinfo(db, figures);
}

void fillinfo(CDbTree *db, const sCardFigures &figures)
{
    if (!infolist) return;
    commonlook(infolist);
    const char *const labels[2] = {"@iQ->A", "@iA->Q"};
    for (int r = 0; r < infolist->rows() && r < 2; r++) {
        if (db && db->count() > 0) {
            const sSummaryRow f = infofigures(db, figures, r);
            infolist->cell(0, r)->text(labels[r]);
            infolist->cell(1, r)->text(num(f.total).c_str());
            infolist->cell(2, r)->text(num(f.learned).c_str());
            infolist->cell(3, r)->text(num(f.fresh).c_str());
            infolist->cell(4, r)->text(("@b" + num(f.today)).c_str());
        } else {
            for (int c = 0; c < infolist->columns(); c++)
                infolist->cell(c, r)->text("");
        }
    }
    fitinfocounts();
    if (infolist->parent()) infolist->parent()->redraw();
}

// ---- Card tooltip and progress cell ------------------------------------------------------------

static TipInfo *thetip = nullptr;

TipInfo::TipInfo() : Fl_Menu_Window(2000, 2000, 10, 10, nullptr)
{
    end();
}

void TipInfo::value(sItem *card)
{
    fl_font(labelfont(), labelsize());
    int h = 20, w = 0;
    text.clear();
    for (const std::string &line : tiplines(card)) {
        w = std::max(w, int(fl_width(line.c_str())));
        h += fl_size();
        text += line;
    }
    resize(x(), y(), w, h);
    redraw();
}

int TipInfo::handle(int event)
{
    switch (event) {
    case FL_ENTER:
    case FL_MOVE: {
        // The tip stands 10 px below where the pointer rested: a pointer moving down comes into it.
        // It makes way, and the move goes on over the rows it covered, whose bar shows its own tip.
        hide();
        Fl_Window *main = window();
        if (!main) return 1;
        Fl::e_x += x();
        Fl::e_y += y();
        return Fl::handle(FL_MOVE, main);
    }
    default:
        return Fl_Menu_Window::handle(event);
    }
}

bool TipInfo::underpointer() const
{
    const int px = Fl::event_x_root() - x_root(), py = Fl::event_y_root() - y_root();
    return px >= 0 && px < w() && py >= 0 && py < h();
}

void TipInfo::draw()
{
    fl_draw_box(FL_BORDER_BOX, 0, 0, w(), h(), fl_rgb_color(255, 255, 191));
    fl_color(FL_BLACK);
    fl_font(labelfont(), labelsize());
    fl_draw(text.c_str(), 3, 3, w() - 6, h() - 6, Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_WRAP), nullptr, 1);
}

void createinfo(Fl_Group *parent)
{
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    thetip = new TipInfo;
    Fl_Group::current(saved);
    if (parent) parent->add(thetip);
    thetip->hide();
}

TipInfo *tipinfo()
{
    return thetip;
}

Fl_Progress_Info::Fl_Progress_Info(int x, int y, int w, int h, const char *label)
    : Fl_Col_Progress_Theme(x, y, w, h, label)
{
}

int Fl_Progress_Info::handle(int event)
{
    TipInfo *tip = tipinfo();
    if (!tip) return Fl_Col_Progress_Theme::handle(event);
    switch (event) {
    case FL_RELEASE:
    case FL_LEAVE:
    case FL_HIDE:
        Fl::add_timeout(0, tiphide);
        return 1;
    case FL_ENTER: {
        Fl_Window *win = window();
        const int wx = win ? win->x_root() : 0, wy = win ? win->y_root() : 0;
        tip->position(Fl::event_x_root() - wx, Fl::event_y_root() - wy + 10);
        tip->value(card_);
        Fl::add_timeout(0, tipshow);
        return 1;
    }
    case FL_MOVE:
        if (!tip->visible()) Fl::add_timeout(0, tipshow);
        return 1;
    default:
        if (Fl::event_inside(this) && parent() && Fl::event_inside(parent()) && showtip(tip)) Fl::flush();
        return Fl_Col_Progress_Theme::handle(event);
    }
}

// Every showing of the tip passes here. A floating message (the library was saved, say) has the
// place to itself while it is up: the tip does not come back over it. Nor does it come back under
// the pointer, where it went away from (the next bar the pointer enters places it anew).
bool Fl_Progress_Info::showtip(TipInfo *tip)
{
    if (!tip || floatmsgcount() > 0 || tip->underpointer()) return false;
    tip->show();
    return true;
}

void Fl_Progress_Info::tipshow(void *)
{
    TipInfo *tip = tipinfo();
    if (!showtip(tip)) return;
    if (!tip->watching) {
        Fl::add_timeout(0.2, tipwatch);
        tip->watching = 1;
    }
}

void Fl_Progress_Info::tiphide(void *)
{
    if (TipInfo *tip = tipinfo()) tip->hide();
}

void Fl_Progress_Info::tipwatch(void *)
{
    TipInfo *tip = tipinfo();
    if (!tip) return;
    if (!tip->visible()) {
        tip->watching = 0;
        return;
    }
    if (!mainui || !mainui->lstCards || !Fl::event_inside(mainui->lstCards)) {
        tip->hide();
        tip->watching = 0;
        return;
    }
    Fl::repeat_timeout(0.2, tipwatch);
}
