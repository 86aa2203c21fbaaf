// The session panel: layout, modes, focus, grade limits and the Up/Down keys; the view switch.
#include "Fl_Card_Anim.h"
#include "Fl_Group_Session.h"
#include "Fl_Session_Button.h"
#include "Fl_View_Button.h"
#include "ViewSwitch.h"
#include "settings/SettingStore.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/Fl_Splitter.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Globals, because the FLTK callbacks here are plain functions. SetUp empties all three lists, so
// a test sees only what it recorded itself.
std::vector<Fl_Widget *> answered, graded;
void cbAnswer(Fl_Widget *w, void *)
{
    answered.push_back(w);
}
void cbGrade(Fl_Widget *w, void *)
{
    graded.push_back(w);
}
std::vector<intptr_t> cardcodes;
void cbCards(Fl_Widget *, void *code)
{
    cardcodes.push_back(reinterpret_cast<intptr_t>(code));
}

// Puts a card view above a session panel in one shown window and leaves the panel in question
// mode. The callbacks only record their calls, so a test that needs the next stage has to change
// the mode itself.
struct PanelFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Card_Anim *cards = nullptr;
    Fl_Group_Session *panel = nullptr;

    void SetUp() override
    {
        answered.clear();
        graded.clear();
        cardcodes.clear();
        win = new Fl_Double_Window(1060, 815, "panel");
        cards = new Fl_Card_Anim(0, 95, 1060, 660, "cards");
        cards->callback(cbCards);
        cards->visiblefocus(false);
        // An FLTK group becomes the current group when constructed. The panel is ended first to
        // hand that role back to the window, which is then ended in turn.
        panel = new Fl_Group_Session(0, 755, 1060, 60);
        panel->end();
        panel->cardview = cards;
        panel->answercb(cbAnswer);
        panel->gradecb(cbGrade);
        win->end();
        panel->mode(Fl_Group_Session::QUESTION);
        synth::show(win);
    }
    void TearDown() override { synth::discard(win); }

    Fl_Widget *rating(int i) { return panel->ratinggroup->child(i); }
};

TEST_F(PanelFixture, LaysItsGroupsOutOnEveryDraw)
{
    EXPECT_EQ(panel->viewbutton->x(), 10);
    EXPECT_EQ(panel->viewbutton->y(), 762);
    EXPECT_EQ(panel->answergroup->x(), 507);
    EXPECT_EQ(panel->answergroup->y(), 762);
    // Centred: (1060 - 275) / 2 = 392 in integer division. The control group instead keeps 10 px
    // from the right edge: 1060 - 220 - 10 = 830.
    EXPECT_EQ(panel->ratinggroup->x(), 392);
    EXPECT_EQ(panel->controlgroup->x(), 830);
    EXPECT_EQ(panel->controlgroup->y(), 762);
    // Buttons follow the normal background (44 x 44 plus one pixel), at 55 px spacing.
    EXPECT_EQ(rating(0)->w(), 45);
    EXPECT_EQ(rating(1)->x() - rating(0)->x(), 55);
    EXPECT_EQ(rating(0)->x(), 392 + 5);

    // A narrower panel centres again, even with a negative offset.
    panel->resize(0, 755, 200, 60);
    // The groups get their places while the panel draws, so a redraw is requested and carried out
    // before the coordinates are read.
    win->redraw();
    synth::settle();
    // Integer division truncates toward zero, so -75 / 2 gives -37 and the group begins left of
    // the panel's edge.
    EXPECT_EQ(panel->ratinggroup->x(), (200 - 275) / 2);
    EXPECT_EQ(panel->controlgroup->x(), 200 - 220 - 10);
}

