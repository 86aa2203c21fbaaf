// The keyboard of the real program, as a user's keys arrive: every key goes to the window that has
// the focus (the main window, or the dialog in front), FLTK hands it on as it does for a key from
// the server, and the test looks at what the key did. Menus and themed choices are moved with the
// keys while they are open; letters, editing keys, Return and Escape do what the user expects of
// the widget that has the focus.
#include <gtest/gtest.h>

#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzcommands.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"

#include "common/AppFolders.h"
#include "files/RecoveryPlan.h"
#include "files/gui/ExportDialog.h"
#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/tests/plaincards.h"
#include "media/gui/RecordDialog.h"
#include "platform/tests/LocalHttpServer.h"
#include "richtext/Fl_Rich_Text.h"
#include "sessionview/tests/PngShot.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/CheckedText.h"
#include "testsupport/FileText.h"
#include "testsupport/SelectionOwner.h"
#include "testsupport/TempDir.h"
#include "testsupport/XmlText.h"
#include "treelist/Fl_List.h"
#include "treelist/Tree.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/AppDialogs.h"
#include "ui/Qz_Search.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "ui/tests/Shot.h"
#include "update/CrashHandler.h"
#include "update/gui/UpdateCommands.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/MessageBox.h"
#include "widgets/menu/MenuPulldown.h"
#include "widgets/menu/MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

// One key as the user types it: the key, the modifiers held and the text it produces.
struct Key {
    int sym;
    int state;
    const char *text;
};
Key k(int sym, int state = 0, const char *text = "")
{
    return {sym, state, text};
}
Key letter(char c, int state = 0)
{
    static char texts[128][2];
    texts[int(c)][0] = c;
    return {c, state, texts[int(c)]};
}
const Key RETURN = {FL_Enter, 0, "\r"}, KPENTER = {FL_KP_Enter, 0, "\r"}, ESCAPE = {FL_Escape, 0, "\x1b"},
          TAB = {FL_Tab, 0, "\t"}, SPACE = {' ', 0, " "};

// The window the server sends keys to: the window in front that has the focus, or while a menu is
// open the window that holds the grab (the end-to-end flow "menukeys" sends them through the server
// to the window it was opened from). In front means on top in the server's stacking order, where a
// window shown or raised goes; FLTK's own list of windows puts first whichever window had the last
// event, such as an expose when another program's window closes above the main window.
Fl_Window *keywindow()
{
    if (menusessionrunning() && Fl::grab()) return Fl::grab();
    auto takeskeys = [](Fl_Window *w) { return w->shown() && !w->menu_window() && !w->tooltip_window(); };
    Window root = 0, parent = 0, *stack = nullptr;
    unsigned int count = 0;
    Fl_Window *front = nullptr;
    if (XQueryTree(fl_display, RootWindow(fl_display, fl_screen), &root, &parent, &stack, &count)) {
        for (unsigned int i = count; i-- > 0 && !front;)
            for (Fl_Window *w = Fl::first_window(); w && !front; w = Fl::next_window(w))
                if (takeskeys(w) && fl_xid(w) == stack[i]) front = w;
        XFree(stack);
    }
    // under a window manager, whose frames hold the windows, the last window with an event
    for (Fl_Window *w = Fl::first_window(); w && !front; w = Fl::next_window(w))
        if (takeskeys(w)) front = w;
    return front ? front : mainui->winMain;
}

int send(const Key &key)
{
    return synth::key(keywindow(), key.sym, key.state, key.text);
}

// Sends the keys one after the other, the later ones from timeouts, so that they still arrive when
// one of them opens a menu or a question with an event loop of its own. A menu still open after
// the last key is closed with Escape and counted once, however long the Escape takes to close it.
int menusleftopen = 0;
void type(std::vector<Key> keys)
{
    static std::vector<Key> rest;
    static size_t next = 0, escapedat = 0;
    rest.assign(keys.begin() + 1, keys.end());
    next = escapedat = 0;
    struct Tick {
        static void run(void *)
        {
            if (next < rest.size()) {
                send(rest[next++]);
            } else if (!menusessionrunning()) {
                return;
            } else if (++next > rest.size() + 5 && (!escapedat || next > escapedat + 5)) {
                // a menu still open five ticks after the last key (or after the Escape sent for it)
                if (!escapedat) ++menusleftopen;
                escapedat = next;
                send(ESCAPE);
            }
            Fl::repeat_timeout(0.03, run);
        }
    };
    Fl::add_timeout(0.05, Tick::run);
    send(keys[0]);
    // keys that did not open anything arrive now
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         (next < rest.size() || menusessionrunning()) && std::chrono::steady_clock::now() < end;)
        Fl::wait(0.01);
    Fl::remove_timeout(Tick::run);
    synth::settle();
}

// Moves the focus with Tab (real keys) until it reaches the widget; false when it never does.
bool tabto(Fl_Widget *target)
{
    for (int i = 0; i < 40 && Fl::focus() != target; ++i)
        send(TAB);
    return Fl::focus() == target;
}

Fl_Tree_Item *firstdb(Fl_Tree_Item *node)
{
    if (node->isitem()) return node;
    for (int i = 0; i < node->children(); ++i)
        if (Fl_Tree_Item *d = firstdb(node->child(i))) return d;
    return nullptr;
}

// The places the keys can go in the main window.
enum Place { LIST, TREE, EDITOR, SEARCH };
const char *const PLACE_NAMES[] = {"card list", "tree", "question editor", "search field"};
Fl_Widget *placewidget(Place p)
{
    switch (p) {
    case LIST:
        return cardlistwidget();
    case TREE:
        return &mainui->treeLib->tree;
    case EDITOR:
        return rtquestion;
    default:
        return searchfield->input();
    }
}

class Keys : public ::testing::Test
{
  protected:
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        const std::string library = *home / "library.qv";
        fs::copy_file(kFixture, library);
        ASSERT_TRUE(startprogram(library, *home / "base/"));
        keepoffserver();
    }
    // The real pointer rests in the far corner of the screen, away from every window, so no real
    // crossing or motion moves a menu's highlight while the keys move it; and the focus is the one
    // the keys and clicks give, not the server's, which the other programs on the display move.
    static void keepoffserver()
    {
        XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, Fl::w() - 1,
                     Fl::h() - 1);
        XSync(fl_display, False);
        synth::ignoreserverfocus();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    void SetUp() override
    {
        hideallbutmain();
        dbnode = firstdb(thelibrary().root());
        ASSERT_NE(dbnode, nullptr);
        mainui->treeLib->tree.selectitem(dbnode, 1);
        updatetree(1);
        synth::settle();
        menusleftopen = 0;
    }
    CDbTree *db() const { return static_cast<CDbTree *>(dbnode->data()); }
    // Gives the focus to a place of the main window the way a keyboard user does: Tab until it
    // is there (the editors and the list are reached by a click, as the user reaches them).
    static void focus(Place p)
    {
        Fl_Widget *w = placewidget(p);
        // the window manager gives the main window the focus as it comes in front
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        if (p == EDITOR || p == LIST) {
            // a click on the widget's top left corner, away from any row's controls
            synth::click(mainui->winMain, w->x() + 3, w->y() + (p == LIST ? w->h() - 4 : 3));
            if (Fl::focus() != w) w->take_focus();
        } else {
            ASSERT_TRUE(tabto(w)) << PLACE_NAMES[p];
        }
        ASSERT_EQ(Fl::focus(), w) << PLACE_NAMES[p];
    }
    Fl_Tree_Item *dbnode = nullptr;
};
TempDir *Keys::home = nullptr;
} // namespace

