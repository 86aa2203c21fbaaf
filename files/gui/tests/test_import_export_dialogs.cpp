#include "testsupport/SyntheticEvents.h"
#include "ui/tests/Shot.h"
#include "widgets/tests/MenuDriver.h"

#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "files/gui/ImportExportUi.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "files/Archive.h"
#include "files/ImportDatabase.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "settings/SettingTable.h"
#include "testsupport/FullDisk.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/TempDir.h"
#include "treelist/TreeItem.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/MessageBox.h"
#include "widgets/tests/InputFrames.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

namespace
{

void deletedbs(Fl_Tree_Item *item)
{
    delete static_cast<CDbTree *>(item->data());
    item->data(nullptr);
}

// Runs `look` on the message box once it is up, looking again every 0.05 s until then (the look
// is dropped by stoplooking), and wakes the box's wait afterwards: events made up here bring nothing
// to the X socket, so the wait is woken through the pipe Fl::lock sets up.
void (*g_look)(sMsgForm &) = nullptr;
void lookatbox(void *)
{
    sMsgForm parts = msgformparts();
    if (!parts.form->shown()) {
        Fl::repeat_timeout(0.05, lookatbox);
        return;
    }
    g_look(parts);
    Fl::awake();
}
void whenboxshown(void (*look)(sMsgForm &))
{
    static const int locked = Fl::lock();
    (void)locked;
    g_look = look;
    Fl::add_timeout(0.05, lookatbox);
}
void stoplooking()
{
    Fl::remove_timeout(lookatbox);
}

sItem *card(const char *q, const char *a)
{
    sItem *c = newitem();
    c->settexts(std::string("{\\rtf1 ") + q + "}", std::string("{\\rtf1 ") + a + "}");
    return c;
}

// Library / Folder / A (cards a1, a2), Library / B, Library / Search; every question the dialogs
// ask is answered from here and recorded.
struct Fixture : ::testing::Test {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    Fl_Tree_Item *folder, *dba, *dbb, *search;
    CDbTree *a = new CDbTree, *b = new CDbTree, *hits = new CDbTree;
    TempDir tmp;
    sImportExportUi saved = importexportui();
    std::vector<std::string> messages, asked, presets;
    std::string chosen; // what the file chooser answers ("" = Cancel)
    int overwrite = 1, media = 2;
    Fl_Tree_Item *selected = nullptr;
    int refreshed = 0;

