// The backup and restore dialogs: every job ends with its dialog hidden and says how it went.
#include "testsupport/SyntheticEvents.h"

#include "BackupDialogs.h"

#include "../../tests/files_fixture.h"
#include "files/Archive.h"
#include "files/Backup.h"
#include "testsupport/FullDisk.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/Fl_Float_Message.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

std::string chosenpath;
int overwrite = 1;
int continuerestore = 1;
std::vector<std::string> errors, notices, reports;
std::vector<int> refreshes;

int choose(std::string &result, const char *, const char *)
{
    result = chosenpath;
    return !chosenpath.empty();
}
int askoverwrite(const std::string &)
{
    return overwrite;
}
int askrestore()
{
    return continuerestore;
}
void error(const char *text)
{
    errors.push_back(text);
}
void notice(const char *text, int, int)
{
    notices.push_back(text);
}
void restored(int kind)
{
    refreshes.push_back(kind);
}
void report(const char *text)
{
    reports.push_back(text);
}

// The library's picture: a real one, since a restore takes only what the cards show or play.
const std::string CAT = mediabytes::jpeg();

class Dialogs : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        saved = filesui();
        filesui() = sFilesUi{choose, choose, askoverwrite, askrestore, error, notice, restored, report};
        errors.clear();
        notices.clear();
        reports.clear();
        refreshes.clear();
        overwrite = continuerestore = 1;
        CDbTree *db = adddatabase(thelibrary().root(), "Words");
        addcard(db, picture("Imgs\\cat.jpg"), "cat");
        put("Imgs\\cat.jpg", CAT);
        main = new Fl_Double_Window(600, 400, "main");
        main->end();
        main->show();
        setfilesmainwindow(main);
    }
    void TearDown() override
    {
        setfilesmainwindow(nullptr);
        delete main;
        // The tests after these ask the program's own boxes.
        filesui() = saved;
        UserFolder::TearDown();
    }
    // Runs the event loop until the window is hidden (or 10 s passed).
    void runwhileshown(Fl_Window *window)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window->shown() && std::chrono::steady_clock::now() < end)
            Fl::wait(0.05);
        // The poll that hid it has reported by now; let pending timeouts run.
        for (int i = 0; i < 5; ++i)
            Fl::wait(0.01);
    }
    Fl_Double_Window *main = nullptr;
    sFilesUi saved;
};

} // namespace

TEST_F(Dialogs, BackupThenRestore)
{
    std::string before = librarycontent();
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    ASSERT_TRUE(d.window->shown());
    EXPECT_EQ(d.databasesonly->value(), 1);
    d.everything->setonly();
    chosenpath = top + "mine"; // no extension: ".qva" is added
    d.ok->do_callback();
    runwhileshown(d.window);
    EXPECT_FALSE(d.window->shown());
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(notices, std::vector<std::string>{"Backup successful"});
    ASSERT_EQ(isarchive(top + "mine.qva"), 1);

    thelibrary().clear();
    chosenpath = top + "mine.qva";
    cbMRestore(nullptr, nullptr);
    sRestoreDialog &r = restoredialog();
    EXPECT_STREQ(r.window->label(), "Restoring");
    runwhileshown(r.window);
    EXPECT_FALSE(r.window->shown());
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(notices.back(), "Restoring successful\n1 card restored");
    EXPECT_EQ(refreshes, std::vector<int>{1});
    EXPECT_EQ(librarycontent(), before);
}

TEST_F(Dialogs, CancelledStepsChangeNothing)
{
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    chosenpath.clear();
    d.ok->do_callback();
    EXPECT_TRUE(d.window->shown()) << "the dialog stays with its buttons";
    EXPECT_TRUE(d.buttons->visible());
    chosenpath = top + "x.qva";
    overwrite = 0;
    d.ok->do_callback();
    EXPECT_TRUE(d.buttons->visible());
    EXPECT_EQ(filesize(top + "x.qva"), -1);
    d.cancel->do_callback();
    EXPECT_FALSE(d.window->shown());

    std::string before = librarytext();
    continuerestore = 0;
    cbMRestore(nullptr, nullptr);
    EXPECT_FALSE(restoredialog().window->shown());
    EXPECT_EQ(librarytext(), before);
    EXPECT_TRUE(errors.empty() && notices.empty());
}

