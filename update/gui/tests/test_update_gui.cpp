#include "UpdateCommands.h"
#include "ui/AppDialogs.h"

#include "../../tests/UpdateServer.h"
#include "common/AppFolders.h"
#include "common/Version.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"
#include "update/AutoUpdate.h"
#include "update/CrashHandler.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Runs the event loop until done() or the time is up.
template <class F> bool pumpuntil(F done, int seconds = 10)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        Fl::wait(0.05);
    return done();
}

class UpdateGui : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setbasefolder(dir / "base/");
        makeappfolders();
        setversion(1, 2, 0);
        // The commands take the key from its setting.
        registersettings(1024, 768);
        putsetstr(SET_UPDPUBLICKEY, server.publickey());
        autoupdate.settimeouts(2000, 3000);
        updatehost = server.host();
    }
    void TearDown() override
    {
        if (winUpdateInfo) winUpdateInfo->hide();
        setbasefolder(std::string());
    }
    TempDir dir;
    UpdateServer server;
};

TEST_F(UpdateGui, ACheckThatFindsANewerVersionShowsTheDialog)
{
    std::vector<sPackFile> files = {{"qvdat.dat", "x"}};
    server.offer("1.3.0", files, makepackage(files));
    cbMCheckUpdates(nullptr, nullptr);
    EXPECT_EQ(updatebusy.load(), 1);
    cbMCheckUpdates(nullptr, nullptr); // a second request while one runs is left alone
    // So is one after the worker has finished but before its result was shown: no second check
    // starts and no second poll chain follows.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (updatebusy.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(updatebusy.load(), 0);
    cbMCheckUpdates(nullptr, nullptr);
    EXPECT_EQ(updatebusy.load(), 0);
    ASSERT_TRUE(pumpuntil([] { return winUpdateInfo && winUpdateInfo->shown(); }));
    EXPECT_STREQ(outUpdateVersion->value(), "1.3.0");
    EXPECT_TRUE(btnUpdateYes->active());
    // The one Update Information window of the program, as the application dialogs build it.
    EXPECT_EQ(winUpdateInfo, appdialogs().winUpdateInfo);
    EXPECT_EQ(winUpdateInfo->w(), 650);
    // Drawn in the dialogs' panel colour beside the new version's number.
    synth::Snapshot shown = synth::snapshot(winUpdateInfo);
    EXPECT_EQ(shown.at(620, 20)[0], 243);
    EXPECT_EQ(shown.at(620, 20)[1], 243);
    EXPECT_EQ(shown.at(620, 20)[2], 243);
    EXPECT_FALSE(Fl::has_timeout(checkupdatepoll));
    EXPECT_EQ(checkresult, 0);
    btnUpdateNo->do_callback();
    EXPECT_FALSE(winUpdateInfo->shown());
}

TEST_F(UpdateGui, ACheckThatFindsNothingNewShowsNoDialog)
{
    std::vector<sPackFile> files = {{"qvdat.dat", "x"}};
    server.offer("1.2", files, makepackage(files));
    makeupdateinfo();
    cbMCheckUpdates(nullptr, nullptr);
    // Done once the poll has handled the result, not merely once the worker has finished.
    ASSERT_TRUE(pumpuntil([] { return updatebusy.load() == 0 && !Fl::has_timeout(checkupdatepoll); }));
    EXPECT_EQ(checkresult, 7);
    EXPECT_FALSE(winUpdateInfo->shown());
}

TEST_F(UpdateGui, WhatsNewShowsBackslashesAndBracesAsWritten)
{
    showupdatewindow("1.3.0", "- back\\slash\nC:\\dir {x}");
    ASSERT_TRUE(winUpdateInfo->shown());
    std::string shown = rtUpdateWhatsNew->plaintext();
    EXPECT_NE(shown.find("back\\slash"), std::string::npos) << shown;
    EXPECT_NE(shown.find("C:\\dir {x}"), std::string::npos) << shown;
}

TEST_F(UpdateGui, NoCrashNoQuestion)
{
    EXPECT_FALSE(askaftercrash(server.host()));
}

} // namespace

namespace
{

bool asked = false;

// Answers the restart question by closing it, as "later" would.
void closequestion(void *)
{
    Fl_Window *m = Fl::modal();
    if (m && m != winUpdateInfo) {
        asked = true;
        m->do_callback();
        return;
    }
    Fl::repeat_timeout(0.1, closequestion);
}

TEST_F(UpdateGui, YesInstallsTheUpdateAndAsksToRestart)
{
    std::filesystem::create_directories(dir / "prog");
    put(dir / "prog/qvdat.dat", "old");
    autoupdate.setprogramfolder(dir / "prog/");
    autoupdate.setknownfiles({"qvdat.dat"});
    std::vector<sPackFile> files = {{"qvdat.dat", "new"}};
    server.offer("1.3.0", files, makepackage(files));
    cbMCheckUpdates(nullptr, nullptr);
    ASSERT_TRUE(pumpuntil([] { return winUpdateInfo && winUpdateInfo->shown(); }));
    Fl::add_timeout(0.1, closequestion);
    btnUpdateYes->do_callback();
    EXPECT_FALSE(btnUpdateYes->active());
    ASSERT_TRUE(pumpuntil([] { return asked && updatebusy.load() == 0; }));
    EXPECT_EQ(downloadresult, 0);
    EXPECT_FALSE(winUpdateInfo->shown());
    EXPECT_EQ(slurp(dir / "prog/qvdat.dat"), "new");
    EXPECT_EQ(slurp(dir / "prog/qvdat.dat.bak"), "old");
    EXPECT_EQ(restartasked, 0);
}

} // namespace

TEST(UpdateKey, TheKeySettingDefaultsToTheBuiltInKey)
{
    registersettings(1024, 768);
    EXPECT_EQ(getsetstr(SET_UPDPUBLICKEY), std::string(updatepublickeydefault));
}