// An open menu bar follows the keys that reach the main window: arrows, Tab and Shift+Tab,
// BackSpace, Enter, keypad Enter, space, Escape and the letters of its entries; the chosen entry's
// command runs (seen by its effect).
TEST_F(Keys, OpenMenuBarFollowsTheKeys)
{
    enum Effect { SETTINGS, ABOUT, ADDCARD, NOTHING };
    struct Case {
        const char *name;
        std::vector<Key> keys;
        Effect effect;
    };
    const Key ALTF = letter('f', FL_ALT), ALTH = letter('h', FL_ALT), ALTI = letter('i', FL_ALT);
    const Case cases[] = {
        {"Right on Help, the last title, stays there, Down gives its first entry",
         {ALTH, k(FL_Right), k(FL_Down), RETURN},
         SETTINGS},
        {"Up from the first entry goes back to the title, where Return runs nothing",
         {ALTH, k(FL_Down), k(FL_Up), RETURN},
         NOTHING},
        {"Tab enters, Shift+Tab goes back round, keypad Enter picks",
         {ALTH, TAB, k(FL_Tab, FL_SHIFT, "\t"), KPENTER},
         ABOUT},
        {"BackSpace goes back round like Shift+Tab, space picks",
         {ALTH, k(FL_Down), k(FL_BackSpace, 0, "\b"), SPACE},
         ABOUT},
        {"Right across three titles to Items, Down, Enter",
         {ALTF, k(FL_Right), k(FL_Right), k(FL_Right), k(FL_Down), RETURN},
         ADDCARD},
        {"Right and Left undo each other", {ALTI, k(FL_Right), k(FL_Left), k(FL_Down), RETURN}, ADDCARD},
        {"a letter of an open menu picks its entry", {ALTI, letter('a')}, ADDCARD},
        {"Escape closes every level", {ALTI, k(FL_Down), ESCAPE}, NOTHING},
        {"Escape on the bar itself", {ALTH, k(FL_Right), ESCAPE}, NOTHING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        focus(LIST);
        const int cards = db()->count();
        type(c.keys);
        EXPECT_EQ(menusleftopen, 0) << "the keys did not end the menu";
        EXPECT_EQ(settingsdialog().win->shown() ? 1 : 0, c.effect == SETTINGS);
        EXPECT_EQ(appdialogs().winAbout->shown() ? 1 : 0, c.effect == ABOUT);
        EXPECT_EQ(db()->count(), cards + (c.effect == ADDCARD ? 1 : 0));
    }
}

// A themed choice opened with the space bar follows the keys that reach its dialog.
TEST_F(Keys, ThemedChoiceFollowsTheKeys)
{
    struct Case {
        const char *name;
        std::vector<Key> keys;
        int value;
    };
    const Case cases[] = {
        {"Down twice and Enter", {SPACE, k(FL_Down), k(FL_Down), RETURN}, 1},
        {"Up from nothing goes to the last entry, keypad Enter", {SPACE, k(FL_Up), KPENTER}, 1},
        {"Tab moves like Down, space picks", {SPACE, TAB, SPACE}, 0},
        {"Escape keeps the value", {SPACE, k(FL_Down), k(FL_Down), ESCAPE}, 0},
    };
    Fl_Vista_Menu_Button *kind = mainui->chAddKind;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        kind->value(0);
        // as Database > Add shows it: the focus in the name field
        mainui->winAddDbFolder->show();
        mainui->inAddName->take_focus();
        synth::settle();
        ASSERT_TRUE(tabto(kind));
        type(c.keys);
        EXPECT_EQ(menusleftopen, 0);
        EXPECT_EQ(kind->value(), c.value);
        EXPECT_TRUE(mainui->winAddDbFolder->shown()) << "the keys stayed in the choice";
        EXPECT_EQ(Fl::focus(), kind);
    }
    mainui->winAddDbFolder->hide();
}

// Plain letters never open a menu or answer anything, wherever the focus is; Alt with a letter
// opens its menu.
TEST_F(Keys, OnlyAltWithALetterOpensAMenu)
{
    for (Place p : {LIST, TREE, EDITOR, SEARCH}) {
        SCOPED_TRACE(PLACE_NAMES[p]);
        SetUp();
        focus(p);
        const int cards = db()->count();
        const int databases = dbnode->parent()->children();
        // "d" then "r" once opened Database > Remove; "h" opened Help; "f" the File menu.
        for (char c : {'h', 'd', 'r', 'f', 'c', 'a', 'f', ' '}) {
            type({letter(c)});
            EXPECT_EQ(menusleftopen, 0) << "'" << c << "' opened a menu";
            EXPECT_EQ(Fl::focus(), placewidget(p));
        }
        EXPECT_EQ(db()->count(), cards);
        EXPECT_EQ(dbnode->parent()->children(), databases);
        EXPECT_FALSE(msgformparts().form->shown());
        // Alt+H opens Help (left open here, so the typing helper closes it and counts it)
        type({letter('h', FL_ALT)});
        EXPECT_EQ(menusleftopen, 1);
    }
}

// The editing keys belong to the widget with the focus: Ctrl+A selects the search field's text and
// is Items > Add everywhere else, in the card editors too; Ctrl+Z undoes and Ctrl+Shift+Z and
// Ctrl+Y redo in the editor itself, and from the list they undo nothing.
TEST_F(Keys, EditingKeysDoWhatTheirEntriesSay)
{
    const Key CTRLA = {'a', FL_CTRL, "\x01"}, CTRLZ = {'z', FL_CTRL, "\x1a"},
              CTRLSHIFTZ = {'z', FL_CTRL | FL_SHIFT, "\x1a"}, CTRLY = {'y', FL_CTRL, "\x19"};
    // a fresh card to type into
    focus(LIST);
    type({CTRLA});
    const int cards = db()->count();
    ASSERT_EQ(Fl::focus(), rtquestion);
    type({letter('a'), letter('b')});
    ASSERT_EQ(rtquestion->plaintext(), "ab");

    // the whole text selected with the keys (the next letter replaces it), no card
    type({k(FL_Home, FL_CTRL), k(FL_End, FL_CTRL | FL_SHIFT), letter('x')});
    EXPECT_EQ(rtquestion->plaintext(), "x");
    EXPECT_EQ(db()->count(), cards);
    type({CTRLZ});
    EXPECT_NE(rtquestion->plaintext(), "x");

    struct Case {
        Place where;
        Key key;
        bool undone; // the question's text is back before "x"
    };
    const Case cases[] = {
        {EDITOR, CTRLSHIFTZ, false}, {EDITOR, CTRLZ, true},     {EDITOR, CTRLY, false},
        {LIST, CTRLZ, false},        {LIST, CTRLSHIFTZ, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(PLACE_NAMES[c.where]) +
                     (c.key.state & FL_SHIFT ? " Ctrl+Shift+Z" : " Ctrl+") + char(c.key.sym));
        if (c.where == EDITOR)
            rtquestion->take_focus();
        else
            cardlistwidget()->take_focus();
        type({c.key});
        EXPECT_EQ(rtquestion->plaintext() != "x", c.undone);
        EXPECT_EQ(menusleftopen, 0);
    }

    // Ctrl+A in the search field selects its text; from the list it adds a card
    SetUp();
    focus(SEARCH);
    Fl_Input *in = searchfield->input();
    in->value("abc");
    in->position(1);
    const int before = db()->count();
    type({CTRLA});
    EXPECT_EQ(std::min(in->position(), in->mark()), 0);
    EXPECT_EQ(std::max(in->position(), in->mark()), 3);
    EXPECT_EQ(db()->count(), before);
    in->value("");
    focus(LIST);
    type({CTRLA});
    EXPECT_EQ(db()->count(), before + 1);

    // Ctrl+A in either card editor, with the caret or with a selection, adds one card and leaves
    // the card that was shown as it was; the letters typed next go into the new card's question.
    const Key SHIFTRIGHT = {FL_Right, FL_SHIFT, ""};
    for (Fl_Rich_Text_Single *editor : {rtquestion, rtanswer}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::string(editor == rtquestion ? "question" : "answer") +
                         (selected ? ", two letters selected" : ", the caret first"));
            SetUp();
            focus(LIST);
            type({CTRLA});
            ASSERT_EQ(Fl::focus(), rtquestion);
            type({letter('q'), letter('r')});
            synth::click(mainui->winMain, rtanswer->x() + 3, rtanswer->y() + 3);
            type({letter('a'), letter('b')});
            sItem *shown = nullptr;
            for (int i = 0; i < db()->count(); ++i)
                if (editorsloadedfrom(db()->item(i))) shown = db()->item(i);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(sItem::plaintext(shown->itemq, 0) + " | " + sItem::plaintext(shown->itema, 0),
                      "qr | ab");
            synth::click(mainui->winMain, editor->x() + 3, editor->y() + 3);
            ASSERT_EQ(Fl::focus(), editor);
            if (selected) type({SHIFTRIGHT, SHIFTRIGHT});
            const std::string question = shown->itemq, answer = shown->itema;
            const int count = db()->count();
            type({CTRLA});
            EXPECT_EQ(menusleftopen, 0);
            EXPECT_EQ(db()->count(), count + 1);
            EXPECT_EQ(shown->itemq, question);
            EXPECT_EQ(shown->itema, answer);
            EXPECT_FALSE(editorsloadedfrom(shown)) << "no new card in the editors";
            EXPECT_EQ(Fl::focus(), rtquestion);
            type({letter('n')});
            EXPECT_EQ(rtquestion->plaintext(), "n");
            EXPECT_EQ(shown->itemq, question);
            EXPECT_EQ(shown->itema, answer);
        }
    }
}

// Return, keypad Enter and Escape in the main window start nothing: no question, no quit.
TEST_F(Keys, ReturnAndEscapeInTheMainWindowStartNothing)
{
    for (Place p : {LIST, TREE, SEARCH}) {
        SCOPED_TRACE(PLACE_NAMES[p]);
        SetUp();
        focus(p);
        const int cards = db()->count();
        type({RETURN, KPENTER, ESCAPE});
        EXPECT_EQ(db()->count(), cards);
        EXPECT_TRUE(mainui->winMain->shown());
        EXPECT_FALSE(mainui->winExit->shown());
        EXPECT_FALSE(msgformparts().form->shown());
    }
}