TEST_F(Dialogs, FailuresAreReportedAndCloseTheDialog)
{
    // A backup into a folder that does not exist.
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    chosenpath = top + "missing/x.qva";
    d.ok->do_callback();
    runwhileshown(d.window);
    EXPECT_FALSE(d.window->shown());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(notices.empty());

    // A file that is no archive: the library stays, no dialog opens.
    std::string before = librarytext();
    writebinfile(top + "junk.qva", "junk", 4);
    chosenpath = top + "junk.qva";
    cbMRestore(nullptr, nullptr);
    EXPECT_FALSE(restoredialog().window->shown());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.back(), RESTORE_CORRUPT);

    // An archive that breaks after its magic: reported, never "Restoring successful".
    std::string broken = std::string("qva\0qv_database.qv\t9\n\0qv_database.qv\0\x09\0\0\0<a>", 45);
    writebinfile(top + "broken.qva", broken.data(), broken.size());
    chosenpath = top + "broken.qva";
    cbMRestore(nullptr, nullptr);
    runwhileshown(restoredialog().window);
    EXPECT_FALSE(restoredialog().window->shown());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(librarytext(), before);
}

// On a full disk the backup's failure says what keeps the backup: room on the disk, or another
// disk; a failure for another reason says no such thing.
TEST_F(Dialogs, OnAFullDiskTheBackupsFailureNamesAWayOut)
{
    struct Row {
        const char *name;
        std::string path;
        bool full;
    };
    const Row rows[] = {
        {"a full disk", top + "full.qva", true},
        {"a folder that does not exist", top + "missing/x.qva", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        errors.clear();
        cbMBackup(nullptr, nullptr);
        sBackupDialog &d = backupdialog();
        synth::show(d.window);
        chosenpath = r.path;
        {
            std::unique_ptr<FullDisk> disk(r.full ? new FullDisk : nullptr);
            synth::key(d.window, FL_Enter, 0, "\r");
            runwhileshown(d.window);
        }
        EXPECT_FALSE(d.window->shown());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find("free space on the disk, or make the backup on another disk") !=
                      std::string::npos,
                  r.full)
            << errors[0];
        EXPECT_EQ(errors[0].find("File too large") != std::string::npos, r.full) << errors[0];
        EXPECT_TRUE(notices.empty());
    }
}