    Fixture()
    {
        registersettings(1280, 1024);
        root.parent(&root);
        folder = root.addfolder("Folder", 1, 1, nullptr, nullptr);
        dba = folder->additem("A", 4, a, nullptr);
        dbb = root.additem("B", 4, b, nullptr);
        search = root.additem("Search", 5, hits, nullptr);
        hits->setsearch(1);
        a->pushitem(card("a1", "x"));
        a->pushitem(card("a2", "y"));
        sImportExportUi &ui = importexportui();
        ui.choosefile = [this](std::string &result, const char *, const char *, const char *preset, int) {
            presets.push_back(preset ? preset : "");
            result = chosen;
            return chosen.empty() ? 0 : 1;
        };
        ui.askoverwrite = [this](const std::string &path) {
            if (!std::filesystem::exists(path)) return 1;
            asked.push_back(path);
            return overwrite;
        };
        ui.mediaquestion = [this](const char *text) {
            messages.push_back(text);
            return media;
        };
        ui.message = [this](const char *text) { messages.push_back(text); };
        ui.floatmessage = [this](const char *text) { messages.push_back(text); };
        ui.gotoitem = [this](Fl_Tree_Item *node) { selected = node; };
        ui.refresh = [this] { ++refreshed; };
        // The dialog is built once for the whole program and keeps the last file and format from
        // one opening to the next, as it does for the user: each test starts with no file chosen and
        // the word-list format, whatever ran before it (an archive leaves "Where to" off).
        importdialog().setfile("");
    }
    // The user imports the word list `file` into a new database `name` with "Import", after setting
    // the options with `options`.
    void importwordlist(const std::string &file, const char *name,
                        const std::function<void(CImportDialog &)> &options = nullptr)
    {
        CImportDialog &d = importdialog();
        d.show(&root, folder);
        synth::show(d.window);
        d.setfile(file);
        d.newname->value(name);
        if (options) options(d);
        synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
        synth::settle();
    }
    ~Fixture() override
    {
        importdialog().window->hide();
        exportdialog().window->hide();
        synth::settle();
        importexportui() = saved;
        root.clear(deletedbs);
    }
};

using ImportDialog = Fixture;
using ExportDialog = Fixture;

TEST_F(ImportDialog, DatabaseSelectedPresetsIntoItWithFocusOnBrowse)
{
    CImportDialog &d = importdialog();
    d.show(&root, dba);
    synth::show(d.window);
    EXPECT_EQ(d.intodb->value(), 1);
    EXPECT_EQ(d.asnew->value(), 0);
    ASSERT_EQ(d.databases().size(), 2u); // A and B; never the search results
    EXPECT_EQ(d.dbchooser->value(), 0);
    EXPECT_STREQ(d.dbchooser->label(), "A");
    EXPECT_TRUE(d.dbchooser->active());
    EXPECT_EQ(Fl::focus(), d.browse);
    EXPECT_TRUE(d.importbutton->active());
}

TEST_F(ImportDialog, FolderOrSearchSelectedPresetsNewDatabaseAndRefusesIntoNothing)
{
    CImportDialog &d = importdialog();
    for (Fl_Tree_Item *node : {folder, search}) {
        d.show(&root, node);
        synth::show(d.window);
        EXPECT_EQ(d.asnew->value(), 1);
        EXPECT_EQ(d.intodb->value(), 0);
        EXPECT_STREQ(d.newname->value(), "Import");
        EXPECT_EQ(d.newname->position(), 6);
        EXPECT_EQ(d.newname->mark(), 0);
        EXPECT_EQ(Fl::focus(), d.newname);
        EXPECT_FALSE(d.dbchooser->active());
        // "into database" can be clicked, but with no database to import into, Import is refused.
        EXPECT_TRUE(d.intodb->active());
        synth::click(d.window, d.intodb->x() + 8, d.intodb->y() + d.intodb->h() / 2);
        synth::settle();
        EXPECT_EQ(d.intodb->value(), 1);
        EXPECT_FALSE(d.importbutton->active());
        d.cbok();
        EXPECT_TRUE(d.window->shown());
        synth::click(d.window, d.asnew->x() + 8, d.asnew->y() + d.asnew->h() / 2);
        synth::settle();
        EXPECT_TRUE(d.importbutton->active());
    }
}

TEST_F(ImportDialog, LibraryWithoutDatabasesDisablesIntoDatabase)
{
    Fl_Tree_Item empty("Library", nullptr, 1, 1, nullptr, nullptr);
    empty.parent(&empty);
    CImportDialog &d = importdialog();
    d.show(&empty, nullptr);
    EXPECT_FALSE(d.intodb->active());
    EXPECT_EQ(d.asnew->value(), 1);
}

TEST_F(ImportDialog, FileExtensionPresetsTheFormat)
{
    CImportDialog &d = importdialog();
    d.show(&root, dba);
    d.separator->value(";");
    d.setfile("/x/Words.CSV");
    EXPECT_EQ(d.format->value(), IMPORT_CSV);
    EXPECT_TRUE(d.csvoptions->visible());
    EXPECT_FALSE(d.textoptions->visible());
    d.setfile("/x/words.tsv");
    EXPECT_EQ(d.format->value(), IMPORT_CSV);
    EXPECT_STREQ(d.separator->value(), ";");
    d.setfile("/x/backup.qva");
    EXPECT_EQ(d.format->value(), IMPORT_DATABASE);
    EXPECT_FALSE(d.intodb->active_r());
    EXPECT_FALSE(d.asnew->active_r());
    EXPECT_FALSE(d.swap->active_r());
    EXPECT_FALSE(d.newname->active_r());
    d.setfile("/x/words.txt");
    EXPECT_EQ(d.format->value(), IMPORT_TEXT);
    EXPECT_TRUE(d.textoptions->visible());
    EXPECT_TRUE(d.intodb->active_r());
    // "..." chooses through the chooser; Cancel there changes nothing.
    chosen = "";
    d.cbfile();
    EXPECT_STREQ(d.file->value(), "/x/words.txt");
    d.separator->value(",");
}

TEST_F(ImportDialog, WordListIntoNewDatabaseWithOptions)
{
    put(tmp / "v.txt", "# Vokabeln\nHaus\thouse # noun\nBaum\ttree\n");
    CImportDialog &d = importdialog();
    d.show(&root, folder);
    synth::show(d.window);
    d.setfile(tmp / "v.txt");
    d.layout->value(0);
    d.comments->value(1);
    d.swap->value(1);
    d.newname->value("Vokabeln");
    synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
    synth::settle();
    d.comments->value(0);
    d.swap->value(0);
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(messages, std::vector<std::string>{"2 cards imported"});
    ASSERT_EQ(root.children(), 4);
    Fl_Tree_Item *made = root.child(2);
    EXPECT_STREQ(made->name(), "Vokabeln");
    EXPECT_STREQ(root.child(3)->name(), "Search");
    EXPECT_EQ(selected, made);
    EXPECT_EQ(refreshed, 1);
    CDbTree *db = static_cast<CDbTree *>(made->data());
    ASSERT_EQ(db->count(), 2);
    EXPECT_EQ(sItem::plaintext(db->item(0)->itemq, 0), "house");
    EXPECT_EQ(sItem::plaintext(db->item(0)->itema, 0), "Haus");
}

TEST_F(ImportDialog, CsvIntoSelectedDatabaseAppends)
{
    put(tmp / "w.csv", "\xEF\xBB\xBFq1;\"a;1\"\r\nq2;a2\r\n");
    CImportDialog &d = importdialog();
    d.show(&root, dba);
    d.setfile(tmp / "w.csv");
    d.separator->value(";");
    d.cbok();
    d.separator->value(",");
    ASSERT_EQ(a->count(), 4);
    EXPECT_EQ(sItem::plaintext(a->item(2)->itema, 0), "a;1");
    EXPECT_EQ(root.children(), 3);
    EXPECT_EQ(messages, std::vector<std::string>{"2 cards imported"});
}

// A separator beyond ASCII typed into the separator field splits every record; a file saved as
// UTF-16 is then refused with its encoding named, and nothing of it is imported.
TEST_F(ImportDialog, SeparatorBeyondAsciiAndAFileInUtf16)
{
    put(tmp / "w.csv", "Haus\xC2\xA7house\r\n\xE5\xAD\xA6\xC2\xA7study\r\n");
    put(tmp / "u16.csv", std::string("\xFF\xFEH\0\xA7\0h\0\r\0\n\0", 12));
    CImportDialog &d = importdialog();
    auto import = [&](const char *file, const char *typed) {
        messages.clear();
        d.show(&root, dba);
        synth::show(d.window);
        d.setfile(tmp / file);
        if (typed) {
            synth::click(d.window, d.separator->x() + d.separator->w() - 3, d.separator->y() + 5);
            synth::key(d.window, FL_BackSpace);
            synth::key(d.window, 0xa7, 0, typed);
        }
        synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
        synth::settle();
    };
    import("w.csv", "\xC2\xA7");
    EXPECT_STREQ(d.separator->value(), "\xC2\xA7");
    EXPECT_EQ(messages, std::vector<std::string>{"2 cards imported"});
    ASSERT_EQ(a->count(), 4);
    EXPECT_EQ(sItem::plaintext(a->item(3)->itemq, 0), "\xE5\xAD\xA6");
    EXPECT_EQ(sItem::plaintext(a->item(3)->itema, 0), "study");
    import("u16.csv", nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "the file is in UTF-16 little-endian (it begins with that encoding's byte-order "
                            "mark), but word lists are read as UTF-8 only: save the file as UTF-8 text and "
                            "import it again",
                            "Error importing file"}));
    EXPECT_EQ(a->count(), 4);
    d.separator->value(",");
}