// Every widget that Tab reaches in the main window, and the card list, which a click gives the
// focus, shows that it has the focus: its pixels with the focus differ from its pixels without it.
TEST_F(Keys, FocusedWidgetsShowTheirFocus)
{
    // Whether f, which has the focus, looks different without it; writes the picture with the
    // focus to TESSARIN_FOCUS_SCREENSHOT-<name>.png when that is set.
    auto showsfocus = [](Fl_Widget *f, const std::string &name) {
        const int x0 = std::max(0, f->x()), y0 = std::max(0, f->y());
        const int x1 = std::min(mainui->winMain->w(), f->x() + f->w());
        const int y1 = std::min(mainui->winMain->h(), f->y() + f->h());
        synth::Snapshot with = synth::snapshot(mainui->winMain);
        if (const char *base = std::getenv("TESSARIN_FOCUS_SCREENSHOT"))
            writepng(std::string(base) + "-" + name + ".png", with);
        Fl::focus(nullptr);
        f->redraw();
        synth::Snapshot without = synth::snapshot(mainui->winMain);
        Fl::focus(f);
        f->redraw();
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                differ += std::memcmp(with.at(x, y), without.at(x, y), 3) != 0;
        return differ > 0;
    };
    focus(TREE);
    std::vector<Fl_Widget *> seen;
    for (int i = 0; i < 20; ++i) {
        Fl_Widget *f = Fl::focus();
        if (!f || std::find(seen.begin(), seen.end(), f) != seen.end()) break;
        seen.push_back(f);
        EXPECT_TRUE(showsfocus(f, "tab" + std::to_string(seen.size())))
            << "no focus mark on " << typeid(*f).name() << " at " << f->x() << "," << f->y();
        send(TAB);
    }
    // the tree, both card editors and the search field
    EXPECT_GE(seen.size(), 4u);
    focus(LIST);
    EXPECT_TRUE(showsfocus(cardlistwidget(), "list")) << "no focus mark on the card list";
}

namespace
{
// Runs `keys` once the question or dialog that `ask` waits for is shown, then returns what `ask`
// returned.
int answerwith(const std::function<int()> &ask, const std::function<void()> &keys)
{
    static const std::function<void()> *pending;
    pending = &keys;
    struct Tick {
        static void run(void *)
        {
            Fl_Window *front = keywindow();
            if (front == mainui->winMain || !front->shown()) {
                Fl::repeat_timeout(0.05, run);
                return;
            }
            (*pending)();
        }
    };
    Fl::add_timeout(0.1, Tick::run);
    const int answer = ask();
    Fl::remove_timeout(Tick::run);
    synth::settle();
    return answer;
}
} // namespace