// On a full disk the restore's failure names the way out as the backup's does; a failure for
// another reason names none.
TEST_F(Dialogs, OnAFullDiskTheRestoresFailureNamesAWayOut)
{
    // A card that plays a sound: the restore writes it back.
    addcard(static_cast<CDbTree *>(thelibrary().root()->child(0)->data()), sound("Sounds\\x.wav"), "x");
    put("Sounds\\x.wav", mediabytes::wav());
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    synth::show(d.window);
    d.everything->setonly();
    chosenpath = top + "all.qva";
    synth::key(d.window, FL_Enter, 0, "\r");
    runwhileshown(d.window);
    ASSERT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(isarchive(top + "all.qva"), 1);
    std::string broken = std::string("qva\0qv_database.qv\t9\n\0qv_database.qv\0\x09\0\0\0<a>", 45);
    writebinfile(top + "broken.qva", broken.data(), broken.size());
    struct Row {
        const char *name;
        std::string archive;
        bool full;
    };
    const Row rows[] = {
        {"a full disk", top + "all.qva", true},
        {"an archive broken after its start", top + "broken.qva", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        errors.clear();
        thelibrary().clear();
        // The sound is written again by the restore.
        std::filesystem::remove(joinpath(userfolder(), nativepath("Sounds\\x.wav")));
        chosenpath = r.archive;
        {
            std::unique_ptr<FullDisk> disk(r.full ? new FullDisk : nullptr);
            cbMRestore(nullptr, nullptr);
            runwhileshown(restoredialog().window);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(
            errors[0].find("There is no room on the disk for it: free space on the disk, then restore the "
                           "backup again.") != std::string::npos,
            r.full)
            << errors[0];
        EXPECT_EQ(errors[0].find("File too large") != std::string::npos, r.full) << errors[0];
    }
}

TEST_F(Dialogs, LaidOutAsDesignedAndReturnStartsTheBackup)
{
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    sRestoreDialog &r = restoredialog();
    const struct {
        Fl_Widget *widget;
        int x, y, w, h;
    } places[] = {{d.window, d.window->x(), d.window->y(), 320, 210},
                  {d.databasesonly->parent(), 10, 15, 305, 90},
                  {d.databasesonly, 30, 30, 215, 15},
                  {d.everything, 30, 50, 285, 40},
                  {d.progress, 25, 120, 276, 25},
                  {d.buttons, 115, 165, 200, 40},
                  {d.cancel, 135, 178, 70, 20},
                  {d.ok, 223, 178, 84, 20},
                  {r.window, r.window->x(), r.window->y(), 320, 90},
                  {r.progress, 15, 41, 276, 25},
                  {r.status, 15, 18, 280, 17}};
    for (const auto &p : places) {
        SCOPED_TRACE(p.widget->label() ? p.widget->label() : "");
        EXPECT_EQ(p.widget->x(), p.x);
        EXPECT_EQ(p.widget->y(), p.y);
        EXPECT_EQ(p.widget->w(), p.w);
        EXPECT_EQ(p.widget->h(), p.h);
    }
    // OK is the default button: Return starts the backup.
    synth::show(d.window);
    chosenpath = top + "byreturn.qva";
    synth::key(d.window, FL_Enter, 0, "\r");
    runwhileshown(d.window);
    EXPECT_EQ(notices, std::vector<std::string>{"Backup successful"});
    EXPECT_EQ(isarchive(top + "byreturn.qva"), 1);
}

// A library received from someone else names files anywhere on the disk. "Backup everything"
// takes only the user's own media; the finished message lists what it left out, and the cards in
// the archive still name those files as they did.
TEST_F(Dialogs, BackupEverythingTakesOnlyTheUsersMedia)
{
    const std::string outside = top + "outside.jpg";
    writebinfile(outside, "not yours", 9);
    writebinfile(base + "secret.jpg", "secret bytes", 12); // what "Imgs\..\..\secret.jpg" reaches
    CDbTree *db = static_cast<CDbTree *>(thelibrary().root()->child(0)->data());
    addcard(db, picture(outside) + picture("Imgs\\..\\..\\secret.jpg"), sound("/etc/passwd"));

    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    synth::show(d.window);
    synth::click(d.window, d.everything->x() + 8, d.everything->y() + d.everything->h() / 2);
    ASSERT_EQ(d.everything->value(), 1);
    chosenpath = top + "all.qva";
    synth::click(d.window, d.ok->x() + 10, d.ok->y() + 10);
    runwhileshown(d.window);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Backup successful.\n\n", 0), 0u) << reports[0];
    for (const std::string &name :
         {outside, std::string("Imgs\\..\\..\\secret.jpg"), std::string("/etc/passwd")})
        EXPECT_NE(reports[0].find("\n" + name), std::string::npos) << name;

    std::string bytes = readall(top + "all.qva");
    EXPECT_NE(bytes.find("Imgs\\cat.jpg\t"), std::string::npos) << "the user's own picture is in";
    for (const char *foreign :
         {"not yours", "secret bytes", "root:", "passwd\t", "secret.jpg\t", "outside.jpg\t"})
        EXPECT_EQ(bytes.find(foreign), std::string::npos) << foreign;
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(top + "all.qva", &doc, error), 1) << error;
    std::string text = doc.savetext();
    EXPECT_NE(text.find("\\file \"" + outside + "\""), std::string::npos);
    EXPECT_NE(text.find("\\file \"Imgs\\..\\..\\secret.jpg\""), std::string::npos);
    EXPECT_NE(text.find("\\file \"/etc/passwd\""), std::string::npos);
}

// Both dialogs show the panel colour around their controls, also inside the backup's groups.
TEST_F(Dialogs, BackupAndRestoreShowThePanelColour)
{
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    showrestoredialog("Restoring", 1);
    Fl::remove_timeout(restoretimer); // no job runs: only the look is wanted
    const struct {
        Fl_Window *window;
        int x, y;
        const char *what;
    } points[] = {{d.window, 3, 3, "backup window"},
                  {d.window, 20, 100, "the group of the two choices"},
                  {d.window, 120, 170, "the group of the buttons"},
                  {restoredialog().window, 3, 3, "restore window"},
                  {restoredialog().window, 310, 80, "restore window, bottom right"}};
    for (const auto &p : points) {
        synth::Snapshot s = synth::snapshot(p.window);
        const unsigned char *px = s.at(p.x, p.y);
        EXPECT_TRUE(px[0] == 243 && px[1] == 243 && px[2] == 243)
            << p.what << ": " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
    d.window->hide();
    restoredialog().window->hide();
}

// A picture too large for an archive, or named so that no archive may carry it, does not fail the
// backup: the finished message names it, control characters written out. A restore over a user
// folder where a picture's folder cannot be made restores the rest and names that picture.
TEST_F(Dialogs, BackupAndRestoreNameWhatTheyPassOver)
{
    const std::string big = imgsfolder() + "big.png";
    writebinfile(big, "x", 1);
    ASSERT_EQ(::truncate(big.c_str(), off_t(1) << 31), 0); // sparse
    makefolder(imgsfolder() + "sub");
    put("Imgs\\sub\\p.png", mediabytes::png());
    CDbTree *db = static_cast<CDbTree *>(thelibrary().root()->child(0)->data());
    addcard(db, picture("Imgs\\big.png") + picture("Imgs\\y\n.png"), picture("Imgs\\sub\\p.png"));
    const std::string before = librarycontent();

    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    synth::show(d.window);
    synth::click(d.window, d.everything->x() + 8, d.everything->y() + d.everything->h() / 2);
    chosenpath = top + "all.qva";
    synth::click(d.window, d.ok->x() + 10, d.ok->y() + 10);
    runwhileshown(d.window);
    EXPECT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "Backup successful.\n\n"
              "Not taken along, since their names hold a control character, a slash, an empty part or "
              "a part longer than 255 bytes (the cards still name them):\nImgs\\y<LF>.png\n\n"
              "Not taken along, since they are larger than an archive can hold (2 GB) (the cards "
              "still name them):\nImgs\\big.png");

    // The folder's name is a file now: the picture in it cannot be restored there.
    TempDir::removeall(imgsfolder() + "sub");
    writebinfile(imgsfolder() + "sub", "a file", 6);
    ::unlink(big.c_str());
    thelibrary().clear();
    chosenpath = top + "all.qva";
    cbMRestore(nullptr, nullptr);
    runwhileshown(restoredialog().window);
    EXPECT_EQ(errors, std::vector<std::string>{});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1],
              "Restoring successful\n2 cards restored\n\nPassed over, since their files could not be made:\n"
              "Imgs\\sub\\p.png (its folder cannot be made: Not a directory)\n\n"
              "The cards show these pictures and sounds as missing: neither the archive nor the "
              "user folder holds them (a backup for another computer needs \"Backup "
              "everything\"):\nImgs\\big.png\nImgs\\y<LF>.png");
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(getuser("Imgs\\cat.jpg"), CAT);
}

