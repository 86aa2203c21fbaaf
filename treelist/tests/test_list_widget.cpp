// The list widget on a display, driven with synthetic mouse and key events.
// GoogleTest goes before the toolkit: the X headers behind it define names such as None.
#include <gtest/gtest.h>

#include "Fl_List.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <cstring>
#include <string>
#include <vector>

namespace
{

const int kLeft = 10, kTop = 10, kHeader = 23, kRow = 19, kColumn = 80;

using synth::settle;

// A shown window with a four-column list of eight rows "r0c0" ... and every reason recorded.
struct ListWindow {
    Fl_Double_Window win{400, 300};
    Fl_List *box;
    Fl_List_Single *list;
    std::vector<int> reasons;
    std::vector<std::string> seen; // the selection each callback found

    explicit ListWindow(int nrows = 8, int mode = 2)
    {
        box = new Fl_List(kLeft, kTop, 380, 280);
        win.end();
        list = &box->list;
        list->header("A\nB\nC\nD");
        const int widths[] = {kColumn, kColumn, kColumn, kColumn};
        list->columnwidths(widths);
        list->addrows(nrows, 1);
        for (int r = 0; r < nrows; r++)
            for (int c = 0; c < 4; c++)
                list->cell(c, r)->text(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
        list->selectmode(mode);
        list->reasonmask(0x3ff);
        list->callback(
            [](Fl_Widget *w, void *d) {
                ListWindow *lw = static_cast<ListWindow *>(d);
                lw->reasons.push_back(static_cast<Fl_List_Single *>(w)->reason());
                lw->seen.push_back(lw->selection());
            },
            this);
        synth::show(&win);
    }

    static int rowy(int position) { return kTop + kHeader + position * kRow + kRow / 2; }

    int send(int event, int x, int y, int state = 0, int button = FL_LEFT_MOUSE)
    {
        return synth::mouse(&win, event, x, y, button, state);
    }
    void click(int x, int y, int state = 0)
    {
        send(FL_PUSH, x, y, state);
        send(FL_RELEASE, x, y, state);
    }
    std::string selection() const
    {
        std::string s;
        for (int r = 0; r < list->rows(); r++)
            s += list->selected(r) ? '1' : '0';
        return s;
    }
    std::string shown() const
    {
        std::string s;
        for (int p = 0; p < list->displayrows(); p++)
            s += std::to_string(list->rowat(p));
        return s;
    }
};

TEST(ListWidget, ClickShiftAndCtrlSelect)
{
    ListWindow w;
    w.click(50, ListWindow::rowy(2));
    EXPECT_EQ(w.selection(), "00100000");
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 100, 2}));

    w.click(50, ListWindow::rowy(5), FL_SHIFT);
    EXPECT_EQ(w.selection(), "00111100");
    w.click(50, ListWindow::rowy(3), FL_CTRL);
    EXPECT_EQ(w.selection(), "00101100") << "ctrl on a selected row deselects it";
    w.click(50, ListWindow::rowy(7), FL_CTRL);
    EXPECT_EQ(w.selection(), "00101101");

    w.list->deselectall();
    w.click(50, 270); // below the last row
    EXPECT_EQ(w.selection(), "00000001");

    w.list->deselectall();
    w.click(50, ListWindow::rowy(4), FL_SHIFT);
    EXPECT_EQ(w.selection(), "00000000") << "shift with nothing selected selects nothing";
}

// A row's descenders reach below it; the selected row under it must not paint over them.
TEST(ListWidget, RowBackgroundsLieUnderEveryRowsText)
{
    ListWindow w(3);
    w.list->cell(0, 0)->text("gjpqy gjpqy");
    w.click(50, ListWindow::rowy(1));
    ASSERT_EQ(w.selection(), "010");
    synth::Snapshot s = synth::snapshot(&w.win);
    const int top = kTop + kHeader + kRow; // the selected row's first pixel row
    int ink = 0;
    for (int y = top; y < top + 3; y++)
        for (int x = kLeft + 5; x < kLeft + kColumn; x++) {
            const unsigned char *px = s.at(x, y);
            if (px[0] < 60 && px[1] < 60 && px[2] < 60) ink++;
        }
    EXPECT_GT(ink, 0) << "no descender of the row above shows in the selected row's top pixels";
}

TEST(ListWidget, ModeZeroReportsThePushOnly)
{
    ListWindow w(8, 0);
    w.click(50, ListWindow::rowy(1));
    EXPECT_EQ(w.selection(), "00000000");
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.list->held(), 0);
}