// Return and keypad Enter press the button drawn as the default, whatever the user clicked or moved
// to with Tab before: OK of the settings, the closing button of the windows that only inform
// (About, Welcome, Tip), the default of a question. Tab moves only what the space bar presses. The
// exit question, which has no default button, answers with the focused one. Escape closes what has
// an Escape button, and nothing else.
TEST_F(Keys, DialogsAnswerReturnWithTheDefaultButton)
{
    CAppDialogs &d = appdialogs();
    CSettingsDialog &sd = settingsdialog();
    // What the user does in the window before the key: nothing (its first focus), Tab to a button,
    // or a click on a widget.
    struct Before {
        Fl_Widget *tabto = nullptr, *click = nullptr;
    };
    const Before FIRST;
    auto tab = [](Fl_Widget *w) { return Before{w, nullptr}; };
    auto click = [](Fl_Widget *w) { return Before{nullptr, w}; };
    const auto settings = [] { type({letter('h', FL_ALT), k(FL_Down), RETURN}); };
    const auto about = [] { cbAbout(nullptr, nullptr); };
    struct Window {
        const char *name;
        std::function<void()> show;
        Before before;
        Key key;
        bool closes;
        Fl_Button *untouched; // a check box the key must leave alone
    };
    const Window windows[] = {
        // Windows that only inform close on Return wherever their focus is.
        {"About, Return as it opens", about, FIRST, RETURN, true, nullptr},
        {"About, Escape as it opens", about, FIRST, ESCAPE, false, nullptr},
        {"About, Return after a click in the credits", about, click(d.outAboutCredits), RETURN, true,
         nullptr},
        {"About, keypad Enter after a click in the version", about, click(d.outAboutVersion), KPENTER, true,
         nullptr},
        {"About, Return on OK", about, tab(d.btnAboutOK), RETURN, true, nullptr},
        {"About, Escape on OK", about, tab(d.btnAboutOK), ESCAPE, false, nullptr},
        {"Welcome, Return as it opens", [] { showwelcome(); }, FIRST, RETURN, true, d.chkWelcomeHide},
        {"Welcome, Escape as it opens", [] { showwelcome(); }, FIRST, ESCAPE, false, d.chkWelcomeHide},
        {"Welcome, Return after a click on the check box", [] { showwelcome(); }, click(d.chkWelcomeHide),
         RETURN, true, d.chkWelcomeHide},
        {"Welcome, keypad Enter after a click on the check box", [] { showwelcome(); },
         click(d.chkWelcomeHide), KPENTER, true, d.chkWelcomeHide},
        {"Welcome, Return on Show tutorial", [] { showwelcome(); }, tab(d.btnShowTutorial), RETURN, true,
         d.chkWelcomeHide},
        {"Welcome, Return on Close", [] { showwelcome(); }, tab(d.btnWelcomeClose), RETURN, true,
         d.chkWelcomeHide},
        {"Welcome, keypad Enter on Close", [] { showwelcome(); }, tab(d.btnWelcomeClose), KPENTER, true,
         d.chkWelcomeHide},
        {"Welcome, Escape on Close", [] { showwelcome(); }, tab(d.btnWelcomeClose), ESCAPE, false,
         d.chkWelcomeHide},
        {"Tip, Return as it opens", [] { showtip(); }, FIRST, RETURN, true, d.chkTipHide},
        {"Tip, Escape as it opens", [] { showtip(); }, FIRST, ESCAPE, false, d.chkTipHide},
        {"Tip, Return after a click on the check box", [] { showtip(); }, click(d.chkTipHide), RETURN, true,
         d.chkTipHide},
        {"Tip, keypad Enter on Next", [] { showtip(); }, tab(d.btnTipNext), KPENTER, true, d.chkTipHide},
        {"Tip, Return on Close", [] { showtip(); }, tab(d.btnTipClose), RETURN, true, d.chkTipHide},
        {"Tip, keypad Enter on Close", [] { showtip(); }, tab(d.btnTipClose), KPENTER, true, d.chkTipHide},
        // The settings: OK is the default button, which reads the dialog and closes it.
        {"Settings, Return as it opens", settings, FIRST, RETURN, true, nullptr},
        {"Settings, Return on Apply", settings, tab(sd.btnApply), RETURN, true, nullptr},
        {"Settings, keypad Enter on OK", settings, tab(sd.btnOK), KPENTER, true, nullptr},
        {"Settings, Return on Cancel", settings, tab(sd.btnCancel), RETURN, true, nullptr},
        {"Settings, keypad Enter on Cancel", settings, tab(sd.btnCancel), KPENTER, true, nullptr},
        {"Settings, Return after a click on a check box", settings, click(sd.chkCenterA), RETURN, true,
         nullptr},
        {"Settings, Escape", settings, FIRST, ESCAPE, false, nullptr},
    };
    for (const Window &c : windows) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A change the settings' OK keeps and their Cancel takes back.
        const int centred = getsetint(SET_CENTERCARDSQ);
        c.show();
        synth::settle();
        Fl_Window *win = keywindow();
        ASSERT_NE(win, mainui->winMain);
        // as the window manager gives it the focus, with the pointer over it
        if (!win->contains(Fl::focus())) win->take_focus();
        Fl::belowmouse(nullptr);
        const bool settingsshown = win == sd.win;
        if (settingsshown) synth::click(win, sd.chkCenterQ->x() + 6, sd.chkCenterQ->y() + 6);
        if (c.before.tabto) ASSERT_TRUE(tabto(c.before.tabto));
        if (c.before.click) {
            synth::click(win, c.before.click->x() + 5, c.before.click->y() + 8);
            ASSERT_EQ(Fl::focus(), c.before.click);
        }
        const int ticked = c.untouched ? c.untouched->value() : 0;
        send(c.key);
        synth::settle();
        EXPECT_EQ(!win->shown(), c.closes);
        if (c.untouched) EXPECT_EQ(c.untouched->value(), ticked);
        if (settingsshown && c.closes) {
            EXPECT_EQ(getsetint(SET_CENTERCARDSQ), !centred) << "not closed with OK";
        }
        EXPECT_EQ(helpwindow() && helpwindow()->shown(), false) << "the tutorial opened";
        if (win == sd.win && win->shown()) synth::click(win, sd.btnCancel->x() + 5, sd.btnCancel->y() + 5);
        putsetint(SET_CENTERCARDSQ, centred);
        win->hide();
    }

    // A field of a dialog passes Return and keypad Enter on to the dialog's default button, after
    // a click in it and what was typed there, which the button then reads (the settings' spinner,
    // the learning dialog's number). A dialog without a default button stays open and does nothing.
    const auto clickrow = [](Fl_Tree_Item *node) {
        int x = 0, y = 0;
        treerowpoint(mainui->treeLib->tree, node, 30, mainui->treeLib->tree.rowheight() / 2, x, y);
        synth::click(mainui->winMain, x, y);
        synth::settle();
    };
    const std::string dbname = dbnode->name();
    const int autosavetime = getsetint(SET_AUTOSAVETIME), newitems = getsetint(SET_LEARNNEWITEMS);
    struct Field {
        const char *name;
        std::function<void()> show;
        const char *tab; // the settings' page the field is on
        std::function<Fl_Widget *()> field;
        const char *typed; // what replaces the field's text before the key, or null
        bool closes;
        std::function<bool()> applied; // what the default button did with the field
    };
    const auto learning = [] { type({letter('s', FL_ALT), letter('l')}); };
    const Field fields[] = {
        {"Settings, Autosave", settings, "General", [&] { return sd.spAutosave->child(0); }, "5", true,
         [] { return getsetint(SET_AUTOSAVETIME) == 5 * 60; }},
        {"Settings, the library path", settings, "General", [&] { return sd.inLibPath; }, nullptr, true,
         nullptr},
        {"Learning, items", learning, nullptr, [] { return mainui->inLearnItems; }, "0", true,
         [] { return getsetint(SET_LEARNNEWITEMS) == 0 && !sessionrunning(); }},
        // a second click on the current database opens its properties
        {"Edit database, its name",
         [&] {
             clickrow(dbnode);
             clickrow(dbnode);
         },
         nullptr, [] { return mainui->inEditDbName; }, "Renamed", true,
         [&] { return std::string(dbnode->name()) == "Renamed"; }},
        {"Add database/folder, its name",
         [&] {
             clickrow(thelibrary().root());
             synth::click(mainui->winMain, mainui->btnAddFolder->x() + 5, mainui->btnAddFolder->y() + 5);
         },
         nullptr, [] { return mainui->inAddName; }, "Neu", true,
         [] {
             Fl_Tree_Item *root = thelibrary().root();
             for (int i = 0; i < root->children(); ++i)
                 if (std::string(root->child(i)->name()) == "Neu") return true;
             return false;
         }},
        {"No web browser, the address", [] { shownobrowser("http://example.invalid/page"); }, nullptr,
         []() -> Fl_Widget * {
             Fl_Window *w = keywindow();
             for (int i = 0; i < w->children(); ++i)
                 if (dynamic_cast<Fl_Input *>(w->child(i))) return w->child(i);
             return nullptr;
         },
         nullptr, true, nullptr},
        // no default button: the key does nothing
        {"Export, the file name",
         [] {
             type({letter('d', FL_ALT), letter('e')});
         },
         nullptr, [] { return exportdialog().file; }, "words", false,
         [] { return !fs::exists("words") && !fs::exists("words.txt"); }},
        {"Record, the name",
         [] {
             Fl_Window *w = tbRecord->window();
             synth::click(w, tbRecord->x() + tbRecord->w() / 2, tbRecord->y() + tbRecord->h() / 2);
             synth::settle();
             // a recording made and stopped: its name may be changed now
             Fl_Widget *record = recorddialog()->recordbutton;
             for (int i = 0; i < 2; ++i)
                 synth::click(recorddialog()->window, record->x() + 10, record->y() + 10);
         },
         nullptr, [] { return recorddialog()->name; }, nullptr, false,
         [] { return std::string(rtquestion->rtf()).find("Sounds") == std::string::npos; }},
    };
    for (const Field &f : fields)
        for (const Key &key : {RETURN, KPENTER}) {
            SCOPED_TRACE(std::string(f.name) + (key.sym == FL_Enter ? ", Return" : ", keypad Enter"));
            SetUp();
            f.show();
            synth::settle();
            Fl_Window *win = keywindow();
            ASSERT_NE(win, mainui->winMain);
            if (!win->contains(Fl::focus())) win->take_focus();
            Fl::belowmouse(nullptr);
            if (f.tab) {
                for (int x = sd.tabs->x() + 2; x < sd.tabs->x() + sd.tabs->w(); x += 4) {
                    Fl_Widget *page = sd.tabs->which(x, sd.tabs->y() + 5);
                    if (page && page->label() && std::strcmp(page->label(), f.tab) == 0) {
                        synth::click(win, x, sd.tabs->y() + 5);
                        break;
                    }
                }
                synth::settle();
            }
            Fl_Widget *field = f.field();
            ASSERT_NE(field, nullptr);
            synth::click(win, field->x() + 5, field->y() + 8);
            ASSERT_EQ(Fl::focus(), field);
            if (f.typed) {
                type({letter('a', FL_CTRL)});
                std::vector<Key> letters;
                for (const char *c = f.typed; *c; ++c)
                    letters.push_back(letter(*c));
                type(letters);
            }
            send(key);
            synth::settle();
            EXPECT_EQ(!win->shown(), f.closes);
            if (f.applied) EXPECT_TRUE(f.applied()) << "the default button did not read the field";
            win->hide();
            // What the rows changed goes back.
            if (sessionrunning()) stopsession(0);
            putsetint(SET_AUTOSAVETIME, autosavetime);
            putsetint(SET_LEARNNEWITEMS, newitems);
            dbnode->name(dbname.c_str());
            Fl_Tree_Item *root = thelibrary().root();
            for (int i = root->children() - 1; i >= 0; --i)
                if (std::string(root->child(i)->name()) == "Neu") rmfolderdb(thelibrary(), root->child(i));
        }

    // The exit question opens with the focus on "Yes": 0 Cancel, 1 No, 2 Yes.
    struct Exit {
        const char *name;
        Fl_Widget *button;
        Key key;
        int answer;
    };
    const Exit exits[] = {
        {"Return on Yes", nullptr, RETURN, 2},
        {"keypad Enter on Yes", nullptr, KPENTER, 2},
        {"Return on No", mainui->btnExitNo, RETURN, 1},
        {"Return on Cancel", mainui->btnExitCancel, RETURN, 0},
        {"Escape", nullptr, ESCAPE, 0},
    };
    for (const Exit &e : exits) {
        SCOPED_TRACE(e.name);
        SetUp();
        const int answer = answerwith([] { return mainui->asksaveonexit(); },
                                      [&e] {
                                          if (e.button) tabto(e.button);
                                          send(e.key);
                                      });
        EXPECT_EQ(answer, e.answer);
        EXPECT_FALSE(mainui->winExit->shown());
    }
    // Return pressed twice in quick succession on the exit question: the second press, which came
    // while the question was still up, does not answer the next one.
    SetUp();
    EXPECT_EQ(answerwith([] { return mainui->asksaveonexit(); },
                         [] { synth::queuekeys(mainui->winExit, XK_Return, 2); }),
              2);
    bool seen = false;
    EXPECT_EQ(answerwith([] { return mainui->asksaveonexit(); },
                         [&seen] {
                             seen = mainui->winExit->shown();
                             tabto(mainui->btnExitNo);
                             send(RETURN);
                         }),
              1);
    EXPECT_TRUE(seen) << "the exit question was answered before it was shown";

    // The question before cards, a database or a folder are deleted offers "Cancel" first: Return,
    // keypad Enter and the space bar keep the data. The button drawn as the default is "Cancel",
    // the one Return presses also after Tab to "Delete"; only the space bar presses "Delete" then.
    sMsgForm form = msgformparts();
    struct Question {
        const char *name;
        bool todelete; // Tab to "Delete" before the key
        Key key;
        int deletes;
    };
    const Question questions[] = {
        {"Return", false, RETURN, 0},
        {"keypad Enter", false, KPENTER, 0},
        {"space", false, SPACE, 0},
        {"Escape", false, ESCAPE, 0},
        {"Return on Delete", true, RETURN, 0},
        {"keypad Enter on Delete", true, KPENTER, 0},
        {"space on Delete", true, SPACE, 1},
    };
    for (const Question &q : questions) {
        SCOPED_TRACE(q.name);
        SetUp();
        const int answer = answerwith([] { return askdelete("You are about to delete 3 cards."); },
                                      [&q] {
                                          const sMsgForm shown = msgformparts();
                                          EXPECT_STREQ(shown.left->label(), "Cancel");
                                          EXPECT_STREQ(shown.middle->label(), "Delete");
                                          EXPECT_NE(dynamic_cast<Fl_Return_Button *>(shown.left), nullptr);
                                          EXPECT_EQ(dynamic_cast<Fl_Return_Button *>(shown.middle), nullptr);
                                          if (q.key.sym == FL_Enter && !q.todelete)
                                              shot(shown.form, "delete-question");
                                          if (q.todelete) tabto(shown.middle);
                                          send(q.key);
                                      });
        EXPECT_EQ(answer, q.deletes);
        EXPECT_FALSE(form.form->shown());
    }
    // A question whose Part makes its first answer the default keeps it: Return says "Yes".
    EXPECT_EQ(answerwith([] { return choicebox("Are you sure?", nullptr, "Yes", "No", mainui->winMain); },
                         [] { send(RETURN); }),
              1);
    EXPECT_EQ(answerwith([] { return msgbox("Done."); }, [] { send(RETURN); }), 0);
    EXPECT_EQ(answerwith([] { return msgbox("Done."); }, [] { send(ESCAPE); }), 0);

    // The report of a crash, at the next start: "Send" (the default) takes Return on itself and in
    // the log, "Don't send" Escape, and Return while it has the focus; Tab moves the focus, also
    // into the log. A log the user chose to send goes, also when the upload fails.
    static bool uploadfails;
    LocalHttpServer server([](const std::string &path, std::string &response) {
        if (path.compare(0, 16, "/crashreport.php") != 0) return int(LocalHttpServer::NOT_MINE);
        response = LocalHttpServer::answer(uploadfails ? "500 Internal Server Error" : "200 OK", "");
        return int(LocalHttpServer::SEND);
    });
    static std::string host;
    host = "http://" + server.host();
    enum Move { NONE, TABTOKEEP, CLICKLOG };
    struct Report {
        const char *name;
        Move before;
        Key key;
        bool sends;
        bool fails = false; // the server refuses the upload
    };
    struct Left {
        static void open(void *win) { static_cast<Fl_Window *>(win)->hide(); }
    };
    static Fl_Timeout_Handler leftopen;
    leftopen = Left::open;
    const Report reports[] = {
        {"Return as it opens", NONE, RETURN, true},
        {"keypad Enter as it opens", NONE, KPENTER, true},
        {"space as it opens", NONE, SPACE, true},
        {"Escape as it opens", NONE, ESCAPE, false},
        {"space on Don't send", TABTOKEEP, SPACE, false},
        {"Return on Don't send", TABTOKEEP, RETURN, false},
        {"keypad Enter on Don't send", TABTOKEEP, KPENTER, false},
        {"Return as it opens, the upload refused", NONE, RETURN, true, true},
        {"Escape on Don't send", TABTOKEEP, ESCAPE, false},
        {"Return after a click in the log", CLICKLOG, RETURN, true},
        {"Escape after a click in the log", CLICKLOG, ESCAPE, false},
    };
    for (const Report &r : reports) {
        SCOPED_TRACE(r.name);
        SetUp();
        put(keptlogpath(), "the log of the run that ended\n");
        put(crashmarkerpath(), "signal 11\n");
        uploadfails = r.fails;
        // the message that the report could not be sent
        std::unique_ptr<MessageAnswerer> told(r.fails ? new MessageAnswerer : nullptr);
        const size_t before = server.paths().size();
        static const Report *now;
        now = &r;
        answerwith(
            [] {
                askaftercrash(host);
                return 0;
            },
            [] {
                Fl_Window *win = keywindow();
                // A key that answers nothing fails the row below instead of waiting for ever.
                Fl::add_timeout(5, leftopen, win);
                EXPECT_STREQ(win->label(), "Tessarin Exception Error");
                Fl_Widget *sendbutton = nullptr, *keep = nullptr, *log = nullptr, *text = nullptr;
                for (int i = 0; i < win->children(); ++i) {
                    Fl_Widget *c = win->child(i);
                    const std::string label = c->label() ? c->label() : "";
                    if (label == "Send") sendbutton = c;
                    if (label == "Don't send") keep = c;
                    if (label.find("Would you like to send the report now?") != std::string::npos) text = c;
                    if (dynamic_cast<Fl_Text_Display *>(c)) log = c;
                }
                ASSERT_TRUE(sendbutton && keep && log && text);
                EXPECT_NE(dynamic_cast<Fl_Return_Button *>(sendbutton), nullptr)
                    << "Send is not drawn as the default";
                const std::string said = text->label();
                EXPECT_NE(said.find("No personal data will be transmitted."), std::string::npos) << said;
                EXPECT_NE(said.find("\"Help->Bug Report\""), std::string::npos) << said;
                EXPECT_EQ(Fl::focus(), sendbutton);
                if (now->before == TABTOKEEP) {
                    EXPECT_TRUE(tabto(keep));
                }
                // The button drawn as the default, with the glow inside its frame, is the one
                // Return presses: "Don't send" while it has the focus, "Send" otherwise.
                synth::Snapshot drawn = synth::snapshot(win);
                auto glows = [&drawn](Fl_Widget *b) {
                    const unsigned char *px = drawn.at(b->x() + b->w() / 2, b->y() + 1);
                    return px[0] == 84 && px[1] == 219 && px[2] == 251;
                };
                EXPECT_EQ(glows(keep), now->before == TABTOKEEP);
                EXPECT_EQ(glows(sendbutton), now->before != TABTOKEEP);
                if (now->before == CLICKLOG) {
                    synth::click(win, log->x() + 20, log->y() + 20);
                    EXPECT_EQ(Fl::focus(), log);
                }
                if (now->key.sym == FL_Enter && now->before == NONE) shot(win, "crash-report");
                send(now->key);
            });
        Fl::remove_timeout(leftopen);
        if (told) {
            ASSERT_EQ(told->texts.size(), 1u);
            EXPECT_NE(told->texts[0].find("The report could not be sent"), std::string::npos)
                << told->texts[0];
        }
        EXPECT_EQ(server.paths().size() - before, r.sends ? 1u : 0u) << "the report was not sent as asked";
        EXPECT_NE(fs::exists(keptlogpath()), r.sends) << "a sent log goes, one not sent stays";
        EXPECT_FALSE(fs::exists(crashmarkerpath())) << "not answered";
        for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
            EXPECT_STRNE(w->label(), "Tessarin Exception Error") << "still open";
    }
}

