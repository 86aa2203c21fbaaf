// The card editors with the format band: the keyboard and the buttons change the text, the band
// follows the caret; the tool bands lay out, swap and overflow; the picture program's gate.
#include <gtest/gtest.h>

#include "qzdisplays.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzimages.h"
#include "qzrebar.h"
#include "sessionview/logic/SessionState.h"

#include "common/AppFolders.h"
#include "common/PackItems.h"
#include "platform/sound/tests/ToneFile.h"
#include "richtext/Fl_RT_Engine_State.h"
#include "richtext/Fl_Rich_Text.h"
#include "sessionview/Fl_Rot_Display.h"
#include "sessionview/tests/PngShot.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List.h"
#include "ui/MainUI.h"
#include "ui/MediaDialogs.h"
#include "ui/Qz_Search.h"
#include "widgets/Fl_Col_Progress_Theme.h"
#include "widgets/Fl_Drag_Bar.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Arrow.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The main window with its editors and bands, built once for this file; the program's own tests
// build theirs later, so the global UI object is handed back after each test.
struct EditorWindow {
    CMainUI *ui = nullptr;
    CMainUI *saved = nullptr;
    EditorWindow()
    {
        static CMainUI *own = nullptr;
        saved = mainui;
        if (!own) {
            setupvistatheme();
            own = mainui = new CMainUI;
            own->layout(0);
            EXPECT_EQ(setupedit(), 1);
            EXPECT_EQ(createrebarbands(), 1);
            setuphandlers(); // as the program's set-up does, after the bands
        }
        mainui = ui = own;
    }
    ~EditorWindow()
    {
        ui->winMain->hide();
        mainui = saved;
    }
};

int sendkey(Fl_Window *win, int keysym, int state, const char *text)
{
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = const_cast<char *>(text);
    Fl::e_length = int(std::strlen(text));
    int used = Fl::handle(FL_KEYBOARD, win);
    Fl::e_state = 0;
    return used;
}

void typetext(Fl_Window *win, const char *text)
{
    for (const char *c = text; *c; c++) {
        char one[2] = {*c, 0};
        sendkey(win, *c, 0, one);
    }
}

int changes = 0;
} // namespace

TEST(CardEditors, SetUpReplacesThePlaceHolders)
{
    EditorWindow w;
    EXPECT_EQ(w.ui->splQA->children(), 2);
    EXPECT_EQ(w.ui->splQA->first(), rtquestion->parent());
    EXPECT_EQ(w.ui->splQA->second(), rtanswer->parent());
    EXPECT_EQ(w.ui->splClassic->first(), rtclassicq->parent());
    EXPECT_EQ(w.ui->splClassic->second(), rtclassica->parent());
    EXPECT_EQ(w.ui->inQuestion, nullptr);
    struct {
        Fl_Rich_Text_Single *rt;
        int readonly, drop, visible;
    } views[] = {{rtquestion, 0, 1, 1}, {rtanswer, 0, 1, 1}, {rtclassicq, 1, 0, 1}, {rtclassica, 1, 0, 1},
                 {rtfront, 1, 0, 0},    {rtback, 1, 0, 0},   {rtprevious, 1, 0, 0}};
    for (auto &v : views) {
        EXPECT_EQ(v.rt->readonly(), v.readonly);
        EXPECT_EQ(v.rt->acceptdrop(), v.drop);
        EXPECT_EQ(v.rt->imagescale(), 3);
        if (!v.readonly) EXPECT_EQ(v.rt->accepttab(), 0);
        EXPECT_EQ(v.rt->parent()->visible() ? 1 : 0, v.visible);
        EXPECT_EQ(std::string(v.rt->imagedir()), userfolder());
        EXPECT_STREQ(v.rt->sounddir() ? v.rt->sounddir() : "", "");
    }
    EXPECT_EQ(rtfront->nobackground(), 1);
    rtsetpath();
    EXPECT_EQ(std::string(rtprevious->sounddir()), userfolder());
}

// Each format key presses its button (the toggles change state, the cloze button only runs); Tab
// gives the same character as Ctrl+I but is no format key.
TEST(CardEditors, FormatKeysPressTheirButtons)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    rtquestion->text("");
    rtquestion->take_focus();
    const struct {
        const char *name;
        int keysym;
        const char *text;
        int state;
        Fl_Tool_Button *button;
    } cases[] = {
        {"Ctrl+B", 'b', "\002", FL_CTRL, tbBold},
        {"Ctrl+I", 'i', "\t", FL_CTRL, tbItalic},
        {"Ctrl+U", 'u', "\025", FL_CTRL, tbUnderline},
        {"Tab alone", FL_Tab, "\t", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rtquestion->take_focus();
        int before[3] = {tbBold->value(), tbItalic->value(), tbUnderline->value()};
        sendkey(w.ui->winMain, c.keysym, c.state, c.text);
        Fl_Tool_Button *buttons[3] = {tbBold, tbItalic, tbUnderline};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->value(), buttons[i] == c.button ? !before[i] : before[i]) << i;
        if (c.button) sendkey(w.ui->winMain, c.keysym, c.state, c.text); // and back
    }
}