TEST_F(ImportDialog, FailuresAreReported)
{
    put(tmp / "bad.txt", "a\tb\nx\ty\tz\n");
    CImportDialog &d = importdialog();
    d.show(&root, dba);
    d.setfile(tmp / "bad.txt");
    d.cbok();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "data file corrupt: line 2 does not hold a question and an answer separated by a TAB");
    EXPECT_EQ(messages[1], "Error importing file");
    EXPECT_EQ(a->count(), 2); // all or nothing: the line before the bad one is not kept either
    messages.clear();
    d.show(&root, dba);
    d.setfile(tmp / "missing.qv");
    d.cbok();
    EXPECT_EQ(messages, std::vector<std::string>{"Error importing file"});
    EXPECT_EQ(root.children(), 3);
}

// A CSV file with a bad record near its end, imported by pressing Import: the message names the
// line, no card is added, and a database made for the import is not left behind. The same file
// without the bad record (an empty line between records and a quoted line break in it) imports whole.
TEST_F(ImportDialog, CsvWithABadRecordAddsNothingAndNamesTheLine)
{
    const std::string good = "Haus,house\r\n\"Baum\",\"tree,\r\nbig\"\r\n\r\nKatze,cat\r\n";
    put(tmp / "bad.csv", good + "Hund\r\nMaus,mouse\r\n");
    put(tmp / "good.csv", good + "Maus,mouse\r\n");
    const std::vector<std::string> failed = {
        "line 6 holds only one field: a record is a question and an answer separated by ','",
        "Error importing file"};
    CImportDialog &d = importdialog();
    auto import = [&](Fl_Tree_Item *selection, const char *file) {
        messages.clear();
        d.show(&root, selection);
        synth::show(d.window);
        d.setfile(tmp / file);
        d.newname->value("Vokabeln");
        synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
        synth::settle();
        EXPECT_FALSE(d.window->shown()) << file;
    };
    import(folder, "bad.csv");
    EXPECT_EQ(messages, failed);
    EXPECT_EQ(root.children(), 3);
    import(dba, "bad.csv");
    EXPECT_EQ(messages, failed);
    EXPECT_EQ(a->count(), 2);

    import(folder, "good.csv");
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "4 cards imported", "These records were read otherwise than as a question and an "
                                                "answer:\nline 2: a quoted field runs over the line end, to "
                                                "line 3 (its lines became paragraphs)"}));
    ASSERT_EQ(root.children(), 4);
    EXPECT_STREQ(root.child(2)->name(), "Vokabeln");
    EXPECT_STREQ(root.child(3)->name(), "Search");
    CDbTree *db = static_cast<CDbTree *>(root.child(2)->data());
    ASSERT_EQ(db->count(), 4);
    EXPECT_EQ(sItem::plaintext(db->item(1)->itema, 0), "tree,\nbig");
    EXPECT_EQ(sItem::plaintext(db->item(3)->itemq, 0), "Maus");
}