// Every question of the start takes Escape as its close box: it closes, decides nothing, and the
// file it is about is then kept (named in the message after it), never discarded; a file kept at an
// earlier start stays as it is.
TEST_F(Keys, StartUpQuestionsTakeEscape)
{
    struct Row {
        const char *name;
        const char *crashwork, *autosavework, *keptwork; // work records; nullptr: no such file
        eRecoveryQuestion asked;
    };
    const Row rows[] = {
        {"the load question", "r1:5", nullptr, nullptr, RQ_CRASHSAVE},
        {"the question of two files", "r1:5", "r1:4 r2:3", nullptr, RQ_TWOFILES},
        {"the autosave question", nullptr, "r1:5", nullptr, RQ_AUTOSAVE},
        {"the question about a kept file", nullptr, nullptr, "r3:2", RQ_KEPT},
    };
    const std::string save = crashautosavepath(), autosave = autosavepath();
    const std::string keptfile = worklibrary() + ".kept-20250101-120000";
    // Written by runs that began on the library file, which has no record: its content names it.
    auto stamped = [](const char *work) {
        std::string text = slurp(kFixture);
        const std::string root = "<TessarinDB version=\"1.0\"";
        text.replace(text.find(root), root.size(),
                     root + " work=\"" + plainrecord(worklibrary()) + " " + work + "\"");
        return withcheck(text);
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        fs::remove(save);
        fs::remove(autosave);
        fs::remove(keptfile);
        if (r.crashwork) put(save, stamped(r.crashwork));
        if (r.autosavework) put(autosave, stamped(r.autosavework));
        std::vector<sWorkFile> kept;
        if (r.keptwork) {
            put(keptfile, stamped(r.keptwork));
            kept.push_back(CRecoveryPlan::look(keptfile));
        }
        CRecoveryPlan plan(CRecoveryPlan::look(worklibrary()), CRecoveryPlan::look(autosave),
                           r.crashwork ? CRecoveryPlan::look(save) : sWorkFile(), worklibrary(), kept);
        static sRecoveryQuestion q;
        q = plan.question();
        ASSERT_EQ(q.kind, r.asked);
        static bool open;
        open = false;
        // A question the key left open is closed by its close box a while later, so the case ends.
        struct Late {
            static void close(void *)
            {
                const sMsgForm form = msgformparts();
                if (!form.form->shown()) return;
                open = true;
                Fl::handle(FL_CLOSE, form.form);
            }
        };
        const int answer = answerwith([] { return askrecovery(q); },
                                      [] {
                                          send(ESCAPE);
                                          Fl::add_timeout(1.0, Late::close);
                                      });
        Fl::remove_timeout(Late::close);
        EXPECT_FALSE(open) << "Escape left the question open";
        EXPECT_EQ(answer, 0);
        // Escape decided nothing: what the start then does keeps every file, the one asked about
        // under a name of its own, and discards nothing.
        plan.answer(answer);
        while (!plan.done())
            plan.answer(0);
        EXPECT_EQ(plan.loaded(), CRecoveryPlan::LIBRARY);
        ASSERT_EQ(plan.carryout(), 1);
        // Every file's text is still in some file of the user's folder or the library's, and none is
        // called discarded.
        auto infolder = [&](const std::string &text) {
            bool found = false;
            for (const fs::path &folder :
                 {fs::path(save).parent_path(), fs::path(worklibrary()).parent_path()})
                for (const auto &e : fs::directory_iterator(folder)) {
                    const std::string name = e.path().string();
                    EXPECT_EQ(name.find(".discarded"), std::string::npos) << name;
                    if (fs::is_regular_file(e.path()) && slurp(name) == text) found = true;
                }
            return found;
        };
        for (const char *work : {r.crashwork, r.autosavework, r.keptwork})
            if (work) EXPECT_TRUE(infolder(stamped(work))) << work << " is in no file";
        if (r.keptwork)
            EXPECT_EQ(slurp(keptfile), stamped(r.keptwork)) << "the kept file was not left as it is";
        else
            EXPECT_NE(plan.message().find(q.path + ".kept-"), std::string::npos) << plan.message();
    }
    fs::remove(keptfile);
}

