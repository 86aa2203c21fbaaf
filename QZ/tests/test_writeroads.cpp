// Every write the user points somewhere (Database > Export in each format, File > Backup, Database >
// Export statistics) refuses the files the program keeps for itself, whatever name the user gives
// them: the library file it holds (by its name, by a link, by a relative name, by another name of the
// file), its lock file, its autosave and crash save, the settings file. The user is told what the file
// is, and the file stays as it was. The roads are taken as the user takes them: the menus by their
// keys, the dialogs by clicks and typed names; only the desktop's file chooser is answered here.
#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzinit.h"
#include "qzstats.h"

#include "common/AppFolders.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "library/tests/plaincards.h"
#include "platform/OwnFiles.h"
#include "settings/SettingsFile.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/TreeSingle.h"
#include "treelist/tests/TreeEvents.h"
#include "update/CrashHandler.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Return_Button_Theme.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/tests/MenuDriver.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opens a menu of the main window's bar from the keyboard: Alt and the menu's letter, then the
// item's letter, which arrives from a timeout (the menu runs an event loop of its own).
void menu(char bar, char item)
{
    static char text[2];
    text[0] = item;
    Fl::add_timeout(0.1, [](void *) {
        synth::key(menusessionrunning() && Fl::grab() ? Fl::grab() : mainui->winMain, text[0], 0, text);
    });
    char bartext[2] = {bar, 0};
    synth::key(mainui->winMain, bar, FL_ALT, bartext);
    synth::settle();
}

void clickon(Fl_Widget *w)
{
    synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    synth::settle();
}

// Types text into the input, as the user does, after a click into it.
void typeinto(Fl_Widget *input, const std::string &text)
{
    clickon(input);
    for (char c : text) {
        const char t[2] = {c, 0};
        synth::key(input->window(), (unsigned char)c, 0, t);
    }
    synth::settle();
}

// Picks the entry of a choice with the keys of its menu, opened with a click.
void pick(Fl_Vista_Choice *choice, const char *entry)
{
    if (std::string(choice->text()) == entry) return;
    MenuDriver driver;
    driver.schedule({MenuDriver::downto(entry), MenuDriver::press(FL_Enter)});
    Fl_Window *win = choice->window();
    MenuDriver::mouse(FL_PUSH, win->x() + choice->x() + 20, win->y() + choice->y() + 5, win);
    synth::settle();
}

// The file's bytes, or "(nothing)".
std::string bytes(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? slurp(path) : std::string("(nothing)");
}

std::string realfolder(const std::string &path)
{
    char real[PATH_MAX];
    const std::string folder = path.substr(0, path.rfind('/'));
    return (::realpath(folder.c_str(), real) ? std::string(real) : folder) + path.substr(path.rfind('/'));
}

class WriteRoads : public ::testing::Test
{
  protected:
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        CLibrary lib;
        CDbTree *db = databasenamed(lib, "Words");
        plaincard(db, "eins", "one");
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        // Held as the start holds it, and the program's own files named.
        ASSERT_EQ(holdlibrary(), 1);
        setworklibrary(libraryfile());
        holdlibraryfiles();
    }
    static void TearDownTestSuite()
    {
        releaseinstance();
        for (int k = 0; k < PF_OWN_KINDS; k++)
            pf_setownfile(k, {});
        setbasefolder("");
        delete home;
        home = nullptr;
    }
};
TempDir *WriteRoads::home = nullptr;

