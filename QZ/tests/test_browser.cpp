// The library browser: command states of the tree's nodes, the drop of cards onto another
// database, the card list's rows and sorting, the editors' write-back and the card tooltip.
#include <gtest/gtest.h>

#include "WindowPicture.h"

#include "qzlisttree.h"
#include "qzpanelstate.h"
#include "qzrebar.h"
#include "qzstats.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "files/Autosave.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/QZ_Timer.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "stats/Fl_Plot_Info.h"
#include "stats/Fl_QZ_Plot.h"
#include "stats/Qz_Stat.h"
#include "stats/StatTab.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/VistaTheme.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_draw.H>

#include "testsupport/SyntheticEvents.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace synth;

sItem *card(const std::string &q, const std::string &a, int nd = 0, int in = 0)
{
    sItem *c = newitem();
    c->settexts(q, a);
    c->currecord().ND = nd;
    c->currecord().In = in;
    return c;
}

struct Lib {
    Fl_Tree_Item *folder, *empty, *full, *other, *inner, *search;
    CDbTree *emptydb, *fulldb, *otherdb;
};

class Browser : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        setupvistatheme();
        mainui = new CMainUI;
        mainui->layout(0);
        setupbrowser();
        editwin = new Fl_Double_Window(400, 300);
        rtquestion = new Fl_Rich_Text_Single(0, 0, 400, 150);
        rtanswer = new Fl_Rich_Text_Single(0, 150, 400, 150);
        rtquestion->callback(cbrt);
        rtanswer->callback(cbrt);
        editwin->end();
        createrebarbands();
        setupstatcommands();
    }

    void SetUp() override
    {
        thelibrary().clear();
        Fl_Tree_Item *root = thelibrary().root();
        l.folder = root->addfolder("Folder", 1, 1, nullptr, nullptr);
        l.emptydb = new CDbTree;
        l.emptydb->name = "Empty";
        l.empty = root->addchild("Empty", 3, 4, l.emptydb, nullptr);
        l.fulldb = new CDbTree;
        l.fulldb->name = "Full";
        const qzday t = today();
        l.fulldb->pushitem(card("q0 @b", "a0", t, 8));
        l.fulldb->pushitem(card("q1", "a1"));
        l.fulldb->pushitem(card("q2", "a2", t + 3, 200));
        l.fulldb->pushitem(card("q3", "a3"));
        l.fulldb->pushitem(card("q4", "a4", t - 5, 30));
        l.full = root->addchild("Full", 3, 4, l.fulldb, nullptr);
        l.otherdb = new CDbTree;
        l.otherdb->name = "Other";
        l.inner = l.folder->addchild("Other", 3, 4, l.otherdb, nullptr);
        l.other = l.inner;
        thelibrary().getsearch()->pushitem(l.fulldb->item(0));
        l.search = thelibrary().searchnode();
        dropctrloverride = -1;
    }

    static void select(Fl_Tree_Item *node)
    {
        mainui->treeLib->tree.selectitem(node, 1);
        updatetree(1);
    }

    static Fl_Double_Window *editwin;
    Lib l;
};
Fl_Double_Window *Browser::editwin = nullptr;