// The user ticks "switch Q/A" and imports a CSV list: the record whose answer field is empty makes
// the card without a question, and the message names that record's line, not the line whose
// question field is empty.
TEST_F(ImportDialog, SwitchedSidesNameTheCardLeftWithoutAQuestion)
{
    put(tmp / "switch.csv", "Haus,\r\n,tree\r\n");
    int ticked = 0;
    importwordlist(tmp / "switch.csv", "Switched", [&](CImportDialog &d) {
        synth::click(d.window, d.swap->x() + 8, d.swap->y() + d.swap->h() / 2);
        ticked = d.swap->value();
    });
    importdialog().swap->value(0);
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "2 cards imported", "These records were read otherwise than as a question and an "
                                                "answer:\nline 1: an empty question, the card was made "
                                                "without one"}));
    ASSERT_EQ(root.children(), 4);
    CDbTree *db = static_cast<CDbTree *>(root.child(2)->data());
    ASSERT_EQ(db->count(), 2);
    EXPECT_EQ(sItem::plaintext(db->item(0)->itemq, 0), " "); // an empty side reads as a blank
    EXPECT_EQ(sItem::plaintext(db->item(0)->itema, 0), "Haus");
    EXPECT_EQ(sItem::plaintext(db->item(1)->itemq, 0), "tree");
    EXPECT_EQ(sItem::plaintext(db->item(1)->itema, 0), " ");
}

// The word-list road of pictures and sounds, through "Import": a picture the card shows reaches it
// under the name it has (a PNG named .jpg stays .jpg: the card reads the bytes), a file no card
// shows stays out and the message names it with the reason, and nothing says it was copied in.
TEST_F(ImportDialog, WordListPicturesReachTheCardUnderTheirNames)
{
    setbasefolder(tmp / "base/");
    makefolder(tmp / "base");
    makefolder(userfolder());
    const std::string imgs = imgsfolder(), png = mediabytes::png();
    put(tmp / "kitten.jpg", png);
    put(tmp / "notes.png", "Bank: account 0123, PIN 4242\n");
    put(tmp / "pics.txt",
        "img: \"" + tmp / "kitten.jpg" + "\"\tcat\nimg: \"" + tmp / "notes.png" + "\"\tnotes\n");
    importwordlist(tmp / "pics.txt", "Pictures");
    setbasefolder("");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "2 cards imported");
    EXPECT_EQ(messages[1], "These files were copied into the library:\nImgs\\kitten.jpg (from " +
                               tmp / "kitten.jpg" +
                               ")\n\nThe cards show these pictures and sounds as missing:\n" +
                               tmp / "notes.png" + " (not copied: is no picture the program can show)");
    ASSERT_EQ(root.children(), 4);
    CDbTree *db = static_cast<CDbTree *>(root.child(2)->data());
    ASSERT_EQ(db->count(), 2);
    EXPECT_NE(db->item(0)->itemq.find("{\\pict \\file \"Imgs\\kitten.jpg\"}"), std::string::npos)
        << db->item(0)->itemq;
    EXPECT_NE(db->item(1)->itemq.find("{\\pict \\file \"" + tmp / "notes.png" + "\"}"), std::string::npos)
        << db->item(1)->itemq;
    EXPECT_EQ(readall(imgs + "kitten.jpg"), png);
    EXPECT_FALSE(std::filesystem::exists(imgs + "notes.png"));
}