TEST(ListWidget, BandDragSelectsTheRowsItCovers)
{
    ListWindow w;
    w.list->selectrow(7);
    w.send(FL_PUSH, 50, ListWindow::rowy(1));
    w.send(FL_DRAG, 60, ListWindow::rowy(2));
    w.send(FL_DRAG, 60, ListWindow::rowy(4));
    EXPECT_EQ(w.selection(), "01111000");
    w.send(FL_DRAG, 60, ListWindow::rowy(3)); // shrinking the band gives rows back
    EXPECT_EQ(w.selection(), "01110000");
    w.send(FL_DRAG, 60, ListWindow::rowy(0)); // and crossing the start goes the other way
    EXPECT_EQ(w.selection(), "11000000");
    w.send(FL_RELEASE, 60, ListWindow::rowy(0));
    EXPECT_EQ(w.selection(), "11000000");

    // With ctrl held the band only adds rows.
    w.send(FL_PUSH, 50, ListWindow::rowy(5), FL_CTRL);
    w.send(FL_DRAG, 50, ListWindow::rowy(6), FL_CTRL);
    w.send(FL_DRAG, 50, ListWindow::rowy(5), FL_CTRL);
    w.send(FL_RELEASE, 50, ListWindow::rowy(5), FL_CTRL);
    EXPECT_EQ(w.selection(), "11000110");
    int drags = 0;
    for (int r : w.reasons)
        drags += r == 5;
    EXPECT_EQ(drags, 6);
}

// Whoever follows the selection reads it when told: every change is reported once it has taken
// effect. A band's steps (one motion across three rows and back), a Ctrl push that adds a row and
// arms a drag, and the release of a push that armed one without moving.
TEST(ListWidget, EveryChangeOfTheSelectionIsReportedOnceItHasTakenEffect)
{
    ListWindow w;
    w.list->dragsource(1);
    w.list->dragcallback([](Fl_List_Single *) -> const char * { return "6464"; });
    auto reported = [&w] { return w.seen.empty() ? std::string("(none)") : w.seen.back(); };
    w.send(FL_PUSH, 50, ListWindow::rowy(1));
    EXPECT_EQ(reported(), "01000000");
    w.send(FL_DRAG, 50, ListWindow::rowy(4));
    EXPECT_EQ(w.reasons.back(), 5);
    EXPECT_EQ(reported(), "01111000");
    w.send(FL_DRAG, 50, ListWindow::rowy(2));
    EXPECT_EQ(reported(), "01100000");
    w.send(FL_RELEASE, 50, ListWindow::rowy(2));
    EXPECT_EQ(w.selection(), "01100000");

    w.reasons.clear();
    w.send(FL_PUSH, 50, ListWindow::rowy(6), FL_CTRL);
    ASSERT_EQ(Fl_List_Single::dragarmed(), 1);
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 100}));
    EXPECT_EQ(reported(), "01100010");
    w.send(FL_RELEASE, 50, ListWindow::rowy(6), FL_CTRL);

    w.reasons.clear();
    w.send(FL_PUSH, 50, ListWindow::rowy(2));
    ASSERT_EQ(Fl_List_Single::dragarmed(), 1);
    w.send(FL_RELEASE, 50, ListWindow::rowy(2));
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 100, 2}));
    EXPECT_EQ(reported(), "00100000");
}

TEST(ListWidget, HeaderClickCyclesTheSortState)
{
    ListWindow w(3);
    const int hy = kTop + kHeader / 2, hx = kLeft + kColumn + kColumn / 2;
    const struct {
        int state;
        const char *shown;
    } steps[] = {{1, "210"}, {2, "012"}, {0, "012"}, {1, "210"}};
    for (const auto &s : steps) {
        w.click(hx, hy);
        EXPECT_EQ(w.list->column(1)->sortstate(), s.state);
        EXPECT_EQ(w.shown(), s.shown);
        if (s.state == 0) {
            // Unsorted again: the next draw shows the header cell highlighted, without arrow.
            w.win.redraw();
            settle();
            EXPECT_EQ(w.list->getsortcolumn(), -1);
            EXPECT_EQ(w.list->hotcolumn(), 1);
        }
    }
    EXPECT_EQ(w.list->getsortcolumn(), 1);
    // A column that cannot be sorted keeps its order.
    w.list->column(2)->compare(nullptr);
    w.click(kLeft + 2 * kColumn + kColumn / 2, hy);
    EXPECT_EQ(w.list->column(2)->sortstate(), 0);
    EXPECT_EQ(w.shown(), "210");
}

TEST(ListWidget, DraggingAColumnBorderResizesIt)
{
    ListWindow w;
    w.list->columnminwidth(0, 40);
    const int border = kLeft + kColumn, hy = kTop + kHeader / 2;
    w.send(FL_PUSH, border - 2, hy);
    EXPECT_EQ(w.list->dragmode(), 1) << "a push on a border resizes, never sorts";
    w.send(FL_DRAG, border + 30, hy);
    EXPECT_EQ(w.list->columnwidth(0), kColumn + 30);
    w.send(FL_DRAG, kLeft + 10, hy);
    EXPECT_EQ(w.list->columnwidth(0), 40) << "not below the minimum width";
    w.send(FL_RELEASE, kLeft + 10, hy);
    EXPECT_EQ(w.list->column(0)->sortstate(), 0);
    EXPECT_EQ(w.list->dragmode(), 0);
    EXPECT_EQ(w.list->contentw(), 40 + 3 * kColumn);
}

