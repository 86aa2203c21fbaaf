// The settings dialog (what OK, Apply and Cancel write), the GUI state kept across a restart, and
// the card fonts.
#include <gtest/gtest.h>

#include "Shot.h"

#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"

#include "files/Autosave.h"
#include "library/RepRecord.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"
#include "widgets/tests/InputFrames.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Tabs.H>

#include <cstring>
#include <functional>
#include <map>

namespace
{
CMainUI *ui()
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
        mainui->winMain->resize(100, 80, 900, 650);
        mainui->winMain->show();
        synth::settle();
    }
    return mainui;
}

void fresh()
{
    ui();
    settingstore.clear();
    settingids.clear();
    registersettings(1280, 1024);
    setautosavetime(120);
    setautosaveon(1);
}

// Every setting as text, to see exactly which ones a button changed.
std::map<std::string, std::string> everything()
{
    std::map<std::string, std::string> all;
    for (const auto &[key, v] : settingstore.records())
        all[key] = v.kind == SETTING_TEXT     ? v.s
                   : v.kind == SETTING_DOUBLE ? std::to_string(v.d)
                                              : std::to_string(v.i);
    return all;
}

std::map<std::string, std::string> changed(const std::map<std::string, std::string> &before)
{
    std::map<std::string, std::string> diff;
    for (const auto &[key, value] : everything())
        if (before.count(key) == 0 || before.at(key) != value) diff[key] = value;
    return diff;
}
} // namespace

// Each control of the dialog, what the test sets it to, and the setting that must then change.
TEST(SettingsDialog, OkWritesEachControlIntoItsOwnSetting)
{
    struct Case {
        const char *key;
        std::function<void(CSettingsDialog &)> set;
        const char *stored;
    };
    const Case cases[] = {
        {"set.centercardsQ", [](CSettingsDialog &d) { d.chkCenterQ->value(0); }, "0"},
        {"set.centercardsA", [](CSettingsDialog &d) { d.chkCenterA->value(1); }, "1"},
        {"set.cardbackground", [](CSettingsDialog &d) { d.chBackground->value(3); }, "3"},
        {"set.cardbguser", [](CSettingsDialog &d) { d.inBgFile->value("/tmp/bg.jpg"); }, "/tmp/bg.jpg"},
        {"set.maxinterval", [](CSettingsDialog &d) { d.chMaxInterval->value(1); }, "1"},
        {"set.startupcheckupd", [](CSettingsDialog &d) { d.chkStartupCheck->value(0); }, "0"},
        {"set.autocheckupd", [](CSettingsDialog &d) { d.chkAutoCheck->value(0); }, "0"},
        {"set.askbefdel", [](CSettingsDialog &d) { d.chkAskDel->value(0); }, "0"},
        {"set.askbefdel1", [](CSettingsDialog &d) { d.chkAskDel1->value(1); }, "1"},
        {"set.alwayssave", [](CSettingsDialog &d) { d.chkAlwaysSave->value(1); }, "1"},
        {"set.tipofday", [](CSettingsDialog &d) { d.chkTipOfDay->value(0); }, "0"},
        {"set.deffont", [](CSettingsDialog &d) { d.inDefFont->value("DejaVu Serif"); }, "DejaVu Serif"},
        {"set.deffontasian", [](CSettingsDialog &d) { d.inAsianFont->value("Noto Sans CJK JP"); },
         "Noto Sans CJK JP"},
        {"set.deffontsize", [](CSettingsDialog &d) { d.chFontSize->value(12); }, "20"},
        {"set.imgopenapp", [](CSettingsDialog &d) { d.inImgOpen->value("/usr/bin/gimp"); }, "/usr/bin/gimp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        fresh();
        putsetint(SET_DEFFONTSIZE, 12);
        cbMSettings(nullptr, nullptr);
        CSettingsDialog &d = settingsdialog();
        ASSERT_TRUE(d.win->shown());
        auto before = everything();
        c.set(d);
        d.btnOK->do_callback();
        EXPECT_FALSE(d.win->visible());
        std::map<std::string, std::string> want = {{c.key, c.stored}};
        EXPECT_EQ(changed(before), want);
    }
}

TEST(SettingsDialog, AutosaveSpinnerInMinutes)
{
    struct Case {
        int running, shown, stored, on;
    };
    // Above ten minutes the spinner shows the running value instead of a different number.
    const Case cases[] = {{90, 1, 60, 1}, {600, 10, 600, 1}, {1800, 30, 1800, 1}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.running);
        fresh();
        setautosavetime(c.running);
        cbMSettings(nullptr, nullptr);
        CSettingsDialog &d = settingsdialog();
        EXPECT_EQ(int(d.spAutosave->value()), c.shown);
        d.btnOK->do_callback();
        EXPECT_EQ(getsetint(SET_AUTOSAVETIME), c.stored);
        EXPECT_EQ(getsetint(SET_AUTOSAVE), c.on);
        EXPECT_EQ(getautosavetime(), c.stored);
    }
}