TEST_F(PanelFixture, ModesShowTheirGroupsAndFocus)
{
    // Each row names its group by pointer to member, which panel->*c.shown resolves on this test's
    // panel. focusindex is the child that must hold the keyboard focus straight after the mode
    // change: the third rating, for example, but the second drill button.
    struct {
        int mode;
        Fl_Group *Fl_Group_Session::*shown;
        int focusindex;
    } cases[] = {
        {Fl_Group_Session::QUESTION, &Fl_Group_Session::answergroup, 0},
        {Fl_Group_Session::LEARN, &Fl_Group_Session::learngroup, 0},
        {Fl_Group_Session::RATING, &Fl_Group_Session::ratinggroup, 2},
        {Fl_Group_Session::DRILL, &Fl_Group_Session::drillgroup, 1},
    };
    for (auto &c : cases) {
        panel->mode(c.mode);
        Fl_Group *shown = panel->*c.shown;
        for (Fl_Group *g : {panel->answergroup, panel->learngroup, panel->ratinggroup, panel->drillgroup})
            EXPECT_EQ(g->visible() != 0, g == shown) << "mode " << c.mode;
        // The control group follows the mode number rather than the table: hidden in mode 0, shown
        // in the other three.
        EXPECT_EQ(panel->controlgroup->visible() != 0, c.mode != 0);
        EXPECT_EQ(Fl::focus(), shown->child(c.focusindex)) << "mode " << c.mode;
        EXPECT_EQ(panel->mode(), c.mode);
    }
    // A number that matches no mode hides every child from index 1 on. Child 0 is left out of the
    // check.
    panel->mode(7);
    for (int i = 1; i < panel->children(); i++)
        EXPECT_FALSE(panel->child(i)->visible());
}

TEST_F(PanelFixture, PressedIndexOnlyForVisibleAnswerGroups)
{
    panel->mode(Fl_Group_Session::DRILL);
    EXPECT_EQ(panel->pressedindex(panel->drillgroup->child(2)), 2);
    EXPECT_EQ(panel->pressedindex(panel->controlgroup->child(0)), -1);
    // Visibility decides, not just membership: the same drill button gives 2 while its group shows
    // and -1 once question mode hides it.
    EXPECT_EQ(panel->pressedindex(rating(1)), -1); // rating group hidden
    panel->mode(Fl_Group_Session::QUESTION);
    EXPECT_EQ(panel->pressedindex(panel->drillgroup->child(2)), -1);
    EXPECT_EQ(panel->pressedindex(nullptr), -1);
    EXPECT_FALSE(panel->controlgroup->child(0)->visible_focus());
}

TEST_F(PanelFixture, LimitedGradesLeaveNoClueAndProblematic)
{
    // Enabling comes before the mode change and limiting after it, the order a run-out countdown
    // uses. Limiting has to come last, since it moves the focus from the default third rating to
    // the second.
    panel->enablegrades();
    panel->mode(Fl_Group_Session::RATING);
    panel->limitgrades();
    synth::settle();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(rating(i)->active() != 0, i < 2) << i;
    EXPECT_EQ(Fl::focus(), rating(1));
    // Index 3 is inactive after the limit, so the click must not reach the grade callback. The
    // same click on index 0 must reach it exactly once.
    synth::click(win, rating(3)->x() + 20, rating(3)->y() + 20);
    EXPECT_TRUE(graded.empty());
    synth::click(win, rating(0)->x() + 20, rating(0)->y() + 20);
    ASSERT_EQ(graded.size(), 1u);
    EXPECT_EQ(panel->pressedindex(graded[0]), 0);
    // The next answer has all five again, with "fair" focused.
    panel->enablegrades();
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(rating(i)->active());
    // The mode is still RATING here, so enablegrades() itself has to bring the focus back from
    // index 1 to index 2.
    EXPECT_EQ(Fl::focus(), rating(2));
    // In learn mode a limit changes nothing that shows.
    panel->mode(Fl_Group_Session::LEARN);
    panel->limitgrades();
    EXPECT_EQ(Fl::focus(), panel->learngroup->child(0));
}