// Receives what the selection buffer holds.
struct PasteBox : Fl_Widget {
    std::string text;
    PasteBox() : Fl_Widget(0, 0, 1, 1) {}
    void draw() override {}
    int handle(int e) override
    {
        if (e != FL_PASTE) return 0;
        text.assign(Fl::event_text(), size_t(Fl::event_length()));
        return 1;
    }
};

TEST(ListWidget, PushOnASelectedRowArmsTheDragOutWithTheDragText)
{
    ListWindow w;
    w.list->dragsource(1);
    w.list->dragcallback([](Fl_List_Single *) -> const char * { return "6464"; });
    w.list->selectrow(1);
    w.list->selectrow(3);
    w.reasons.clear();
    w.send(FL_PUSH, 50, ListWindow::rowy(3));
    EXPECT_EQ(Fl_List_Single::dragarmed(), 1);
    EXPECT_EQ(w.list->dragmode(), 2);
    EXPECT_EQ(w.selection(), "01010000") << "the selection stays while the drag is armed";
    PasteBox box;
    Fl::paste(box, 0);
    EXPECT_EQ(box.text, "6464");
    w.send(FL_RELEASE, 50, ListWindow::rowy(3));
    EXPECT_EQ(w.selection(), "00010000") << "a drag that never moved leaves the pushed row alone";
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 100, 2}));
    EXPECT_EQ(Fl_List_Single::dragarmed(), 0);
}

ListWindow *g_releasing = nullptr;

void nowait(void *) {}

// Sends the release the system drag waits for, once, from inside its loop.
void releaseinloop(void *)
{
    Fl::remove_check(releaseinloop);
    if (g_releasing) g_releasing->send(FL_RELEASE, 390, 290);
    Fl::add_timeout(0.0, nowait);
}

void dragwatchdog(void *)
{
    ADD_FAILURE() << "the system drag never saw the release";
    Fl::pushed(nullptr);
}

// Moves a shown window so that the server's pointer is not over it.
void awayfrompointer(Fl_Window &win)
{
    Window root, child;
    int px = 0, py = 0, wx, wy;
    unsigned mask;
    XQueryPointer(fl_display, RootWindow(fl_display, fl_screen), &root, &child, &px, &py, &wx, &wy, &mask);
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, px, py);
    const int x = px - sx >= win.w() + 10 ? sx : px + 10;
    const int y = py - sy >= win.h() + 10 ? sy : py + 10;
    win.position(x, y);
    settle();
}

// The system drag takes the button's release itself, so the list never sees it: once the drag is
// over, the next click selects what it hits, and only that.
TEST(ListWidget, AClickAfterADragOutSelectsTheClickedRow)
{
    ListWindow w;
    w.list->dragsource(1);
    w.list->dragcallback([](Fl_List_Single *) -> const char * { return "6464"; });
    w.list->selectrow(1);
    w.list->selectrow(3);
    w.send(FL_PUSH, 50, ListWindow::rowy(3));
    ASSERT_EQ(Fl_List_Single::dragarmed(), 1);
    // The system drag asks the server where the pointer is: the window is put where it is not.
    awayfrompointer(w.win);
    // The release arrives while the system drag runs, far from the list: the first pass of its loop
    // runs the check, and the zero timeout keeps that pass's wait from blocking. Nothing waits for
    // a time; should the release ever be lost, the watchdog ends the drag and fails the test.
    g_releasing = &w;
    Fl::add_check(releaseinloop);
    Fl::add_timeout(30.0, dragwatchdog);
    w.send(FL_DRAG, 50, ListWindow::rowy(6));
    Fl::remove_timeout(dragwatchdog);
    Fl::remove_check(releaseinloop);
    g_releasing = nullptr;
    EXPECT_FALSE(Fl::pushed());
    EXPECT_EQ(Fl_List_Single::dragarmed(), 0);
    EXPECT_EQ(Fl_List_Single::pendingrow(), -1);
    EXPECT_EQ(w.list->dragmode(), 0);
    EXPECT_EQ(w.selection(), "01010000") << "a drag out leaves the selection as it was";
    EXPECT_EQ(w.reasons.back(), FL_RELEASE);
    ASSERT_GE(w.reasons.size(), 2u);
    EXPECT_EQ(w.reasons[w.reasons.size() - 2], 100) << "the drag out reports the selection it leaves";
    EXPECT_EQ(w.seen[w.seen.size() - 2], "01010000");
    w.reasons.clear();
    w.click(50, ListWindow::rowy(5));
    EXPECT_EQ(w.selection(), "00000100");
    ASSERT_GE(w.reasons.size(), 3u);
    EXPECT_EQ(std::vector<int>(w.reasons.begin(), w.reasons.begin() + 3), (std::vector<int>{1, 100, 2}));
    w.click(50, ListWindow::rowy(5));
    EXPECT_EQ(w.selection(), "00000100") << "a push that arms a drag and ends at once keeps its row";
}

TEST(ListWidget, WithoutDragSourceAPushKeepsASelectedGroup)
{
    ListWindow w;
    w.list->selectrow(1);
    w.list->selectrow(3);
    w.click(50, ListWindow::rowy(3));
    EXPECT_EQ(w.selection(), "01010000");
}

