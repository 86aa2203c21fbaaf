// The theme registry and the hook mechanics of the themed classes.
#include "Fl_Button_Theme.h"
#include "Fl_Check_Button_Theme.h"
#include "Fl_Col_Progress_Theme.h"
#include "Fl_Progress_Theme.h"
#include "Fl_Return_Button_Theme.h"
#include "Fl_Round_Button_Theme.h"
#include "Fl_Scrollbar_Theme.h"
#include "Fl_Widget_Theme.h"
#include "ThemeRegistry.h"
#include "VistaTheme.h"
#include "widgets/paint/VistaButtonPainter.h"
#include "widgets/paint/VistaProgressPainter.h"
#include "widgets/paint/VistaScrollbarPainter.h"

#include <FL/Fl_Box.H>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks how themed widgets get their draw and handle hooks. A themed widget enters a registry
// when it is constructed and leaves it when destroyed; its theme() record holds the two hooks.
// setupvistatheme() registers the Vista functions by theme and class name, and applytheme() then
// rewrites the hooks of the widgets alive at that moment. The tests therefore set up first,
// construct next, apply last and only then look at the record. The registry outlives a single
// test, so widget counts are compared with a starting value.
int g_draws = 0;
void countingdraw(int, int, Fl_Widget *)
{
    ++g_draws;
}
// The odd return value makes the hook recognisable: a themed box that returns 42 from handle() can
// only have passed on this result.
int refusinghandle(int, Fl_Widget *)
{
    return 42;
}

// Adds nothing to its base and does not register itself, so the name found for it comes from the
// base constructor.
class DerivedButton : public Fl_Button_Theme
{
  public:
    DerivedButton() : Fl_Button_Theme(0, 0, 10, 10) {}
};
} // namespace

TEST(Registry, UnknownThemeClearsHooksAndVistaRestoresThem)
{
    setupvistatheme();
    Fl_Button_Theme b(0, 0, 80, 24, "b");
    applytheme("Vista");
    EXPECT_EQ(b.theme()->drawhook, vistabuttondraw);
    EXPECT_EQ(b.theme()->handlehook, vistabuttonhandle);
    // A name without registrations is not ignored: it resets both hooks to null, which puts the
    // widget back on its own drawing and event handling.
    applytheme("No such theme");
    EXPECT_EQ(b.theme()->drawhook, nullptr);
    EXPECT_EQ(b.theme()->handlehook, nullptr);
    applytheme("Vista");
    EXPECT_EQ(b.theme()->drawhook, vistabuttondraw);
}

TEST(Registry, FirstRegistrationWinsAndNamesAreCaseSensitive)
{
    setupvistatheme();
    // The pair of theme and class name is already taken, so this call must leave the stored
    // functions alone. If it replaced them, every later test that expects the Vista button painter
    // would fail too.
    regthemefuncs("Vista", "Fl_Button_Theme", countingdraw, refusinghandle);
    setupvistatheme(); // the second set-up changes nothing either
    Fl_Button_Theme b(0, 0, 80, 24);
    applytheme("Vista");
    EXPECT_EQ(b.theme()->drawhook, vistabuttondraw);
    applytheme("vista");
    EXPECT_EQ(b.theme()->drawhook, nullptr);
}

TEST(Registry, DerivedClassIsRegisteredUnderItsThemedBase)
{
    setupvistatheme();
    DerivedButton d;
    EXPECT_EQ(themewidgetclass(&d), "Fl_Button_Theme");
    applytheme("Vista");
    EXPECT_EQ(d.theme()->drawhook, vistabuttondraw);
}

TEST(Registry, DeletedWidgetLeavesTheRegistry)
{
    // Other themed widgets may be alive already, so only the difference from this count means
    // anything.
    const int before = themewidgetcount();
    auto *b = new Fl_Button_Theme(0, 0, 10, 10);
    EXPECT_TRUE(isthemewidget(b));
    EXPECT_EQ(themewidgetcount(), before + 1);
    delete b;
    EXPECT_EQ(themewidgetcount(), before);
    applytheme("Vista"); // must not touch the deleted widget (ASan would tell)
    unregthemewidget(b); // unknown: ignored
    // A null widget must not create an entry, since the next applytheme() would go through it to
    // reach a record.
    regthemewidget("Fl_Button_Theme", nullptr);
    EXPECT_EQ(themewidgetcount(), before);
}