// A word list naming eighty pictures, forty of them no picture: the import's message names every
// one in the real box, which scrolls its text when it is taller than the screen; the user reads it
// down with the wheel and closes it with Return, or down with the keys and closes it with Escape.
TEST_F(ImportDialog, TheMessageOfALongImportNamesEveryFileInAListThatScrolls)
{
    setbasefolder(tmp / "base/");
    makefolder(tmp / "base");
    makefolder(userfolder());
    std::string list;
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) {
        const std::string name = (i % 2 ? "text" : "picture") + std::to_string(100 + i) + ".png";
        put(tmp / name, i % 2 ? std::string("no picture\n") : mediabytes::png());
        list += "img: \"" + tmp / name + "\"\tcard " + std::to_string(i) + "\n";
        names.push_back(tmp / name);
    }
    put(tmp / "pics.txt", list);
    static std::string told;
    told.clear();
    importexportui().message = [](const char *text) {
        told = text;
        msgbox(text);
    };
    // What the user reads: each name counts once every character of it has stood in the list's
    // visible rows; `step` scrolls on, up to a bound.
    static std::vector<std::string> *want;
    static std::set<std::string> seen;
    static bool scrolled, closed;
    static std::function<void(sMsgForm &)> step, close;
    want = &names;
    struct Read {
        static void look(sMsgForm &parts)
        {
            Fl::flush();
            shot(parts.form, "import-message-long-list");
            if (parts.list->visible_r()) {
                char *all = parts.list->buffer()->text();
                const std::string shown = all;
                std::free(all);
                for (int n = 0; n < 200 && seen.size() < want->size(); ++n) {
                    for (const std::string &name : *want) {
                        const size_t at = shown.find(name);
                        int x, y;
                        if (at != std::string::npos && parts.list->position_to_xy(int(at), &x, &y) &&
                            parts.list->position_to_xy(int(at + name.size() - 1), &x, &y))
                            seen.insert(name);
                    }
                    if (n > 0) scrolled = true;
                    step(parts);
                    Fl::flush();
                }
            }
            close(parts);
            closed = true;
        }
    };
    struct Road {
        const char *name;
        std::function<void(sMsgForm &)> step, close;
    };
    const auto wheel = [](sMsgForm &p) {
        synth::at(p.form, p.list->x() + p.list->w() / 2, p.list->y() + p.list->h() / 2);
        Fl::e_dx = 0;
        Fl::e_dy = 3;
        Fl::handle(FL_MOUSEWHEEL, p.form);
    };
    const auto pagedown = [](sMsgForm &p) {
        if (Fl::focus() != p.list) synth::click(p.form, p.list->x() + 10, p.list->y() + 10);
        synth::key(p.form, FL_Page_Down);
    };
    const Road roads[] = {
        {"wheel, Return", wheel, [](sMsgForm &p) { synth::key(p.form, FL_Enter); }},
        {"keys, Escape", pagedown, [](sMsgForm &p) { synth::key(p.form, FL_Escape); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        seen.clear();
        scrolled = closed = false;
        step = road.step;
        close = road.close;
        whenboxshown(Read::look);
        if (road.name == roads[0].name)
            importwordlist(tmp / "pics.txt", "Pictures");
        else
            msgbox(told.c_str());
        stoplooking();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(msgformparts().form->shown());
        EXPECT_TRUE(scrolled);
        for (const std::string &name : names)
            EXPECT_TRUE(seen.count(name)) << name;
        EXPECT_EQ(told.find("more"), std::string::npos) << told;
    }
    setbasefolder("");
    ASSERT_EQ(root.children(), 4);
    EXPECT_EQ(static_cast<CDbTree *>(root.child(2)->data())->count(), 80);
}

TEST_F(ImportDialog, SearchIsNoNameForANewDatabase)
{
    put(tmp / "v.txt", "a\tb\n");
    CImportDialog &d = importdialog();
    d.show(&root, folder);
    synth::show(d.window);
    d.setfile(tmp / "v.txt");
    d.newname->value("Search");
    d.cbok();
    EXPECT_EQ(messages, std::vector<std::string>{SEARCHNAMEREFUSED});
    EXPECT_TRUE(d.window->shown());
    EXPECT_EQ(root.children(), 3);
    d.cbcancel();
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(root.children(), 3);
}

TEST_F(ExportDialog, ScopePresetAndPages)
{
    CExportDialog &d = exportdialog();
    d.show(dba, a->items, {a->item(0)});
    synth::show(d.window);
    EXPECT_EQ(d.scope->value(), 1);
    EXPECT_STREQ(d.file->value(), "");
    d.show(dba, a->items, a->items);
    EXPECT_EQ(d.scope->value(), 0);
    EXPECT_TRUE(d.scope->menu()[0].active());
    EXPECT_FALSE(d.scope->menu()[2].visible());
    d.show(folder, {}, {});
    EXPECT_FALSE(d.scope->menu()[0].active());
    EXPECT_EQ(d.scope->value(), 1);
    // With no file name a format change only switches the page.
    for (int f : {1, 2, 0}) {
        d.format->value(f);
        d.cbformat();
        EXPECT_EQ(d.textpage->visible(), f == 0);
        EXPECT_EQ(d.csvpage->visible(), f == 1);
        EXPECT_EQ(d.dbpage->visible(), f == 2);
    }
    EXPECT_TRUE(presets.empty());
    EXPECT_STREQ(d.file->value(), "");
}

TEST_F(ExportDialog, FormatChangeAdjustsTheNameAndAsksForAnExistingFile)
{
    put(tmp / "w.csv", "old");
    CExportDialog &d = exportdialog();
    d.show(dba, a->items, {});
    d.format->value(0);
    d.cbformat();
    // A chosen name gets the format's extension.
    chosen = tmp / "w.dat";
    d.cbfile();
    EXPECT_EQ(std::string(d.file->value()), tmp / "w.txt");
    // CSV: w.csv exists; "Cancel" opens the chooser preset with the adjusted name.
    overwrite = 0;
    chosen = "";
    d.format->value(1);
    d.cbformat();
    EXPECT_EQ(asked, std::vector<std::string>{tmp / "w.csv"});
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1], tmp / "w.csv");
    // The media check box switches between the two database extensions.
    d.format->value(2);
    d.cbformat();
    EXPECT_EQ(std::string(d.file->value()), tmp / "w.qv");
    d.withmedia->value(1);
    d.cbarchive();
    EXPECT_EQ(std::string(d.file->value()), tmp / "w.qva");
    d.withmedia->value(0);
    d.cbarchive();
    d.format->value(0);
    d.cbformat();
}