TEST(ListWidget, ArrowKeysStepByRowIndex)
{
    ListWindow w(4);
    w.list->sortdir(0, 1); // shown 3 2 1 0
    auto key = [&](int k) {
        Fl::focus(w.list);
        return synth::key(&w.win, k);
    };
    key(FL_Down);
    EXPECT_EQ(w.selection(), "1000");
    key(FL_Down);
    EXPECT_EQ(w.selection(), "0100");
    w.list->deselectall();
    key(FL_Up);
    EXPECT_EQ(w.selection(), "0001");
    key(FL_Up);
    EXPECT_EQ(w.selection(), "0010");
    EXPECT_EQ(w.reasons, (std::vector<int>{100, 100, 100, 100}));
}

// Ctrl with an arrow belongs to the window's menu (moving cards), not to the list's selection.
TEST(ListWidget, CtrlArrowsGoToTheMenu)
{
    ListWindow w(4);
    std::string ran;
    w.win.begin();
    Fl_Menu_Bar bar(0, 0, 100, 10);
    w.win.end();
    bar.add(
        "&Items/Move 1 &up", FL_CTRL + FL_Up,
        [](Fl_Widget *, void *d) { *static_cast<std::string *>(d) += "u"; }, &ran);
    bar.add(
        "&Items/Move 1 &down", FL_CTRL + FL_Down,
        [](Fl_Widget *, void *d) { *static_cast<std::string *>(d) += "d"; }, &ran);
    w.list->selectrow(1);
    w.reasons.clear();
    struct Case {
        int key, state;
        const char *ran;
    } cases[] = {{FL_Down, FL_CTRL, "d"}, {FL_Up, FL_CTRL, "u"}, {FL_Down, FL_ALT, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ran);
        ran.clear();
        Fl::focus(w.list);
        synth::key(&w.win, c.key, c.state);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(w.selection(), "0100");
    }
    EXPECT_TRUE(w.reasons.empty());
    w.win.remove(bar);
}

TEST(ListWidget, ReasonsOfPushesEnterAndLeave)
{
    const struct {
        int event, button, clicks;
        std::vector<int> reasons;
    } cases[] = {
        {FL_PUSH, FL_RIGHT_MOUSE, 0, {102, 100}},
        {FL_PUSH, FL_LEFT_MOUSE, 1, {101, 100}},
        {FL_ENTER, 0, 0, {3}},
        {FL_LEAVE, 0, 0, {4}},
    };
    for (const auto &c : cases) {
        ListWindow w;
        synth::setmouse(&w.win, c.event, 50, ListWindow::rowy(1), c.button, 0, c.clicks);
        w.list->handle(c.event);
        EXPECT_EQ(w.reasons, c.reasons) << "event " << c.event;
        Fl::e_clicks = 0;
        w.list->handle(FL_RELEASE);
    }
    ListWindow w;
    w.list->reasonmask(0x1 | 0x2); // only push and release
    w.click(50, ListWindow::rowy(1));
    EXPECT_EQ(w.reasons, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.list->reason(), 2);
}

TEST(ListWidget, HoverFollowsThePointerOverRows)
{
    ListWindow w;
    w.send(FL_MOVE, 50, ListWindow::rowy(3));
    EXPECT_EQ(w.list->hoverrow(), -1) << "hover is off by default";
    w.list->hoverrows(1);
    w.send(FL_MOVE, 50, ListWindow::rowy(3));
    EXPECT_EQ(w.list->hoverrow(), 3);
    w.send(FL_MOVE, kLeft + kColumn + 20, kTop + 5);
    EXPECT_EQ(w.list->hoverrow(), -1);
    EXPECT_EQ(w.list->hotcolumn(), 1);
}

TEST(ListWidget, HeldButtonNearTheBottomScrollsAndExtendsTheBand)
{
    ListWindow w(100);
    const int bottom = kTop + 280 - 5;
    w.send(FL_PUSH, 50, ListWindow::rowy(2));
    w.send(FL_DRAG, 50, bottom);
    const int before = w.list->nselected();
    EXPECT_EQ(w.list->yposition(), 0);
    w.list->autoscroll();
    EXPECT_EQ(w.list->yposition(), kRow) << "one row per step";
    w.list->autoscroll();
    EXPECT_EQ(w.list->yposition(), 2 * kRow);
    EXPECT_EQ(w.list->nselected(), before + 2);
    // Each step tells whoever follows the selection, also the steps the held button's timer takes.
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.back(), w.selection()) << "a band's step not reported";
    const int was = w.list->yposition();
    for (int i = 0; i < 300 && w.list->yposition() == was; i++)
        Fl::wait(0.01);
    EXPECT_GT(w.list->yposition(), was) << "the held button does not scroll";
    EXPECT_EQ(w.seen.back(), w.selection()) << "a band's step not reported";
    EXPECT_EQ(w.reasons.back(), int(Fl_List_Single::REASON_SELECTION));
    w.send(FL_RELEASE, 50, bottom);
    EXPECT_FALSE(Fl::has_timeout(Fl_List_Single::autoscroll_cb, w.list)) << "the release stops the timer";
}