TEST(SettingsDialog, ApplyKeepsOpenAndCancelRestoresTheSnapshotButNotTheAutosave)
{
    fresh();
    cbMSettings(nullptr, nullptr);
    CSettingsDialog &d = settingsdialog();
    d.spAutosave->value(5);
    d.chkCenterQ->value(0);
    d.chMaxInterval->value(0);
    d.btnApply->do_callback();
    EXPECT_TRUE(d.win->visible());
    EXPECT_EQ(getsetint(SET_CENTERCARDSQ), 0);
    EXPECT_EQ(maxinterval(), 365);
    d.btnCancel->do_callback();
    EXPECT_FALSE(d.win->visible());
    EXPECT_EQ(getsetint(SET_CENTERCARDSQ), 1);
    EXPECT_EQ(getsetint(SET_MAXINTERVAL), 4);
    EXPECT_EQ(maxinterval(), 0);
    EXPECT_EQ(getautosavetime(), 300);
}

TEST(SettingsDialog, ChosenAsianFontSurvivesCancel)
{
    fresh();
    choosefont = [](std::string &name) {
        name = "Noto Sans CJK JP";
        return 1;
    };
    cbMSettings(nullptr, nullptr);
    CSettingsDialog &d = settingsdialog();
    d.btnAsianFont->do_callback();
    EXPECT_STREQ(d.inAsianFont->value(), "Noto Sans CJK JP");
    EXPECT_STREQ(Fl::get_font(Fl_Font(20)), " Noto Sans CJK JP");
    EXPECT_STREQ(Fl::get_font(Fl_Font(23)), "PNoto Sans CJK JP");
    d.btnCancel->do_callback();
    EXPECT_EQ(getsetstr(SET_DEFFONTASIAN), "Noto Sans CJK JP");
}

