// Database > Import and Export and File > Restore through the real menu callbacks: the dialogs open
// for the browser's current node, and a restore replaces the library and leaves the browser at
// the root with nothing pointing into the old databases.
#include <gtest/gtest.h>

#include "qzcommands.h"
#include "qzedit.h"
#include "qzfiles.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "common/AppFolders.h"
#include "files/Backup.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/Library.h"
#include "settings/SettingTable.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/MainUI.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>

#include "library/tests/plaincards.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"

#include <cstdio>
#include <functional>
#include <string>

namespace
{
class FileCommands : public ::testing::Test
{
  public:
    static void SetUpTestSuite()
    {
        // A user folder of its own: a restore puts its pictures and sounds there, and an earlier
        // test of this program may have left the base folder pointing at a folder it removed.
        base = new TempDir;
        setbasefolder(base->path());
        saved = mainui;
        setupvistatheme();
        registersettings(1280, 1024);
        mainui = own = new CMainUI;
        own->layout(0);
        ASSERT_EQ(setupedit(), 1);
        ASSERT_EQ(createrebarbands(), 1);
        setupbrowser();
        setupcommands();
        setupfilecommands();
        own->winMain->show();
    }
    static void TearDownTestSuite()
    {
        own->winMain->hide();
        mainui = saved;
        setbasefolder("");
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        mainui = own;
        thelibrary().clear();
        db = addnode(thelibrary(), thelibrary().root(), "Words", 0);
        for (const char *q : {"eins", "zwei", "drei"})
            plaincard(static_cast<CDbTree *>(db->data()), q, "x");
        mainui->treeLib->tree.selectitem(db, 1);
        updatetree(1);
    }
    static CMainUI *own, *saved;
    static TempDir *base;
    Fl_Tree_Item *db = nullptr;
};
CMainUI *FileCommands::own = nullptr;
CMainUI *FileCommands::saved = nullptr;
TempDir *FileCommands::base = nullptr;

TEST_F(FileCommands, ImportAndExportOpenTheirDialogsFromTheMenu)
{
    CMainUI::showimport(mainui->winMain, nullptr);
    ASSERT_TRUE(importdialog().window->shown());
    EXPECT_EQ(importdialog().databases().size(), 1u);
    importdialog().cbcancel();
    EXPECT_FALSE(importdialog().window->shown());

    cardlistwidget()->selectrow(0);
    CMainUI::showexport(mainui->winMain, nullptr);
    ASSERT_TRUE(exportdialog().window->shown());
    exportdialog().cbcancel();
    EXPECT_FALSE(exportdialog().window->shown());
}

TEST_F(FileCommands, RestoreReplacesTheLibraryAndShowsTheRoot)
{
    const std::string path = ::testing::TempDir() + "qzfiles-restore.qva";
    std::string error;
    ASSERT_EQ(backup(path, 0, error), 1) << error;
    thelibrary().clear();
    Fl_Tree_Item *other = addnode(thelibrary(), thelibrary().root(), "Other", 0);
    mainui->treeLib->tree.selectitem(other, 1);
    updatetree(1);

    static std::string chosen;
    chosen = path;
    static int asked = 0;
    asked = 0;
    filesui().askrestore = [] { return ++asked, 1; };
    filesui().chooseopen = [](std::string &result, const char *, const char *) { return result = chosen, 1; };
    filesui().notice = [](const char *, int, int) {};
    filesui().error = [](const char *text) { ADD_FAILURE() << text; };
    CMainUI::cbMRestore(mainui->winMain, nullptr);
    EXPECT_EQ(asked, 1);
    // The browser let go of the old library before the read ends.
    EXPECT_EQ(mainui->treeLib->tree.current(), thelibrary().root());
    for (int i = 0; i < 200 && restoredialog().window->shown(); ++i)
        Fl::wait(0.05);
    ASSERT_FALSE(restoredialog().window->shown());
    Fl_Tree_Item *root = thelibrary().root();
    ASSERT_GE(root->children(), 1);
    EXPECT_STREQ(root->child(0)->name(), "Words");
    for (int i = 0; i < root->children(); ++i)
        EXPECT_STRNE(root->child(i)->name(), "Other");
    EXPECT_EQ(mainui->treeLib->tree.current(), root);
    EXPECT_EQ(cardlistwidget()->rows(), 0);
    std::remove(path.c_str());
}
} // namespace

// The bars of the backup and the restore dialog show the program's own progress look: at 0 an
// unfilled grey bar, light in its upper half and darker in its lower half.
TEST_F(FileCommands, BackupAndRestoreBarsShowTheProgramsProgressLook)
{
    struct Row {
        const char *what;
        std::function<Fl_Double_Window *()> open;
        Fl_Progress *bar;
    };
    const Row rows[] = {
        {"backup",
         [] {
             cbMBackup(nullptr, nullptr);
             return backupdialog().window;
         },
         backupdialog().progress},
        {"restore",
         [] {
             showrestoredialog("Loading", 0);
             Fl::remove_timeout(restoretimer); // no job runs: only the look is wanted
             return restoredialog().window;
         },
         restoredialog().progress},
    };
    for (const Row &row : rows) {
        Fl_Double_Window *win = row.open();
        ASSERT_TRUE(win->shown()) << row.what;
        synth::Snapshot s = synth::snapshot(win);
        const int x = row.bar->x() + row.bar->w() / 2, y = row.bar->y(), half = row.bar->h() / 2;
        // one band from 252 to 212 over the upper half, one from 191 to 199 over the lower half
        for (auto [dy, want] : {std::pair{6, 252 - 40 * 6 / half}, std::pair{half + 3, 191 + 8 * 3 / half}}) {
            const unsigned char *p = s.at(x, y + dy);
            EXPECT_EQ(p[0], want) << row.what << ", row " << dy;
            EXPECT_EQ(p[2], want) << row.what << ", row " << dy;
        }
        win->hide();
    }
}