std::string dropped;
void keepdrop(Fl_List_Single *, int length, const char *text)
{
    dropped.assign(text, size_t(length));
}

TEST(ListWidget, DropsReachTheDropCallbackOnlyWhenAccepted)
{
    ListWindow w;
    w.list->dropcallback(keepdrop);
    Fl::e_text = const_cast<char *>("dropped text");
    Fl::e_length = 7;
    EXPECT_EQ(w.list->handle(FL_PASTE), 0);
    EXPECT_EQ(w.list->handle(FL_DND_ENTER), 0);
    w.list->acceptdrop(1);
    EXPECT_EQ(w.list->handle(FL_DND_ENTER), 1);
    EXPECT_EQ(w.list->handle(FL_PASTE), 1);
    EXPECT_EQ(dropped, "dropped");
}

TEST(ListWidget, FocusReasonsNeverReachTheCallback)
{
    ListWindow w;
    w.list->reasonmask(0x20 | 0x40);
    Fl::focus(nullptr);
    w.click(50, ListWindow::rowy(0));
    Fl::focus(nullptr);
    EXPECT_TRUE(w.reasons.empty());
}

int livecheckboxes = 0;
struct CountedBox : Fl_Check_Button {
    CountedBox() : Fl_Check_Button(0, 0, 14, 14) { livecheckboxes++; }
    ~CountedBox() override { livecheckboxes--; }
};

TEST(ListWidget, CellWidgetsShowOnlyInViewAndInsideTheirCell)
{
    ListWindow w(200);
    std::vector<CountedBox *> boxes;
    for (int r = 0; r < 200; r++) {
        boxes.push_back(new CountedBox);
        w.list->cellwidget(1, r, boxes.back());
    }
    w.win.redraw();
    settle();
    EXPECT_TRUE(boxes[0]->visible());
    EXPECT_TRUE(boxes[5]->visible());
    EXPECT_FALSE(boxes[150]->visible()) << "far below the view";
    EXPECT_EQ(boxes[150]->parent(), nullptr) << "only rows near the view hold their widgets in the container";
    EXPECT_LT(w.box->children(), 40);

    w.list->scrolltorow(150);
    w.win.redraw();
    settle();
    EXPECT_FALSE(boxes[0]->visible()) << "scrolled out of sight";
    EXPECT_TRUE(boxes[150]->visible());
    EXPECT_EQ(boxes[150]->parent(), w.box);

    // A text that pushes the widget to the cell's right edge hides it.
    w.list->cell(1, 150)->text("a long text that does not fit the column");
    w.win.redraw();
    settle();
    EXPECT_FALSE(boxes[150]->visible());

    // The widget of a removed row stays with the container, hidden; clearing deletes every widget.
    w.list->removerow(151, 1);
    EXPECT_EQ(boxes[151]->parent(), w.box);
    EXPECT_FALSE(boxes[151]->visible());
    w.list->removerow(3, 1);
    EXPECT_EQ(boxes[3]->parent(), w.box);
    EXPECT_EQ(livecheckboxes, 200);
    w.box->clear();
    EXPECT_EQ(livecheckboxes, 0);
    EXPECT_EQ(w.box->children(), 3) << "the list and its two scrollbars";
    EXPECT_EQ(w.list->rows(), 0);
}

TEST(ListWidget, RowWidgetsAreMadeWhenTheirRowsComeIntoView)
{
    static std::vector<int> made;
    made.assign(300, 0);
    ListWindow w(300);
    w.list->rowwidgets([](Fl_List_Single *list, int row) {
        made[size_t(row)]++;
        list->cellwidget(1, row, new CountedBox);
    });
    w.win.redraw();
    settle();
    // Only the rows near the view have been made, once each.
    EXPECT_EQ(made[0], 1);
    EXPECT_EQ(made[150], 0);
    ASSERT_NE(w.list->cell(1, 0)->widget(), nullptr);
    EXPECT_TRUE(w.list->cell(1, 0)->widget()->visible());
    EXPECT_EQ(w.list->cell(1, 150)->widget(), nullptr);
    EXPECT_LT(livecheckboxes, 40);
    w.list->scrolltorow(150);
    w.win.redraw();
    settle();
    EXPECT_EQ(made[150], 1);
    ASSERT_NE(w.list->cell(1, 150)->widget(), nullptr);
    EXPECT_TRUE(w.list->cell(1, 150)->widget()->visible());
    // Back at the top: the first rows keep the widgets they were given.
    w.list->scrolltorow(0);
    w.win.redraw();
    settle();
    EXPECT_EQ(made[0], 1);
    // Sorted, the rows now in view are made in their display order.
    w.list->sortdir(0, 2);
    w.win.redraw();
    settle();
    EXPECT_EQ(made[size_t(w.list->rowat(0))], 1);
    w.list->makerowwidgets(299);
    w.list->makerowwidgets(299);
    EXPECT_EQ(made[299], 1);
    w.box->clear();
    EXPECT_EQ(livecheckboxes, 0);
}