TEST_F(PanelFixture, UpAndDownAnswerThenTurnTheCard)
{
    Fl_Box *front = new Fl_Box(0, 0, 10, 10), *back = new Fl_Box(0, 0, 10, 10);
    cards->faces(front, back);
    // In question mode Down acts as a press of the answer button: the callback receives that
    // button as its widget, which pressedindex() relies on to identify it.
    EXPECT_EQ(synth::key(win, FL_Down), 1);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0], panel->answergroup->child(0));

    // cbAnswer does not advance the session, so the test switches to rating mode by hand. There
    // the same keys turn the card instead of answering.
    panel->mode(Fl_Group_Session::RATING);
    EXPECT_EQ(synth::key(win, FL_Up), 1);
    EXPECT_EQ(cards->current(), back);
    EXPECT_EQ(cards->state(), CCardMotion::FLIP);
    for (intptr_t c : cardcodes)
        EXPECT_NE(c, CARD_FLIP); // no flip-start callback from the panel
    // Fl::wait() runs the timeouts that move the animation on. The flip has to finish before the
    // card view is hidden, so that the last checks start from a card at rest.
    while (cards->state() != CCardMotion::STATIC)
        Fl::wait(0.05);

    // Classic view: the card view is hidden and the keys are not the panel's.
    cards->hide();
    EXPECT_EQ(panel->handle(FL_SHORTCUT), 0);
    EXPECT_EQ(cards->current(), back);
}

// SetUp does not empty this list; the test that uses it does so itself.
std::vector<int> actions;
void cbViewAction(Fl_View_Button *b, void *)
{
    actions.push_back(b->value());
}

TEST_F(PanelFixture, ViewSwitchTogglesAndCallsItsAction)
{
    Fl_View_Button *vb = panel->viewbutton;
    actions.clear();
    vb->action(cbViewAction);
    // Setting 1 and then 0 proves that value() is silent and leaves the button at 0, so the two
    // clicks give 1 and then 0. The action reads the value after the toggle.
    vb->value(1);
    EXPECT_TRUE(actions.empty()); // value() alone calls nothing
    vb->value(0);
    synth::click(win, vb->x() + 10, vb->y() + 10);
    EXPECT_EQ(vb->value(), 1);
    synth::click(win, vb->x() + 10, vb->y() + 10);
    EXPECT_EQ(actions, (std::vector<int>{1, 0}));
    // The menu's way: set the state, then run the FLTK callback.
    vb->value(0);
    vb->do_callback();
    EXPECT_EQ(vb->value(), 1);
    EXPECT_FALSE(vb->visible_focus());
}

} // namespace

namespace
{

TEST(ViewSwitch, ShowsTheChosenViewAndStoresIt)
{
    // Setting 1009 starts at 0, the card view's number, so reading 1 later shows that the switch
    // stored the change.
    regsetint(1009, "gui.cardview", 0);
    Fl_Double_Window *win = new Fl_Double_Window(600, 500, "views");
    Fl_Card_Anim *cards = new Fl_Card_Anim(0, 40, 600, 400);
    Fl_Splitter *classic = new Fl_Splitter(0, 0, 500, 300);
    classic->end();
    Fl_Group *qpane = new Fl_Group(0, 0, 10, 10);
    Fl_Box *q = new Fl_Box(0, 0, 10, 10);
    qpane->end();
    Fl_Group *apane = new Fl_Group(0, 0, 10, 10);
    Fl_Box *a = new Fl_Box(0, 0, 10, 10);
    apane->end();
    classic->first(qpane);
    classic->second(apane);
    classic->position(0.25);
    Fl_View_Button *vb = new Fl_View_Button(0, 450, 45, 45);
    win->end();
    viewswitchtargets(classic, cards, q, a);
    vb->action(cbView);
    synth::show(win);

    vb->do_callback(); // 0 -> 1: classic
    EXPECT_TRUE(classic->visible());
    EXPECT_FALSE(cards->visible());
    EXPECT_EQ(classic->x(), 0);
    // The splitter was built at y 0 and must take over the card view's corner at (0, 40), while
    // its width stays 500 rather than becoming 600.
    EXPECT_EQ(classic->y(), 40);
    EXPECT_EQ(classic->w(), 500); // keeps its own size
    EXPECT_EQ(classic->type(), 1);
    EXPECT_EQ(getsetint(1009), 1);
    vb->do_callback(); // back to the card view
    EXPECT_FALSE(classic->visible());
    EXPECT_TRUE(cards->visible());
    EXPECT_EQ(getsetint(1009), 0);
    // Clears the targets before the window goes, so the switch is not left pointing at its
    // widgets.
    viewswitchtargets(nullptr, nullptr, nullptr, nullptr);
    synth::discard(win);
}

} // namespace