// The band shows the format at the caret for every attribute (the style keeps each attribute as
// its own bit, not as 1), so the second press switches it off again and the text after it is plain.
TEST(CardEditors, TheBandShowsEachAttributeAtTheCaret)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    const struct {
        const char *name;
        int keysym;
        const char *text;
        Fl_Tool_Button *button;
        const char *on, *off;
    } cases[] = {
        {"bold", 'b', "\002", tbBold, "\\b1 ", "\\b0 "},
        {"italic", 'i', "\t", tbItalic, "\\i1 ", "\\i0 "},
        {"underline", 'u', "\025", tbUnderline, "\\ul1 ", "\\ul0 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rtquestion->text("");
        rtquestion->take_focus();
        sendkey(w.ui->winMain, c.keysym, FL_CTRL, c.text);
        typetext(w.ui->winMain, "ab");
        EXPECT_EQ(c.button->value(), 1);
        sendkey(w.ui->winMain, c.keysym, FL_CTRL, c.text);
        typetext(w.ui->winMain, "cd");
        EXPECT_EQ(c.button->value(), 0);
        const std::string text = rtquestion->rtf();
        EXPECT_NE(text.find(std::string(c.on) + "ab"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.off) + "cd"), std::string::npos) << text;
    }
}

TEST(CardEditors, CtrlBTogglesBoldAndTheCardTextHoldsIt)
{
    EditorWindow w;
    cardtextchanged = [](Fl_Rich_Text_Single *) { changes++; };
    changes = 0;
    synth::show(w.ui->winMain);
    rtquestion->text("");
    rtquestion->take_focus();
    ASSERT_EQ(focusrt(), rtquestion);
    EXPECT_EQ(tbBold->value(), 0);
    sendkey(w.ui->winMain, 'b', FL_CTRL, "\002");
    EXPECT_EQ(tbBold->value(), 1);
    typetext(w.ui->winMain, "bold");
    std::string text = rtquestion->rtf();
    EXPECT_NE(text.find("\\b"), std::string::npos) << text;
    EXPECT_NE(text.find("bold"), std::string::npos) << text;
    EXPECT_GT(changes, 0);
    sendkey(w.ui->winMain, 'b', FL_CTRL, "\002");
    EXPECT_EQ(tbBold->value(), 0);
    typetext(w.ui->winMain, "x");
    EXPECT_EQ(rtquestion->charstyle()->bold(), 0);
    // With the focus outside both editors the question editor is the one formatted.
    w.ui->lstCards->take_focus();
    EXPECT_EQ(focusrt(), rtquestion);
    rtanswer->take_focus();
    EXPECT_EQ(focusrt(), rtanswer);
    cardtextchanged = nullptr;
}

TEST(CardEditors, MenuCommandsActOnTheEditorTheUserWasIn)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    // A menu that has just closed leaves nothing with the focus; its command goes to the editor
    // that had it. Another widget with the focus means the question, as without a menu.
    rtanswer->take_focus();
    EXPECT_EQ(focusrt(), rtanswer);
    Fl::focus(nullptr);
    EXPECT_EQ(focusrt(), rtanswer);
    rtquestion->take_focus();
    Fl::focus(nullptr);
    EXPECT_EQ(focusrt(), rtquestion);
    rtanswer->take_focus();
    Fl::focus(w.ui->winMain);
    EXPECT_EQ(focusrt(), rtquestion);
}