TEST(SettingsDialog, OutOfRangeFileValuesAreClampedAndNamed)
{
    fresh();
    putsetint(SET_MAXINTERVAL, 9);
    putsetint(SET_CARDBACKGROUND, -3);
    putsetint(SET_LEARNMODE, 7);
    putsetint(SET_LEARNMETHOD, -2);
    putsetstr(SET_DEFFONT, std::string(300, 'F'));
    clampsettings();
    // These two keep their numbers, which mean what the nearest entry would not: no cap, no picture.
    EXPECT_EQ(getsetint(SET_MAXINTERVAL), 9);
    EXPECT_EQ(getsetint(SET_CARDBACKGROUND), -3);
    cbMSettings(nullptr, nullptr);
    CSettingsDialog &d = settingsdialog();
    std::string note = d.boxClamped->label() ? d.boxClamped->label() : "";
    EXPECT_EQ(note.find("Maximal repetition interval"), std::string::npos) << note;
    EXPECT_EQ(note.find("Card view background"), std::string::npos) << note;
    // The Learning dialog's labels, crossed with the keys as they are.
    EXPECT_NE(note.find("learning method 7 -> 1"), std::string::npos) << note;
    EXPECT_NE(note.find("learning mode -2 -> 0"), std::string::npos) << note;
    EXPECT_NE(note.find("Default font: a text of 300 bytes -> the default"), std::string::npos) << note;
    EXPECT_STREQ(d.inDefFont->value(), "Helvetica");
    // What the choices show: no limit, and no picture chosen; OK stores what means the same.
    EXPECT_EQ(d.chMaxInterval->value(), 4);
    EXPECT_EQ(d.chBackground->value(), -1);
    shot(d.win, "settings");
    synth::settle();
    synth::click(d.win, d.btnOK->x() + d.btnOK->w() / 2, d.btnOK->y() + d.btnOK->h() / 2);
    EXPECT_FALSE(d.win->visible());
    EXPECT_EQ(maxinterval(), 0);
    EXPECT_EQ(getsetint(SET_CARDBACKGROUND), -1);
    putsetint(SET_CARDBACKGROUND, 8); // "1 color": shown, hidden from the list, no picture
    cbMSettings(nullptr, nullptr);
    EXPECT_STREQ(d.chBackground->text(), "1 color");
    d.btnCancel->do_callback();
    putsetint(SET_MAXINTERVAL, 2);
    clampsettings();
    cbMSettings(nullptr, nullptr);
    EXPECT_TRUE(!d.boxClamped->label() || !*d.boxClamped->label());
    d.win->hide();

    // A window maximised on a 1920 x 1080 screen, the program then started on a small one: the
    // window is fitted without a word. A width no window can have is named as the user knows it.
    setsettingscreens({{0, 0, 1024, 600}});
    struct {
        int w;
        const char *note;
    } geometries[] = {{1920, ""}, {0, "Out of range in the settings file, corrected: window width 0 -> 600"}};
    for (const auto &g : geometries) {
        putsetint(SET_WINX, 0);
        putsetint(SET_WINY, 19);
        putsetint(SET_WINW, g.w);
        putsetint(SET_WINH, 1061);
        clampsettings();
        EXPECT_EQ(getsetint(SET_WINH), 600);
        cbMSettings(nullptr, nullptr);
        EXPECT_STREQ(d.boxClamped->label() ? d.boxClamped->label() : "", g.note);
        d.win->hide();
    }
    setsettingscreens({{0, 0, 1024, 768}});
}

namespace
{
// Brings the page with this label forward by a click on its tab.
void clicktab(CSettingsDialog &d, const char *label)
{
    for (int x = d.tabs->x() + 2; x < d.tabs->x() + d.tabs->w(); x += 4) {
        Fl_Widget *page = d.tabs->which(x, d.tabs->y() + 5);
        if (page && page->label() && std::strcmp(page->label(), label) == 0) {
            synth::click(d.win, x, d.tabs->y() + 5);
            synth::settle();
            EXPECT_EQ(d.tabs->value(), page);
            return;
        }
    }
    ADD_FAILURE() << "no tab " << label;
}

// The dialog opened through its command, themed as the program themes it at start-up.
CSettingsDialog &opensettings()
{
    fresh();
    CSettingsDialog &d = settingsdialog();
    applytheme("Vista");
    cbMSettings(nullptr, nullptr);
    synth::show(d.win);
    return d;
}
} // namespace