TEST_F(ExportDialog, TextAndCsvWriteTheChosenCards)
{
    CExportDialog &d = exportdialog();
    d.show(dba, a->items, {a->item(1)});
    d.format->value(0);
    d.layout->value(1);
    d.cbformat();
    d.file->value((tmp / "sel.text").c_str());
    d.scope->value(0);
    synth::show(d.window);
    synth::click(d.window, d.exportbutton->x() + 10, d.exportbutton->y() + 10);
    synth::settle();
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(slurp(tmp / "sel.text"), "a2\ny\n");
    d.layout->value(0);

    d.show(folder, {}, {});
    d.format->value(1);
    d.cbformat();
    d.delimiter->value("<tab>");
    d.file->value((tmp / "f.csv").c_str());
    d.cbok();
    EXPECT_EQ(slurp(tmp / "f.csv"), "a1\tx\na2\ty\n");
    // Reopening keeps format and delimiter and empties the name.
    d.show(dba, a->items, {});
    EXPECT_EQ(d.format->value(), 1);
    EXPECT_STREQ(d.delimiter->value(), "<tab>");
    EXPECT_STREQ(d.file->value(), "");
    d.delimiter->value(",");
    d.format->value(0);
    d.cbformat();
    EXPECT_TRUE(messages.empty());
}

// On a full disk the export's failure says what keeps the export: room on the disk, or another
// disk; each format the same.
TEST_F(ExportDialog, OnAFullDiskTheExportsFailureNamesAWayOut)
{
    CExportDialog &d = exportdialog();
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE("format " + std::to_string(format));
        messages.clear();
        d.show(dba, a->items, {});
        d.format->value(format);
        d.cbformat();
        const std::string path = tmp / ("full" + std::to_string(format) + (format == 2 ? ".qv" : ".txt"));
        d.file->value(path.c_str());
        synth::show(d.window);
        {
            FullDisk disk(4);
            synth::click(d.window, d.exportbutton->x() + 10, d.exportbutton->y() + 10);
            synth::settle();
        }
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().find("free space on the disk, or export to another disk"),
                  std::string::npos)
            << messages.back();
        d.window->hide();
    }
    // The next opening finds the word-list format, as the tests after this one expect.
    d.format->value(0);
    d.cbformat();
}

TEST_F(ExportDialog, ExistingFileIsNeverReplacedWithoutYes)
{
    put(tmp / "typed.txt", "keep");
    CExportDialog &d = exportdialog();
    d.show(dba, a->items, {});
    d.file->value((tmp / "typed.txt").c_str());
    overwrite = 0;
    d.cbok();
    EXPECT_EQ(asked, std::vector<std::string>{tmp / "typed.txt"});
    EXPECT_EQ(slurp(tmp / "typed.txt"), "keep");
    EXPECT_TRUE(d.window->shown());
    overwrite = 1;
    d.cbok();
    EXPECT_EQ(slurp(tmp / "typed.txt"), "a1\tx\na2\ty\n");
    // An empty name is refused and the dialog stays.
    d.show(dba, a->items, {});
    synth::show(d.window);
    d.cbok();
    EXPECT_EQ(messages, std::vector<std::string>{"no export filename specified"});
    EXPECT_TRUE(d.window->shown());
}

TEST_F(ExportDialog, DatabaseRoutesByMedia)
{
    a->item(0)->itema = "{\\rtf1 {\\pict \\file \"Imgs\\cat.jpg\"}}";
    CExportDialog &d = exportdialog();
    d.show(dba, a->items, {});
    d.format->value(2);
    d.cbformat();
    d.file->value((tmp / "db.txt").c_str());
    // "Cancel" in the media question writes nothing and shows the dialog again.
    media = 0;
    d.cbok();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(d.window->shown());
    EXPECT_FALSE(std::filesystem::exists(tmp / "db.qv"));
    // "Drop": a plain database file under the ".qv" name, compressed.
    media = 2;
    d.cbok();
    std::string bytes = slurp(tmp / "db.qv");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
    // "Include": an archive under the ".qva" name; the dialog follows the writer's progress.
    media = 1;
    d.cbok();
    EXPECT_TRUE(d.window->shown());
    EXPECT_FALSE(d.window->active());
    EXPECT_TRUE(d.progress->visible());
    for (int i = 0; i < 100 && d.window->shown(); ++i)
        Fl::wait(0.05);
    EXPECT_FALSE(d.window->shown());
    EXPECT_TRUE(d.window->active());
    EXPECT_FALSE(d.progress->visible());
    EXPECT_EQ(slurp(tmp / "db.qva").substr(0, 4), std::string("qva\0", 4));
    // Only the three media questions were asked; nothing failed.
    EXPECT_EQ(messages, std::vector<std::string>(3, MEDIAQUESTION));
    d.format->value(0);
    d.cbformat();
}