TEST(ListWidget, DestroyingTheContainerDeletesWidgetsOutOfView)
{
    {
        ListWindow w(100);
        for (int r = 0; r < 100; r++)
            w.list->cellwidget(0, r, new CountedBox);
        w.win.redraw();
        settle();
    }
    EXPECT_EQ(livecheckboxes, 0);
}

TEST(ListWidget, ScrollToRowLimitsThePosition)
{
    ListWindow w(100);
    w.list->scrolltorow(1000);
    const int largest = w.list->contenth() - w.list->h();
    EXPECT_LE(w.list->yposition(), largest + (w.box->hscrollbar.visible() ? w.box->hscrollbar.h() : 0));
    EXPECT_GT(w.list->yposition(), 0);
    ListWindow small(3);
    small.list->scrolltorow(2);
    EXPECT_EQ(small.list->yposition(), 0);
}

TEST(ListWidget, FittedColumnsFollowTheWidth)
{
    ListWindow w;
    w.list->fitcolumns(1);
    w.win.redraw();
    settle();
    EXPECT_EQ(w.list->totalwidth(), w.list->w() - 1);
    EXPECT_EQ(w.list->columnwidth(0), kColumn) << "only the last column grows";
    EXPECT_FALSE(w.box->hscrollbar.visible()) << "columns that fit need no horizontal scrollbar";
    // Columns whose minimum widths add up to more than the width keep them and scroll, so that
    // no column is cut off at the right edge.
    for (int c = 0; c < w.list->columns(); c++)
        w.list->columnminwidth(c, w.list->w());
    w.win.redraw();
    settle();
    EXPECT_GE(w.list->columnwidth(w.list->columns() - 1), w.list->columnminwidth(w.list->columns() - 1));
    EXPECT_TRUE(w.box->hscrollbar.visible());
}

// A short list grows long: the first drawing already fits the columns beside the vertical
// scrollbar, and no horizontal scrollbar covers that one's lower arrow.
TEST(ListWidget, GrowingLongShowsNoHorizontalScrollbar)
{
    ListWindow w(2);
    w.list->fitcolumns(1);
    w.win.redraw();
    settle();
    ASSERT_FALSE(w.box->scrollbar.visible());
    w.list->addrows(100, 1);
    w.box->redraw();
    Fl::flush();
    EXPECT_TRUE(w.box->scrollbar.visible());
    EXPECT_FALSE(w.box->hscrollbar.visible());
    const Fl_Boxtype b = w.box->box();
    EXPECT_EQ(w.box->scrollbar.y() + w.box->scrollbar.h(),
              w.box->y() + Fl::box_dy(b) + w.box->h() - Fl::box_dh(b))
        << "the vertical scrollbar reaches the bottom";
}

TEST(ListWidget, RowHeightIsTheScrollStep)
{
    ListWindow w;
    w.list->rowheight(25);
    EXPECT_EQ(w.box->scrollbar.linesize(), 25);
    EXPECT_EQ(w.list->contenth(), kHeader + 9 * kRow) << "the size follows at the next update";
    w.list->updatesize();
    EXPECT_EQ(w.list->contenth(), kHeader + 9 * 25);
}

// The list as made, without a row height set by its owner: three clicks on the down arrow or
// three wheel steps bring the fourth row to the top, and as many back up return to the first.
TEST(ListWidget, ArrowClicksAndWheelStepsMoveOneRowEach)
{
    const char *ways[] = {"arrows", "wheel"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        ListWindow w(40);
        Fl_Scrollbar &bar = w.box->scrollbar;
        ASSERT_TRUE(bar.visible());
        const int mid = bar.x() + bar.w() / 2;
        auto step = [&](int down) {
            if (way == ways[0]) {
                const int y = down ? bar.y() + bar.h() - bar.w() / 2 : bar.y() + bar.w() / 2;
                w.send(FL_PUSH, mid, y);
                w.send(FL_RELEASE, mid, y);
            } else {
                synth::at(&w.win, kLeft + 50, kTop + 80);
                Fl::e_dx = 0;
                Fl::e_dy = down ? 1 : -1;
                Fl::handle(FL_MOUSEWHEEL, &w.win);
            }
            settle();
        };
        for (int i = 0; i < 3; i++)
            step(1);
        EXPECT_EQ(w.list->firstvisible(), 3 * w.list->rowheight());
        for (int i = 0; i < 3; i++)
            step(0);
        EXPECT_EQ(w.list->firstvisible(), 0);
    }
}

TEST(ListWidget, HeaderTextGivesColumns)
{
    ListWindow w(0);
    const struct {
        const char *text;
        int columns;
        const char *middle;
    } cases[] = {{"One\n\nTwo", 3, ""}, {"One\nTwo\n", 2, "Two"}, {"", 0, nullptr}, {"Solo", 1, "Solo"}};
    for (const auto &c : cases) {
        w.list->header(c.text);
        EXPECT_EQ(w.list->columns(), c.columns) << c.text;
        if (c.middle) {
            EXPECT_STREQ(w.list->columntitle(c.columns / 2), c.middle);
        }
    }
    w.list->header("Question");
    fl_font(0, 12);
    EXPECT_EQ(w.list->columnwidth(0), int(fl_width("Question") + 15));
    EXPECT_EQ(w.list->column(0)->compare(), &ListTable::comparetext);
    w.list->header(nullptr);
    EXPECT_EQ(w.list->columns(), 1);
}