namespace
{
// The cards of the library the card keys are typed at: a database of three and one of one.
struct Card {
    const char *db, *question, *answer;
};
const Card kCards[] = {
    {"Deutsch", "Hund", "the dog"},
    {"Deutsch", "Katze", "the cat"},
    {"Deutsch", "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf", "hello"}, // こんにちは
    {"B\xc3\xa4ume", "tree", "Baum"},
};

} // namespace

// The library above, the program started on it.
class CardKeys : public Keys
{
  protected:
    static void SetUpTestSuite()
    {
        home = new TempDir;
        CLibrary lib;
        for (const Card &c : kCards)
            databasenamed(lib, c.db)->pushitem(newitem());
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        keepoffserver();
    }
    void SetUp() override
    {
        // every case starts from the same texts, on the first database with its first card
        for (int i = 0; i < int(std::size(kCards)); ++i)
            card(i)->settexts(plainrtf(kCards[i].question), plainrtf(kCards[i].answer));
        searchfield->input()->value("");
        Keys::SetUp();
    }
    static Fl_Tree_Item *dbof(int i)
    {
        for (int n = 0; n < thelibrary().root()->children(); ++n)
            if (std::string(thelibrary().root()->child(n)->name()) == kCards[i].db)
                return thelibrary().root()->child(n);
        return nullptr;
    }
    static sItem *card(int i)
    {
        int index = 0;
        for (int k = 0; k < i; ++k)
            index += std::string(kCards[k].db) == kCards[i].db;
        return static_cast<CDbTree *>(dbof(i)->data())->item(index);
    }
    // What the library holds: each card's question and answer as plain text.
    static std::vector<std::string> texts()
    {
        std::vector<std::string> all;
        for (int i = 0; i < int(std::size(kCards)); ++i)
            all.push_back(sItem::plaintext(card(i)->itemq, 0) + " | " + sItem::plaintext(card(i)->itema, 0));
        return all;
    }
    static std::string saved()
    {
        const std::string path = *home / "saved.qv";
        EXPECT_EQ(thelibrary().save(path.c_str()), 1);
        return readall(path);
    }
    static void clicknode(Fl_Tree_Item *node)
    {
        int wx = 0, wy = 0;
        treerowpoint(mainui->treeLib->tree, node, 40, 10, wx, wy);
        synth::click(mainui->winMain, wx, wy);
    }
    static void clickrow(int row)
    {
        Fl_List_Single *list = cardlistwidget();
        synth::click(mainui->winMain, list->x() + 20,
                     list->y() + list->headerheight() + row * list->rowheight() + list->rowheight() / 2);
    }
    static void clickeditor(Fl_Rich_Text_Single *editor)
    {
        synth::click(mainui->winMain, editor->x() + 3, editor->y() + 3);
    }
    enum PickedTool { SIZE, BOLD };
    void checkpicked(PickedTool tool);
};

// No key typed outside the card editors changes a card: Delete, Edit > Delete picked from the menu,
// letters and Ctrl+Z, with the focus in the tree, the card list, the search field (at its end and
// in its middle), and in the editors, where they edit as the user expects. Edit > Delete takes only
// a selection, of the question when no editor has the focus.
TEST_F(CardKeys, OnlyTheCardEditorsChangeACard)
{
    enum Place {
        TREE,
        TREE_AFTER_ANSWER,
        LIST,
        LIST_THIRD,
        SEARCH_END,
        SEARCH_MIDDLE,
        QUESTION,
        QUESTION_SELECTED,
        ANSWER,
        SEARCH_QUESTION_SELECTED,
        DIALOG
    };
    const Key DEL = {FL_Delete, 0, "\x7f"}, SHIFTRIGHT = {FL_Right, FL_SHIFT, ""},
              CTRLZ = {'z', FL_CTRL, "\x1a"};
    const std::vector<Key> keys[] = {
        {DEL}, {letter('e', FL_ALT), letter('d')}, {letter('d'), letter('r'), letter('q')}, {CTRLZ}};
    const char *const KEYNAMES[] = {"Delete", "Edit > Delete", "letters", "Ctrl+Z"};
    // The card's texts after the keys; null: as before.
    struct After {
        const char *question = nullptr, *answer = nullptr;
    };
    const After SAME;
    struct Row {
        Place place;
        const char *name;
        After after[4]; // per entry of keys
    };
    const Row rows[] = {
        {TREE, "tree, a node clicked", {SAME, SAME, SAME, SAME}},
        {TREE_AFTER_ANSWER, "tree, clicked after the answer", {SAME, SAME, SAME, SAME}},
        {LIST, "card list", {SAME, SAME, SAME, SAME}},
        {LIST_THIRD, "card list, third card", {SAME, SAME, SAME, SAME}},
        {SEARCH_END, "search field, at its end", {SAME, SAME, SAME, SAME}},
        {SEARCH_MIDDLE, "search field, in its middle", {SAME, SAME, SAME, SAME}},
        {QUESTION, "question editor, caret first", {{"und"}, SAME, {"drqHund"}, SAME}},
        {QUESTION_SELECTED, "question editor, two letters selected", {{"nd"}, {"nd"}, {"drqnd"}, SAME}},
        {ANSWER, "answer editor, caret first", {{nullptr, "he dog"}, SAME, {nullptr, "drqthe dog"}, SAME}},
        {SEARCH_QUESTION_SELECTED, "search field, a selection in the question", {SAME, {"nd"}, SAME, SAME}},
        {DIALOG, "name field of the add dialog, the pointer over the tree", {SAME, SAME, SAME, SAME}},
    };
    Fl_Tree_Single *tree = &mainui->treeLib->tree;
    Fl_Input *search = searchfield->input();
    for (const Row &r : rows) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(r.name) + ", " + KEYNAMES[k]);
            SetUp();
            if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
            int shown = 0; // the card in the editors
            Fl_Widget *where = nullptr;
            switch (r.place) {
            case TREE:
                clicknode(dbof(3));
                clicknode(dbof(0));
                where = tree;
                break;
            case TREE_AFTER_ANSWER:
                clickeditor(rtanswer);
                ASSERT_EQ(Fl::focus(), rtanswer);
                clicknode(dbof(3));
                shown = 3;
                where = tree;
                break;
            case LIST:
            case LIST_THIRD:
                shown = r.place == LIST ? 0 : 2;
                clickrow(shown);
                where = cardlistwidget();
                break;
            case SEARCH_END:
            case SEARCH_MIDDLE:
            case SEARCH_QUESTION_SELECTED:
                if (r.place == SEARCH_QUESTION_SELECTED) {
                    clickeditor(rtquestion);
                    type({SHIFTRIGHT, SHIFTRIGHT});
                }
                ASSERT_TRUE(tabto(search));
                search->value("abc");
                search->position(r.place == SEARCH_MIDDLE ? 1 : 3);
                where = search;
                break;
            case QUESTION:
            case QUESTION_SELECTED:
                clickeditor(rtquestion);
                if (r.place == QUESTION_SELECTED) type({SHIFTRIGHT, SHIFTRIGHT});
                where = rtquestion;
                break;
            case ANSWER:
                clickeditor(rtanswer);
                where = rtanswer;
                break;
            case DIALOG:
                // as Database > Add on a folder shows it
                mainui->winAddDbFolder->show();
                mainui->inAddName->take_focus();
                synth::move(mainui->winMain, tree->x() + 40, tree->y() + 40);
                where = mainui->inAddName;
                break;
            }
            synth::settle();
            ASSERT_EQ(Fl::focus(), where);
            ASSERT_EQ(rtquestion->plaintext(), kCards[shown].question);
            const std::vector<std::string> before = texts();
            const std::string file = saved();

            type(keys[k]);
            EXPECT_EQ(menusleftopen, 0);
            if (k != 1) {
                EXPECT_EQ(Fl::focus(), where) << "the keys moved the focus";
            }
            if (where == search && k == 0) {
                // the Delete key was the search field's
                EXPECT_STREQ(search->value(), r.place == SEARCH_MIDDLE ? "ac" : "abc");
            }

            const After &a = r.after[k];
            std::vector<std::string> want = before;
            want[shown] = std::string(a.question ? a.question : kCards[shown].question) + " | " +
                          (a.answer ? a.answer : kCards[shown].answer);
            EXPECT_EQ(texts(), want);
            if (!a.question && !a.answer) {
                EXPECT_TRUE(saved() == file) << "the saved library changed";
            }
        }
    }
}