// Where the boxes of the export open after the user pressed "Export" with the mouse, over the
// export dialog moved to the screen's corner: the media question centred over the main window,
// wherever the pointer is; a message, which has no widget to stand over, with its "OK" under the
// pointer.
TEST_F(ExportDialog, MessagesStandAtThePointerAndQuestionsOverTheMainWindow)
{
    a->item(0)->itema = "{\\rtf1 {\\pict \\file \"Imgs\\cat.jpg\"}}";
    importexportui().mediaquestion = saved.mediaquestion;
    importexportui().message = saved.message;
    Fl_Double_Window main(300, 250, 800, 600, "main");
    main.end();
    synth::show(&main);
    // The main window goes with the test, whatever ends it.
    struct Owner {
        explicit Owner(Fl_Window *w) { setfilesmainwindow(w); }
        ~Owner() { setfilesmainwindow(nullptr); }
    } owner(&main);
    const struct {
        const char *name;
        const char *file; // the name typed into "File"
        const char *text; // the start of the box's text
        bool overmain;
    } rows[] = {
        {"the media question", "db.txt", MEDIAQUESTION, true},
        {"a message", "", "no export filename specified", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        CExportDialog &d = exportdialog();
        d.show(dba, a->items, {});
        d.format->value(2);
        d.cbformat();
        d.file->value(*r.file ? (tmp / r.file).c_str() : "");
        synth::show(d.window);
        d.window->position(0, 0);
        synth::settle();
        static sMsgForm box;
        static std::string text;
        static int centrex, centrey, okx, oky;
        box = {};
        struct Look {
            static void look(sMsgForm &parts)
            {
                box = parts;
                text = parts.text->label();
                centrex = parts.form->x() + parts.form->w() / 2;
                centrey = parts.form->y() + parts.form->h() / 2;
                okx = parts.form->x() + parts.middle->x() + parts.middle->w() / 2;
                oky = parts.form->y() + parts.middle->y() + parts.middle->h() / 2;
                // "Cancel" of the question, "OK" of the message
                Fl_Widget *b = parts.right->visible() ? parts.right : parts.middle;
                synth::click(parts.form, b->x() + 5, b->y() + 5);
            }
        };
        whenboxshown(Look::look);
        const int pointerx = d.window->x_root() + d.exportbutton->x() + 10;
        const int pointery = d.window->y_root() + d.exportbutton->y() + 10;
        // The pointer itself is there: a box placed at the pointer asks the server where it is.
        XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, pointerx, pointery);
        XSync(fl_display, False);
        synth::click(d.window, d.exportbutton->x() + 10, d.exportbutton->y() + 10);
        stoplooking();
        ASSERT_NE(box.form, nullptr) << "no box";
        EXPECT_EQ(text.compare(0, std::strlen(r.text), r.text), 0) << text;
        if (r.overmain) {
            EXPECT_NEAR(centrex, main.x() + main.w() / 2, 2);
            // The box's frame, title bar included, is what is centred.
            EXPECT_NEAR(centrey, main.y() + main.h() / 2, 20);
            // Far from where the user clicked.
            EXPECT_GT(std::abs(centrex - pointerx) + std::abs(centrey - pointery), 300);
        } else {
            EXPECT_NEAR(okx, pointerx, 2);
            EXPECT_NEAR(oky, pointery, 2);
        }
        // Neither "Cancel" nor "OK" wrote anything; the export dialog is there again.
        EXPECT_TRUE(d.window->shown());
        EXPECT_FALSE(std::filesystem::exists(tmp / "db.qv"));
        EXPECT_FALSE(std::filesystem::exists(tmp / "db.qva"));
        d.format->value(0);
        d.cbformat();
        d.window->hide();
    }
}

} // namespace

namespace
{
struct sPlace {
    Fl_Widget *widget;
    int x, y, w, h;
};

// Each widget where the dialog's drawing puts it; then the buttons are pressed where the user sees
// them, at the middle of their place.
void expectplaces(const std::vector<sPlace> &places)
{
    for (const sPlace &p : places) {
        const char *name = p.widget->label() ? p.widget->label() : "";
        EXPECT_EQ(p.widget->x(), p.x) << name;
        EXPECT_EQ(p.widget->y(), p.y) << name;
        EXPECT_EQ(p.widget->w(), p.w) << name;
        EXPECT_EQ(p.widget->h(), p.h) << name;
    }
}
} // namespace

TEST_F(ImportDialog, LaidOutAsDesignedWithImportRightOfCancel)
{
    CImportDialog &d = importdialog();
    EXPECT_EQ(d.window->w(), 500);
    EXPECT_EQ(d.window->h(), 470);
    expectplaces({{d.targets, 10, 37, 154, 72},
                  {d.intodb, 11, 43, 120, 22},
                  {d.asnew, 11, 81, 150, 25},
                  {d.dbchooser, 164, 43, 323, 20},
                  {d.newname, 164, 82, 323, 25},
                  {d.file, 15, 173, 420, 25},
                  {d.browse, 443, 172, 43, 25},
                  {d.swap, 365, 257, 105, 24},
                  {d.format, 80, 260, 260, 20},
                  {d.textoptions, 7, 295, 467, 105},
                  {d.layout, 80, 315, 199, 20},
                  {d.comments, 294, 315, 121, 20},
                  {d.marker, 419, 311, 43, 25},
                  {d.skipempty, 294, 346, 134, 20},
                  {d.csvoptions, 7, 295, 475, 95},
                  {d.separator, 80, 320, 58, 20},
                  {d.dboptions, 7, 295, 475, 95},
                  {d.importbutton, 424, 435, 70, 25},
                  {d.cancelbutton, 337, 435, 70, 25}});
    // The two target buttons exclude each other inside their own group.
    EXPECT_EQ(d.intodb->parent(), d.targets);
    EXPECT_EQ(d.asnew->parent(), d.targets);

    put(tmp / "v.txt", "Haus\thouse\n");
    d.show(&root, dba);
    d.setfile(tmp / "v.txt");
    synth::show(d.window);
    shot(d.window, "import");
    // The text fields, the read-only File among them, in the themed frame.
    sInputFrames fields = inputframes(d.window);
    EXPECT_GE(fields.fields, 3);
    EXPECT_EQ(fields.wrong, std::vector<std::string>{});
    // The button on the left cancels: nothing is imported.
    synth::click(d.window, 337 + 35, 435 + 12);
    synth::settle();
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(a->count(), 2);
    // The button on the right imports.
    d.show(&root, dba);
    synth::show(d.window);
    synth::click(d.window, 424 + 35, 435 + 12);
    synth::settle();
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(a->count(), 3);
}