// The painter of the codes draws into an off-screen picture, white at first.
template <class Paint> void offscreen(Paint paint)
{
    Fl_Double_Window win(10, 10);
    win.show();
    settle();
    win.make_current();
    Fl_Offscreen off = fl_create_offscreen(300, 40);
    fl_begin_offscreen(off);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 300, 40);
    paint();
    fl_end_offscreen();
    fl_delete_offscreen(off);
}

unsigned pixel(int x, int y)
{
    uchar p[3];
    fl_read_image(p, x, y, 1, 1);
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

TEST(ListCodesPainting, WidthsFollowTheCodes)
{
    offscreen([] {
        fl_font(FL_HELVETICA, 14);
        auto width = [](const char *text) { return Fl_List_Single::drawcodes(text, 0, 0, 300, 20); };
        auto plain = [](const char *text) {
            int w = 0;
            for (const char *p = text; *p; p++)
                w += int(fl_width(p, 1));
            return w;
        };
        EXPECT_EQ(width("@@b"), plain("@b"));
        EXPECT_EQ(width("abc@"), plain("abc"));
        EXPECT_EQ(width("a@xb"), plain("axb"));
        EXPECT_EQ(width("\x80"), plain("?"));
        EXPECT_EQ(width("\xF0\x9F\x98\x80"), int(fl_width("\xF0\x9F\x98\x80", 4)));
        EXPECT_EQ(width("\xF0\x9F\x98"), plain("???"));
        EXPECT_EQ(width("ab\xC3"), plain("ab?"));
        EXPECT_EQ(width("@S-3x"), plain("-3x"))
            << "a negative size is ignored, the sign and digits are drawn";

        fl_font(FL_COURIER | FL_BOLD, 14);
        const int courierbold = plain("mmm");
        fl_font(FL_COURIER, 14);
        const int courier = plain("mmm");
        fl_font(FL_HELVETICA, 14);
        EXPECT_EQ(width("@b@tmmm"), courier) << "fixed-width after bold drops the bold";
        EXPECT_EQ(width("@t@bmmm"), courierbold);
        EXPECT_EQ(width("@S99999999999mmm"), plain("mmm")) << "a size beyond 32 bits is ignored";
    });
}

// Underline and strike-through cover the whole text from its start, wherever their code stands,
// unless a reset after them switches them off. The text starts with blanks, so any dark pixel at
// its start comes from a line.
TEST(ListCodesPainting, LinesCoverTheWholeTextUnlessReset)
{
    const struct {
        const char *text;
        bool under, strike;
    } cases[] = {
        {"    xx@u", true, false},  {"    xx@uyy@r", false, false}, {"    @sxx", false, true},
        {"    xx@s@u", true, true}, {"    xx", false, false},
    };
    for (const auto &c : cases) {
        offscreen([&] {
            fl_font(FL_HELVETICA, 14);
            const int fh = fl_height(), b = (30 - fh) / 2 + fh;
            Fl_List_Single::drawcodes(c.text, 0, 0, 300, 30);
            EXPECT_EQ(pixel(1, b) != 0xFFFFFFu, c.under) << c.text;
            EXPECT_EQ(pixel(1, b - fh / 3) != 0xFFFFFFu, c.strike) << c.text;
        });
    }
}

// A card's list text with characters beyond U+FFFF (the card stores each as two UTF-16 halves)
// shows them as the editors do: each character whole, at its own pen position.
TEST(ListCodesPainting, CharactersBeyondUFFFFAreDrawnWhole)
{
    const char *const pieces[] = {"x", "\xF0\x9F\x98\x80", "y", "\xF0\xA0\x80\x8B"};
    std::string text;
    for (const char *piece : pieces)
        text += piece;
    std::vector<uchar> coded(300 * 40 * 3), drawn(300 * 40 * 3);
    int end = 0, expected = 0;
    offscreen([&] {
        fl_font(FL_HELVETICA, 14);
        end = Fl_List_Single::drawcodes(text.c_str(), 0, 0, 300, 30);
        fl_read_image(coded.data(), 0, 0, 300, 40);
    });
    offscreen([&] {
        fl_font(FL_HELVETICA, 14);
        fl_color(FL_BLACK);
        const int fh = fl_height(), b = (30 - fh) / 2 + fh;
        for (const char *piece : pieces) {
            fl_draw(piece, int(strlen(piece)), expected, b);
            expected += int(fl_width(piece, int(strlen(piece))));
        }
        fl_read_image(drawn.data(), 0, 0, 300, 40);
    });
    EXPECT_EQ(end, expected);
    EXPECT_TRUE(coded == drawn) << "the cell draws other pixels than the characters themselves";
}

TEST(ListCodesPainting, LeavesFontAndColourAsTheyWere)
{
    offscreen([] {
        fl_font(FL_TIMES, 13);
        fl_color(FL_RED);
        Fl_List_Single::drawcodes("@b@S20@C255@u@i text", 0, 0, 300, 20);
        EXPECT_EQ(fl_font(), FL_TIMES);
        EXPECT_EQ(fl_size(), 13);
        EXPECT_EQ(fl_color(), FL_RED);
    });
}

TEST(ListCodesPainting, BackgroundFillPaintsTheWholeBox)
{
    offscreen([] {
        fl_font(FL_HELVETICA, 12);
        // Colour 0x00C80000 written as a decimal number: pure green 200.
        Fl_List_Single::drawcodes("ab@B13107200", 0, 0, 100, 20);
        EXPECT_EQ(pixel(2, 10), 0x00C800u) << "a fill after text paints over it";
        EXPECT_EQ(pixel(150, 10), 0xFFFFFFu) << "outside the box nothing changes";
    });
}

} // namespace