// The keys come back to the widget that had them when the main window gets the focus back from
// another window (another program's, the help page F1 opens, About): Delete and letters typed then
// go where they went before, and outside the editors they change no card. The window manager's
// focus changes arrive as the server's do, as focus events of the windows.
TEST_F(CardKeys, TheFocusComesBackWhereItWas)
{
    enum Place { TREE, LIST, SEARCH, ANSWER };
    const char *const PLACES[] = {"tree", "card list", "search field", "answer editor"};
    enum Away { OTHERPROGRAM, HELP, ABOUT };
    const char *const AWAY[] = {"another program's window", "the help page of F1",
                                "About, clicked in its credits"};
    Fl_Window *main = mainui->winMain;
    for (Place p : {TREE, LIST, SEARCH, ANSWER}) {
        for (Away a : {OTHERPROGRAM, HELP, ABOUT}) {
            SCOPED_TRACE(std::string(PLACES[p]) + ", back from " + AWAY[a]);
            SetUp();
            if (!main->contains(Fl::focus())) main->take_focus();
            Fl_Widget *where = nullptr;
            switch (p) {
            case TREE:
                clicknode(dbof(3));
                clicknode(dbof(0));
                where = &mainui->treeLib->tree;
                break;
            case LIST:
                clickrow(0);
                where = cardlistwidget();
                break;
            case SEARCH:
                ASSERT_TRUE(tabto(searchfield->input()));
                where = searchfield->input();
                break;
            case ANSWER:
                clickeditor(rtanswer);
                where = rtanswer;
                break;
            }
            synth::settle();
            ASSERT_EQ(Fl::focus(), where);
            const std::vector<std::string> before = texts();
            const std::string file = saved();

            Fl::handle(FL_UNFOCUS, main);
            Fl_Window *other = nullptr;
            if (a == HELP) {
                synth::key(main, FL_F + 1);
                other = helpwindow();
            } else if (a == ABOUT) {
                cbAbout(nullptr, nullptr);
                other = appdialogs().winAbout;
            }
            if (other) {
                for (int i = 0; i < 500 && !other->shown(); ++i)
                    Fl::wait(0.01);
                ASSERT_TRUE(other->shown());
                Fl::handle(FL_FOCUS, other);
                if (a == ABOUT) {
                    Fl_Widget *credits = appdialogs().outAboutCredits;
                    synth::click(other, credits->x() + 5, credits->y() + 5);
                }
                Fl::handle(FL_UNFOCUS, other);
            }
            Fl::handle(FL_FOCUS, main);
            EXPECT_EQ(Fl::focus(), where) << "the focus went elsewhere";
            for (const Key &key : {Key{FL_Delete, 0, "\x7f"}, letter('d'), letter('r')})
                synth::key(main, key.sym, key.state, key.text);
            synth::settle();
            std::vector<std::string> want = before;
            if (p == ANSWER) want[0] = std::string(kCards[0].question) + " | drhe dog";
            EXPECT_EQ(texts(), want);
            if (p != ANSWER) {
                EXPECT_TRUE(saved() == file) << "the saved library changed";
            }
            if (other) other->hide();
        }
    }
}

// Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, Ctrl+X and Ctrl+V, and the format keys Ctrl+B, Ctrl+I, Ctrl+U
// and Ctrl+D, typed in the tree, the card list or the search field never reach a card, not even
// one whose editor holds an edit to undo and a selection to cut, paste over or format; the search
// field cuts, pastes and undoes its own text. In the question editor they edit the card.
TEST_F(CardKeys, EditShortcutsOutsideTheEditorsChangeNoCard)
{
    enum Place { TREE, LIST, SEARCH, QUESTION };
    const char *const PLACES[] = {"tree", "card list", "search field", "question editor"};
    const Key SHIFTRIGHT = {FL_Right, FL_SHIFT, ""};
    struct Shortcut {
        const char *name;
        Key key;
        const char *search;           // the search field's text after the key ("abc" with "b" selected)
        const char *question;         // the question after the key in the question editor
        bool format = false;          // formats the selection: the text stays, the card's formatting changes
        const char *answer = nullptr; // the answer after the key in the question editor, if it changes
    };
    // The question editor holds "xyHund" with "Hu" selected, "xy" typed last.
    const Shortcut shortcuts[] = {
        {"Ctrl+Z", {'z', FL_CTRL, "\x1a"}, "abc", "xHund"},
        {"Ctrl+Shift+Z", {'z', FL_CTRL | FL_SHIFT, "\x1a"}, "abc", "xyHund"},
        {"Ctrl+Y", {'y', FL_CTRL, "\x19"}, "abc", "xyHund"},
        {"Ctrl+X", {'x', FL_CTRL, "\x18"}, "ac", "xynd"},
        {"Ctrl+V", {'v', FL_CTRL, "\x16"}, "aclipc", "xyclipnd"},
        {"Ctrl+B", {'b', FL_CTRL, "\x02"}, nullptr, "xyHund", true},
        {"Ctrl+I", {'i', FL_CTRL, "\t"}, nullptr, "xyHund", true},
        {"Ctrl+U", {'u', FL_CTRL, "\x15"}, nullptr, "xyHund", true},
        {"Ctrl+D", {'d', FL_CTRL, "\x04"}, nullptr, "xy [...] nd", true, "Huthe dog"},
    };
    Fl_Input *search = searchfield->input();
    for (Place p : {TREE, LIST, SEARCH, QUESTION}) {
        for (const Shortcut &s : shortcuts) {
            SCOPED_TRACE(std::string(PLACES[p]) + ", " + s.name);
            SetUp();
            if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
            clickeditor(rtquestion);
            type({letter('x'), letter('y'), SHIFTRIGHT, SHIFTRIGHT});
            ASSERT_EQ(rtquestion->plaintext(), "xyHund");
            Fl::copy("clip", 4, 1);
            Fl_Widget *where = rtquestion;
            switch (p) {
            case TREE:
                ASSERT_TRUE(tabto(&mainui->treeLib->tree));
                where = &mainui->treeLib->tree;
                break;
            case LIST:
                // a click on the card's own row, below its controls, keeps the card in the editors
                clickrow(0);
                where = cardlistwidget();
                break;
            case SEARCH:
                ASSERT_TRUE(tabto(search));
                search->value("abc");
                search->position(1, 2);
                where = search;
                break;
            case QUESTION:
                break;
            }
            synth::settle();
            ASSERT_EQ(Fl::focus(), where);
            const std::vector<std::string> before = texts();
            const std::string file = saved();
            type({s.key});
            EXPECT_EQ(menusleftopen, 0);
            EXPECT_EQ(Fl::focus(), where);
            if (p == SEARCH && s.search) EXPECT_STREQ(search->value(), s.search);
            std::vector<std::string> want = before;
            if (p == QUESTION)
                want[0] = std::string(s.question) + " | " + (s.answer ? s.answer : kCards[0].answer);
            EXPECT_EQ(texts(), want);
            if (p == QUESTION && s.format) {
                EXPECT_FALSE(saved() == file) << "the selection was not formatted";
            } else if (want == before) {
                EXPECT_TRUE(saved() == file) << "the saved library changed";
            }
        }
    }
}