TEST_F(ExportDialog, LaidOutAsDesignedWithExportRightOfCancel)
{
    CExportDialog &d = exportdialog();
    EXPECT_EQ(d.window->w(), 500);
    EXPECT_EQ(d.window->h(), 440);
    expectplaces({{d.scope, 15, 43, 475, 20},
                  {d.file, 15, 344, 420, 25},
                  {d.browse, 443, 343, 43, 25},
                  {d.format, 75, 129, 415, 20},
                  {d.dbpage, 7, 164, 477, 117},
                  {d.keepstats, 20, 171, 215, 20},
                  {d.keepitems, 20, 191, 200, 20},
                  {d.compress, 20, 211, 220, 20},
                  {d.withmedia, 20, 231, 220, 20},
                  {d.textpage, 7, 164, 487, 114},
                  {d.layout, 55, 178, 199, 20},
                  {d.csvpage, 7, 164, 478, 114},
                  {d.delimiter, 71, 176, 41, 25},
                  {d.wrap, 14, 212, 70, 15},
                  {d.exportbutton, 424, 403, 70, 25},
                  {d.cancelbutton, 337, 403, 70, 25},
                  {d.progress, 14, 403, 295, 25}});
    d.show(dba, a->items, {});
    d.format->value(2);
    d.cbformat();
    synth::show(d.window);
    shot(d.window, "export-database");
    d.format->value(1);
    d.cbformat();
    synth::settle();
    shot(d.window, "export-csv");
    d.format->value(0);
    d.cbformat();
    d.file->value((tmp / "all.txt").c_str());
    synth::settle();
    shot(d.window, "export-text");
    sInputFrames fields = inputframes(d.window);
    EXPECT_EQ(fields.fields, 1); // File
    EXPECT_EQ(fields.wrong, std::vector<std::string>{});
    // The button on the left cancels: nothing is written.
    synth::click(d.window, 337 + 35, 403 + 12);
    synth::settle();
    EXPECT_FALSE(d.window->shown());
    EXPECT_FALSE(std::filesystem::exists(tmp / "all.txt"));
    // The button on the right writes the file.
    d.show(dba, a->items, {});
    d.file->value((tmp / "all.txt").c_str());
    synth::show(d.window);
    synth::click(d.window, 424 + 35, 403 + 12);
    synth::settle();
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(slurp(tmp / "all.txt"), "a1\tx\na2\ty\n");
}

// Import pressed before a file was chosen ("..."; the File field takes no typing): the dialog says
// what to do and stays open with the format, the target and the name as the user set them.
TEST_F(ImportDialog, ImportWithoutAChosenFileSaysWhatToDoAndStays)
{
    CImportDialog &d = importdialog();
    d.show(&root, folder);
    synth::show(d.window);
    d.file->value("");
    d.format->value(IMPORT_CSV);
    d.cbformat();
    d.newname->value("Vokabeln");
    synth::click(d.window, d.importbutton->x() + 10, d.importbutton->y() + 10);
    synth::settle();
    EXPECT_EQ(messages, std::vector<std::string>{"Choose the file to import with \"...\" first"});
    EXPECT_TRUE(d.window->shown());
    EXPECT_EQ(d.format->value(), IMPORT_CSV);
    EXPECT_STREQ(d.newname->value(), "Vokabeln");
    EXPECT_EQ(root.children(), 3);
    d.cbcancel();
}

// The format the user picked stays for the next opening of the dialog (a file chosen later still
// sets it from its extension).
TEST_F(ImportDialog, ThePickedFormatIsKeptForTheNextOpening)
{
    CImportDialog &d = importdialog();
    d.show(&root, folder);
    MenuDriver::showwindow(d.window);
    ASSERT_EQ(d.format->value(), IMPORT_TEXT);
    MenuDriver driver;
    driver.schedule({MenuDriver::press(FL_Down), MenuDriver::press(FL_Down), MenuDriver::press(FL_Enter)});
    MenuDriver::mouse(FL_PUSH, d.window->x() + d.format->x() + 20, d.window->y() + d.format->y() + 5,
                      d.window);
    synth::settle();
    ASSERT_STREQ(d.format->text(), "CSV");
    synth::click(d.window, d.cancelbutton->x() + 10, d.cancelbutton->y() + 10);
    synth::settle();
    ASSERT_FALSE(d.window->shown());
    d.show(&root, dba);
    synth::show(d.window);
    EXPECT_STREQ(d.format->text(), "CSV");
    EXPECT_TRUE(d.csvoptions->visible());
    EXPECT_FALSE(d.textoptions->visible());
    d.cbcancel();
}