TEST(SettingsDialog, LaidOutAsDesigned)
{
    CSettingsDialog &d = opensettings();
    EXPECT_EQ(d.win->w(), 550);
    EXPECT_EQ(d.win->h(), 390);
    Fl_Group *learning = d.chkCenterQ->parent(), *general = d.inLibPath->parent(),
             *cards = d.chFontSize->parent();
    const Fl_Align left = FL_ALIGN_LEFT, above = FL_ALIGN_TOP_LEFT, inside = FL_ALIGN_LEFT | FL_ALIGN_INSIDE,
                   centred = FL_ALIGN_CENTER;
    struct sPlace {
        Fl_Widget *widget;
        Fl_Group *page; // null: a child of the window
        int x, y, w, h;
        const char *label;
        Fl_Align align;
    };
    const sPlace places[] = {
        {d.tabs, nullptr, 5, 10, 540, 340, nullptr, FL_ALIGN_TOP},
        {learning, d.tabs, 5, 35, 540, 315, "Learning", FL_ALIGN_TOP},
        {d.chkCenterQ, learning, 15, 56, 160, 15, "Center questions", inside},
        {d.chkCenterA, learning, 200, 56, 160, 15, "Center answers", inside},
        {d.chBackground, learning, 15, 111, 170, 25, "Card view background", above},
        {d.inBgFile, learning, 225, 111, 253, 25, "File", left},
        {d.btnBgFile, learning, 484, 111, 43, 25, "...", centred},
        {d.chMaxInterval, learning, 15, 171, 170, 25, "Maximal repetition interval", above},
        {general, d.tabs, 5, 35, 540, 315, "General", FL_ALIGN_TOP},
        {d.inLibPath, general, 16, 65, 384, 20, "Library path", above},
        {d.btnExplore, general, 406, 64, 132, 20, "Take me there!", centred},
        {d.spAutosave, general, 84, 105, 55, 20, "Autosave", left},
        {d.chkStartupCheck, general, 15, 147, 220, 30, "Check for updates at startup", inside},
        {d.chkAutoCheck, general, 15, 177, 225, 30, "Automatic check for updates", inside},
        {d.chkAskDel, general, 15, 208, 285, 30, "Ask before deleting more than 1 item", inside},
        {d.chkAskDel1, general, 15, 238, 290, 30, "Ask before deleting 1 item", inside},
        {d.chkAlwaysSave, general, 15, 269, 275, 30, "Always save session data on exit", inside},
        {d.chkTipOfDay, general, 15, 300, 275, 30, "Show Tip of the Day at startup", inside},
        {cards, d.tabs, 5, 35, 540, 315, "Cards", FL_ALIGN_TOP},
        {d.chFontSize, cards, 131, 170, 59, 25, "Default font size", left},
        {d.inDefFont, cards, 100, 70, 200, 25, "Default font", left},
        {d.btnDefFont, cards, 310, 70, 100, 25, "choose font", centred},
        {d.inImgOpen, cards, 100, 238, 200, 25, "Image open", left},
        {d.btnImgApp, cards, 310, 238, 100, 25, "choose app", centred},
        {d.inAsianFont, cards, 99, 119, 200, 25, "Asian font", left},
        {d.btnAsianFont, cards, 309, 119, 100, 25, "choose font", centred},
        {d.btnApply, nullptr, 289, 362, 70, 20, "Apply", centred},
        {d.btnCancel, nullptr, 374, 362, 70, 20, "Cancel", centred},
        {d.btnOK, nullptr, 460, 362, 84, 20, "OK", centred},
    };
    for (const sPlace &p : places) {
        SCOPED_TRACE(p.label ? p.label : "tabs");
        EXPECT_EQ(p.widget->parent(), p.page ? p.page : d.win);
        EXPECT_EQ(p.widget->x(), p.x);
        EXPECT_EQ(p.widget->y(), p.y);
        EXPECT_EQ(p.widget->w(), p.w);
        EXPECT_EQ(p.widget->h(), p.h);
        if (p.label) EXPECT_STREQ(p.widget->label(), p.label);
        EXPECT_EQ(p.widget->align(), p.align);
    }
    // The three pages share one place; "Learning" comes first.
    EXPECT_EQ(d.tabs->children(), 3);
    EXPECT_EQ(d.tabs->child(0), learning);
    EXPECT_EQ(d.tabs->value(), learning);
    // The themed classes, as the theme knows them.
    const std::pair<Fl_Widget *, const char *> classes[] = {
        {d.chkCenterQ, "Fl_Check_Button_Theme"}, {d.chkTipOfDay, "Fl_Check_Button_Theme"},
        {d.btnBgFile, "Fl_Button_Theme"},        {d.btnApply, "Fl_Button_Theme"},
        {d.btnOK, "Fl_Return_Button_Theme"},
    };
    for (const auto &[w, name] : classes)
        EXPECT_EQ(themewidgetclass(w), name) << w->label();
    // The hidden background entries are neither seen nor chosen.
    const Fl_Menu_Item *bg = d.chBackground->menu();
    EXPECT_EQ(d.chBackground->size() - 1, 10);
    for (int i = 8; i < 10; ++i) {
        EXPECT_FALSE(bg[i].visible()) << bg[i].label();
        EXPECT_FALSE(bg[i].active()) << bg[i].label();
    }
    d.win->hide();
}