TEST_F(WriteRoads, NoneWritesAFileTheProgramKeeps)
{
    // The database the exports take, selected with a click on its row.
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    Fl_Tree_Item *words = thelibrary().root()->child(0);
    int wx = 0, wy = 0;
    treerowpoint(tree, words, 40, 8, wx, wy);
    synth::click(mainui->winMain, wx, wy);
    synth::settle();
    ASSERT_EQ(tree.current(), words);

    // The files, each with words of its own to tell whether it was written.
    const std::string library = libraryfile(), lock = realfolder(library) + ".lock";
    put(autosavefile(), "an autosave");
    put(crashautosavepath(), "a crash save");
    struct sOwn {
        const char *what;
        std::string path;
        const char *said;
    };
    const sOwn held = {"the library", library, "it is the library file Tessarin has open"};
    const std::vector<sOwn> owns = {
        held,
        {"its lock file", lock, "it is the lock file of the library Tessarin has open"},
        {"its autosave", autosavefile(), "it is the autosave file of the library Tessarin has open"},
        {"its crash save", crashautosavepath(),
         "it is where Tessarin saves the library it has open when it ends unexpectedly"},
        {"the settings file", settingspath(), "it is Tessarin's settings file"},
    };
    const std::string links = *home / "links";
    ASSERT_EQ(::mkdir(links.c_str(), 0700), 0);
    char here[PATH_MAX];
    const std::string was = ::getcwd(here, sizeof here) ? here : "/";
    ASSERT_EQ(::chdir(links.c_str()), 0);

    // Where the chooser of the backup and of the statistics export leads.
    static std::string chosen;
    const auto savedchooser = statsavechooser;
    const auto savedbackup = filesui().choosesave;
    statsavechooser = [](std::string &result, const char *, const char *, const char *, const char *, int) {
        result = chosen;
        return 1;
    };
    filesui().choosesave = [](std::string &result, const char *, const char *) {
        result = chosen;
        return 1;
    };

    // Each road takes the target the user gives it and ends with what the user was told. ext: the
    // extension the road gives every name ("" keeps the name as it is).
    struct sRoad {
        const char *what;
        const char *ext;
        std::function<void(const std::string &target)> take;
    };
    auto exportas = [](const char *format, bool archive) {
        return [format, archive](const std::string &target) {
            menu('d', 'e');
            CExportDialog &d = exportdialog();
            ASSERT_TRUE(d.window->shown());
            pick(d.format, format);
            if (std::string(format) == "Tessarin database" && (d.withmedia->value() != 0) != archive)
                clickon(d.withmedia);
            typeinto(d.file, target);
            clickon(d.exportbutton);
        };
    };
    const sRoad roads[] = {
        {"Export as text", "", exportas("Text", false)},
        {"Export as CSV", "", exportas("CSV", false)},
        {"Export as a database", "qv", exportas("Tessarin database", false)},
        {"Export as an archive", "qva", exportas("Tessarin database", true)},
        {"Backup", "qva",
         [](const std::string &target) {
             chosen = target;
             menu('f', 'b');
             ASSERT_TRUE(backupdialog().window->shown());
             clickon(backupdialog().ok);
         }},
        {"Export statistics", "",
         [](const std::string &target) {
             chosen = target;
             menu('d', 's');
         }},
    };

    int made = 0;
    for (const sRoad &road : roads) {
        const std::string ext = road.ext;
        // The name the user gives: the file's own where the road keeps it, else a link of the
        // road's kind to it.
        auto named = [&](const std::string &path) {
            const std::string dotted = "." + ext;
            if (ext.empty() || (path.size() > dotted.size() &&
                                path.compare(path.size() - dotted.size(), std::string::npos, dotted) == 0))
                return path;
            const std::string link = links + "/to-" + std::to_string(++made) + "." + ext;
            EXPECT_EQ(::symlink(path.c_str(), link.c_str()), 0);
            return link;
        };
        const std::string suffix = ext.empty() ? "txt" : ext;
        const std::string link = links + "/link-" + std::to_string(++made) + "." + suffix,
                          hard = links + "/hard-" + std::to_string(++made) + "." + suffix;
        ASSERT_EQ(::symlink(library.c_str(), link.c_str()), 0);
        ASSERT_EQ(::link(library.c_str(), hard.c_str()), 0);
        // The relative name: from the folder of links (where the program runs) to the library, or to
        // the link to it where the road gives the name its own extension.
        const std::string relative = ext == "qva" ? link.substr(link.rfind('/') + 1) : "../library.qv";
        std::vector<std::pair<std::string, sOwn>> targets = {
            {named(library), held}, {link, held}, {relative, held}, {hard, held}};
        for (size_t i = 1; i < owns.size(); i++)
            targets.push_back({named(owns[i].path), owns[i]});
        for (const auto &[target, own] : targets) {
            SCOPED_TRACE(std::string(road.what) + " to " + own.what + " as \"" + target + "\"");
            const std::string before = bytes(own.path);
            ASSERT_NE(before, "(nothing)");
            {
                MessageAnswerer yes(1);
                road.take(target);
                // Until the road is over: its dialog gone (an archive's and a backup's once their
                // writer ended) and no box up.
                auto over = [] {
                    return !exportdialog().window->shown() && !backupdialog().window->shown() &&
                           !msgformparts().form->shown();
                };
                for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                     std::chrono::steady_clock::now() < end && !over();)
                    Fl::wait(0.05);
                synth::settle();
                ASSERT_FALSE(yes.texts.empty()) << "nothing was said";
                EXPECT_NE(yes.texts.back().find(own.said), std::string::npos) << yes.texts.back();
            }
            EXPECT_EQ(bytes(own.path), before) << "the file was written";
            // A dialog the road left open is closed as the user closes it.
            if (exportdialog().window->shown()) clickon(exportdialog().cancelbutton);
            if (backupdialog().window->shown()) clickon(backupdialog().cancel);
        }
    }
    statsavechooser = savedchooser;
    filesui().choosesave = savedbackup;
    (void)!::chdir(was.c_str());
}
} // namespace
