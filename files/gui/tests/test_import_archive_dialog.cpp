// Importing an archive through the import dialog: the read runs on the archive thread, the restore
// dialog titled "Loading" follows it, and its databases join the library beside the present ones.
#include "../../tests/files_fixture.h"
#include "files/Archive.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "files/ImportDatabase.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ImportDialog.h"
#include "files/gui/ImportExportUi.h"
#include "library/Search.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Vista_Choice.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{

std::vector<std::string> notices, errors;

class ImportArchive : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        savedfiles = filesui();
        savedui = importexportui();
        filesui().error = [](const char *text) { errors.push_back(text); };
        filesui().notice = [](const char *text, int, int) { notices.push_back(text); };
        filesui().restored = nullptr;
        notices.clear();
        errors.clear();
    }
    void TearDown() override
    {
        filesui() = savedfiles;
        importexportui() = savedui;
        UserFolder::TearDown();
    }
    // Runs the event loop while the restore dialog follows the archive's read, at most 10 s.
    static void waitrestoredialog()
    {
        sRestoreDialog &r = restoredialog();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (r.window->shown() && std::chrono::steady_clock::now() < end)
            Fl::wait(0.05);
    }
    sFilesUi savedfiles;
    sImportExportUi savedui;
};

TEST_F(ImportArchive, LoadsBesideTheLibrary)
{
    CDbTree *db = adddatabase(thelibrary().root(), "Words");
    addcard(db, picture("Imgs\\cat.jpg"), "cat");
    put("Imgs\\cat.jpg", "picture");
    Xml_Doc doc;
    makebackupdoc(doc);
    collectmedia(doc.root());
    std::string error;
    const std::string path = top + "words.qva";
    ASSERT_EQ(savearchive(path, &doc, 1, error), 1) << error;

    CImportDialog &d = importdialog();
    d.show(thelibrary().root(), thelibrary().root()->child(0));
    d.setfile(path);
    EXPECT_FALSE(d.intodb->active_r());
    d.cbok();
    sRestoreDialog &r = restoredialog();
    EXPECT_TRUE(r.window->shown());
    EXPECT_STREQ(r.window->label(), "Loading");
    waitrestoredialog();
    EXPECT_FALSE(r.window->shown());
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(notices, std::vector<std::string>{"Loading successful"});
    ASSERT_EQ(thelibrary().root()->children(), 2);
    EXPECT_STREQ(thelibrary().root()->child(1)->name(), "Words");
    // The "Where to" group stays off until a word list is chosen again.
    d.show(thelibrary().root(), nullptr);
    EXPECT_FALSE(d.newname->active_r());
    d.setfile(top + "next.txt");
    EXPECT_TRUE(d.newname->active_r());
    d.cbcancel();
}

// The backup of a library that had been searched holds an empty "Search": imported through the
// dialog, it is left out without a message (the user named nothing), and the library keeps its
// one search node at the end.
TEST_F(ImportArchive, LeavesTheArchivesSearchOut)
{
    CDbTree *db = adddatabase(thelibrary().root(), "Words");
    addcard(db, "cat", "Katze");
    runsearch(thelibrary(), "cat");
    Xml_Doc doc;
    makebackupdoc(doc);
    std::string error;
    const std::string path = top + "searched.qva";
    ASSERT_EQ(savearchive(path, &doc, 1, error), 1) << error;

    CImportDialog &d = importdialog();
    d.show(thelibrary().root(), thelibrary().root()->child(0));
    d.setfile(path);
    d.cbok();
    waitrestoredialog();
    EXPECT_FALSE(restoredialog().window->shown());
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(notices, std::vector<std::string>{"Loading successful"});
    Fl_Tree_Item *root = thelibrary().root();
    ASSERT_EQ(root->children(), 3);
    EXPECT_STREQ(root->child(1)->name(), "Words");
    EXPECT_TRUE(issearchnode(root->child(2)));
    EXPECT_FALSE(issearchnode(root->child(0)) || issearchnode(root->child(1)));
    d.cbcancel();
}

} // namespace