// The file and font fields are filled by their choosers only: typing into them changes nothing.
TEST(SettingsDialog, FileAndFontFieldsAreReadOnly)
{
    CSettingsDialog &d = opensettings();
    putsetstr(SET_DEFFONT, "DejaVu Sans");
    cbMSettings(nullptr, nullptr);
    const struct {
        const char *page;
        Fl_Input *field;
    } fields[] = {{"Learning", d.inBgFile},
                  {"General", d.inLibPath},
                  {"Cards", d.inDefFont},
                  {"Cards", d.inAsianFont},
                  {"Cards", d.inImgOpen}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field->label());
        clicktab(d, f.page);
        const std::string before = f.field->value();
        synth::click(d.win, f.field->x() + f.field->w() - 4, f.field->y() + f.field->h() / 2);
        for (const char *c : {"x", "y"})
            synth::key(d.win, c[0], 0, c);
        synth::key(d.win, FL_BackSpace);
        synth::settle();
        EXPECT_EQ(f.field->value(), before);
    }
    synth::click(d.win, d.btnCancel->x() + d.btnCancel->w() / 2, d.btnCancel->y() + d.btnCancel->h() / 2);
    EXPECT_FALSE(d.win->shown());
}

// The window and each page are drawn in the panel colour, not the toolkit's grey, and their text
// fields in the themed frame; screenshots of the pages for looking at.
TEST(SettingsDialog, EveryPageIsDrawnInThePanelColour)
{
    CSettingsDialog &d = opensettings();
    const struct {
        const char *page, *shotname;
    } pages[] = {
        {"General", "settings-general"}, {"Cards", "settings-cards"}, {"Learning", "settings-learning"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        clicktab(d, p.page);
        synth::Snapshot s = synth::snapshot(d.win);
        // Below the tab group beside the buttons, and empty places of the page.
        for (const unsigned char *px : {s.at(100, 375), s.at(520, 90), s.at(520, 330)}) {
            EXPECT_EQ(px[0], 243);
            EXPECT_EQ(px[1], 243);
            EXPECT_EQ(px[2], 243);
        }
        // Every text field of the page in the themed frame, not the toolkit's sunken box.
        const sInputFrames fields = inputframes(d.win);
        EXPECT_GT(fields.fields, 0);
        EXPECT_EQ(fields.wrong, std::vector<std::string>{});
        shot(d.win, p.shotname);
    }
    d.win->hide();
}

// The text fields of the main window's dialogs (the learning options' items, the Name of adding and
// editing) are drawn in the themed frame, although built with a sunken box. The learning options'
// session time lies in a group that is never shown.
TEST(MainDialogs, TextFieldsShowTheThemedFrame)
{
    CMainUI *u = ui();
    const struct {
        Fl_Double_Window *win;
        int fields;
    } dialogs[] = {{u->winLearning, 1}, {u->winAddDbFolder, 1}, {u->winEditDb, 1}, {u->winEditFolder, 1}};
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.win->label());
        synth::show(d.win);
        const sInputFrames fields = inputframes(d.win);
        EXPECT_EQ(fields.fields, d.fields);
        EXPECT_EQ(fields.wrong, std::vector<std::string>{});
        shot(d.win, d.win == u->winLearning      ? "dialog-learning"
                    : d.win == u->winAddDbFolder ? "dialog-add"
                                                 : "dialog-edit");
        d.win->hide();
        synth::settle();
    }
}