namespace
{
// The pixels a message draws at its place, drawn on its own into an off-screen pixmap that reaches
// to its far corner, wherever its slide has taken it.
std::vector<unsigned char> messagepixels(Fl_Group *message)
{
    std::vector<unsigned char> px(size_t(message->w()) * size_t(message->h()) * 3);
    Fl_Offscreen off = fl_create_offscreen(message->x() + message->w(), message->y() + message->h());
    fl_begin_offscreen(off);
    message->clear_damage(FL_DAMAGE_ALL);
    synth::DrawAccess::drawnow(message);
    fl_read_image(px.data(), message->x(), message->y(), message->w(), message->h());
    fl_end_offscreen();
    fl_delete_offscreen(off);
    return px;
}
} // namespace

// Six notices in a row, as a run of backups and imports gives them, each made from a string that
// is gone by the next: every message on show keeps drawing the text it was given.
TEST_F(Dialogs, EveryNoticeDrawsItsOwnTextWhileItIsUp)
{
    ASSERT_NE(saved.notice, nullptr);
    std::vector<std::string> texts;
    const int before = main->children();
    for (int i = 0; i < 6; ++i) {
        // A little longer each time, so that a string reused for a later text is made anew.
        std::string text = "Backup written to " + std::string(size_t(i) + 8, char('a' + i)) + ".qva";
        saved.notice(text.c_str(), 300, 50);
        texts.push_back(text);
    }
    ASSERT_EQ(main->children(), before + 6);
    synth::settle();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(texts[size_t(i)]);
        auto *shown = dynamic_cast<Fl_Float_Message *>(main->child(before + i));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->text(), nullptr);
        EXPECT_EQ(std::string(shown->text()), texts[size_t(i)]);
        // What it draws is what a message made with that text right now draws ...
        Fl_Float_Message fresh(shown->x(), shown->y(), shown->w(), shown->h(), texts[size_t(i)].c_str());
        const std::vector<unsigned char> drawn = messagepixels(shown);
        EXPECT_TRUE(drawn == messagepixels(&fresh));
        // ... and no two texts draw alike.
        if (i > 0) {
            Fl_Float_Message other(shown->x(), shown->y(), shown->w(), shown->h(),
                                   texts[size_t(i) - 1].c_str());
            EXPECT_FALSE(drawn == messagepixels(&other));
        }
    }
}