TEST(FormatBand, FollowsTheStateAtTheCaret)
{
    EditorWindow w;
    Fl_Tool_Button *toggles[] = {tbBold, tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript};
    Fl_RT_Engine_State state;
    state.setbold(1);
    state.setitalic(-1);
    state.setsize(24);
    updateskip = 0;
    myupdate(&state);
    EXPECT_EQ(tbBold->value(), 1);
    EXPECT_EQ(tbItalic->value(), 0); // mixed shows off
    EXPECT_STREQ(fontsizefield->value(), "24");
    state.setsize(-1);
    myupdate(&state);
    EXPECT_STREQ(fontsizefield->value(), "");
    // A caret on a picture switches the styles off and shows no size.
    fontsizefield->value("18");
    state.setnone();
    myupdate(&state);
    for (auto *t : toggles)
        EXPECT_EQ(t->value(), 0);
    EXPECT_STREQ(fontsizefield->value(), "");
    // After a colour pick: one update runs, the next is swallowed, the one after runs again.
    state.setnotext(0);
    state.setsize(30);
    updateskip = 2;
    myupdate(&state);
    EXPECT_STREQ(fontsizefield->value(), "30");
    state.setsize(40);
    myupdate(&state);
    EXPECT_STREQ(fontsizefield->value(), "30");
    myupdate(&state);
    EXPECT_STREQ(fontsizefield->value(), "40");
    myupdate(nullptr);
}

// The caret moved by keys beside a picture: the size field empties, and shows the size again once
// the caret is back after a character.
TEST(FormatBand, SizeFieldIsEmptyBesideAPicture)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    rtquestion->value("{\\rtf1\\ansi \\fs28 ab{\\pict \\file \"none.jpg\"}}", 0);
    rtquestion->take_focus();
    updateskip = 0;
    struct Step {
        int key;
        const char *size;
    } steps[] = {{FL_Home, "14"}, {FL_End, ""}, {FL_Left, "14"}, {FL_Right, ""}};
    for (const Step &s : steps) {
        fontsizefield->value("18");
        sendkey(w.ui->winMain, s.key, 0, "");
        EXPECT_STREQ(fontsizefield->value(), s.size) << "after key " << s.key;
    }
    rtquestion->text("");
}

TEST(FormatBand, ColourPaletteClosedWithoutAPickChangesNothing)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    rtquestion->text("the capital");
    rtquestion->take_focus();
    sendkey(w.ui->winMain, FL_End, FL_SHIFT, "");
    ASSERT_TRUE(rtquestion->hasselection());
    // The text, selected, would take a picked colour; the palette hands the keys back to the
    // editor, which then shows the format at its caret.
    const std::string before = rtquestion->rtf();
    updateskip = 0;
    // The palette is modal: close it from a timeout as a click outside it would.
    Fl::add_timeout(0.3, [](void *) {
        for (Fl_Window *m = Fl::first_window(); m; m = Fl::next_window(m))
            if (m != mainui->winMain) {
                m->hide();
                break;
            }
    });
    color(tbColor, nullptr);
    EXPECT_EQ(rtquestion->rtf(), before);
    EXPECT_EQ(Fl::focus(), rtquestion);
    EXPECT_EQ(updateskip, 0);
}

TEST(FormatBand, ClozeMovesTheQuestionSelectionToTheAnswer)
{
    EditorWindow w;
    synth::show(w.ui->winMain);
    rtquestion->text("");
    rtanswer->text("");
    std::string empty = rtquestion->plaintext();
    cloze(tbCloze, nullptr); // nothing selected: nothing happens
    EXPECT_EQ(rtquestion->plaintext(), empty);
    rtquestion->text("the capital");
    rtquestion->take_focus();
    sendkey(w.ui->winMain, FL_End, FL_SHIFT, "");
    ASSERT_TRUE(rtquestion->hasselection());
    cloze(tbCloze, nullptr);
    synth::settle();
    EXPECT_EQ(rtquestion->plaintext().find(" [...] ") != std::string::npos, true) << rtquestion->plaintext();
}

TEST(FormatBand, FontSizesAndTheirBounds)
{
    EditorWindow w;
    const Fl_Menu_Item *m = fontsizefield->menubutton()->menu();
    std::string list;
    for (int i = 0; m && m[i].label(); i++)
        list += std::string(m[i].label()) + " ";
    EXPECT_EQ(list, "6 7 8 9 10 11 12 13 14 15 16 18 20 22 24 26 28 32 36 40 44 48 54 60 66 72 80 88 96 ");
    EXPECT_TRUE(fontsizefield->input()->readonly());
    struct {
        const char *text;
        int want;
    } cases[] = {{"", -1},     {"0", 5},     {"3", 5},
                 {"5", 5},     {"6", 6},     {"12pt", 12},
                 {"255", 255}, {"256", 255}, {"99999999999", 255},
                 {"-4", 5},    {"abc", 5}};
    for (auto &c : cases)
        EXPECT_EQ(fontsizefromtext(c.text), c.want) << c.text;
    // The field applies its size to the focused editor.
    rtanswer->take_focus();
    fontsizefield->value("300");
    cbFontSize(fontsizefield, nullptr);
    EXPECT_EQ(rtanswer->charstyle()->size(), 255);
}