TEST_F(Browser, CommandStatesFollowTheNode)
{
    struct Case {
        const char *name;
        Fl_Tree_Item *Lib::*node;
        sCommandStates want;
    };
    //                 additem rmitem prio addfld rmfld pane list fmt lib icon
    const Case cases[] = {
        {"root", nullptr, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"folder", &Lib::folder, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"empty database", &Lib::empty, {1, 0, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"full database", &Lib::full, {1, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
        {"search node", &Lib::search, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fl_Tree_Item *node = c.node ? l.*(c.node) : thelibrary().root();
        const sCommandStates s = commandstates(node);
        EXPECT_EQ(s.additem, c.want.additem);
        EXPECT_EQ(s.removeitem, c.want.removeitem);
        EXPECT_EQ(s.prio, c.want.prio);
        EXPECT_EQ(s.addfolder, c.want.addfolder);
        EXPECT_EQ(s.removefolder, c.want.removefolder);
        EXPECT_EQ(s.rightpane, c.want.rightpane);
        EXPECT_EQ(s.cardlist, c.want.cardlist);
        EXPECT_EQ(s.formatbar, c.want.formatbar);
        EXPECT_EQ(s.libcommands, c.want.libcommands);
        EXPECT_EQ(s.searchicon, c.want.searchicon);
        // The same states reach the widgets when the node is selected.
        select(node);
        EXPECT_EQ(mainui->btnAddItem->active() ? 1 : 0, c.want.additem);
        EXPECT_EQ(mainui->btnRemoveItem->active() ? 1 : 0, c.want.removeitem);
        EXPECT_EQ(mainui->btnPrio->active() ? 1 : 0, c.want.prio);
        EXPECT_EQ(mainui->btnAddFolder->active() ? 1 : 0, c.want.addfolder);
        EXPECT_EQ(mainui->btnRemoveFolder->active() ? 1 : 0, c.want.removefolder);
        EXPECT_EQ(mainui->splCards->active() ? 1 : 0, c.want.rightpane);
        if (c.want.searchicon) EXPECT_EQ(node->icon(), 5);
        // The menus and the session tool buttons that need a database.
        for (const char *path : {"&Edit", "&Items", "&Database/&Clear", "&Database/Export &statistics",
                                 "&Session", "&View/Switch &QA"}) {
            const Fl_Menu_Item *item = mainui->mbMain->find_item(path);
            ASSERT_NE(item, nullptr) << path;
            EXPECT_EQ(item->active() ? 1 : 0, c.want.libcommands) << path;
        }
        for (const char *path : {"&Database/&Add", "&Database/&Remove"}) {
            const Fl_Menu_Item *item = mainui->mbMain->find_item(path);
            ASSERT_NE(item, nullptr) << path;
            EXPECT_EQ(item->active() ? 1 : 0, path[11] == 'A' ? c.want.addfolder : c.want.removefolder)
                << path;
        }
        for (Fl_Tool_Button *b : {tbLearn, tbRepeat, tbDrill}) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->active() ? 1 : 0, c.want.libcommands) << b->label();
            EXPECT_EQ(b->enabled(), c.want.libcommands) << b->label();
        }
    }
}

TEST_F(Browser, InfoListShowsBothDirectionsInTheStatisticsPanel)
{
    ASSERT_NE(infolist, nullptr);
    // The info list is the last child of the database statistics panel under the tree.
    Qz_Stat *panel = dynamic_cast<Qz_Stat *>(mainui->statDb->child(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->child(panel->children() - 1), infolist->parent());
    ASSERT_EQ(infolist->rows(), 2);
    ASSERT_EQ(infolist->columns(), 5);
    EXPECT_EQ(infolist->selectmode(), 0);
    // Full: three of five cards learned in Q->A, two due; nothing learned in A->Q.
    const char *const full[2][5] = {{"@iQ->A", "5", "3", "2", "@b2"}, {"@iA->Q", "5", "0", "5", "@b0"}};
    const char *const blank[2][5] = {{"", "", "", "", ""}, {"", "", "", "", ""}};
    struct Case {
        const char *name;
        Fl_Tree_Item *Lib::*node;
        const char *const (*cells)[5];
        bool charts;
    };
    const Case cases[] = {
        {"full database", &Lib::full, full, true},
        {"folder", &Lib::folder, blank, false},
        {"empty database", &Lib::empty, blank, true},
        {"full again", &Lib::full, full, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(l.*(c.node));
        for (int r = 0; r < 2; r++)
            for (int col = 0; col < 5; col++)
                EXPECT_STREQ(infolist->cell(col, r)->text(), c.cells[r][col]) << r << "," << col;
        // The statistics page follows the same node: charts for a database, none for a folder.
        ASSERT_NE(statwidgets().plots[PLOT_SCHEDULE], nullptr);
        EXPECT_EQ(statwidgets().plots[PLOT_SCHEDULE]->visible() != 0, c.charts);
        EXPECT_EQ(statwidgets().infos[0]->visible() != 0, c.charts);
    }
    // Expanding the panel shows the list and takes its height from the tree.
    show(mainui->winMain);
    const int wasexpanded = panel->expanded();
    const int treeh = mainui->treeLib->h();
    panel->expandbutton().do_callback();
    EXPECT_TRUE(panel->expanded());
    EXPECT_TRUE(infolist->parent()->visible());
    EXPECT_EQ(mainui->treeLib->h(), treeh - infolist->parent()->h());
    panel->expandbutton().do_callback();
    EXPECT_EQ(mainui->treeLib->h(), treeh);
}

// The dark pixels a text leaves when drawn alone on white in a face and size.
int inkof(const char *text, Fl_Font face, int size)
{
    int n = 0;
    const int w = 200, h = 40;
    Fl_Offscreen off = fl_create_offscreen(w, h);
    fl_begin_offscreen(off);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, w, h);
    fl_color(FL_BLACK);
    fl_font(face, size);
    fl_draw(text, 5, 30);
    std::vector<uchar> px(size_t(w * h * 3));
    fl_read_image(px.data(), 0, 0, w, h);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    for (size_t i = 0; i < px.size(); i += 3)
        n += px[i] + px[i + 1] + px[i + 2] < 384;
    return n;
}

// A database of more than a hundred thousand cards: every count of the info list is drawn whole,
// its column wider than the width it starts with rather than a digit cut off; the columns right of
// the view are reached with the horizontal scrollbar.
TEST_F(Browser, InfoListDrawsSixDigitCountsWhole)
{
    CDbTree *large = new CDbTree;
    large->name = "Large";
    const qzday t = today();
    for (int i = 0; i < 109302; i++)
        large->pushitem(i < 104651 ? card("q", "a", t, 8) : card("q", "a"));
    Fl_Tree_Item *node = thelibrary().root()->addchild("Large", 3, 4, large, nullptr);
    show(mainui->winMain);
    Qz_Stat *panel = dynamic_cast<Qz_Stat *>(mainui->statDb->child(0));
    ASSERT_NE(panel, nullptr);
    // The info list is opened and closed as the user does, by a click on the panel's button.
    auto clickexpand = [&] {
        Fl_Widget &b = panel->expandbutton();
        click(b.window(), b.x() + b.w() / 2, b.y() + b.h() / 2);
    };
    if (!panel->expanded()) clickexpand();
    ASSERT_TRUE(panel->expanded());
    select(node);
    ASSERT_STREQ(infolist->cell(1, 0)->text(), "109302");
    ASSERT_STREQ(infolist->cell(3, 1)->text(), "109302");
    ASSERT_STREQ(infolist->cell(4, 0)->text(), "@b104651");
    Fl_List *box = dynamic_cast<Fl_List *>(infolist->parent());
    ASSERT_NE(box, nullptr);
    std::set<std::pair<int, int>> whole; // (row, column) of the counts seen whole in the view
    auto look = [&] {
        settle();
        const synth::Snapshot shot = synth::snapshot(mainui->winMain);
        int lx = 0, ly = 0, sx = 0, sy = 0, hx = 0, hy = 0;
        infolist->top_window_offset(lx, ly);
        box->scrollbar.top_window_offset(sx, sy);
        box->hscrollbar.top_window_offset(hx, hy);
        const int right = box->scrollbar.visible() ? sx : lx + infolist->w();
        const int bottom = box->hscrollbar.visible() ? hy : ly + infolist->h();
        const int R = infolist->rowheight(), top = ly + infolist->headerheight() - infolist->firstvisible();
        for (int r = 0; r < 2 && top + (r + 1) * R <= bottom; r++) {
            int cx = lx - infolist->xposition();
            for (int c = 0; c < 5; cx += infolist->columnwidth(c), c++) {
                const int wc = infolist->columnwidth(c);
                if (c == 0 || cx < lx || cx + wc > right) continue;
                const std::string text = infolist->cell(c, r)->text();
                const bool bold = text.rfind("@b", 0) == 0;
                const std::string digits = bold ? text.substr(2) : text;
                int ink = 0;
                for (int y = top + r * R; y < top + (r + 1) * R; y++)
                    for (int x = cx; x < cx + wc; x++) {
                        const unsigned char *p = shot.at(x, y);
                        ink += p[0] + p[1] + p[2] < 384;
                    }
                EXPECT_EQ(ink, inkof(digits.c_str(), infolist->labelfont() | (bold ? FL_BOLD : 0),
                                     infolist->labelsize()))
                    << "row " << r << ", column " << c << ": " << digits << " is not drawn whole";
                whole.insert({r, c});
            }
        }
    };
    look();
    // The right arrow of the horizontal scrollbar, clicked until the view goes no further.
    for (int i = 0, was = -1; i < 400 && box->hscrollbar.visible() && infolist->xposition() != was; i++) {
        was = infolist->xposition();
        int hx = 0, hy = 0;
        box->hscrollbar.top_window_offset(hx, hy);
        click(mainui->winMain, hx + box->hscrollbar.w() - 4, hy + box->hscrollbar.h() / 2);
        settle();
    }
    look();
    EXPECT_EQ(whole.size(), 8u) << "every count is seen whole, the view scrolled or not";
    if (panel->expanded()) clickexpand();
}

TEST_F(Browser, SelectingADatabaseFillsTheListAndThePanels)
{
    select(l.full);
    Fl_List_Single *list = cardlistwidget();
    ASSERT_EQ(list->rows(), 5);
    EXPECT_EQ(list->cell(0, 0)->data(), l.fulldb->item(0));
    // The user's '@' is escaped, so the cell shows it instead of switching to bold.
    EXPECT_STREQ(list->cell(2, 0)->text(), "q0 @@b");
    EXPECT_EQ(list->nselected(), 1);
    Fl_List_Single &summary = mainui->lstSummary->list;
    // Other (in its folder), Empty, Full; the search node gives no row; then the total.
    ASSERT_EQ(summary.rows(), 4);
    EXPECT_STREQ(summary.cell(0, 2)->text(), "Full");
    EXPECT_STREQ(summary.cell(1, 2)->text(), "5");
    EXPECT_STREQ(summary.cell(2, 2)->text(), "3");
    EXPECT_STREQ(summary.cell(3, 2)->text(), "2");
    EXPECT_STREQ(summary.cell(4, 2)->text(), "2");
    EXPECT_STREQ(summary.cell(0, 3)->text(), "@bTotal");
    EXPECT_STREQ(summary.cell(1, 3)->text(), "@b5");
    Fl_List_Single &schedule = mainui->lstSchedule->list;
    ASSERT_EQ(schedule.rows(), 30);
    EXPECT_STREQ(schedule.cell(1, 0)->text(), "2"); // due today and five days overdue
    EXPECT_STREQ(schedule.cell(1, 3)->text(), "1");
    select(l.folder);
    EXPECT_EQ(list->rows(), 0);
    EXPECT_EQ(mainui->lstSchedule->list.rows(), 0);
}

// Puts the pointer over node in the tree and pastes the card list's drag text there.
void dropon(Fl_Tree_Item *node)
{
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    for (int my = 0; my < 600; my++) {
        if (tree.finditem(20, my, 0) != node) continue;
        at(mainui->winMain, tree.x() + 20 - tree.xposition(), tree.y() + my - tree.yposition() + 2);
        Fl::e_text = const_cast<char *>("6464");
        Fl::e_length = 4;
        tree.handle(FL_PASTE);
        return;
    }
    ADD_FAILURE() << "node not shown";
}

TEST_F(Browser, DroppingCardsMovesOrCopiesThem)
{
    show(mainui->winMain);
    for (int copy = 0; copy < 2; copy++) {
        SCOPED_TRACE(copy ? "copy" : "move");
        SetUp();
        select(l.full);
        Fl_List_Single *list = cardlistwidget();
        list->deselectall();
        for (int row : {0, 2, 4})
            list->selectrow(row);
        std::vector<sItem *> dragged = {l.fulldb->item(0), l.fulldb->item(2), l.fulldb->item(4)};
        const std::string q2 = l.fulldb->item(2)->question();
        const int nd2 = l.fulldb->item(2)->currecord().ND;
        dropctrloverride = copy;
        dropon(l.other);
        ASSERT_EQ(l.otherdb->count(), 3);
        EXPECT_EQ(l.fulldb->count(), copy ? 5 : 2);
        EXPECT_EQ(l.otherdb->item(1)->question(), q2);
        EXPECT_EQ(l.otherdb->item(1)->currecord().ND, nd2);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(l.otherdb->item(i) == dragged[size_t(i)], copy == 0);
        // The list shows the source again.
        EXPECT_EQ(list->rows(), l.fulldb->count());
    }
    // Drops that do not qualify change nothing.
    SetUp();
    select(l.full);
    cardlistwidget()->selectall();
    for (Fl_Tree_Item *target : {l.search, l.folder, l.full, thelibrary().root()}) {
        dropon(target);
        EXPECT_EQ(l.fulldb->count(), 5);
    }
}

TEST_F(Browser, SortingEveryColumnKeepsTiesInDataOrder)
{
    // Pairs of equal keys in every column: ties must come out in data order.
    const qzday t = today();
    l.fulldb->clearlists();
    for (int i = 0; i < 8; i++) {
        sItem *c = card(i % 2 ? "same" : "other", i % 3 ? "x" : "y", i % 4 ? t + 1 : 0, (i % 2) * 50);
        l.fulldb->pushitem(c);
    }
    select(l.full);
    Fl_List_Single *list = cardlistwidget();
    for (int column = 0; column < 4; column++) {
        for (int state = 1; state <= 2; state++) {
            SCOPED_TRACE("column " + std::to_string(column) + " state " + std::to_string(state));
            list->sortcolumn(column);
            list->sortdir(column, state);
            const std::vector<int> &order = list->order();
            ASSERT_EQ(order.size(), 8u);
            for (size_t p = 1; p < order.size(); p++) {
                Fl_List_Item *a = list->cell(column, order[p - 1]), *b = list->cell(column, order[p]);
                ListCompare fn = list->column(column)->compare();
                if (fn(a, b) || fn(b, a)) continue; // not a tie
                if (state == 1)
                    EXPECT_LT(order[p - 1], order[p]);
                else
                    EXPECT_GT(order[p - 1], order[p]);
            }
        }
    }
    // A refill keeps the user's sort: column 1 in state 2 puts the shortest interval first.
    list->sortcolumn(1);
    list->sortdir(1, 2);
    select(l.full);
    EXPECT_EQ(list->getsortcolumn(), 1);
    auto bar = [list](int position) {
        return barvalue(static_cast<sItem *>(list->cell(1, list->rowat(position))->data()));
    };
    EXPECT_LE(bar(0), bar(7));
    list->sortdir(1, 0);
}

TEST_F(Browser, ALargeDatabaseMakesItsRowsWhenShownOrRead)
{
    const qzday t = today();
    l.fulldb->clearlists();
    for (int i = 0; i < 600; i++) {
        sItem *c = card("q" + std::to_string(i) + (i == 450 ? " @i" : ""), "a" + std::to_string(i),
                        t + i % 40, i % 200);
        c->currecord().act = i % 3 ? 1 : 0;
        l.fulldb->pushitem(c);
    }
    show(mainui->winMain);
    select(l.full);
    settle();
    Fl_List_Single *list = cardlistwidget();
    ASSERT_EQ(list->rows(), 600);
    // Rows in view have their check box and bar, showing their card; rows far below have none yet.
    auto box = [list](int row) { return static_cast<Fl_Check_Button_Theme *>(list->cell(0, row)->widget()); };
    auto bar = [list](int row) { return static_cast<Fl_Progress_Info *>(list->cell(1, row)->widget()); };
    for (int row : {0, 1, 2}) {
        ASSERT_NE(box(row), nullptr);
        ASSERT_NE(bar(row), nullptr);
        EXPECT_EQ(box(row)->value(), l.fulldb->item(row)->currecord().act);
        EXPECT_FLOAT_EQ(bar(row)->value(), barvalue(l.fulldb->item(row)));
        EXPECT_EQ(bar(row)->item(), l.fulldb->item(row));
    }
    EXPECT_EQ(box(500), nullptr);
    // A row's texts are there whenever they are read, escaped as always.
    EXPECT_STREQ(list->cell(2, 450)->text(), "q450 @@i");
    EXPECT_STREQ(list->cell(3, 599)->text(), "a599");
    // Scrolled into view, a row gets its widgets; its check box still switches its card.
    list->scrolltorow(500);
    mainui->winMain->redraw();
    settle();
    ASSERT_NE(box(500), nullptr);
    box(500)->value(0);
    box(500)->do_callback();
    EXPECT_EQ(l.fulldb->item(500)->currecord().act, 0);
    // Sorting by the check box column reads the cards, so rows out of view sort as well.
    list->sortcolumn(0);
    list->sortdir(0, 1);
    for (int p = 1; p < list->displayrows(); p++)
        EXPECT_GE(static_cast<sItem *>(list->cell(0, list->rowat(p - 1))->data())->currecord().act,
                  static_cast<sItem *>(list->cell(0, list->rowat(p))->data())->currecord().act);
    list->sortdir(0, 0);
    mainui->winMain->hide();
}

TEST(BrowserRows, FlagAndBarFollowTheCurrentSide)
{
    struct Case {
        int nd, in, nrs, n, pr;
        const char *flag;
        float bar;
    };
    const Case cases[] = {
        {5, 0, 0, 0, 0, "@t@b ", 0.05f},        {5, 8, 0, 0, 0, "@t@b ", 0.05f},
        {5, 9, 0, 0, 0, "@t@b ", 0.05f},        {5, 10, 0, 0, 0, "@t@b ", 10 / 180.0f},
        {5, 400, 0, 0, 0, "@t@b ", 1.0f},       {0, 0, 0, 0, 0, "@t@b ", 0.0f},
        {0, 0, 0, 0, 1, "@t@b!", 0.0f},         {5, 20, 7, 4, 0, "@t@bL", 20 / 180.0f},
        {5, 20, 7, 5, 0, "@t@b ", 20 / 180.0f}, {5, 20, 6, 0, 1, "@t@b ", 20 / 180.0f},
        {-3, 0, 0, 0, 1, "@t@b!", 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        sItem *it = newitem();
        it->setswitched(1);
        sRepRecord &r = it->currecord();
        r.ND = c.nd, r.In = c.in, r.nrs = c.nrs, r.n = c.n, r.pr = c.pr;
        EXPECT_EQ(flagtext(it), c.flag);
        EXPECT_FLOAT_EQ(barvalue(it), c.bar);
        if (c.nd > 0) EXPECT_EQ(r.pr, 0);
        EXPECT_EQ(it->record(0).ND, 0); // the other side is untouched
        delete it;
    }
    EXPECT_EQ(escapelistcodes("a@b@@"), "a@@b@@@@");
}

TEST(BrowserTip, TextsAsATable)
{
    struct Case {
        int nd, nr, n, in;
        std::vector<std::string> lines;
    };
    // 5 March 2024 is day 19787 after 1970-01-01.
    const Case cases[] = {
        {0, 3, 1, 4, {"card not learned yet"}},
        {-19787, 3, 1, 4, {"card not learned yet"}},
        {19787,
         12,
         3,
         27,
         {"total number rep: 12\n", "number of successful reps in a row: 3\n",
          "repetition interval: 27 days\n", "next scheduled rep: 2024-03-05"}},
        {1,
         1,
         1,
         1,
         {"total number rep: 1\n", "number of successful reps in a row: 1\n", "repetition interval: 1 days\n",
          "next scheduled rep: 1970-01-02"}},
        {40000,
         1,
         1,
         1,
         {"total number rep: 1\n", "number of successful reps in a row: 1\n", "repetition interval: 1 days\n",
          "next scheduled rep: 2079-07-08"}},
    };
    for (const Case &c : cases) {
        sItem *it = newitem();
        sRepRecord &r = it->currecord();
        r.ND = c.nd, r.NR = c.nr, r.n = c.n, r.In = c.in;
        EXPECT_EQ(tiplines(it), c.lines);
        delete it;
    }
    EXPECT_EQ(tiplines(nullptr), std::vector<std::string>{"card not learned yet"});
}

// A scheduled card loses its priority flag as its row is made. That changes the card: it waits
// while the autosave holds the library still to copy the cards, as every change does; but it is
// no work of the user's, and the library's work count stays.
TEST_F(Browser, AFlagARowDropsWaitsForTheAutosaveCopy)
{
    const qzday t = today();
    l.fulldb->clearlists();
    for (int i = 0; i < 600; i++) {
        sItem *c = card("q" + std::to_string(i), "a" + std::to_string(i), t + 1 + i % 40, 10);
        c->currecord().pr = 1;
        l.fulldb->pushitem(c);
    }
    show(mainui->winMain);
    auto flagged = [this] {
        int n = 0;
        for (int i = 0; i < 600; i++)
            n += l.fulldb->item(i)->currecord().pr;
        return n;
    };
    std::atomic<int> held{0}, seen{-1};
    std::thread autosave([&] {
        setautosaving(1);
        held = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen = flagged();
        setautosaving(0);
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint64_t work = thelibrary().workcount();
    select(l.full);
    settle();
    autosave.join();
    EXPECT_EQ(seen, 600) << "cards changed while the autosave copied them";
    EXPECT_EQ(thelibrary().workcount(), work) << "the dropped flags were counted as the user's work";
    EXPECT_EQ(flagged(), 0);
    Fl_List_Single *list = cardlistwidget();
    ASSERT_EQ(list->rows(), 600);
    for (int row : {0, 599}) {
        EXPECT_EQ(static_cast<sItem *>(list->cell(0, row)->data())->currecord().pr, 0);
        EXPECT_STREQ(list->cell(0, row)->text(), "@t@b ");
    }
}

TEST_F(Browser, TipSizeFollowsItsLines)
{
    TipInfo *tip = tipinfo();
    ASSERT_NE(tip, nullptr);
    tip->value(nullptr);
    fl_font(tip->labelfont(), tip->labelsize());
    EXPECT_EQ(tip->h(), 20 + fl_size());
    EXPECT_EQ(tip->w(), int(fl_width("card not learned yet")));
    sItem *it = card("q", "a", 19787, 27);
    tip->value(it);
    EXPECT_EQ(tip->h(), 20 + 4 * fl_size());
    EXPECT_EQ(tip->text.find("next scheduled rep: 2024-03-05") != std::string::npos, true);
    delete it;
}

TEST_F(Browser, OnlyAnEditedCardIsWrittenBack)
{
    show(editwin);
    select(l.full);
    Fl_List_Single *list = cardlistwidget();
    sItem *first = static_cast<sItem *>(list->cell(0, list->selectedrow())->data());
    const std::string q = first->itemq, a = first->itema;
    // Loading and clicking into the editors leave the card byte-identical.
    update_list2RT(list);
    rtquestion->do_callback();
    rtanswer->do_callback();
    EXPECT_EQ(first->itemq, q);
    EXPECT_EQ(first->itema, a);
    EXPECT_TRUE(rtquestion->active());
    // Typing writes both editors into the card and refreshes the row's texts.
    rtanswer->take_focus();
    rtanswer->inserttext("Z", 0);
    rtanswer->do_callback();
    EXPECT_NE(first->itema, a);
    EXPECT_NE(std::string(list->cell(3, list->selectedrow())->text()).find('Z'), std::string::npos);
    // Two selected rows: empty, inactive, read-only, nothing written.
    list->selectall();
    update_list2RT(list);
    EXPECT_FALSE(rtquestion->active());
    EXPECT_TRUE(rtquestion->readonly());
    editwin->hide();
}
// A long answer is stored into its card when the typing pauses, not with every key; whatever reads
// the card before then has the text stored first. Each reader is tried on a word typed just before.
TEST_F(Browser, ALongSideTypedIsInEverySaveAndInItsRow)
{
    TempDir tmp;
    const std::string folder = basefolder(), user = username();
    setbasefolder(tmp.path());
    setusername("user000");
    makefolder(userfolder());
    std::string big = "{\\rtf1\\ansi \\par \\ql \\fs28 \\f0 \\col#000000 ";
    while (big.size() < 200000)
        big += "house garden tree ";
    big += "}";
    sItem *first = l.fulldb->item(0);
    first->setanswer(big);
    show(editwin);
    select(l.full);
    Fl_List_Single *list = cardlistwidget();
    update_list2RT(list);
    ASSERT_EQ(static_cast<sItem *>(list->cell(0, list->selectedrow())->data()), first);
    rtanswer->take_focus();
    const std::string file = tmp.path() + "read.qv";
    std::string word;
    // Runs the event loop while cond holds, ten seconds at most.
    auto waitwhile = [](const std::function<bool()> &cond) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cond() && std::chrono::steady_clock::now() < until)
            Fl::wait(0.01);
    };
    const struct {
        const char *reader;
        std::function<std::string()> read; // what the reader saw or wrote
    } readers[] = {
        {"save", [&] { return savelibraryfile(file.c_str()) == 1 ? readall(file) : "not saved"; }},
        {"backup",
         [&] {
             Xml_Doc doc;
             librarysnapshot(doc);
             return doc.save(file) ? readall(file) : "not written";
         }},
        {"autosave, from its thread",
         [&] {
             std::atomic<int> done{0};
             std::thread saver([&] { done = doautosave() + 1; });
             waitwhile([&] { return !done; });
             saver.join();
             return done == 2 ? readall(autosavepath()) : "no autosave";
         }},
        {"crash save", [&] { return crashautosaveto(file, 1000) ? readall(file) : "no crash save"; }},
        {"Ctrl key",
         [&] {
             key(editwin, FL_Home, FL_CTRL);
             return first->itema;
         }},
        {"click",
         [&] {
             click(editwin, 200, 250);
             rtanswer->take_focus();
             return first->itema;
         }},
        {"row, once the typing pauses",
         [&] {
             waitwhile(
                 [&] { return !std::strstr(list->cell(3, list->selectedrow())->text(), word.c_str()); });
             return first->itema + list->cell(3, list->selectedrow())->text();
         }},
    };
    int n = 0;
    for (const auto &r : readers) {
        word = "Wz" + std::to_string(n++) + "q";
        key(editwin, FL_Home, FL_CTRL);
        for (char c : word + " ") {
            const char text[2] = {c, 0};
            key(editwin, (unsigned char)c, 0, text);
        }
        ASSERT_EQ(first->itema.find(word), std::string::npos)
            << r.reader << ": the side is held back while typed";
        const std::string seen = r.read();
        EXPECT_NE(seen.find(word), std::string::npos) << r.reader << ": " << seen.substr(0, 300);
    }
    EXPECT_NE(std::string(list->cell(3, list->selectedrow())->text()).find("Wz6q"), std::string::npos);
    editwin->hide();
    setbasefolder(folder);
    setusername(user);
}

TEST_F(Browser, SecondClickOpensPropertiesAndRenamesRefuseSearch)
{
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    l.fulldb->setretention(0.85f);
    select(l.full);
    tree.setreason(103);
    cbTree(&tree, nullptr);
    EXPECT_TRUE(mainui->winEditDb->shown());
    EXPECT_STREQ(mainui->inEditDbName->value(), "Full");
    EXPECT_EQ(int(mainui->sldEditDbRetention->value()), 85);
    mainui->inEditDbName->value("Renamed");
    mainui->sldEditDbRetention->value(90);
    cbDbPropertiesOK(nullptr, nullptr);
    EXPECT_FALSE(mainui->winEditDb->shown());
    EXPECT_STREQ(l.full->name(), "Renamed");
    EXPECT_EQ(l.fulldb->name, "Renamed");
    EXPECT_FLOAT_EQ(l.fulldb->retention(), 0.9f);
    // "Search" is refused and changes nothing.
    mainui->inEditDbName->value("Search");
    cbDbPropertiesOK(nullptr, nullptr);
    EXPECT_STREQ(l.full->name(), "Renamed");
    // The search node opens nothing; a folder opens "Edit Folder".
    select(l.search);
    tree.setreason(103);
    cbTree(&tree, nullptr);
    EXPECT_FALSE(mainui->winEditDb->shown());
    EXPECT_FALSE(mainui->winEditFolder->shown());
    select(l.folder);
    tree.setreason(103);
    cbTree(&tree, nullptr);
    EXPECT_TRUE(mainui->winEditFolder->shown());
    mainui->winEditFolder->hide();
    // treegoto selects the node bearing the label once the event loop runs.
    treegoto("Other");
    settle();
    EXPECT_EQ(tree.current(), l.other);
}

// A picture of the browser with real cards selected, sorted, and a tooltip open, for looking at
// (not compared): written as PPM when TESSARIN_BROWSER_SCREENSHOT names a file.
TEST_F(Browser, Screenshot)
{
    const char *path = std::getenv("TESSARIN_BROWSER_SCREENSHOT");
    if (!path) GTEST_SKIP() << "TESSARIN_BROWSER_SCREENSHOT not set";
    const qzday t = today();
    const char *const texts[][2] = {{"la maison", "the house"}, {"le chat", "the cat"},
                                    {"la pomme", "the apple"},  {"le livre", "the book"},
                                    {"l'arbre", "the tree"},    {"la fenêtre", "the window"},
                                    {"le soleil", "the sun"},   {"la mer", "the sea"}};
    for (int i = 0; i < 8; i++) {
        sItem *c = card(texts[i][0], texts[i][1], i % 3 ? t + i : 0, i * 25);
        c->currecord().NR = i + 2;
        c->currecord().n = i;
        if (i == 2) c->currecord().act = 0;
        if (i == 5) c->currecord().nrs = 8, c->currecord().n = 1;
        l.fulldb->pushitem(c);
    }
    mainui->winMain->resize(0, 0, 1200, 800);
    show(mainui->winMain);
    select(l.full);
    Fl_List_Single *list = cardlistwidget();
    list->sortcolumn(1);
    list->sortdir(1, 1);
    list->gotorow(list->rowat(0));
    update_list2RT(list);
    settle();
    Fl_Widget *bar = list->cell(1, list->rowat(1))->widget();
    ASSERT_NE(bar, nullptr);
    at(mainui->winMain, bar->x() + 20, bar->y() + 5);
    bar->handle(FL_ENTER);
    settle();
    mainui->winMain->redraw();
    settle();
    EXPECT_TRUE(savewindowppm(mainui->winMain, path));
    EXPECT_TRUE(tipinfo()->visible());
}
} // namespace

TEST_F(Browser, TimeFrameChoiceStoresItsValueAndRedrawsTheStatistics)
{
    registersettings(1280, 1024);
    // The main window's time-frame choice runs the statistics module's handler once the statistics
    // commands are set up, and nothing of the window class in between.
    EXPECT_EQ(mainui->chTimeFrame->callback(), static_cast<Fl_Callback *>(cbTimeFrame));
    const int before = mainui->chTimeFrame->value();
    mainui->chTimeFrame->value(before == 3 ? 2 : 3);
    mainui->chTimeFrame->do_callback();
    EXPECT_EQ(getsetint(SET_STATTIMEFRAME), mainui->chTimeFrame->value());
    mainui->chTimeFrame->value(before);
    mainui->chTimeFrame->do_callback();
}

TEST_F(Browser, PanelStateSurvivesQuitAndStart)
{
    registersettings(1280, 1024);
    Qz_Stat *panel = infostatpanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(cardtimer, nullptr);
    const int savedseconds = cardtimer->seconds();
    for (int expanded : {1, 0}) {
        if (panel->expanded() != expanded) panel->expandbutton().do_callback();
        cardtimer->seconds(expanded ? 45 : 90);
        storepanelstate();
        EXPECT_EQ(getsetint(SET_SHOWINFO), expanded);
        EXPECT_EQ(getsetint(SET_TIMER), expanded ? 45 : 90);
        // The next run starts with the panel the other way and the countdown at its default.
        panel->expandbutton().do_callback();
        cardtimer->seconds(20);
        restorepanelstate();
        EXPECT_EQ(panel->expanded(), expanded);
        EXPECT_EQ(cardtimer->seconds(), expanded ? 45 : 90);
    }
    cardtimer->seconds(savedseconds);
}