// Tab and Shift+Tab move the typing from one card editor to the other: the word typed after the key
// goes into the side the focus went to, at its caret, which it draws; from the question backwards
// and from the answer forwards the focus leaves the editors and the word changes no card.
TEST_F(CardKeys, TabAndShiftTabTakeTheTypingAlong)
{
    const Key SHIFTTAB = {FL_Tab, FL_SHIFT, "\t"};
    const char *const WORD = "LOST1";
    struct Row {
        const char *name;
        Fl_Rich_Text_Single **from;
        Key key;
        Fl_Rich_Text_Single **to;      // the editor that gets the word, or null
        const char *question, *answer; // the card afterwards, "x" typed first where the row started
    };
    const Row rows[] = {
        {"Tab from the question", &rtquestion, TAB, &rtanswer, "xHund", "LOST1the dog"},
        {"Shift+Tab from the answer", &rtanswer, SHIFTTAB, &rtquestion, "LOST1Hund", "xthe dog"},
        {"Shift+Tab from the question", &rtquestion, SHIFTTAB, nullptr, "xHund", "the dog"},
        {"Tab from the answer", &rtanswer, TAB, nullptr, "Hund", "xthe dog"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        clickeditor(*r.from);
        type({letter('x')});
        type({r.key});
        if (r.to) {
            EXPECT_EQ(Fl::focus(), *r.to) << "the caret is drawn only in the editor with the focus";
        } else {
            EXPECT_NE(Fl::focus(), rtquestion);
            EXPECT_NE(Fl::focus(), rtanswer);
        }
        std::vector<Key> word;
        for (const char *c = WORD; *c; ++c)
            word.push_back(letter(*c));
        type(word);
        std::vector<std::string> want = texts();
        want[0] = std::string(r.question) + " | " + r.answer;
        EXPECT_EQ(texts(), want);
        const std::string file = saved();
        EXPECT_EQ(file.find(WORD) != std::string::npos, r.to != nullptr);
        if (Fl::focus() == searchfield->input()) searchfield->input()->value("");
    }
}

namespace
{
// Picks an entry of the format band's size list as the user does: a click on the field's arrow
// opens the list, the arrow keys move to the entry and Return takes it.
void picksize(const char *size)
{
    const Fl_Menu_Item *m = fontsizefield->menubutton()->menu();
    int index = 0;
    while (m[index].label() && std::strcmp(m[index].label(), size) != 0)
        ++index;
    ASSERT_TRUE(m[index].label()) << size;
    static int downs;
    downs = index + 1;
    struct Tick {
        static void run(void *)
        {
            if (!menusessionrunning()) {
                Fl::repeat_timeout(0.03, run);
                return;
            }
            // the keys arrive one after the other, as the server would queue them
            for (; downs > 0; --downs)
                send(k(FL_Down));
            send(RETURN);
        }
    };
    Fl::add_timeout(0.05, Tick::run);
    Fl_Widget *f = fontsizefield;
    synth::click(mainui->winMain, f->x() + f->w() - 8, f->y() + f->h() / 2);
    Fl::remove_timeout(Tick::run);
    synth::settle();
}

// The value of the last control word `word` (followed by digits) before `text` in a card text.
int stylebefore(const std::string &card, const char *text, const char *word)
{
    const size_t at = card.find(text);
    if (at == std::string::npos) return -1;
    int value = -1;
    for (size_t p = card.find(word); p < at; p = card.find(word, p + 1)) {
        const size_t d = p + std::strlen(word);
        if (d < card.size() && std::isdigit(static_cast<unsigned char>(card[d]))) value = std::atoi(&card[d]);
    }
    return value;
}
} // namespace

// What the user picks in the format band is what the next letters carry: a size from the band's
// list or bold from its button, in either editor, with only the caret or with a word selected,
// also once the main window has the focus back from another program's window. The band goes on
// showing it, and the card stores the letters with it.
void CardKeys::checkpicked(PickedTool tool)
{
    const Key SHIFTRIGHT = {FL_Right, FL_SHIFT, ""};
    Fl_Window *main = mainui->winMain;
    {
        for (Fl_Rich_Text_Single *editor : {rtquestion, rtanswer}) {
            for (bool word : {false, true}) {
                for (bool away : {false, true}) {
                    const bool question = editor == rtquestion;
                    SCOPED_TRACE(std::string(tool == SIZE ? "size 36 from the list" : "the bold button") +
                                 ", " + (question ? "question" : "answer") +
                                 (word ? ", its first word selected" : "") +
                                 (away ? ", another program's window and back" : ""));
                    SetUp();
                    if (!main->contains(Fl::focus())) main->take_focus();
                    clickeditor(editor);
                    const std::string text = question ? kCards[0].question : kCards[0].answer;
                    const size_t wordlength = question ? 4 : 3; // "Hund", "the"
                    if (word) {
                        std::vector<Key> select(wordlength, SHIFTRIGHT);
                        type(select);
                    }
                    if (tool == SIZE) {
                        picksize("36");
                    } else {
                        ASSERT_EQ(tbBold->value(), 0);
                        synth::click(main, tbBold->x() + tbBold->w() / 2, tbBold->y() + tbBold->h() / 2);
                        synth::settle();
                    }
                    if (away) {
                        Fl::handle(FL_UNFOCUS, main);
                        Fl::handle(FL_FOCUS, main);
                        synth::settle();
                    }
                    EXPECT_EQ(Fl::focus(), editor);
                    for (int pass = 0; pass < 2; ++pass) {
                        SCOPED_TRACE(pass ? "after QQ" : "before typing");
                        if (tool == SIZE)
                            EXPECT_STREQ(fontsizefield->value(), "36");
                        else
                            EXPECT_EQ(tbBold->value(), 1);
                        if (!pass) type({letter('Q'), letter('Q')});
                    }
                    sItem *c = card(0);
                    const std::string stored = question ? c->itemq : c->itema;
                    const std::string rest = word ? text.substr(wordlength) : text;
                    EXPECT_EQ(sItem::plaintext(stored, 0), "QQ" + rest);
                    if (tool == SIZE)
                        EXPECT_EQ(stylebefore(stored, "QQ", "\\fs"), 72) << stored;
                    else
                        EXPECT_EQ(stylebefore(stored, "QQ", "\\b"), 1) << stored;
                    EXPECT_EQ(sItem::plaintext(question ? c->itema : c->itemq, 0),
                              question ? kCards[0].answer : kCards[0].question);
                    // the band back as it was for the next row
                    if (tool == BOLD) {
                        synth::click(main, tbBold->x() + tbBold->w() / 2, tbBold->y() + tbBold->h() / 2);
                        synth::settle();
                    }
                }
            }
        }
    }
}

TEST_F(CardKeys, TheNextLettersCarryTheSizePicked)
{
    checkpicked(SIZE);
}

TEST_F(CardKeys, TheNextLettersCarryTheBoldPicked)
{
    checkpicked(BOLD);
}

// A click from one card editor into the other takes the style at the new caret into the editor
// clicked, not into the one left: after bold letters typed in the answer, a click after the
// question's plain text types plain letters there, and Tab back into the answer goes on in bold.
TEST_F(CardKeys, AClickIntoTheOtherEditorTypesInTheStyleAtItsCaret)
{
    if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
    clickeditor(rtanswer);
    type({{'b', FL_CTRL, "\x02"}, letter('B'), letter('B')});
    ASSERT_EQ(tbBold->value(), 1);
    synth::click(mainui->winMain, rtquestion->x() + rtquestion->w() - 10, rtquestion->y() + 5);
    ASSERT_EQ(Fl::focus(), rtquestion);
    EXPECT_EQ(tbBold->value(), 0);
    type({letter('Z')});
    type({TAB});
    ASSERT_EQ(Fl::focus(), rtanswer);
    EXPECT_EQ(tbBold->value(), 1);
    type({letter('C')});
    EXPECT_EQ(texts()[0], "HundZ | BBCthe dog");
    EXPECT_LE(stylebefore(card(0)->itemq, "Z", "\\b"), 0) << card(0)->itemq;
    EXPECT_EQ(stylebefore(card(0)->itema, "BBC", "\\b"), 1) << card(0)->itema;
}

// A paste into a card: another program's text arrives whole however that program hands it over (in
// parts, as large texts are), by Ctrl+V and by the middle button; a text it stops sending before the
// end is pasted as far as it came, and the user is told. Control characters that XML cannot hold
// are dropped, from another program's text as from the program's own, and the saved library stays
// well-formed XML.
TEST_F(CardKeys, APasteArrivesWholeAndKeepsTheLibraryXml)
{
    const std::string big = longselectiontext(60000);
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') controls += c;
    enum How { CTRLV, MIDDLE, OWNCOPY };
    struct Row {
        const char *name;
        std::string text;
        How how;
        SelectionOwner::Setup owner;
        std::string pasted; // what the answer gains at its start
        bool told;          // the user is told that the text was cut
    };
    const Row rows[] = {
        {"60 KB from another program in parts, Ctrl+V", big, CTRLV, {1, 4000, 0, true}, big, false},
        {"60 KB from another program in one piece, Ctrl+V", big, CTRLV, {1, 0, 0, true}, big, false},
        {"60 KB selected in another program, middle button", big, MIDDLE, {0, 4000, 0, true}, big, false},
        {"another program stops after three parts",
         big,
         CTRLV,
         {1, 4000, 3, true},
         selectionprefix(big, 12000),
         true},
        {"VT and FF from another program",
         "a\x0b"
         "b\x0c"
         "c",
         CTRLV,
         {1, 0, 0, true},
         "abc",
         false},
        {"VT and FF copied in this program",
         "a\x0b"
         "b\x0c"
         "c",
         OWNCOPY,
         {},
         "abc",
         false},
        {"every control character XML forbids, from another program",
         "x" + controls + std::string(1, '\0') + "y",
         CTRLV,
         {1, 0, 0, true},
         "xy",
         false},
        {"every control character XML forbids, copied in this program",
         "x" + controls + "y",
         OWNCOPY,
         {},
         "xy",
         false},
    };
    Fl_Window *main = mainui->winMain;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        if (!main->contains(Fl::focus())) main->take_focus();
        clickeditor(rtanswer);
        std::unique_ptr<SelectionOwner> owner;
        if (r.how == OWNCOPY) {
            Fl::copy(r.text.data(), int(r.text.size()), 1);
        } else {
            owner = std::make_unique<SelectionOwner>(r.text, r.owner);
            ASSERT_TRUE(owner->owns());
        }
        MessageAnswerer told;
        if (r.how == MIDDLE) {
            synth::mouse(main, FL_PUSH, rtanswer->x() + 3, rtanswer->y() + 3, 2);
            synth::mouse(main, FL_RELEASE, rtanswer->x() + 3, rtanswer->y() + 3, 2);
        } else {
            type({{'v', FL_CTRL, "\x16"}});
        }
        // a paste that the toolkit hands over later has its time to arrive
        for (int i = 0; i < 50 && sItem::plaintext(card(0)->itema, 0) == kCards[0].answer; ++i)
            Fl::wait(0.02);
        if (r.told) {
            for (int i = 0; i < 100 && (told.texts.empty() || msgformparts().form->shown()); ++i)
                Fl::wait(0.02);
            // the window manager gives the main window the focus back when the box closes
            Fl::handle(FL_FOCUS, main);
        }
        EXPECT_EQ(Fl::focus(), rtanswer);
        const std::string answer = sItem::plaintext(card(0)->itema, 0);
        EXPECT_EQ(answer.size(), r.pasted.size() + std::strlen(kCards[0].answer));
        EXPECT_TRUE(answer == r.pasted + kCards[0].answer) << answer.substr(0, 80);
        EXPECT_EQ(told.texts.size(), r.told ? 1u : 0u);
        if (r.told && !told.texts.empty()) {
            const std::string only = "Only " + std::to_string(r.pasted.size()) + " bytes";
            EXPECT_NE(told.texts[0].find(only), std::string::npos) << told.texts[0];
        }
        const std::string file = saved();
        EXPECT_EQ(notxml(file), std::string::npos) << "the saved library is no XML";
    }
}
