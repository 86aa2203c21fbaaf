// Database > Import and Export and File > Restore through the real menu callbacks: the dialogs open
// for the browser's current node, and a restore replaces the library and leaves the browser at
// the root with nothing pointing into the old databases.
#include <gtest/gtest.h>

#include "LibraryCards.h"
#include "qzcommands.h"
#include "qzedit.h"
#include "qzfiles.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/Backup.h"
#include "files/WordListExport.h"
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
#include <FL/fl_draw.H>

#include "files/gui/ImportExportUi.h"
#include "library/tests/plaincards.h"
#include "richtext/Fl_RT_Image.h"
#include "richtext/Fl_RT_Img.h"
#include "richtext/Fl_RT_Objects.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "testsupport/FileText.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/TempDir.h"
#include "tools/PngWrite.h"
#include "treelist/tests/TreeEvents.h"
#include "widgets/Fl_Button_Theme.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
    // Database > Import with the library's root selected, so that a new database is made: the
    // file is chosen with "..." and imported with "Import".
    static void importasnewdatabase(const std::string &listpath)
    {
        const sImportExportUi savedui = importexportui();
        static std::string chosen;
        chosen = listpath;
        importexportui().choosefile = [](std::string &result, const char *, const char *, const char *, int) {
            return result = chosen, 1;
        };
        int wx = 0, wy = 0;
        treerowpoint(mainui->treeLib->tree, thelibrary().root(), 40, 10, wx, wy);
        synth::click(mainui->winMain, wx, wy);
        synth::settle();
        CMainUI::showimport(mainui->winMain, nullptr);
        CImportDialog &d = importdialog();
        ASSERT_TRUE(d.window->shown());
        synth::show(d.window);
        synth::click(d.window, d.browse->x() + 5, d.browse->y() + 5);
        synth::settle();
        synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
        synth::settle();
        importexportui() = savedui;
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

// A word list names its pictures by a bare name (a file of the picture folder), by a name in the
// picture folder and by a full path. Imported through Database > Import as a new database, every
// card shows its picture when the user clicks its row: the picture widget draws the picture, not
// the box of a missing one. The file of the full path is copied into the picture folder and named
// to the user with where it came from; a full path to no file stays on its card and is named too.
TEST_F(FileCommands, WordListPicturesAreShownOnTheImportedCards)
{
    const std::string outside = base->path() + "pictures/";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(imgsfolder());
    auto png = [](const std::string &path, unsigned char r, unsigned char g, unsigned char b) {
        std::vector<unsigned char> px;
        for (int i = 0; i < 40 * 30; ++i)
            px.insert(px.end(), {r, g, b});
        ASSERT_EQ(writepngfile(path.c_str(), 40, 30, 3, px.data()), 1) << path;
    };
    png(imgsfolder() + "bare.png", 200, 30, 30);
    png(imgsfolder() + "inimgs.png", 30, 160, 30);
    png(outside + "full.png", 30, 30, 200);
    const struct {
        const char *answer, *named, *stored;
        unsigned char r, g, b; // the colour drawn; all 0 for a missing picture
    } rows[] = {
        {"bare", "bare.png", "bare.png", 200, 30, 30},
        {"inimgs", "Imgs\\inimgs.png", "Imgs\\inimgs.png", 30, 160, 30},
        {"full", "<outside>full.png", "Imgs\\full.png", 30, 30, 200},
        {"none", "<outside>none.png", "<outside>none.png", 0, 0, 0},
    };
    auto named = [&](const char *name) {
        std::string n = name;
        if (n.rfind("<outside>", 0) == 0) n = outside + n.substr(9);
        return n;
    };
    std::string list;
    for (const auto &row : rows)
        list += std::string("img: \"") + named(row.named) + "\"\t" + row.answer + "\n";
    const std::string listpath = outside + "pictures.txt";
    writebinfile(listpath, list.data(), list.size());

    static std::vector<std::string> said;
    said.clear();
    const sFilesUi savedfiles = filesui();
    filesui().error = [](const char *text) { said.push_back(text); };
    filesui().notice = [](const char *text, int, int) { said.push_back(text); };
    importasnewdatabase(listpath);
    filesui() = savedfiles;
    EXPECT_EQ(said, (std::vector<std::string>{
                        "4 cards imported",
                        "These files were copied into the library:\nImgs\\full.png (from " + outside +
                            "full.png)\n\nThe cards show these pictures and sounds "
                            "as missing:\n" +
                            outside + "none.png (not copied: does not exist)"}));
    EXPECT_EQ(readall(imgsfolder() + "full.png"), readall(outside + "full.png"));

    Fl_List_Single *cards = cardlistwidget();
    ASSERT_EQ(cards->rows(), 4);
    std::map<std::string, int> seen;
    for (int r = 0; r < 4; ++r) {
        synth::click(mainui->winMain, cards->x() + 20,
                     cards->y() + cards->headerheight() + r * cards->rowheight() + cards->rowheight() / 2);
        synth::settle();
        const std::string answer = sItem::plaintext(rtanswer->rtf(), 0);
        SCOPED_TRACE(answer);
        const auto *row =
            std::find_if(std::begin(rows), std::end(rows), [&](const auto &x) { return answer == x.answer; });
        ASSERT_NE(row, std::end(rows));
        ++seen[answer];
        EXPECT_NE(std::string(rtquestion->rtf()).find("\\file \"" + named(row->stored) + "\""),
                  std::string::npos)
            << rtquestion->rtf();
        Fl_RT_Obj *o = *(*rtquestion->engine()->firstparagraph())->begin();
        ASSERT_TRUE(isrtimage(o));
        auto *view = dynamic_cast<Fl_RT_Image *>(static_cast<Fl_RT_Img *>(o)->widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->image() != nullptr, row->r != 0);
        if (row->r == 0) continue; // the box of a missing picture
        EXPECT_TRUE(view->visible_r());
        synth::Snapshot shot = synth::snapshot(mainui->winMain);
        const unsigned char *px = shot.at(view->x() + view->w() / 2, view->y() + view->h() / 2);
        const unsigned char want[3] = {row->r, row->g, row->b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(px[c], want[c], 12) << "channel " << c;
    }
    EXPECT_EQ(seen.size(), 4u);
}

// Characters beyond U+FFFF: typed into a card (a key event carrying the UTF-8 text), saved, loaded
// again and exported, and imported from a word list, each keeps its characters; none becomes "?".
TEST_F(FileCommands, CharactersBeyondTheBasicPlaneAreKeptEverywhere)
{
    const std::string smile = "\xF0\x9F\x98\x80";                                              // U+1F600
    const std::string words = "\xE5\xAD\xA6\xE4\xB8\xAD\xE6\x9B\xB8 \xF0\xA0\x80\x8B" + smile; // 学中書 𠀋😀
    Fl_List_Single *cards = cardlistwidget();
    synth::click(mainui->winMain, cards->x() + 20,
                 cards->y() + cards->headerheight() + cards->rowheight() / 2);
    synth::settle();
    sItem *card = rowcard(cards, 0);
    ASSERT_NE(card, nullptr);
    Fl_Widget *q = rtquestion->parent();
    synth::click(mainui->winMain, q->x() + q->w() / 2, q->y() + q->h() / 2);
    synth::settle();
    synth::key(mainui->winMain, 0, 0, smile.c_str());
    synth::settle();
    const std::string typed = sItem::plaintext(card->question(), 0);
    EXPECT_NE(typed.find(smile), std::string::npos) << typed;
    EXPECT_NE(card->question().find("\\u-22589?\\u-24064?"), std::string::npos) << card->question();

    const std::string path = base->path() + "beyond.qv";
    ASSERT_EQ(thelibrary().save(path.c_str()), 1);
    CLibrary loaded;
    ASSERT_EQ(loaded.load(path.c_str()), 1);
    Fl_Tree_Item *node = loaded.root()->child(0);
    ASSERT_NE(node, nullptr);
    auto *db = static_cast<CDbTree *>(node->data());
    EXPECT_EQ(sItem::plaintext(db->item(0)->question(), 0), typed);
    const std::string exported = base->path() + "beyond.csv";
    std::string error;
    ASSERT_EQ(exportcsvnode(exported, node, ',', error), 1) << error;
    EXPECT_NE(readall(exported).find(smile), std::string::npos) << readall(exported);

    // Imported from a word list as a new database.
    const std::string listpath = base->path() + "beyond.txt";
    const std::string list = words + "\tx\n";
    writebinfile(listpath, list.data(), list.size());
    importasnewdatabase(listpath);
    ASSERT_EQ(cards->rows(), 1);
    synth::click(mainui->winMain, cards->x() + 20,
                 cards->y() + cards->headerheight() + cards->rowheight() / 2);
    synth::settle();
    EXPECT_EQ(sItem::plaintext(rtquestion->rtf(), 0), words);
}

// Every road that brings cards in says how many it brought: a word list, a database file and an
// archive through Database > Import's "..." and "Import", and an archive through File > Restore, each from a
// file of 0, 1 and 3 cards (the 3 in two databases). The text the user is shown names the cards then added to
// the library (for a restore, the cards the library then holds); a failed import or restore names none and
// leaves the library as it was.
TEST_F(FileCommands, EveryImportAndRestoreTellsTheCardsItMade)
{
    const std::string dir = base->path();
    // The files: a library of n cards as a word list, a database file and a backup archive.
    auto sources = [&](int n) {
        thelibrary().clear();
        CDbTree *a = static_cast<CDbTree *>(addnode(thelibrary(), thelibrary().root(), "A", 0)->data());
        CDbTree *b = n > 1
                         ? static_cast<CDbTree *>(addnode(thelibrary(), thelibrary().root(), "B", 0)->data())
                         : nullptr;
        std::string list;
        for (int i = 0; i < n; ++i) {
            const std::string q = "q" + std::to_string(i), answer = "a" + std::to_string(i);
            plaincard(b && i == n - 1 ? b : a, q, answer);
            list += q + "\t" + answer + "\n";
        }
        const std::string stem = dir + "cards" + std::to_string(n);
        writebinfile(stem + ".txt", list.data(), list.size());
        Xml_Doc doc;
        makebackupdoc(doc);
        std::string error;
        ASSERT_EQ(savedbfile(stem + ".qv", &doc, 1, &error), 1) << error;
        ASSERT_EQ(backup(stem + ".qva", 0, error), 1) << error;
    };
    for (int n : {0, 1, 3})
        sources(n);
    // Files that fail: a word list with a line of three fields, bytes that are no database file and
    // no archive, and an archive that holds no library.
    const std::string broken = "a\tb\nx\ty\tz\n", junk = "no database, no archive";
    writebinfile(dir + "broken.txt", broken.data(), broken.size());
    for (const char *ext : {".qv", ".qva"})
        writebinfile(dir + "broken" + ext, junk.data(), junk.size());
    {
        Xml_Doc empty;
        empty.top()->append(Xml_Node("TessarinDB"));
        std::string error;
        ASSERT_EQ(savearchive(dir + "nolibrary.qva", &empty, 1, error), 1) << error;
    }

    static std::vector<std::string> said;
    const sFilesUi savedfiles = filesui();
    filesui().error = [](const char *text) { said.push_back(text); };
    // A notice shows its text on one box inside its margins of 10: every line of it must fit.
    static std::vector<std::string> unfitting;
    unfitting.clear();
    filesui().notice = [](const char *text, int w, int h) {
        said.push_back(text);
        int tw = 0, th = 0;
        fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
        fl_measure(text, tw, th, 0);
        if (tw > w - 20 || th > h - 20) unfitting.push_back(text);
    };
    filesui().report = [](const char *text) { said.push_back(text); };
    filesui().askrestore = [] { return 1; };
    static std::string chosen;
    filesui().chooseopen = [](std::string &result, const char *, const char *) { return result = chosen, 1; };
    auto waitread = [] {
        for (int i = 0; i < 200 && restoredialog().window->shown(); ++i)
            Fl::wait(0.05);
        synth::settle();
    };
    const struct {
        const char *what, *ext;
        int restores;       // 1 for File > Restore, which replaces the library
        const char *before; // the job's own text ahead of the count, "" for none
    } roads[] = {
        {"archive restored", ".qva", 1, "Restoring successful\n"},
        {"word list", ".txt", 0, ""},
        {"database file", ".qv", 0, ""},
        {"archive imported", ".qva", 0, "Loading successful\n"},
    };
    for (const auto &road : roads)
        for (const char *file : {"cards0", "cards1", "cards3", "broken", "nolibrary"}) {
            if (std::string(file) == "nolibrary" && std::string(road.ext) != ".qva") continue;
            SCOPED_TRACE(std::string(road.what) + ", " + file);
            SetUp();
            const int before = librarycards();
            said.clear();
            chosen = dir + file + road.ext;
            if (road.restores) {
                // File > Restore: the menu's own command, as the restore test below runs it.
                CMainUI::cbMRestore(mainui->winMain, nullptr);
            } else {
                importasnewdatabase(chosen);
            }
            waitread();
            ASSERT_FALSE(restoredialog().window->shown());
            const int now = librarycards();
            if (file[0] == 'c') {
                const int made = road.restores ? now : now - before;
                EXPECT_EQ(made, file[5] - '0');
                const std::string count = std::to_string(made) + (made == 1 ? " card " : " cards ") +
                                          (road.restores ? "restored" : "imported");
                EXPECT_EQ(said, std::vector<std::string>{road.before + count});
            } else {
                EXPECT_EQ(now, before);
                EXPECT_FALSE(said.empty());
                for (const std::string &text : said)
                    EXPECT_TRUE(text.find("card") == std::string::npos &&
                                text.find("successful") == std::string::npos)
                        << text;
            }
        }
    filesui() = savedfiles;
    EXPECT_EQ(unfitting, std::vector<std::string>{});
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