// Each themed class registers under its own name and so receives its own pair of painters.
TEST(Registry, VistaGivesEachThemedClassItsPainters)
{
    setupvistatheme();
    Fl_Button_Theme button(0, 0, 10, 10);
    Fl_Check_Button_Theme check(0, 0, 10, 10);
    Fl_Round_Button_Theme round(0, 0, 10, 10);
    Fl_Return_Button_Theme ret(0, 0, 10, 10);
    Fl_Progress_Theme progress(0, 0, 10, 10);
    Fl_Col_Progress_Theme colprogress(0, 0, 10, 10);
    Fl_Scrollbar_Theme scrollbar(0, 0, 10, 10);
    Fl_Widget_Theme box(0, 0, 10, 10);
    applytheme("Vista");
    // The table keeps pointers to the records, not copies of the hooks, so the loop sees what
    // applytheme() stored. Check and round buttons have their own painters but share the handler
    // of the plain button. Null is an expected value as well: the progress bar gets no handler,
    // and the box gets neither hook because Vista has nothing for its class.
    const struct {
        sThemeRec *rec;
        ThemeDrawHook draw;
        ThemeHandleHook handle;
    } cases[] = {
        {button.theme(), vistabuttondraw, vistabuttonhandle},
        {check.theme(), vistacheckdraw, vistabuttonhandle},
        {round.theme(), vistarounddraw, vistabuttonhandle},
        {ret.theme(), vistareturndraw, vistareturnhandle},
        {progress.theme(), vistaprogressdraw, nullptr},
        {colprogress.theme(), vistacolprogressdraw, vistacolprogresshandle},
        {scrollbar.theme(), vistascrollbardraw, vistascrollbarhandle},
        {box.theme(), nullptr, nullptr},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].rec->drawhook, cases[i].draw) << i;
        EXPECT_EQ(cases[i].rec->handlehook, cases[i].handle) << i;
    }
    // This bar does have a handler, yet it must report these events as unused, as a bar without
    // one does.
    for (int ev : {FL_PUSH, FL_ENTER, FL_MOVE, FL_KEYDOWN})
        EXPECT_EQ(colprogress.handle(ev), 0) << ev;
}

TEST(Registry, RecordFieldsSurviveApplyAndSet)
{
    setupvistatheme();
    Fl_Button_Theme b(0, 0, 10, 10);
    int token = 0;
    // The record occupies the widget's user_data(), so an application keeps its own pointer in
    // userptr. Applying a theme or calling set() may change only the two hooks; clearing the whole
    // record would lose this pointer and the current look.
    b.theme()->userptr = &token;
    b.theme()->lastevent = FL_ENTER;
    b.theme()->lookstate = LOOK_PRESSED;
    applytheme("Vista");
    b.theme()->set(countingdraw, nullptr);
    EXPECT_EQ(b.theme()->userptr, &token);
    EXPECT_EQ(b.theme()->lastevent, FL_ENTER);
    EXPECT_EQ(b.theme()->lookstate, LOOK_PRESSED);
    EXPECT_EQ(b.user_data(), b.theme());
}

TEST(Registry, ApplicationPaintersLastUntilTheNextApply)
{
    setupvistatheme();
    Fl_Progress_Theme p(0, 0, 100, 10);
    Fl_Widget_Theme box(0, 0, 10, 10);
    applytheme("Vista");
    // Hooks set by hand are not remembered. The next applytheme() puts the Vista painter back on
    // the progress bar and, having none for the box class, leaves the box with null hooks.
    p.theme()->set(countingdraw, nullptr);
    box.theme()->set(countingdraw, refusinghandle);
    EXPECT_EQ(box.handle(FL_PUSH), 42);
    applytheme("Vista");
    EXPECT_EQ(p.theme()->drawhook, vistaprogressdraw);
    EXPECT_EQ(box.theme()->drawhook, nullptr);
    // Without hooks the themed box is a plain box and the progress bar takes no event.
    Fl_Box plain(0, 0, 10, 10);
    for (int ev : {FL_PUSH, FL_ENTER, FL_KEYDOWN, FL_MOVE}) {
        EXPECT_EQ(box.handle(ev), plain.handle(ev)) << ev;
        EXPECT_EQ(p.handle(ev), 0) << ev;
    }
}

TEST(Registry, OverwrittenUserDataIsNotFreedWithTheWidget)
{
    // This variable is on the stack, so freeing whatever user_data() points to would be an invalid
    // free. The widget has to find its record by some other way than user_data().
    int own = 0;
    auto *b = new Fl_Button_Theme(0, 0, 10, 10);
    b->callback(nullptr, &own); // against the rules, but the widget must not free it
    delete b;                   // frees its record only (ASan checks both)
    EXPECT_EQ(own, 0);
}
