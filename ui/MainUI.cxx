/*
 * Builds the main window and its dialogs in code and routes widget callbacks to the CMainUI
 * object. The constructor makes winMain with its editor, session and browser areas first, then the
 * dialogs, which start hidden. FLTK puts a new widget into the group that is open, so the order of
 * constructors and end() calls decides the widget tree. wire() stores the object where from()
 * finds it again, which lets a static callback reach its _i method; the Cancel buttons go through
 * their window's user data instead. layout() swaps editor and session, and asksaveonexit() runs an
 * event loop of its own until it has an answer.
 */
#include "MainUI.h"

#include "Fl_Group_Stat.h"

#include "common/TraceLog.h"
#include "common/helpers.h"
#include "treelist/Fl_List.h"
#include "treelist/Tree.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Group_ConstTabs.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Group_Keep_Right.h"
#include "widgets/Fl_Group_NoChange.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/ThemeRecord.h"
#include "widgets/ThemeRegistry.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <typeinfo>

CMainUI *mainui = nullptr;

namespace
{
// Entries are read back by index, so their order matters: 0 is "strict", 1 is "diffuse". The entry
// with a null label ends each table, and FLTK reads on past the array without it. The tables stand
// at file scope so that they outlast the widgets that show them.
Fl_Menu_Item learnmethods[] = {{"strict", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {"diffuse", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
Fl_Menu_Item learnmodes[] = {{"optimal STM", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                             {"random", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                             {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
Fl_Menu_Item drillsources[] = {{"learned", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {"all", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {"selected", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                               {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
Fl_Menu_Item newlibraryitems[] = {{"database", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {"folder", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
                                  {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
Fl_Menu_Item timeframes[] = {
    {"1 week", 0, nullptr, nullptr, 0, 0, 0, 14, 0},   {"1 month", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"3 months", 0, nullptr, nullptr, 0, 0, 0, 14, 0}, {"6 months", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"1 year", 0, nullptr, nullptr, 0, 0, 0, 14, 0},   {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};

Fl_Color panel()
{
    return (Fl_Color)panelcolor();
}

// Containers take their label above; a group of the program's own keeps the attribute set the
// layout is drawn with.
template <class W> W *container(W *w)
{
    // Resets box and alignment, so a caller that wants a frame or another alignment has to set it
    // after this call, as grpLibPane does with FL_THIN_DOWN_BOX.
    w->box(FL_NO_BOX);
    w->align(FL_ALIGN_TOP);
    return w;
}

Fl_Img_Button *imgbutton(int x, int y, const char *tip)
{
    auto *b = new Fl_Img_Button(x, y, 25, 25);
    b->box(FL_THIN_UP_BOX);
    b->labelfont(FL_HELVETICA_BOLD);
    b->labelsize(24);
    b->align(FL_ALIGN_CENTER);
    b->tooltip(tip);
    return b;
}

Fl_Button_Theme *button(int x, int y, int w, int h, const char *label)
{
    auto *b = new Fl_Button_Theme(x, y, w, h, label);
    b->box(FL_UP_BOX);
    b->labelsize(14);
    return b;
}

Fl_Return_Button_Theme *okbutton(int x, int y, int w, int h)
{
    auto *b = new Fl_Return_Button_Theme(x, y, w, h, "OK");
    b->box(FL_UP_BOX);
    b->labelsize(14);
    return b;
}

Fl_Check_Button_Theme *checkbutton(int x, int y, int w, int h, const char *label)
{
    auto *b = new Fl_Check_Button_Theme(x, y, w, h, label);
    b->box(FL_NO_BOX);
    b->down_box(FL_DOWN_BOX);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    b->value(0);
    return b;
}

// FLTK switches off the other radio buttons of the same parent when one is pressed, so buttons
// that exclude each other must be direct children of one group, and unrelated ones must not share
// it.
Fl_Round_Button_Theme *radiobutton(int x, int y, int w, int h, const char *label)
{
    auto *b = new Fl_Round_Button_Theme(x, y, w, h, label);
    b->type(FL_RADIO_BUTTON);
    b->box(FL_NO_BOX);
    b->down_box(FL_ROUND_DOWN_BOX);
    b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    return b;
}

Fl_Input_Theme *input(int x, int y, int w, int h, const char *label, Fl_Align align = FL_ALIGN_TOP_LEFT)
{
    auto *in = new Fl_Input_Theme(x, y, w, h, label);
    in->box(FL_DOWN_BOX);
    in->color(FL_BACKGROUND2_COLOR);
    in->selection_color(FL_SELECTION_COLOR);
    in->align(align);
    return in;
}

// A template because the same set-up serves two widget classes, Fl_Vista_Choice and
// Fl_Vista_Menu_Button. No entry is picked here; a caller that needs one at the start sets value()
// itself.
template <class C> C *choice(int x, int y, int w, int h, const char *label, Fl_Menu_Item *items)
{
    auto *c = new C(x, y, w, h, label);
    c->box(FL_FLAT_BOX);
    c->down_box(FL_BORDER_BOX);
    c->selection_color(FL_SELECTION_COLOR);
    c->menu(items);
    return c;
}

// Moves in whole steps from lo to hi and starts at v. FL_WHEN_CHANGED makes the callback run
// during a drag, not just when the mouse is released.
Fl_Vista_Value_Slider *slider(int x, int y, int w, int h, const char *label, double lo, double hi, double v)
{
    auto *s = new Fl_Vista_Value_Slider(x, y, w, h, label);
    s->type(FL_HOR_SLIDER);
    s->box(FL_FLAT_BOX);
    s->color(panel());
    s->align(FL_ALIGN_TOP);
    s->textsize(14);
    s->when(FL_WHEN_CHANGED);
    s->step(1);
    s->range(lo, hi);
    s->value(v);
    return s;
}

Fl_Box *caption(int x, int y, int w, int h, const char *label,
                Fl_Align align = FL_ALIGN_LEFT | FL_ALIGN_INSIDE)
{
    auto *b = new Fl_Box(x, y, w, h, label);
    b->align(align);
    return b;
}

// Gives the window and every plain group in it the panel colour once the children are added.
void paintpanels(Fl_Group *g)
{
    // The typeid test matches Fl_Group itself and not classes derived from it. Derived containers
    // keep their own colour, and the walk does not go below them, so a plain group inside one is
    // not painted either.
    g->color(panel());
    for (int i = 0; i < g->children(); i++) {
        Fl_Group *c = g->child(i)->as_group();
        if (c && typeid(*c) == typeid(Fl_Group)) paintpanels(c);
    }
}

// Opens a dialog: widgets made after this call land in it until enddialog() or end(). The user
// data must stay the CMainUI object, because the Cancel callbacks read it from the window to find
// their way back.
Fl_Double_Window *dialog(CMainUI *ui, int w, int h, const char *title)
{
    auto *win = new Fl_Double_Window(w, h, title);
    win->user_data(ui);
    return win;
}

// Call it once the dialog's widgets exist, since painting walks over the children present at that
// moment. It overwrites the colour of the window and its plain groups, so a group with a colour of
// its own needs that set afterwards.
void enddialog(Fl_Double_Window *win, bool modal = true)
{
    paintpanels(win);
    if (modal) win->set_modal();
    win->end();
    win->hide();
}
} // namespace

// The search starts at the widget itself, so a window is its own answer. A null widget, or one
// that sits in no window, gives null.
Fl_Window *windowof(Fl_Widget *widget)
{
    while (widget && !widget->as_window())
        widget = widget->parent();
    return widget ? widget->as_window() : nullptr;
}

// The main window is closed with end() before the dialogs are begun. Were it still open, each
// dialog would be created as a subwindow inside it.
CMainUI::CMainUI()
{
    QZ_TRACE("");
    buildmain();
    builddialogs();
}

void CMainUI::buildmain()
{
    winMain = new Fl_Double_Window(1055, 815, "Glazekit ML Tree test");
    // This callback takes over from FLTK's default, which would just hide the window; closing goes
    // through cbWinClose_i, where the program can ask first.
    winMain->callback(cbWinClose, this);
    winMain->color(panel());
    // Only a minimum is given, so the window may grow without a limit.
    winMain->size_range(kMainMinW, kMainMinH);

    // Both menu bars take the same strip at the top; layout() shows one and hides the other.
    mbMain = new Fl_Menu_Bar_Theme(0, 0, 1055, 25, "lab");
    mbMain->box(FL_UP_BOX);
    mbMain->selection_color(FL_SELECTION_COLOR);
    mbMain->when(FL_WHEN_RELEASE_ALWAYS);
    mbSession = new Fl_Menu_Bar_Theme(0, 0, 1055, 25, "lab");
    mbSession->box(FL_UP_BOX);
    mbSession->selection_color(FL_SELECTION_COLOR);
    mbSession->when(FL_WHEN_RELEASE_ALWAYS);
    setupmenus();

    rebarMain = container(new Fl_Rebar(0, 25, 1055, 70, nullptr, 1));
    rebarMain->textfont(0);
    rebarMain->textsize(14);
    // The main, session and stop-editing bands, filled by the tool-bar set-up.
    (new Fl_Rebar_Band(0, 25, 1005, 70))->end();
    (new Fl_Rebar_Band(0, 25, 370, 70))->end();
    (new Fl_Rebar_Band(0, 25, 370, 70))->end();
    rebarMain->end();

    buildeditor();
    buildsession();
    buildbrowser();

    // Extra height goes to the area below the tool bar that grpEditor covers, while the menu bar
    // and the tool bar keep theirs. The session and browser areas lie in the same region and
    // stretch along with it.
    winMain->resizable(grpEditor);
    winMain->end();
}

void CMainUI::buildeditor()
{
    // Positions are relative to the window, not to the enclosing group, as in FLTK generally: the
    // first pane inside starts at y 95 like the group around it. Every container opened here is
    // closed by its own end(), innermost first; a missing one would pull the next pane into the
    // wrong parent.
    grpEditor = new Fl_Group(0, 95, 1058, 720, "Editor");
    grpEditor->align(FL_ALIGN_INSIDE); // covered by its child
    splEditor = container(new Fl_Splitter(0, 95, 1058, 720));
    splEditor->type(2);
    splEditor->position(0.25);

    grpLibPane = container(new Fl_Group_Keep2nd(0, 95, 284, 640));
    grpLibPane->box(FL_THIN_DOWN_BOX);
    grpLibPane->type(2);
    grpTreePane = container(new Fl_Group_Keep2nd(0, 95, 275, 589));
    grpTreePane->type(2);
    treeLib = container(new qz::Fl_Tree(0, 95, 275, 573));
    statDb = container(new Fl_Group(0, 655, 275, 26));
    statDb->end();
    statDb->clear_visible_focus();
    grpTreePane->end();

    grpFolderButtons = container(new Fl_Group_Keep_Right(1, 684, 277, 35));
    grpFolderButtons->box(FL_FLAT_BOX);
    grpFolderButtons->color(54);
    grpFolderButtons->clear_visible_focus();
    auto *folderbuttons = container(new Fl_Group_NoChange(210, 689, 59, 28));
    btnAddFolder = imgbutton(210, 690, "Add a new database or folder");
    // The callback goes through wire() and not through callback() directly, because from() has to
    // be able to find the object again.
    wire(btnAddFolder, cbAddFolder);
    btnRemoveFolder = imgbutton(243, 690, "remove the current data base or folder");
    wire(btnRemoveFolder, cbRemoveFolder);
    folderbuttons->end();
    grpFolderButtons->end();
    grpLibPane->end();

    // The right-hand side is stacked: the card list starts at 95 and is 364 high, so the edit area
    // begins at 459 and its 356 pixels reach the window's bottom at 815. Change one of these
    // numbers and the others have to follow.
    splCards = container(new Fl_Splitter(275, 95, 783, 720));
    splCards->box(FL_THIN_DOWN_BOX);
    splCards->type(1);
    splCards->position(0.55);
    lstCards = container(new Fl_List(275, 95, 779, 364));
    lstCards->box(FL_THIN_DOWN_BOX);
    lstCards->color(fl_rgb_color(242, 249, 252));
    lstCards->list.labelsize(14);
    lstCards->list.header(" \nProgress\nQuestion\nAnswer");
    lstCards->end();

    grpEditArea = container(new Fl_Group_Keep2nd(275, 459, 783, 356));
    grpEditArea->type(1);
    rebarFormat = container(new Fl_Rebar(275, 459, 780, 30, nullptr, 1));
    rebarFormat->textfont(0);
    rebarFormat->textsize(14);
    auto *formatband = new Fl_Rebar_Band(275, 459, 780, 30);
    formatband->box(FL_THIN_DOWN_BOX);
    formatband->end();
    rebarFormat->end();

    grpQAPane = container(new Fl_Group_Keep2nd(276, 489, 779, 241));
    grpQAPane->type(2);
    splQA = container(new Fl_Splitter(276, 489, 778, 191));
    splQA->type(2);
    splQA->position(0.5);
    splQA->color(FL_WHITE);
    // Plain multi-line inputs for question and answer, side by side: 276 + 390 = 666 is where the
    // second one starts.
    inQuestion = new Fl_Input(276, 489, 390, 189);
    inQuestion->type(FL_MULTILINE_INPUT);
    inQuestion->color(panel());
    inAnswer = new Fl_Input(666, 489, 388, 189);
    inAnswer->type(FL_MULTILINE_INPUT);
    inAnswer->color(panel());
    splQA->end();

    grpItemButtons = container(new Fl_Group_Keep_Right(277, 684, 778, 35));
    grpItemButtons->box(FL_FLAT_BOX);
    grpItemButtons->color(panel());
    grpItemButtons->clear_visible_focus();
    auto *itembuttons = container(new Fl_Group_NoChange(955, 690, 97, 25));
    btnAddItem = imgbutton(959, 690, "add a new item");
    wire(btnAddItem, cbAddItem);
    btnRemoveItem = imgbutton(991, 690, "remove current item");
    wire(btnRemoveItem, cbRemoveItem);
    btnPrio = imgbutton(1023, 690, "set to priority learning");
    wire(btnPrio, cbPrio);
    itembuttons->end();
    outSelected = new Fl_Output(290, 700, 160, 25);
    outSelected->box(FL_FLAT_BOX);
    outSelected->color(panel());
    // Starts hidden; it sits in the button row beside the item buttons.
    outSelected->hide();
    grpItemButtons->end();
    grpQAPane->end();
    grpEditArea->end();
    splCards->end();
    splEditor->end();
    grpEditor->end();
}

void CMainUI::buildsession()
{
    // Covers the same region as the editor and is hidden at the end of its set-up, so the program
    // opens on the editor until layout(1) swaps them.
    grpSession = new Fl_Group(-2, 95, 1062, 720);
    grpSession->box(FL_THIN_DOWN_BOX);
    grpCardArea = new Fl_Group(0, 95, 1060, 660);
    grpCardArea->color(FL_WHITE);
    auto *anim = new Fl_Box(0, 95, 1060, 660, "cards");
    anim->box(FL_THIN_DOWN_BOX);
    // The text "cards" is not drawn with this label type; it stays readable through label().
    anim->labeltype(FL_NO_LABEL);
    anim->hide();
    animCards = anim;
    wire(animCards, cbAnim);
    // Left empty here. It shares its rectangle with animCards, which is hidden, so the splitter is
    // the one of the two that shows when the session opens.
    splClassic = container(new Fl_Splitter(0, 95, 1060, 660));
    splClassic->box(FL_THIN_DOWN_BOX);
    splClassic->color(FL_WHITE);
    splClassic->type(1);
    splClassic->position(0.5);
    splClassic->end();
    grpCardArea->end();
    grpSessionBar = container(new Fl_Group(0, 755, 1060, 60));
    grpSessionBar->box(FL_THIN_DOWN_BOX);
    grpSessionBar->color(FL_WHITE);
    grpSessionBar->end();
    // The card area takes the extra height. The bar below it, from 755 to 815, keeps its 60
    // pixels.
    grpSession->resizable(grpCardArea);
    grpSession->end();
    grpSession->hide();

    // Created after grpSession is closed, so it is a child of the main window. Hiding or showing
    // grpSession does not affect it, and layout() leaves it alone: whoever wants it must show it.
    grpOldSessionBar = container(new Fl_Group_NoChange(1, 716, 1060, 95));
    grpOldSessionBar->box(FL_THIN_DOWN_BOX);
    grpOldSessionBar->color(FL_WHITE);
    btnOldView = new Fl_Button(6, 743, 35, 35, "button");
    btnOldView->box(FL_UP_BOX);
    btnOldView->type(FL_TOGGLE_BUTTON);
    // The toggle starts pressed.
    btnOldView->value(1);
    btnOldView->clear_visible_focus();
    wire(btnOldView, cbView);
    grpOldSessionBar->end();
    grpOldSessionBar->hide();
}

void CMainUI::buildbrowser()
{
    // Hidden once built and not touched by layout(). Code that shows the browser must hide the
    // area it covers, and the other way round.
    grpBrowser = container(new Fl_Group_ConstTabs(-1, 95, 1067, 670));
    grpBrowser->box(FL_FLAT_BOX);
    grpBrowser->color(panel());
    grpBrowser->tabheight(25);
    tabsBrowser = container(new Fl_Vista_Tabs(-1, 95, 1067, 670));
    tabsBrowser->color(panel());

    grpSummary = new Fl_Group(-1, 125, 1057, 630, "summary");
    auto *sumpane = container(new Fl_Group_Keep2nd(-1, 125, 1057, 625));
    sumpane->type(2);
    lstSummary = container(new Fl_List(0, 125, 1056, 580));
    lstSummary->list.labelsize(14);
    lstSummary->end();
    container(new Fl_Group_Keep_Right(-1, 698, 1056, 43))->end();
    sumpane->end();
    grpSummary->end();
    // A tab widget shows one page at a time, so the pages other than the one opened first are
    // hidden as they are built.
    grpSummary->hide();

    grpSchedule = new Fl_Group(0, 105, 1056, 660, "schedule");
    auto *schedpane = container(new Fl_Group_Keep2nd(0, 105, 1056, 660));
    schedpane->type(2);
    lstSchedule = container(new Fl_List(0, 105, 1056, 500));
    lstSchedule->list.labelsize(14);
    lstSchedule->list.selectmode(2);
    lstSchedule->end();
    auto *controls = container(new Fl_Group_NoChange(0, 585, 1055, 145));
    caption(10, 618, 85, 17, "reschedule", FL_ALIGN_CENTER);
    btnDayBack = button(110, 615, 70, 20, "@<-");
    btnDayBack->tooltip("Move all/selected cards 1 day backward");
    // Both day buttons share one callback, so the widget passed to it is what tells backward from
    // forward.
    wire(btnDayBack, cbMoveDay);
    btnDayForward = button(205, 615, 70, 20, "@->");
    btnDayForward->tooltip("Move all/selected cards 1 day forward");
    wire(btnDayForward, cbMoveDay);
    inMaxRep = input(10, 660, 90, 25, "max rep / day", FL_ALIGN_RIGHT);
    inMaxRep->color(FL_WHITE);
    auto *spread = button(205, 660, 70, 25, "spread");
    spread->tooltip(
        "Spread/Distribute all/selected cards such that there are maximum maxrep repetitions per day");
    wire(spread, cbSpread);
    auto *unselect = button(292, 660, 90, 25, "unselect");
    unselect->tooltip(
        "Unselects the selected days, so that moving or spreading applies to all cards simultaneously");
    wire(unselect, cbScheduleUnselect);
    controls->end();
    schedpane->end();
    grpSchedule->end();
    grpSchedule->hide();

    grpStatistics = container(new Fl_Group_Stat(0, 125, 1066, 639, "statistics"));
    // Fl_Group_Stat places its children by index: this choice must be the first child and the tabs
    // the second. A widget added before either would be given the wrong rectangle on the next
    // resize.
    chTimeFrame = choice<Fl_Vista_Choice>(80, 141, 175, 25, "time frame", timeframes);
    chTimeFrame->align(FL_ALIGN_LEFT);
    // Index 1 of timeframes, "1 month".
    chTimeFrame->value(1);
    tabsStat = container(new Fl_Vista_Tabs(0, 180, 1066, 580));
    tabsStat->box(FL_THIN_UP_BOX);
    // pages and titles run in parallel, and the loop below counts to 7. A new plot page needs an
    // entry at the same place in both and a higher count. The pointers to the members let the loop
    // store each page it makes in the right one.
    Fl_Vista_Scroll_KeepWidth_GradBG **pages[] = {&scrCompletion,  &scrRepetition, &scrRetRate, &scrAvgTime,
                                                  &scrSessionTime, &scrRepeated,   &scrLearned};
    const char *titles[] = {"completion",   "repetition",     "ret.rate",     "avg. time",
                            "session time", "repeated items", "learned items"};
    for (int i = 0; i < 7; i++) {
        auto *page = container(new Fl_Vista_Scroll_KeepWidth_GradBG(0, 205, 1056, 550, titles[i]));
        page->box(FL_FLAT_BOX);
        page->color(panel());
        page->end();
        // Leaves "completion", the first page, as the one on show.
        if (i > 0) page->hide();
        *pages[i] = page;
    }
    tabsStat->end();
    grpStatistics->end();
    tabsBrowser->end();
    // Shows the statistics page and hides the other two, which must already be children of the
    // tabs. The browser therefore opens on statistics although that tab is the last.
    tabsBrowser->value(grpStatistics);
    grpBrowser->end();
    grpBrowser->hide();
}

void CMainUI::builddialogs()
{
    // "Learning".
    winLearning = dialog(this, 270, 365, "Learning");
    chLearnMethod = choice<Fl_Vista_Menu_Button>(85, 25, 170, 20, "method", learnmethods);
    chLearnMode = choice<Fl_Vista_Menu_Button>(85, 55, 170, 20, "mode   ", learnmodes);
    // The two radio buttons need this group as their common parent to exclude each other. The
    // number field sits in a group of its own beside the first.
    auto *radios = new Fl_Group(25, 88, 205, 80);
    radLearnItems = radiobutton(45, 98, 55, 25, "learn");
    radLearnItems->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    radLearnItems->setonly();
    radLearnSelected = radiobutton(45, 133, 160, 15, "learn selected items");
    auto *itemsgroup = new Fl_Group(105, 98, 80, 25);
    inLearnItems = input(115, 98, 60, 25, "items", FL_ALIGN_RIGHT);
    // Restricts what can be typed to whole numbers, but the field can still be left empty, so code
    // that reads it has to cope with an empty text.
    inLearnItems->type(FL_INT_INPUT);
    itemsgroup->end();
    radios->end();
    chkLearnShuffle = checkbutton(25, 176, 160, 25, "random shuffle cards");
    // The adaptive controls lie below the visible area: never shown, their settings still kept.
    auto *hidden = new Fl_Group(-4, 359, 285, 178);
    chkLearnAdaptive = checkbutton(26, 367, 150, 20, "adaptive control");
    wire(chkLearnAdaptive, cbAdaptiveControl);
    // Holds the controls that depend on the check box above; cbAdaptiveControl_i switches them on
    // and off together by way of this group.
    grpLearnAdaptive = new Fl_Group(26, 387, 245, 115);
    inLearnSessionTime = input(46, 412, 135, 25, "session time [mm]");
    chkLearnMoreIfAhead = checkbutton(46, 452, 225, 25, "learn more if ahead of time");
    chkLearnMoreIfAhead->value(1);
    grpLearnAdaptive->end();
    hidden->end();
    hidden->hide();
    // From 1 to 5, starting at 3; the slider below runs from 1 to 20 and starts at 4.
    sldLearnNewReps = slider(14, 237, 240, 24, "new items repetitions", 1, 5, 3);
    sldLearnNewFail = slider(13, 289, 240, 24, "new items fail", 1, 20, 4);
    // Cancel buttons are wired like the rest, but their callback ignores what wire() stored and
    // looks up the window they sit in.
    wire(button(47, 335, 70, 20, "Cancel"), cb_LearnCancel);
    wire(okbutton(135, 335, 84, 20), cbLearnOK);
    caption(17, 25, 70, 17, "method");
    caption(17, 57, 70, 17, "mode");
    enddialog(winLearning);

    // "Repetition".
    winRepetition = dialog(this, 275, 175, "Repetition");
    chkRepShuffle = checkbutton(16, 8, 160, 25, "random shuffle cards");
    chkRepDrillAfter = checkbutton(15, 40, 210, 22, "drill session after repetition");
    sldRepDrillReps = slider(15, 94, 240, 24, "drill repetition", 1, 5, 1);
    sldRepDrillReps->selection_color(fl_rgb_color(220, 220, 220));
    sldRepDrillReps->clear_visible_focus();
    wire(button(85, 137, 70, 20, "Cancel"), cb_RepCancel);
    wire(okbutton(173, 137, 84, 20), cbRepOk);
    enddialog(winRepetition);

    // "Drill".
    winDrill = dialog(this, 280, 165, "Drill");
    chkDrillShuffle = checkbutton(15, 69, 160, 25, "random shuffle cards");
    wire(button(87, 130, 70, 20, "Cancel"), cb_DrillCancel);
    wire(okbutton(175, 130, 84, 20), cbDrillOK);
    chDrillFrom = choice<Fl_Vista_Choice>(15, 30, 243, 20, "Drill from", drillsources);
    chDrillFrom->align(FL_ALIGN_TOP_LEFT);
    enddialog(winDrill);

    // "Add database/folder".
    winAddDbFolder = dialog(this, 320, 185, "Add database/folder");
    inAddName = input(15, 25, 290, 25, "Name");
    chAddKind = choice<Fl_Vista_Menu_Button>(15, 82, 290, 25, "New", newlibraryitems);
    wire(button(132, 147, 70, 20, "Cancel"), cb_AddCancel);
    wire(okbutton(220, 147, 84, 20), cbAddFolderOK);
    caption(15, 63, 32, 17, "New", FL_ALIGN_CENTER);
    enddialog(winAddDbFolder);

    // "Loading database": no frame of the system's, a grey line of its own.
    winLoading = dialog(this, 280, 75, "Loading database");
    // The border has to go before the window is first shown, as the window manager is told about
    // it then.
    winLoading->clear_border();
    auto *frame = new Fl_Group(0, 0, 280, 75);
    frame->box(FL_BORDER_FRAME);
    frame->color(37);
    boxLoading = caption(29, 13, 210, 22, "loading database", FL_ALIGN_CENTER);
    prgLoading = new Fl_Progress_Theme(14, 39, 255, 23, "label");
    prgLoading->box(FL_DOWN_BOX);
    prgLoading->color(FL_BACKGROUND2_COLOR);
    prgLoading->selection_color(FL_YELLOW);
    prgLoading->align(FL_ALIGN_INSIDE);
    // Progress is a fraction: a value of 0.25 fills a quarter of the bar.
    prgLoading->minimum(0);
    prgLoading->maximum(1);
    frame->end();
    winLoading->set_modal();
    // It goes when the library is loaded or saved, not by Alt+F4 or a close of the window manager's:
    // the window behind would take edits that the save at Exit never writes.
    winLoading->callback([](Fl_Widget *, void *) {});
    // enddialog() is not used here: paintpanels() would give the plain group frame the panel
    // colour as well, and with FL_BORDER_FRAME that colour is the line itself. The white of the
    // window and the grey of the line are set by hand instead.
    winLoading->end();
    winLoading->color(FL_WHITE);
    frame->color(37);
    winLoading->hide();

    // "Session information".
    winSessionInfo = dialog(this, 480, 390, "Session information");
    wire(okbutton(215, 355, 84, 20), cbSessionInfoOK);
    boxSessionInfo = new Fl_Box(25, 25, 425, 282, "label");
    boxSessionInfo->box(FL_NO_BOX);
    boxSessionInfo->labeltype(FL_NO_LABEL);
    enddialog(winSessionInfo);

    // "Edit database".
    winEditDb = dialog(this, 320, 185, "Edit database");
    inEditDbName = input(15, 25, 290, 25, "Name");
    wire(button(132, 147, 70, 20, "Cancel"), cb_EditDbCancel);
    wire(okbutton(220, 147, 84, 20), cbDbPropertiesOK);
    // The rate is held as whole percent, 60 to 98 with 90 at the start, so code that wants a
    // fraction has to divide by 100.
    sldEditDbRetention = slider(15, 89, 290, 21, "retention rate (%)", 60, 98, 90);
    sldEditDbRetention->align(FL_ALIGN_TOP_LEFT);
    enddialog(winEditDb);

    // "Exit".
    winExit = dialog(this, 415, 135, "Exit");
    btnExitIcon = new Fl_Img_Button(13, 8, 64, 64, "button");
    caption(99, 25, 280, 29, "Would you like to save your data from this session?",
            FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    // These three buttons get no callback on purpose of the loop in asksaveonexit(): FLTK's
    // default callback puts a pressed widget into Fl::readqueue(), where the loop picks it up.
    // With a callback of their own they would not arrive there and the question could not be
    // answered.
    btnExitCancel = button(12, 95, 80, 25, "Cancel");
    btnExitNo = button(168, 95, 80, 25, "No");
    btnExitYes = button(325, 95, 80, 25, "Yes");
    enddialog(winExit);

    // "Edit Folder".
    winEditFolder = dialog(this, 320, 90, "Edit Folder");
    inEditFolderName = input(15, 25, 290, 25, "Name");
    wire(button(132, 60, 70, 20, "Cancel"), cb_EditFolderCancel);
    wire(okbutton(220, 60, 84, 20), cbEditFolderOK);
    enddialog(winEditFolder);
}

// Any value other than 0 means session and is stored as 1. The areas share one region of the
// window, so each branch hides the old bar and area and shows the new ones. The browser and the
// old session bar are not part of the swap.
void CMainUI::layout(int session)
{
    QZ_TRACE("");
    session_ = session ? 1 : 0;
    if (session_) {
        mbMain->hide();
        mbSession->show();
        grpEditor->hide();
        grpSession->show();
    } else {
        mbSession->hide();
        mbMain->show();
        grpSession->hide();
        grpEditor->show();
    }
    winMain->redraw();
}

// Makes cb reach this object. A theme widget carries its theme record as user data, and
// overwriting that would lose the record, so the object goes into the record's userptr. Other
// widgets take the object as their user data directly.
void CMainUI::wire(Fl_Widget *widget, void (*cb)(Fl_Widget *, void *))
{
    if (isthemewidget(widget)) {
        themerec(widget)->userptr = this;
        widget->callback(cb, widget->user_data()); // the record stays the user data
    } else {
        widget->callback(cb, this);
    }
}

// The counterpart of wire(): it reads the object from the place wire() chose for that kind of
// widget. A change to one must be matched in the other. With a null widget it falls back on data.
CMainUI *CMainUI::from(Fl_Widget *widget, void *data)
{
    if (widget && isthemewidget(widget)) return static_cast<CMainUI *>(themerec(widget)->userptr);
    return static_cast<CMainUI *>(data);
}

// Asks whether to save and blocks until there is an answer, while events and timeouts keep
// running. Returns 2 for Yes, 1 for No, and 0 for Cancel or a closed window, so 0 has to be read
// as "do not exit".
int CMainUI::asksaveonexit()
{
    QZ_TRACE("");
    winExit->set_modal();
    // Escape inside the dialog counts as Cancel and gives 0.
    btnExitCancel->shortcut(FL_Escape);
    btnExitIcon->clear_visible_focus();
    Fl_Window *over = winMain;
    // Centres the question over the main window. With that at x 100 and 1055 wide, the 415-pixel
    // dialog goes to 100 + 640 / 2 = 420.
    winExit->position(over->x() + (over->w() - winExit->w()) / 2, over->y() + (over->h() - winExit->h()) / 2);
    // A button pressed before the question was up (a quick second press on an earlier box) is
    // no answer to it.
    while (Fl::readqueue()) {
    }
    winExit->show();
    // With the focus on Yes, the space bar answers Yes.
    btnExitYes->take_focus();
    int answer = 0;
    for (;;) {
        // Takes one pressed widget at a time; null means that nothing is waiting.
        Fl_Widget *o = Fl::readqueue();
        if (!o) {
            if (!winExit->shown()) break; // closed by the window manager or Escape on the window
            // Timeouts run at the start of a wait: the wait must not block for ever after them.
            Fl::wait(0.1);
            continue;
        }
        if (o == btnExitYes) {
            answer = 2;
            break;
        }
        if (o == btnExitNo) {
            answer = 1;
            break;
        }
        // Closing the window also ends here when FLTK queues the window itself. A widget that
        // matches none of these tests is dropped, and the loop goes on.
        if (o == btnExitCancel || o == winExit) break;
    }
    winExit->hide();
    return answer;
}

// ---- forwarding --------------------------------------------------------------------------------

#define QZ_FORWARD(name)                                                                                     \
    void CMainUI::name(Fl_Widget *w, void *data)                                                             \
    {                                                                                                        \
        if (CMainUI *ui = from(w, data)) ui->name##_i(w, data);                                              \
    }
// Each line defines the static callback of that name, which finds its object with from() and calls
// the member of the same name ending in _i. If no object is found, the event is dropped. A new
// callback needs both functions declared in the class and one line here.
QZ_FORWARD(cbWinClose)
QZ_FORWARD(cbAddFolder)
QZ_FORWARD(cbRemoveFolder)
QZ_FORWARD(cbAddItem)
QZ_FORWARD(cbRemoveItem)
QZ_FORWARD(cbPrio)
QZ_FORWARD(cbAnim)
QZ_FORWARD(cbView)
QZ_FORWARD(cbMoveDay)
QZ_FORWARD(cbSpread)
QZ_FORWARD(cbScheduleUnselect)
QZ_FORWARD(cbLearnOK)
QZ_FORWARD(cbAdaptiveControl)
QZ_FORWARD(cbRepOk)
QZ_FORWARD(cbDrillOK)
QZ_FORWARD(cbAddFolderOK)
QZ_FORWARD(cbSessionInfoOK)
QZ_FORWARD(cbDbPropertiesOK)
QZ_FORWARD(cbEditFolderOK)
#undef QZ_FORWARD

// Close buttons reach the object through their window, whatever groups lie between.
#define QZ_CLOSER(name)                                                                                      \
    void CMainUI::name(Fl_Widget *w, void *data)                                                             \
    {                                                                                                        \
        Fl_Window *win = windowof(w);                                                                        \
        if (win && win->user_data()) static_cast<CMainUI *>(win->user_data())->name##_i(w, data);            \
    }
QZ_CLOSER(cb_LearnCancel)
QZ_CLOSER(cb_RepCancel)
QZ_CLOSER(cb_DrillCancel)
QZ_CLOSER(cb_AddCancel)
QZ_CLOSER(cb_EditDbCancel)
QZ_CLOSER(cb_EditFolderCancel)
#undef QZ_CLOSER

void CMainUI::cb_LearnCancel_i(Fl_Widget *, void *)
{
    // Cancel just hides the window. Nothing is reset, so the fields still hold what was entered
    // until the code that opens the dialog fills them again.
    winLearning->hide();
}
void CMainUI::cb_RepCancel_i(Fl_Widget *, void *)
{
    winRepetition->hide();
}
void CMainUI::cb_DrillCancel_i(Fl_Widget *, void *)
{
    winDrill->hide();
}
void CMainUI::cb_AddCancel_i(Fl_Widget *, void *)
{
    winAddDbFolder->hide();
}
void CMainUI::cb_EditDbCancel_i(Fl_Widget *, void *)
{
    winEditDb->hide();
}
void CMainUI::cb_EditFolderCancel_i(Fl_Widget *, void *)
{
    winEditFolder->hide();
}

void CMainUI::cbWinClose_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
    // The escape key reaches a window's callback too; only a real close asks to quit.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    // When a handler is installed, the decision is entirely its own, and the window stays open
    // unless it acts. Without one the window is hidden, and FLTK's main loop ends once no window
    // is left on show.
    if (onclose)
        onclose();
    else
        winMain->hide();
}

// The commands of the library browser, the session window and the library commands fill these.
void CMainUI::cbAddFolder_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbRemoveFolder_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbAddItem_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbRemoveItem_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbPrio_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbAnim_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbView_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbMoveDay_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbSpread_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbScheduleUnselect_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
    // With no day selected, moving and spreading take every day.
    lstSchedule->list.deselectall();
    lstSchedule->redraw();
}
void CMainUI::cbLearnOK_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbRepOk_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbDrillOK_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbAddFolderOK_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbSessionInfoOK_i(Fl_Widget *, void *)
{
    QZ_TRACE("");
}
void CMainUI::cbDbPropertiesOK_i(Fl_Widget *w, void *data)
{
    QZ_TRACE("");
    // The work belongs to the installed handler, and so does closing the dialog: nothing here
    // hides winEditDb. Without a handler the button has no effect.
    if (ondbpropertiesok) ondbpropertiesok(w, data);
}
void CMainUI::cbEditFolderOK_i(Fl_Widget *w, void *data)
{
    QZ_TRACE("");
    // As with the database dialog, the handler has to apply the name and hide the window.
    if (oneditfolderok) oneditfolderok(w, data);
}

// Follows the check box: the session time and the "learn more" option can be used only while it is
// ticked. Deactivating greys them out but keeps their values, so ticking it again brings back the
// same settings.
void CMainUI::cbAdaptiveControl_i(Fl_Widget *, void *)
{
    if (chkLearnAdaptive->value())
        grpLearnAdaptive->activate();
    else
        grpLearnAdaptive->deactivate();
}
