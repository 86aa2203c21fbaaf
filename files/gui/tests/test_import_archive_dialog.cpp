// Importing an archive through the import dialog: the read runs on the archive thread, the restore
// dialog titled "Loading" follows it, and its databases join the library beside the present ones.
#include "testsupport/SyntheticEvents.h"

#include "../../tests/ArchiveBytes.h"
#include "../../tests/files_fixture.h"
#include "files/Archive.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "files/ImportDatabase.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ImportDialog.h"
#include "files/gui/ImportExportUi.h"
#include "library/Search.h"
#include "testsupport/MediaBytes.h"
#include "widgets/Fl_Button_Theme.h"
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

std::vector<std::string> notices, errors, reports;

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
        filesui().report = [](const char *text) { reports.push_back(text); };
        filesui().restored = nullptr;
        notices.clear();
        errors.clear();
        reports.clear();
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
    put("Imgs\\cat.jpg", mediabytes::jpeg());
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
    EXPECT_EQ(notices, std::vector<std::string>{"Loading successful\n1 card imported"});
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
    EXPECT_EQ(notices, std::vector<std::string>{"Loading successful\n1 card imported"});
    Fl_Tree_Item *root = thelibrary().root();
    ASSERT_EQ(root->children(), 3);
    EXPECT_STREQ(root->child(1)->name(), "Words");
    EXPECT_TRUE(issearchnode(root->child(2)));
    EXPECT_FALSE(issearchnode(root->child(0)) || issearchnode(root->child(1)));
    d.cbcancel();
}

// Archives as a backup copied short, damaged or made elsewhere leaves them, restored through File >
// Restore and imported through the import dialog's "..." and "Import". A cut-short archive gives
// back its library and every file before the cut, and says what it left out; a name that climbs
// out refuses the archive and changes nothing; a file too short for the magic is no archive.
TEST_F(ImportArchive, HostileAndCutArchivesThroughRestoreAndImport)
{
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<TessarinDB version=\"1.0\"><folder name=\"Library\">"
        "<db name=\"Words\"><folder name=\"Words\"><item type=\"two sided\"><itemq><![CDATA[{\\rtf1 "
        "{\\pict \\file \"Imgs\\deep\\g.jpg\"}}]]></itemq><itema><![CDATA[{\\rtf1 g}]]>"
        "</itema></item></folder></db></folder></TessarinDB>\n";
    // Real pictures: a read takes only what the cards show or play.
    const std::string A = mediabytes::jpeg(0), AFTER = mediabytes::jpeg(30), DEEP = mediabytes::jpeg(60);
    const std::string head =
        archive("qv_database.qv\t1\n", entry(ARCHIVE_DBNAME, gzip(xml)) + entry("Imgs\\a.jpg", A));
    enum { DONE, REFUSED, NOTARCHIVE };
    using Files = std::map<std::string, std::string>;
    const struct {
        const char *what;
        std::string bytes;
        int result;
        const char *said; // part of the report or the error; "" for the plain success notice
        Files files;      // below the user folder afterwards
    } rows[] = {
        {"cut in a name", head + "Imgs\\gon", DONE, "ends early, inside this entry", {{"Imgs/a.jpg", A}}},
        {"cut in a size",
         head + std::string("Imgs\\gone.jpg\0\x05\0", 16),
         DONE,
         "left out:\nImgs\\gone.jpg",
         {{"Imgs/a.jpg", A}}},
        {"cut in the bytes",
         head + entry("Imgs\\b.jpg", "only some", 100),
         DONE,
         "left out:\nImgs\\b.jpg",
         {{"Imgs/a.jpg", A}}},
        {"size -5",
         head + entry("Imgs\\neg.jpg", "", -5) + entry("Imgs\\after.jpg", AFTER),
         DONE,
         "no valid size:\nImgs\\neg.jpg",
         {{"Imgs/a.jpg", A}, {"Imgs/after.jpg", AFTER}}},
        {"a subfolder",
         head + entry("Imgs\\deep\\g.jpg", DEEP),
         DONE,
         "",
         {{"Imgs/a.jpg", A}, {"Imgs/deep/g.jpg", DEEP}}},
        {"outside the media folders",
         head + entry("h.jpg", "h") + entry("Docs\\x.jpg", "x"),
         DONE,
         "outside the library's Imgs and Sounds folders:\nh.jpg\nDocs\\x.jpg",
         {{"Imgs/a.jpg", A}}},
        {"..", head + entry("Imgs\\..\\..\\evil.txt", "evil"), REFUSED, "unsafe name", {}},
        {"3-byte qva", "qva", NOTARCHIVE, "", {}},
    };
    const std::string path = top + "hostile.qva";
    for (const auto &row : rows) {
        writebinfile(path, row.bytes.data(), row.bytes.size());
        for (int restoring : {1, 0}) {
            SCOPED_TRACE(std::string(row.what) + (restoring ? ", restored" : ", imported"));
            thelibrary().clear();
            adddatabase(thelibrary().root(), "Mine");
            TempDir::removeall(imgsfolder());
            makefolder(imgsfolder());
            notices.clear();
            errors.clear();
            reports.clear();
            static std::string chosen;
            chosen = path;
            if (restoring) {
                filesui().askrestore = [] { return 1; };
                filesui().chooseopen = [](std::string &result, const char *, const char *) {
                    return result = chosen, 1;
                };
                cbMRestore(nullptr, nullptr);
            } else {
                importexportui().choosefile = [](std::string &result, const char *, const char *,
                                                 const char *, int) { return result = chosen, 1; };
                CImportDialog &d = importdialog();
                d.show(thelibrary().root(), thelibrary().root()->child(0));
                synth::show(d.window);
                synth::click(d.window, d.browse->x() + 5, d.browse->y() + 5);
                synth::settle();
                ASSERT_EQ(d.format->value(), IMPORT_DATABASE);
                synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
                synth::settle();
            }
            waitrestoredialog();
            synth::settle();

            // Each archive that is read brings its one card.
            const std::string done =
                restoring ? "Restoring successful\n1 card restored" : "Loading successful\n1 card imported";
            std::vector<std::string> names;
            for (int i = 0; i < thelibrary().root()->children(); ++i)
                names.push_back(thelibrary().root()->child(i)->name());
            if (row.result == DONE) {
                EXPECT_EQ(errors, std::vector<std::string>{});
                if (*row.said) {
                    EXPECT_TRUE(notices.empty());
                    ASSERT_EQ(reports.size(), 1u);
                    EXPECT_EQ(reports[0].rfind(done + "\n\n", 0), 0u) << reports[0];
                    EXPECT_NE(reports[0].find(row.said), std::string::npos) << reports[0];
                } else {
                    EXPECT_EQ(notices, std::vector<std::string>{done});
                    EXPECT_TRUE(reports.empty());
                }
                const std::vector<std::string> want =
                    restoring ? std::vector<std::string>{"Words"} : std::vector<std::string>{"Mine", "Words"};
                EXPECT_EQ(names, want);
                const Fl_Tree_Item *words = thelibrary().root()->child(restoring ? 0 : 1);
                CDbTree *db = static_cast<CDbTree *>(words->data());
                ASSERT_EQ(db->count(), 1);
                EXPECT_NE(db->item(0)->itemq.find("\"Imgs\\deep\\g.jpg\""), std::string::npos)
                    << db->item(0)->itemq;
            } else {
                EXPECT_TRUE(reports.empty());
                if (row.result == REFUSED) {
                    ASSERT_EQ(errors.size(), 1u);
                    EXPECT_EQ(errors[0].rfind("An error occurred: ", 0), 0u) << errors[0];
                    EXPECT_NE(errors[0].find(row.said), std::string::npos) << errors[0];
                } else if (restoring) {
                    EXPECT_EQ(errors, std::vector<std::string>{RESTORE_CORRUPT});
                } else {
                    EXPECT_TRUE(errors.empty());
                    EXPECT_EQ(notices, std::vector<std::string>{"Error importing file"});
                }
                EXPECT_EQ(names, std::vector<std::string>{"Mine"});
            }
            EXPECT_EQ(tree(userfolder()), row.files);
            EXPECT_FALSE(restoredialog().window->shown());
        }
    }
}

} // namespace

