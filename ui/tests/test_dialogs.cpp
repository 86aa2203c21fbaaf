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
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Tabs.H>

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
    clampsettings();
    EXPECT_EQ(getsetint(SET_MAXINTERVAL), 4);
    EXPECT_EQ(getsetint(SET_CARDBACKGROUND), 0);
    cbMSettings(nullptr, nullptr);
    CSettingsDialog &d = settingsdialog();
    std::string note = d.boxClamped->label() ? d.boxClamped->label() : "";
    EXPECT_NE(note.find("Maximal repetition interval 9 -> 4"), std::string::npos) << note;
    EXPECT_NE(note.find("Card view background -3 -> 0"), std::string::npos) << note;
    EXPECT_EQ(d.chMaxInterval->value(), 4);
    shot(d.win, "settings");
    d.btnCancel->do_callback();
    putsetint(SET_MAXINTERVAL, 2);
    clampsettings();
    cbMSettings(nullptr, nullptr);
    EXPECT_TRUE(!d.boxClamped->label() || !*d.boxClamped->label());
    d.win->hide();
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
    // Menu indexes out of range never reach the widgets.
    putsetint(SET_LEARNMODE, 7);
    putsetint(SET_STATTIMEFRAME, -1);
    applyguisettings();
    EXPECT_EQ(u->chLearnMethod->value(), 1);
    EXPECT_EQ(u->chTimeFrame->value(), 3);
}