TEST(ToolBands, LayOutSwapAndOverflow)
{
    EditorWindow w;
    Fl_Rebar *rebar = w.ui->rebarMain;
    ASSERT_EQ(rebar->children(), 1);
    EXPECT_EQ(rebar->child(0), bandMain);
    EXPECT_EQ(bandSession->parent(), nullptr);
    EXPECT_EQ(bandStopEdit->parent(), nullptr);
    for (Fl_Rebar_Band *b :
         {bandMain, bandSession, bandStopEdit, static_cast<Fl_Rebar_Band *>(w.ui->rebarFormat->child(0))})
        EXPECT_FALSE(b->grip()->visible());
    EXPECT_EQ(bandMain->child(2)->label(), std::string("save"));
    EXPECT_EQ(tbBold->togglestate() != 0, true);
    EXPECT_EQ(tbCloze->togglestate(), 0);
    EXPECT_EQ(std::string(tbCloze->tooltip()), "cloze deletion [...] (Control+D)");
    synth::show(w.ui->winMain);
    // Wide: the search field keeps 10 px from the right edge and nothing overflows.
    EXPECT_EQ(searchfield->x() + searchfield->w(), rebar->x() + rebar->w() - 10);
    EXPECT_FALSE(bandMain->arrow()->visible());
    // Narrow: the tools that do not fit go into the band's overflow menu.
    Fl_Rebar_Band *format = static_cast<Fl_Rebar_Band *>(w.ui->rebarFormat->child(0));
    int wide = w.ui->winMain->w();
    w.ui->winMain->size(600, w.ui->winMain->h());
    synth::settle();
    format->overflow();
    EXPECT_TRUE(format->arrow()->visible());
    EXPECT_FALSE(tbSwitchQA->visible());
    w.ui->winMain->size(wide, w.ui->winMain->h());
    synth::settle();
    format->overflow();
    EXPECT_TRUE(tbSwitchQA->visible());
    // The session band takes the main band's place and moves with the rebar.
    showband(1);
    EXPECT_EQ(rebar->children(), 1);
    EXPECT_EQ(rebar->child(0), bandSession);
    EXPECT_EQ(bandSession->x(), rebar->x());
    EXPECT_EQ(rdTime->parent(), bandSession);
    rebar->resize(rebar->x() + 20, rebar->y(), rebar->w() - 20, rebar->h());
    EXPECT_EQ(bandSession->x(), rebar->x());
    rebar->resize(rebar->x() - 20, rebar->y(), rebar->w() + 20, rebar->h());
    showband(0);
    EXPECT_EQ(rebar->child(0), bandMain);
}

TEST(SessionDisplays, ProgressAndItsTooltip)
{
    EditorWindow w;
    // No session database, whatever an earlier start in this process chose last.
    setcurdb(nullptr);
    EXPECT_EQ(rdProgress->count(), 1);
    EXPECT_EQ(sessionprogress->visible(), 0);
    EXPECT_EQ(sessionprogress->parent(), nullptr);
    struct {
        int count, remaining;
        const char *lines;
    } cases[] = {
        {10, 7, "Total items to repeat: 10\nItems repeated: 3\nItems to repeat: 7\n"},
        {10, 10, "Total items to repeat: 10\nItems repeated: 0\nItems to repeat: 10\n"},
        {10, 1, "Total items to repeat: 10\nItems repeated: 9\nItems to repeat: 1\n"},
    };
    for (auto &c : cases) {
        progressrange(c.count);
        progressvalue(c.remaining);
        progresstooltip(rdProgress);
        std::string tip = rdProgress->tooltip();
        EXPECT_EQ(tip.rfind(c.lines, 0), 0u) << tip;
        EXPECT_NE(tip.find("Current ret. rate 0.00%"), std::string::npos) << tip; // no session database
    }
    // Without painters the time tooltip is the learning time.
    timetooltip(rdTime);
    EXPECT_STREQ(rdTime->tooltip(), "Learning time: 00:00:00");
    rdTime->add(timenothing);
    timetooltip(rdTime);
    EXPECT_EQ(std::string(rdTime->tooltip()).rfind("Repetition time: 00:00:00\nDrill time: 00:00:00\n", 0),
              0u);
    rdTime->clear();
}