// The preselected "Backup only databases (fast)", restored where the cards' pictures and sounds are
// not (a fresh user folder): the cards come back and the message names each picture and sound
// they show as missing, once, instead of a bare "Restoring successful".
TEST_F(Dialogs, RestoreOfADatabasesOnlyBackupNamesTheMissingMedia)
{
    CDbTree *db = static_cast<CDbTree *>(thelibrary().root()->child(0)->data());
    addcard(db, picture("Imgs\\cat.jpg") + sound("Sounds\\miau.wav"), "cat again");
    put("Sounds\\miau.wav", mediabytes::wav());
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    synth::show(d.window);
    ASSERT_EQ(d.databasesonly->value(), 1);
    chosenpath = top + "dbs.qva";
    synth::click(d.window, d.ok->x() + 10, d.ok->y() + 10);
    runwhileshown(d.window);
    EXPECT_EQ(notices, std::vector<std::string>{"Backup successful"});

    ASSERT_EQ(::unlink((imgsfolder() + "cat.jpg").c_str()), 0);
    ASSERT_EQ(::unlink((soundsfolder() + "miau.wav").c_str()), 0);
    thelibrary().clear();
    chosenpath = top + "dbs.qva";
    cbMRestore(nullptr, nullptr);
    runwhileshown(restoredialog().window);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(notices.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(
        reports[0],
        "Restoring successful\n2 cards restored\n\nThe cards show these pictures and sounds as missing: "
        "neither the archive nor the user folder holds them (a backup for another "
        "computer needs \"Backup everything\"):\nImgs\\cat.jpg\nSounds\\miau.wav");
    ASSERT_EQ(thelibrary().root()->children() >= 1, true);
    EXPECT_EQ(static_cast<CDbTree *>(thelibrary().root()->child(0)->data())->count(), 2);
}

// A backup made after a search holds the search node as an empty "Search"; the restore leaves it
// out, so no empty "Search" stands in the restored tree, and the next search makes its node again.
TEST_F(Dialogs, RestoreLeavesTheSavedSearchNodeOut)
{
    thelibrary().getsearch();
    ASSERT_NE(thelibrary().searchnode(), nullptr);
    cbMBackup(nullptr, nullptr);
    sBackupDialog &d = backupdialog();
    synth::show(d.window);
    chosenpath = top + "searched.qva";
    synth::click(d.window, d.ok->x() + 10, d.ok->y() + 10);
    runwhileshown(d.window);
    EXPECT_EQ(notices, std::vector<std::string>{"Backup successful"});

    thelibrary().clear();
    cbMRestore(nullptr, nullptr);
    runwhileshown(restoredialog().window);
    EXPECT_EQ(errors, std::vector<std::string>{});
    std::vector<std::string> names;
    for (int i = 0; i < thelibrary().root()->children(); ++i)
        names.push_back(thelibrary().root()->child(i)->name());
    EXPECT_EQ(names, std::vector<std::string>{"Words"});
    EXPECT_EQ(thelibrary().searchnode(), nullptr);
    EXPECT_NE(thelibrary().getsearch(), nullptr);
    EXPECT_NE(thelibrary().searchnode(), nullptr);
}