// The restore road of pictures and sounds, through File > Restore: an entry the card shows reaches
// it under the name it has (a PNG picture kept as ".jpg" comes back as ".jpg": the card reads the
// bytes), an entry no card shows or plays stays out and the finished message names
// it with the reason; the card that named it keeps the name and shows it as missing.
TEST_F(ImportArchive, RestoredPicturesReachTheCardUnderTheirNames)
{
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<TessarinDB version=\"1.0\"><folder name=\"Library\">"
        "<db name=\"Words\"><folder name=\"Words\"><item type=\"two sided\"><itemq><![CDATA[{\\rtf1 "
        "{\\pict \\file \"Imgs\\p.jpg\"}{\\pict \\file \"Imgs\\n.png\"}}]]></itemq><itema><![CDATA[{\\rtf1 "
        "{\\sound \\file \"Sounds\\s.wav\"}}]]></itema></item></folder></db></folder></TessarinDB>\n";
    const std::string png = mediabytes::png(), wav = mediabytes::wav();
    const std::string path = top + "kinds.qva";
    const std::string bytes =
        archive("x\n", entry(ARCHIVE_DBNAME, gzip(xml)) + entry("Imgs\\p.jpg", png) +
                           entry("Imgs\\n.png", "Bank: PIN 4242\n") + entry("Sounds\\s.wav", wav));
    writebinfile(path, bytes.data(), bytes.size());
    static std::string chosen;
    chosen = path;
    filesui().askrestore = [] { return 1; };
    filesui().chooseopen = [](std::string &result, const char *, const char *) { return result = chosen, 1; };
    cbMRestore(nullptr, nullptr);
    waitrestoredialog();
    synth::settle();
    EXPECT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(
        reports[0],
        "Restoring successful\n1 card restored\n\nLeft out, since they are no picture or sound the cards can "
        "show or play:\nImgs\\n.png (is no picture or sound the program can show or play)");
    ASSERT_EQ(thelibrary().root()->children(), 1);
    CDbTree *db = static_cast<CDbTree *>(thelibrary().root()->child(0)->data());
    ASSERT_EQ(db->count(), 1);
    EXPECT_NE(db->item(0)->itemq.find("{\\pict \\file \"Imgs\\p.jpg\"}{\\pict \\file \"Imgs\\n.png\"}"),
              std::string::npos)
        << db->item(0)->itemq;
    EXPECT_NE(db->item(0)->itema.find("{\\sound \\file \"Sounds\\s.wav\"}"), std::string::npos);
    EXPECT_EQ(tree(userfolder()),
              (std::map<std::string, std::string>{{"Imgs/p.jpg", png}, {"Sounds/s.wav", wav}}));
}