TEST(ToolBands, RowTableHoldsOnlyThePictureRows)
{
    unsigned char pixels[10 * 4 * 3];
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 4; x++)
            for (int c = 0; c < 3; c++)
                pixels[(y * 4 + x) * 3 + c] = (unsigned char)(x == 3 ? 100 + y * 10 + c : 1);
    EXPECT_EQ(fillrowtable(pixels, 4, 10, 3, 0), 10);
    EXPECT_EQ(rebarrowtable[0], 100);
    EXPECT_EQ(rebarrowtable[9 * 3 + 2], 192);
    EXPECT_EQ(rebarrowtable[10 * 3], 0);
    std::vector<unsigned char> tall(4 * 90 * 3, 7);
    EXPECT_EQ(fillrowtable(tall.data(), 4, 90, 3, 0), 70);
    EXPECT_EQ(fillrowtable(nullptr, 0, 0, 0, 0), 0);
}

TEST(PictureProgram, OnlyPicturesOfThePictureFolder)
{
    EXPECT_EQ(runimgapp("true", "/etc/passwd"), 0);
    EXPECT_EQ(runimgapp("true", imgsfolder() + "/../../etc/passwd"), 0);
    EXPECT_EQ(runimgapp("true", imgsfolder() + "/missing.png"), 0);
}

namespace
{
std::string shotfile;
Fl_Window *shotwin = nullptr;

// Reads the screen over the main window (the open menu included) into the picture file, then
// closes the menu.
void capture(void *)
{
    shotwin->make_current();
    int W = shotwin->w(), H = shotwin->h();
    unsigned char *px = fl_read_image(nullptr, 0, 0, W, H);
    synth::Snapshot s;
    s.w = W;
    s.h = H;
    s.px.assign(px, px + W * H * 3);
    delete[] px;
    // The menu windows are windows of their own: each is read by itself and put in its place.
    for (Fl_Window *m = Fl::first_window(); m; m = Fl::next_window(m)) {
        if (m == shotwin || !m->shown() || !m->visible()) continue;
        m->make_current();
        unsigned char *mp = fl_read_image(nullptr, 0, 0, m->w(), m->h());
        int ox = m->x() - shotwin->x(), oy = m->y() - shotwin->y();
        for (int y = 0; y < m->h(); y++)
            for (int x = 0; x < m->w(); x++) {
                int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
                std::memcpy(&s.px[(size_t(ty) * W + tx) * 3], mp + (size_t(y) * m->w() + x) * 3, 3);
            }
        delete[] mp;
    }
    writepng(shotfile, s);
    Fl_Window *grab = Fl::grab();
    sendkey(grab ? grab : shotwin, FL_Escape, 0, "");
}
} // namespace

TEST(MainWindow, ScreenshotWithFormattedCardsAndAMenuOpen)
{
    const char *out = std::getenv("TESSARIN_EDITOR_SCREENSHOT");
    if (!out || !*out) GTEST_SKIP() << "TESSARIN_EDITOR_SCREENSHOT names the picture file";
    // With the pack's pictures, as the program shows them: tool pictures and menu icons.
    TempDir base;
    setbasefolder(base.path());
    openpackfile();
    loadimages();
    EditorWindow w;
    loadimages2();
    applytheme("Vista");
    synth::show(w.ui->winMain);
    rtquestion->value("{\\rtf1 {\\b Bold} question with {\\i italic} words}", 0);
    rtanswer->value("{\\rtf1 The {\\ul underlined} answer}", 0);
    // A picture in the question and a sound in the answer, copied into the library as the Edit
    // menu's insert commands do.
    makeappfolders();
    int size = 0;
    unsigned char *png = readpackitem(1070, size);
    ASSERT_NE(png, nullptr);
    const std::string picture = base / "chart.png", sound = base / "tone.wav";
    put(picture, std::string(reinterpret_cast<char *>(png), size));
    std::free(png);
    ASSERT_TRUE(tonefile::write(sound, 0.5));
    std::string error;
    ASSERT_EQ(insertmediafile(rtquestion, picture, 0, error), 1) << error;
    ASSERT_EQ(insertmediafile(rtanswer, sound, 1, error), 1) << error;
    rtanswer->take_focus();
    synth::settle();
    shotfile = out;
    shotwin = w.ui->winMain;
    // The menu is drawn first, read half a second later.
    Fl::add_timeout(0.5, [](void *) {
        Fl::flush();
        Fl::add_timeout(0.5, capture);
    });
    // Opens "&Edit" of the main bar (or the title at TESSARIN_SCREENSHOT_MENU_X); the menu loop
    // runs until the capture closes it.
    const char *menux = std::getenv("TESSARIN_SCREENSHOT_MENU_X");
    synth::click(w.ui->winMain, menux ? std::atoi(menux) : 60, 12);
    synth::settle();
    setbasefolder("");
}