TEST(ListWidget, TheLastRowShowsWholeWhenScrolledToTheEnd)
{
    struct Case {
        const char *name;
        bool wide; // columns wider than the list: the horizontal scrollbar takes its height
        int way;   // 0 the scrollbar's thumb dragged down, 1 the wheel, 2 the Down key
    } cases[] = {{"thumb", false, 0},      {"wheel", false, 1},      {"keys", false, 2},
                 {"thumb, wide", true, 0}, {"wheel, wide", true, 1}, {"keys, wide", true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow w(40);
        w.list->fitcolumns(1);
        if (c.wide)
            for (int col = 0; col < w.list->columns(); col++)
                w.list->columnminwidth(col, 200);
        w.win.redraw();
        settle();
        ASSERT_EQ(w.box->hscrollbar.visible() != 0, c.wide);
        Fl_Scrollbar &bar = w.box->scrollbar;
        if (c.way == 0) {
            synth::drag(&w.win, bar.x() + bar.w() / 2, bar.y() + 30, bar.x() + bar.w() / 2,
                        bar.y() + bar.h() + 200);
        } else if (c.way == 1) {
            for (int i = 0; i < 100; i++) {
                synth::at(&w.win, kLeft + 50, kTop + 80);
                Fl::e_dx = 0;
                Fl::e_dy = 3;
                Fl::handle(FL_MOUSEWHEEL, &w.win);
            }
        } else {
            w.click(kLeft + 50, ListWindow::rowy(0));
            Fl::focus(w.list);
            for (int i = 0; i < 45; i++)
                synth::key(&w.win, FL_Down);
        }
        w.win.redraw();
        settle();
        // The last row, from its top to its bottom, inside the view the scrollbars leave.
        const int top =
            w.list->y() + w.list->headerheight() + 39 * w.list->rowheight() - w.list->firstvisible();
        const int viewbottom = w.box->hscrollbar.visible() ? w.box->hscrollbar.y() : w.box->y() + w.box->h();
        EXPECT_GE(top, w.list->y() + w.list->headerheight());
        EXPECT_LE(top + w.list->rowheight(), viewbottom);
        EXPECT_LE(w.list->y() + w.list->h(), viewbottom) << "the list reaches under the horizontal scrollbar";
    }
}

// Left, Right, space, Return and keypad Enter stay in a list whose rows carry widgets (passed on,
// they would reach a row's widget); any other list passes them on to the window as usual: the
// arrows move the focus on, space and Return reach the buttons they are shortcuts of.
TEST(ListWidget, OnlyAListWithRowWidgetsKeepsSideArrowsSpaceAndReturn)
{
    for (bool withwidgets : {true, false}) {
        SCOPED_TRACE(withwidgets ? "rows with widgets" : "plain rows");
        struct Key {
            int sym;
            const char *text;
            const char *name;
        };
        const Key keys[] = {{FL_Left, "", "Left"},
                            {FL_Right, "", "Right"},
                            {' ', " ", "space"},
                            {FL_Enter, "\r", "Return"},
                            {FL_KP_Enter, "\r", "keypad Enter"}};
        for (const Key &k : keys) {
            SCOPED_TRACE(k.name);
            Fl_Double_Window win(400, 300);
            Fl_List *box = new Fl_List(10, 10, 380, 200);
            int pressed = 0;
            Fl_Button *spacebutton = new Fl_Button(10, 220, 80, 25, "space");
            spacebutton->shortcut(' ');
            Fl_Return_Button *ok = new Fl_Return_Button(100, 220, 80, 25, "OK");
            for (Fl_Button *b : {spacebutton, static_cast<Fl_Button *>(ok)})
                b->callback([](Fl_Widget *, void *d) { ++*static_cast<int *>(d); }, &pressed);
            win.end();
            Fl_List_Single *list = &box->list;
            list->header("A\nB");
            list->addrows(5, 1);
            if (withwidgets) list->rowwidgets([](Fl_List_Single *, int) {});
            synth::show(&win);
            list->take_focus();
            synth::key(&win, k.sym, 0, k.text);
            synth::settle();
            const bool kept = Fl::focus() == list && pressed == 0;
            EXPECT_EQ(kept, withwidgets)
                << "focus on the list " << (Fl::focus() == list) << ", presses " << pressed;
        }
    }
}