TEST(SettingsDialog, InstalledFontsListCoversCjk)
{
    ui();
    std::vector<std::string> fonts = installedfonts();
    ASSERT_FALSE(fonts.empty());
    bool cjk = false;
    for (const std::string &f : fonts)
        cjk = cjk || f.find("CJK") != std::string::npos;
    EXPECT_TRUE(cjk) << "fonts-noto-cjk is installed by the set-up script";
}

TEST(GuiSettings, WindowAndPanesSurviveQuitAndStart)
{
    fresh();
    CMainUI *u = ui();
    u->winMain->resize(120, 90, 850, 620);
    u->splEditor->position(0.4);
    u->splCards->position(0.5);
    u->chLearnMethod->value(1);
    u->inLearnItems->value("12abc");
    u->sldRepDrillReps->value(2.9);
    u->chTimeFrame->value(3);
    CMainUI::miAutoCheck->clear();
    static std::string wentto;
    treegotohook = [](const std::string &name) { wentto = name; };
    storeguisettings();
    EXPECT_EQ(getsetint(SET_WINW), 850);
    EXPECT_EQ(getsetstr(SET_TREELASTLOC), "Library"); // no current node
    EXPECT_EQ(getsetint(SET_AUTOCHECKUPD), 0);
    EXPECT_EQ(getsetint(SET_LEARNNEWITEMS), 12);
    EXPECT_EQ(getsetint(SET_REPDRILLREP), 2);
    // A new start: the widgets are back where they were built, then the settings put them back.
    u->winMain->resize(0, 0, 700, 500);
    u->splEditor->position(0.3);
    u->chLearnMethod->value(0);
    u->chTimeFrame->value(1);
    putsetint(SET_AUTOCHECKUPD, 4);
    putsetstr(SET_TREELASTLOC, "Spanish");
    applyguisettings();
    EXPECT_NE(CMainUI::miAutoCheck->value(), 0);
    EXPECT_EQ(wentto, "Spanish");
    treegotohook = nullptr;
    EXPECT_EQ(u->winMain->x(), 120);
    EXPECT_EQ(u->winMain->y(), 90);
    EXPECT_EQ(u->winMain->w(), 850);
    EXPECT_EQ(u->winMain->h(), 620);
    EXPECT_NEAR(u->splEditor->position(), 0.4, 0.01);
    EXPECT_NEAR(u->splCards->position(), 0.5, 0.01);
    EXPECT_EQ(u->chLearnMethod->value(), 1);
    EXPECT_STREQ(u->inLearnItems->value(), "12");
    EXPECT_EQ(u->chTimeFrame->value(), 3);
    // The learning dialog's two buttons show the entries now in force.
    EXPECT_STREQ(u->chLearnMethod->label(), "diffuse");
    EXPECT_STREQ(u->chLearnMode->label(), "optimal STM");
    putsetint(SET_LEARNMETHOD, 1);
    applyguisettings();
    EXPECT_STREQ(u->chLearnMode->label(), "random");
    // Menu indexes out of range never reach the widgets.
    putsetint(SET_LEARNMODE, 7);
    putsetint(SET_STATTIMEFRAME, -1);
    applyguisettings();
    EXPECT_EQ(u->chLearnMethod->value(), 1);
    EXPECT_EQ(u->chTimeFrame->value(), 3);
}
