// The application shell: the command line, the start-up chain with the library load, the layouts
// of the main window, and the quit with its save question, driven in-process through CMainUI.
#include <gtest/gtest.h>

#include "MessageAnswerer.h"
#include "Splash.h"
#include "StartProgram.h"
#include "common/PackItems.h"
#include "common/Version.h"
#include "qzinit.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "ui/Fl_Group_Stat.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Tabs.h"

#include "common/AppFolders.h"
#include "common/TraceLog.h"
#include "files/Autosave.h"
#include "library/Library.h"
#include "media/gui/CScreenCapture.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "settings/SettingsFile.h"
#include "stats/Qz_Stat.h"
#include "testsupport/CheckedText.h"
#include "testsupport/TempDir.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "update/CrashHandler.h"
#include "widgets/Fl_Blend_Box.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"
#include "xml/XmlWriter.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_PNG_Image.H>

#include "testsupport/SyntheticEvents.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

// A library text with the work record work (what a later run did, CLibrary::workstamp).
std::string withwork(std::string text, const std::string &work)
{
    const std::string root = "<TessarinDB version=\"1.0\"";
    text.replace(text.find(root), root.size(), root + " work=\"" + work + "\"");
    return withcheck(text);
}

int parse(std::vector<std::string> args)
{
    resetoptions();
    args.insert(args.begin(), "tessarin");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    return parsecmdline((int)argv.size(), argv.data());
}

// Runs the built program with the arguments; its exit code and what it wrote to stderr.
int runprogram(const std::string &args, std::string &err, const std::string &env = "")
{
    TempDir out;
    std::string cmd =
        env + " " + std::string(TESSARIN_BINARY_DIR) + "/QZ/tessarin " + args + " 2>" + (out / "err");
    int status = std::system(cmd.c_str());
    err = slurp(out / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void savepng(const std::string &path, int w, int h, const unsigned char *rgb);

// For MessageAnswerer::seen: the first box seen is kept as a picture in screenshots/name.
std::function<void(const sMsgForm &)> keepfirstbox(const std::string &name)
{
    return [name, done = false](const sMsgForm &parts) mutable {
        if (done) return;
        done = true;
        synth::Snapshot p = synth::snapshot(parts.form);
        fs::create_directories(std::string(TESSARIN_BINARY_DIR) + "/screenshots");
        savepng(std::string(TESSARIN_BINARY_DIR) + "/screenshots/" + name, p.w, p.h, p.px.data());
    };
}

std::vector<std::string> toplabels(Fl_Tree_Item *root)
{
    std::vector<std::string> out;
    for (int i = 0; i < root->children(); i++)
        out.push_back(root->child(i)->name());
    return out;
}

// A PNG file of packed RGB pixels, for looking at (zlib does the compression and the checksums).
void savepng(const std::string &path, int w, int h, const unsigned char *rgb)
{
    std::string raw;
    for (int y = 0; y < h; y++) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char *>(rgb) + (size_t)y * w * 3, (size_t)w * 3);
    }
    uLongf n = compressBound(raw.size());
    std::string z(n, '\0');
    compress(reinterpret_cast<Bytef *>(z.data()), &n, reinterpret_cast<const Bytef *>(raw.data()),
             raw.size());
    z.resize(n);
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const char *type, const std::string &data) {
        std::string body = std::string(type) + data;
        return be32((uint32_t)data.size()) + body +
               be32((uint32_t)crc32(0, reinterpret_cast<const Bytef *>(body.data()), body.size()));
    };
    std::string ihdr = be32(w) + be32(h) + std::string{8, 2, 0, 0, 0};
    put(path,
        std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", ""));
}

void screenshot(const char *name)
{
    synth::Snapshot s = synth::snapshot(mainui->winMain);
    fs::create_directories(std::string(TESSARIN_BINARY_DIR) + "/screenshots");
    savepng(std::string(TESSARIN_BINARY_DIR) + "/screenshots/" + name, s.w, s.h, s.px.data());
}

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
Rect rect(const Fl_Widget *w)
{
    return {w->x(), w->y(), w->w(), w->h()};
}
std::ostream &operator<<(std::ostream &os, const Rect &r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
} // namespace

TEST(CommandLine, EveryOptionMissingValuesAndUnknownArguments)
{
    struct Case {
        std::vector<std::string> args;
        int ok;
        int nosplash;
        std::string db, host, path;
    } cases[] = {
        {{}, 1, 0, "", "", "/latest/update.xml"},
        {{"-nosplash"}, 1, 1, "", "", "/latest/update.xml"},
        {{"-db", "/x/lib.qv"}, 1, 0, "/x/lib.qv", "", "/latest/update.xml"},
        {{"-db", "/a", "-db", "/b"}, 1, 0, "/b", "", "/latest/update.xml"},
        {{"-db", "-nosplash"}, 1, 0, "-nosplash", "", "/latest/update.xml"},
        {{"-aupip", "10.0.0.1", "-auppath", "/u.xml"}, 1, 0, "", "10.0.0.1", "/u.xml"},
        {{"-version", "1.2"}, 1, 0, "", "", "/latest/update.xml"},
        {{"-db"}, 0, 0, "", "", "/latest/update.xml"},
        {{"-nosplash", "-aupip"}, 0, 1, "", "", "/latest/update.xml"},
        {{"-NOSPLASH"}, 0, 0, "", "", "/latest/update.xml"},
        {{"--db", "x"}, 0, 0, "", "", "/latest/update.xml"},
        {{"-nosplash", "stray", "-db", "/c"}, 0, 1, "/c", "", "/latest/update.xml"},
    };
    for (const Case &c : cases) {
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(parse(c.args), c.ok);
        EXPECT_EQ(nosplash, c.nosplash);
        EXPECT_EQ(dbarg, c.db);
        EXPECT_EQ(updatehost, c.host);
        EXPECT_EQ(updatepath, c.path);
    }
    resetoptions();
}

TEST(CommandLine, VersionTakesThreeNumberedPiecesOnly)
{
    struct {
        const char *value, *want;
    } cases[] = {{"2.5.7", "2.5.7"}, {"1..2.3", "1.2.3"},  {"x.y.z", "0.0.0"},
                 {"4.5", "0.0.0"},   {"1.2.3.4", "0.0.0"}, {"-1.02.3b", "-1.2.3"}};
    for (auto &c : cases) {
        setversion(0, 0, 0);
        EXPECT_EQ(parse({"-version", c.value}), 1);
        EXPECT_EQ(versiontext(), c.want) << c.value;
    }
    resetoptions();
}

TEST(CommandLine, AUsageErrorPrintsUsageAndEndsWith255)
{
    TempDir home;
    std::string env = "XDG_DATA_HOME=" + home.path() + " XDG_RUNTIME_DIR=" + home.path();
    for (const char *args : {"-bogus", "-db", "-nosplash --db x"}) {
        SCOPED_TRACE(args);
        std::string err;
        EXPECT_EQ(runprogram(args, err, env), 255);
        EXPECT_NE(err.find("Usage: "), std::string::npos) << err;
        // Nothing else happened: no folders, no trace log.
        EXPECT_FALSE(fs::exists(home / "Tessarin"));
    }
}

TEST(BlendBox, MixesOnlyPicturesOfItsSizeAndDepth)
{
    unsigned char from[2 * 1 * 3] = {0, 100, 200, 255, 255, 255};
    unsigned char to[2 * 1 * 4] = {255, 0, 100, 9, 0, 0, 0, 9};
    unsigned char out[2 * 1 * 3] = {};
    Fl_RGB_Image f(from, 2, 1, 3), t(to, 2, 1, 4), d(out, 2, 1, 3);
    ASSERT_EQ(Fl_Blend_Box::mix(&d, &f, &t, 0), 1);
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>({0, 100, 200, 255, 255, 255}));
    ASSERT_EQ(Fl_Blend_Box::mix(&d, &f, &t, 255), 1);
    // 255/256 of the way, truncated: never quite the target.
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>({254, 0, 100, 0, 0, 0}));

    unsigned char small[3] = {1, 2, 3}, grey[2] = {7, 7};
    Fl_RGB_Image tiny(small, 1, 1, 3), onebyte(grey, 2, 1, 1);
    EXPECT_EQ(Fl_Blend_Box::mix(&d, &tiny, &t, 100), 0);    // size differs
    EXPECT_EQ(Fl_Blend_Box::mix(&d, &onebyte, &t, 100), 0); // depth below 3
    EXPECT_EQ(Fl_Blend_Box::mix(&d, nullptr, &t, 100), 0);
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>({254, 0, 100, 0, 0, 0}));
}

// One start-up of the real program serves the checks that need the main window.
class Shell : public ::testing::Test
{
  protected:
    static TempDir *home;
    static std::string library;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        library = *home / "library.qv";
        fs::copy_file(kFixture, library);
        ASSERT_TRUE(startprogram(library, *home / "base/"));
    }
    static void TearDownTestSuite()
    {
        setbasefolder("");
        delete home;
        home = nullptr;
    }
};
TempDir *Shell::home = nullptr;
std::string Shell::library;

TEST_F(Shell, StartsWithTheLibraryInTheTree)
{
    CLibrary expected;
    ASSERT_EQ(expected.load(kFixture.c_str()), 1);
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    EXPECT_EQ(tree.root(), thelibrary().root());
    EXPECT_GT(tree.root()->children(), 0);
    EXPECT_EQ(toplabels(tree.root()), toplabels(expected.root()));
    EXPECT_TRUE(mainui->winMain->shown());
    EXPECT_STREQ(mainui->winMain->label(), "Tessarin");
    EXPECT_FALSE(mainui->winLoading->shown());
    EXPECT_EQ(thelibrary().busy.load(), 0);
    EXPECT_EQ(splashwindow, nullptr);
    screenshot("main_editor.png");
}

TEST_F(Shell, LayoutsFollowTheResizeRules)
{
    // The start put the statistics panel under the tree as the settings say; the sizes below are
    // those of the collapsed panel.
    if (Qz_Stat *info = infostatpanel(); info && info->expanded()) info->expandbutton().do_callback();
    Fl_Double_Window *win = mainui->winMain;
    struct Size {
        int w, h;
    } sizes[] = {{1200, 900}, {700, 650}, {1055, 815}};
    for (const Size &s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        win->resize(win->x(), win->y(), s.w, s.h);
        Fl::flush();
        const int W = s.w, H = s.h;
        // Bars stretch in width only; the layout panes take the rest.
        EXPECT_EQ(rect(mainui->mbMain), (Rect{0, 0, W, 25}));
        EXPECT_EQ(rect(mainui->rebarMain), (Rect{0, 25, W, 70}));
        EXPECT_EQ(rect(mainui->grpEditor), (Rect{0, 95, W + 3, H - 95}));
        EXPECT_EQ(rect(mainui->grpSession), (Rect{-2, 95, W + 7, H - 95}));
        // The library pane: tree grows, statistics panel and folder buttons keep their heights.
        Fl_Widget *treepane = mainui->grpTreePane, *folderbar = mainui->grpFolderButtons;
        EXPECT_EQ(folderbar->h(), 35);
        EXPECT_EQ(folderbar->y() + folderbar->h(), mainui->grpLibPane->y() + mainui->grpLibPane->h() - 1);
        EXPECT_EQ(mainui->statDb->h(), 26);
        EXPECT_EQ(mainui->statDb->y() + 26, treepane->y() + treepane->h() - 1);
        // Folder and item buttons stay right-aligned, 11 pixels from their bar's right edge.
        Fl_Widget *folderbuttons = mainui->btnAddFolder->parent();
        EXPECT_EQ(folderbuttons->x() + folderbuttons->w(), folderbar->x() + folderbar->w() - 11);
        Fl_Widget *itembar = mainui->grpItemButtons, *itembuttons = mainui->btnAddItem->parent();
        EXPECT_EQ(itembuttons->x() + itembuttons->w(), itembar->x() + itembar->w() - 11);
        EXPECT_EQ(mainui->btnAddItem->w(), 25);
        // The editor area: format bar 30 high at the top, item buttons 35 high under the editors.
        EXPECT_EQ(mainui->rebarFormat->y(), mainui->grpEditArea->y());
        EXPECT_EQ(mainui->rebarFormat->h(), 30);
        EXPECT_EQ(itembar->h(), 35);
        // The session layout: the panel keeps its 60 pixels at the bottom.
        EXPECT_EQ(mainui->grpSessionBar->h(), 60);
        EXPECT_EQ(mainui->grpSessionBar->y() + 60, mainui->grpSession->y() + mainui->grpSession->h());
        // The browser pages: schedule controls keep their size, statistics page its offsets.
        EXPECT_EQ(mainui->btnDayBack->w(), 70);
        EXPECT_EQ(mainui->btnDayBack->parent()->h(), 145);
        EXPECT_EQ(mainui->chTimeFrame->x() - mainui->grpStatistics->x(), 80);
        EXPECT_EQ(mainui->chTimeFrame->w(), 175);
    }
}

TEST_F(Shell, BothLayoutsShow)
{
    mainui->layout(1);
    synth::settle();
    EXPECT_FALSE(mainui->mbMain->visible());
    EXPECT_TRUE(mainui->mbSession->visible());
    EXPECT_TRUE(mainui->grpSession->visible());
    EXPECT_FALSE(mainui->grpEditor->visible());
    screenshot("main_session.png");
    mainui->layout(0);
    synth::settle();
    EXPECT_TRUE(mainui->mbMain->visible());
    EXPECT_FALSE(mainui->mbSession->visible());
    EXPECT_TRUE(mainui->grpEditor->visible());
    EXPECT_FALSE(mainui->grpSession->visible());
}

TEST_F(Shell, CallbacksReachTheUiObject)
{
    // Plain and themed widgets alike lead back to the one object.
    EXPECT_EQ(CMainUI::from(mainui->btnAddFolder, mainui->btnAddFolder->user_data()), mainui);
    EXPECT_EQ(CMainUI::from(mainui->btnDayBack, mainui->btnDayBack->user_data()), mainui);
    EXPECT_TRUE(isthemewidget(mainui->btnDayBack));
    // A close button finds its window's object through a group in between.
    mainui->winLearning->show();
    synth::settle();
    Fl_Widget *cancel = nullptr;
    for (int i = 0; i < mainui->winLearning->children(); i++) {
        Fl_Widget *c = mainui->winLearning->child(i);
        if (c->label() && std::string(c->label()) == "Cancel") cancel = c;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->do_callback();
    EXPECT_FALSE(mainui->winLearning->shown());
}

TEST_F(Shell, EscapeAtTheSaveQuestionIsCancel)
{
    struct Presser {
        int which; // 0 Escape, 1 No, 2 Yes
        static void run(void *data)
        {
            auto *p = static_cast<Presser *>(data);
            if (!mainui->winExit->shown()) {
                Fl::repeat_timeout(0.05, run, data);
                return;
            }
            if (p->which == 0)
                synth::key(mainui->winExit, FL_Escape);
            else {
                Fl_Widget *b =
                    p->which == 1 ? (Fl_Widget *)mainui->btnExitNo : (Fl_Widget *)mainui->btnExitYes;
                synth::click(mainui->winExit, b->x() + 5, b->y() + 5);
            }
        }
    };
    for (int which : {0, 1, 2}) {
        Presser p{which};
        Fl::add_timeout(0.1, Presser::run, &p);
        EXPECT_EQ(mainui->asksaveonexit(), which);
        EXPECT_FALSE(mainui->winExit->shown());
    }
}

TEST_F(Shell, QuitKeepsOrWritesTheFilesAsAnswered)
{
    static int exitcode;
    exitcode = 0;
    qzexit = [](int code) { exitcode = code; };
    const std::string autosave = autosavefile();
    const std::string before = slurp(library);
    // A change only in memory: a card's database gets renamed.
    Fl_Tree_Item *first = thelibrary().root()->child(0);
    std::string oldname = first->name();
    first->name("Renamed at quit");

    // "No": the library file stays as it was, the autosave file of this run's change goes, the
    // program ends with 1.
    thelibrary().changed();
    ASSERT_EQ(doautosave(), 1);
    quitwith(1);
    EXPECT_EQ(exitcode, 1);
    EXPECT_EQ(slurp(library), before);
    EXPECT_FALSE(fs::exists(autosave));

    // "Yes" with a library path that cannot be written (root may write anywhere else): the
    // autosave stays, the user is told what is on the disk now, and the program runs on.
    const std::string blocked = *home / "blocked.qv";
    fs::create_directories(blocked);
    put(blocked + "/inside", "kept");
    // A file the user made read-only (also for root, which may write anything else).
    const std::string readonly = *home / "read-only.qv";
    put(readonly, "the library as it was");
    ::chmod(readonly.c_str(), 0444);
    const struct {
        const char *name;
        std::string path;
        const char *told;
    } failures[] = {
        {"a folder at the path", blocked, "No file was written;"},
        {"a folder that is gone", *home / "gone/library.qv", "No file was written;"},
        {"a file that cannot be replaced", readonly, "The file on disk is as it was before;"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        exitcode = 0;
        put(autosave, "autosave");
        dbarg = f.path;
        {
            MessageAnswerer answers;
            quitwith(2);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (answers.texts.empty() && std::chrono::steady_clock::now() < until)
                Fl::wait(0.05);
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_NE(answers.texts[0].find("could not be saved"), std::string::npos) << answers.texts[0];
            EXPECT_NE(answers.texts[0].find(f.told), std::string::npos) << answers.texts[0];
            EXPECT_NE(answers.texts[0].find("File > Backup keeps your changes in another place."),
                      std::string::npos)
                << answers.texts[0];
        }
        EXPECT_EQ(exitcode, 0);
        EXPECT_EQ(lastsaveok.load(), 0);
        EXPECT_EQ(slurp(autosave), "autosave");
        EXPECT_TRUE(mainui->winMain->shown());
    }
    EXPECT_EQ(slurp(blocked + "/inside"), "kept");
    EXPECT_FALSE(fs::exists(*home / "gone"));
    EXPECT_EQ(slurp(readonly), "the library as it was");

    // "Yes": the library is written with the change, the autosave file of the change goes.
    dbarg = library;
    ASSERT_EQ(doautosave(), 1);
    quitwith(2);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!exitcode && std::chrono::steady_clock::now() < until)
        Fl::wait(0.05);
    EXPECT_EQ(exitcode, 1);
    EXPECT_NE(slurp(library).find("Renamed at quit"), std::string::npos);
    EXPECT_FALSE(fs::exists(autosave));

    first->name(oldname.c_str());
    qzexit = ::exit;
}

namespace
{
// What the library's commands show: the Edit, Items and Session menus, the format tools and the
// size field.
struct LibraryCommands {
    bool edit = true, items = true, session = true, format = true;
    std::string size = "?";
    void look()
    {
        auto active = [](const char *path) {
            const Fl_Menu_Item *item = mainui->mbMain->find_item(path);
            return item && item->active();
        };
        edit = active("&Edit");
        items = active("&Items");
        session = active("&Session");
        format = mainui->rebarFormat->child(0)->active() != 0;
        size = fontsizefield->value() ? fontsizefield->value() : "";
    }
};
} // namespace

// A newer autosave is offered to the library it was made from, naming it, and loaded on request;
// the autosave of another library (here the user folder's) is neither offered nor touched. While
// the question is up the library's commands wait: the Edit, Items and Session menus and the format
// tools are inactive, and the size field shows no size.
TEST_F(Shell, ANewerAutosaveIsOfferedToItsOwnLibraryOnly)
{
    // The autosave holds a change the library file lacks, and is newer.
    std::string text = slurp(kFixture);
    size_t at = text.find("Languages 1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "From autosave");
    const std::string changed = text;
    const std::string oldbase = basefolder();
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "its own autosave" : "another library's autosave");
        const std::string base = *home / (own ? "base3/" : "base3b/");
        const std::string lib = *home / (own ? "older.qv" : "older-b.qv");
        put(lib, withwork(slurp(kFixture), ""));
        // Work of a later run, begun on the library file, that the library file lacks.
        text = withwork(changed, plainrecord(lib) + " r1:2");
        setbasefolder(base);
        makeappfolders();
        const std::string autosave = own ? autosavepathof(lib) : autosavepathof(databasepath());
        put(autosave, text);
        fs::last_write_time(lib, fs::last_write_time(autosave) - std::chrono::seconds(60));
        MessageAnswerer answers; // answers "load"
        LibraryCommands during;
        if (own)
            answers.seen = [shot = keepfirstbox("autosave_question.png"),
                            &during](const sMsgForm &form) mutable {
                shot(form);
                during.look();
            };
        // As a new process has them (the menus are the same tables from one start to the next).
        enablelibcommands(1);
        enableformatbar(1);
        ASSERT_TRUE(startprogram(lib, base));
        if (own) {
            EXPECT_FALSE(during.edit);
            EXPECT_FALSE(during.items);
            EXPECT_FALSE(during.session);
            EXPECT_FALSE(during.format);
            EXPECT_EQ(during.size, "");
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_NE(answers.texts[0].find("autosave-file which is newer"), std::string::npos);
            EXPECT_NE(answers.texts[0].find(fs::canonical(lib).string()), std::string::npos)
                << answers.texts[0];
            EXPECT_STREQ(thelibrary().root()->child(0)->name(), "From autosave");
        } else {
            EXPECT_TRUE(answers.texts.empty());
            EXPECT_STREQ(thelibrary().root()->child(0)->name(), "Languages 1");
            EXPECT_EQ(slurp(autosave), text);
        }
        // The library file is where a save goes, never the autosave file.
        EXPECT_EQ(thelibrary().savetarget(), lib);
    }
    setbasefolder(oldbase);
}

// A start with nothing to ask whose library file cannot be read tells so in a box; while it is up
// the library's commands wait as at the start's questions: the Edit, Items and Session menus and the
// format tools inactive, the size field empty.
TEST_F(Shell, TheBoxOfALibraryThatCannotBeReadHoldsTheCommands)
{
    const std::string oldbase = basefolder();
    const std::string base = *home / "base-unreadable/";
    const std::string lib = *home / "unreadable.qv";
    put(lib, "<TessarinDB version=\"1.0\"><db name=");
    MessageAnswerer answers;
    LibraryCommands during;
    answers.seen = [&during](const sMsgForm &) { during.look(); };
    // As a new process has them, and as a size shown before would leave the field.
    enablelibcommands(1);
    enableformatbar(1);
    fontsizefield->value("0");
    ASSERT_TRUE(startprogram(lib, base));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("could not be read"), std::string::npos) << answers.texts[0];
    EXPECT_FALSE(during.edit);
    EXPECT_FALSE(during.items);
    EXPECT_FALSE(during.session);
    EXPECT_FALSE(during.format);
    EXPECT_EQ(during.size, "");
    setbasefolder(oldbase);
}

// A crash save and the files a later run wrote: which is newer is told by the work each file
// records, not by its time (an autosave written again without a change, a library file dated
// ahead of the clock). The start names the file with later work beside the crash save, loads the
// chosen one, and keeps every file not loaded that holds work the loaded one lacks, under a name
// of its own that the message after the question gives.
TEST_F(Shell, ACrashSaveOlderThanLaterWorkIsOfferedWithItByName)
{
    auto variant = [](const char *name, const char *work) {
        std::string text = slurp(kFixture);
        text.replace(text.find("Languages 1"), 11, name);
        return withwork(text, work);
    };
    struct Case {
        const char *name;
        const char *crashwork, *autosavework, *librarywork; // "-": no such file
        int libraryahead;                                   // seconds the library file's time is ahead
        int button; // 1 the default ("load", "the newer"), 2 the left one ("the older")
        const char *asked, *loaded;
        bool crashsavekept, autosavekept, librarycopied;
        bool outside = false; // the library file changed by hand after it was written
    };
    const Case cases[] = {
        // An autosave that holds the crash save's work: only the autosave is asked about.
        {"a later autosave, loaded", "r1:5", "r1:5 r2:3", "", 0, 1, "autosave-file which is newer",
         "From autosave", false, false, false},
        {"a later autosave, discarded", "r1:5", "r1:5 r2:3", "", 0, 2, "autosave-file which is newer",
         "Languages 1", false, false, false},
        // A library file with later work, written from an earlier state than the crash save's.
        {"a later library file, the newer", "r1:5", "r1:4", "r1:4 r2:2", 0, 1,
         "used again after that: the library file is newer", "Languages 1", true, false, false},
        {"a later library file, the older", "r1:5", "r1:4", "r1:4 r2:2", 0, 2,
         "used again after that: the library file is newer", "From crash", false, false, true},
        {"nothing later", "r1:5", "r1:4", "", 0, 1, "Would you like to load it?", "From crash", false, false,
         false},
        {"an autosave written again without a change", "r1:5", "r1:5", "", 0, 1,
         "autosave-file which is newer", "From autosave", false, false, false},
        {"a library file dated ahead of the clock", "r1:5", "-", "r1:3", 86400, 1,
         "Would you like to load it?", "From crash", false, false, false},
        {"the work went two ways", "r1:5", "-", "r2:1", 0, 1,
         "used again after that: the library file is newer", "Languages 1", true, false, false},
        // A library file changed by hand: it is told so, with no time, and the default is the saved
        // library, which holds the last work of the run that crashed.
        {"a library file changed outside", "r1:5", "-", "r1:4", -7200, 1,
         "The library file was changed outside Tessarin", "From crash", false, false, true, true},
    };
    const std::string oldbase = basefolder();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = *home / ("crashsave" + std::to_string(n) + "/");
        const std::string lib = *home / ("crashsave" + std::to_string(n++) + ".qv");
        put(lib, variant("Languages 1", c.librarywork));
        if (c.outside) {
            std::string text = slurp(lib);
            text.insert(text.find('>', text.find("<TessarinDB")) + 1, "\n    <db name=\"By hand\" />");
            put(lib, text);
        }
        setbasefolder(base);
        makeappfolders();
        const std::string save = crashsavepathof(lib), autosave = autosavepathof(lib);
        // A library file without a record is named by its content in the records of the runs
        // that began on it.
        const std::string from = *c.librarywork ? std::string() : plainrecord(lib) + " ";
        const std::string fromcrash = variant("From crash", (from + c.crashwork).c_str()),
                          fromautosave = variant("From autosave", (from + c.autosavework).c_str());
        put(save, fromcrash);
        if (std::string(c.autosavework) != "-") put(autosave, fromautosave);
        // The times say the opposite of the records: the crash save is the file written last.
        const auto now = fs::last_write_time(save);
        if (fs::exists(autosave)) fs::last_write_time(autosave, now - std::chrono::seconds(60));
        fs::last_write_time(lib, now + std::chrono::seconds(c.libraryahead) - std::chrono::seconds(30));
        const std::string libtext = slurp(lib);
        bool started;
        std::vector<std::string> asked;
        {
            MessageAnswerer answers(c.button);
            if (c.outside) answers.seen = keepfirstbox("two_files_changed_outside.png");
            started = startprogram(lib, base);
            asked = answers.texts;
        }
        ASSERT_TRUE(started);
        ASSERT_GE(asked.size(), 1u);
        EXPECT_NE(asked[0].find(c.asked), std::string::npos) << asked[0];
        if (c.outside) EXPECT_EQ(asked[0].find("newer"), std::string::npos) << asked[0];
        EXPECT_STREQ(thelibrary().root()->child(0)->name(), c.loaded);
        EXPECT_EQ(fs::exists(save), false) << "offered again at the next start";
        // The files kept aside, each named in the message after the question.
        auto kept = [&](const std::string &path, const char *why = ".kept-") {
            std::vector<std::string> found;
            for (const auto &e : fs::directory_iterator(fs::path(path).parent_path()))
                if (e.path().string().rfind(path + why, 0) == 0) found.push_back(e.path().string());
            return found;
        };
        const std::vector<std::string> crashkept = kept(save), autosavekept = kept(autosave),
                                       copies = kept(lib);
        EXPECT_EQ(crashkept.size(), c.crashsavekept ? 1u : 0u);
        EXPECT_EQ(autosavekept.size(), c.autosavekept ? 1u : 0u);
        EXPECT_EQ(copies.size(), c.librarycopied ? 1u : 0u);
        if (c.crashsavekept && !crashkept.empty()) EXPECT_EQ(slurp(crashkept[0]), fromcrash);
        if (c.autosavekept && !autosavekept.empty()) EXPECT_EQ(slurp(autosavekept[0]), fromautosave);
        if (c.librarycopied && !copies.empty()) EXPECT_EQ(slurp(copies[0]), libtext);
        // What was discarded is moved aside, and the message says where.
        const size_t told = crashkept.size() + autosavekept.size() + copies.size() +
                            kept(save, ".discarded-").size() + kept(autosave, ".discarded-").size();
        ASSERT_EQ(asked.size(), told ? 2u : 1u);
        for (const auto &list : {crashkept, autosavekept, copies})
            for (const std::string &path : list)
                EXPECT_NE(asked[1].find(path), std::string::npos) << asked[1];
        EXPECT_EQ(slurp(lib), libtext) << "the library file is written only by a save";
        if (std::string(c.loaded) == "From crash") {
            // Offered again should the program end before the library is saved.
            EXPECT_EQ(slurp(autosave), fromcrash);
        }
    }
    setbasefolder(oldbase);
}

// Until the start has its library, no autosave is written: one written then would put the empty
// (or the last) library over the autosave file that the start is about to offer, and "load" would
// then load that.
TEST_F(Shell, NoAutosaveIsWrittenBeforeTheStartHasItsLibrary)
{
    std::string text = slurp(kFixture);
    size_t at = text.find("Languages 1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "From autosave");
    const std::string oldbase = basefolder();
    const std::string base = *home / "base5/", lib = *home / "older5.qv";
    put(lib, withwork(slurp(kFixture), ""));
    // Work of a later run, begun on the library file, that the library file lacks.
    text = withwork(text, plainrecord(lib) + " r1:2");
    setbasefolder(base);
    makeappfolders();
    const std::string autosave = autosavepathof(lib);
    put(autosave, text);
    fs::last_write_time(lib, fs::last_write_time(autosave) - std::chrono::seconds(60));
    // The autosave thread as the program runs it, with its interval always over and off until the
    // settings are read (an earlier start of this process left it on); reading the settings early in
    // the start takes a while (as on a busy machine), long enough for the thread to look twice.
    setautosaveon(0);
    setautosaveclock([] {
        static std::atomic<time_t> ahead{0};
        return std::time(nullptr) + (ahead += 100000);
    });
    void (*shown)(int) =
        setautosavetimehook([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); });
    startautosave();
    bool started;
    {
        MessageAnswerer answers; // answers "load"
        started = startprogram(lib, base);
        EXPECT_EQ(answers.texts.size(), 1u);
    }
    stopautosave();
    setautosavetimehook(shown);
    setautosaveclock(nullptr);
    setbasefolder(oldbase);
    ASSERT_TRUE(started);
    EXPECT_STREQ(thelibrary().root()->child(0)->name(), "From autosave");
}

// Until the start is over the main window takes no key and no click: keys typed into it while the
// start's question is on its way, or up, answer nothing; the question is answered only by its own
// box. The keys go as the X server delivers them, to the main window, and a Tab typed into the box
// after them shows when they have been read.
TEST_F(Shell, KeysTypedIntoTheWindowBeforeTheStartIsOverAnswerNothing)
{
    std::string text = slurp(kFixture);
    text.replace(text.find("Languages 1"), 11, "From autosave");
    const std::string oldbase = basefolder();
    const std::string base = *home / "base6/", lib = *home / "older6.qv";
    put(lib, withwork(slurp(kFixture), ""));
    setbasefolder(base);
    makeappfolders();
    const std::string autosave = autosavepathof(lib);
    put(autosave, withwork(text, plainrecord(lib) + " r1:2"));
    fs::last_write_time(lib, fs::last_write_time(autosave) - std::chrono::seconds(60));
    struct Driver {
        enum { WAITING, TYPED, ANSWERED } step = WAITING;
        Fl_Widget *focused = nullptr;
        std::string question;
        bool answeredearly = false;
        static void tick(void *data)
        {
            auto *d = static_cast<Driver *>(data);
            const sMsgForm parts = msgformparts();
            if (d->step == WAITING && parts.form->shown() && mainui && mainui->winMain->shown()) {
                d->question = parts.text->label() ? parts.text->label() : "";
                d->focused = Fl::focus();
                for (KeySym k : {XK_Return, XK_space, XK_Escape, XK_Right})
                    synth::queuekeys(mainui->winMain, k, 1);
                synth::queuekeys(parts.form, XK_Tab, 1);
                d->step = TYPED;
            } else if (d->step == TYPED) {
                if (!parts.form->shown() ||
                    std::string(parts.text->label() ? parts.text->label() : "") != d->question) {
                    d->answeredearly = true;
                    d->step = ANSWERED;
                } else if (Fl::focus() != d->focused) {
                    // The Tab was read, and every key before it: the box is the question still.
                    Fl_Button *load = parts.middle;
                    synth::click(parts.form, load->x() + load->w() / 2, load->y() + load->h() / 2);
                    d->step = ANSWERED;
                }
            }
            Fl::repeat_timeout(0.05, tick, data);
        }
    } driver;
    Fl::add_timeout(0.05, Driver::tick, &driver);
    const bool started = startprogram(lib, base);
    Fl::remove_timeout(Driver::tick, &driver);
    setbasefolder(oldbase);
    ASSERT_TRUE(started);
    EXPECT_FALSE(driver.answeredearly) << "a key typed into the main window answered the question";
    EXPECT_EQ(driver.step, Driver::ANSWERED);
    EXPECT_NE(driver.question.find("autosave"), std::string::npos) << driver.question;
    EXPECT_STREQ(thelibrary().root()->child(0)->name(), "From autosave");
}

// The start ends at the node of the last quit when it is there; when it is gone, at the root with
// the commands of the root (not those the interface was left with by an earlier start).
TEST_F(Shell, TheStoredPlaceIsSelectedOrTheRootWithItsCommands)
{
    struct Row {
        const char *stored;
        const char *current;
        bool libcommands;
    } rows[] = {{"Vokabeln Lektion 1", "Vokabeln Lektion 1", true},
                {"Gone", "Library", false},
                {"Odd texts", "Odd texts", true}};
    const std::string oldbase = basefolder();
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.stored);
        const std::string base = *home / ("place" + std::to_string(++n) + "/");
        fs::create_directories(base + "user000");
        put(base + "user000/qv_settings.xml",
            std::string("<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n<databases />\n<settings>\n") +
                "<set name=\"gui.tree.lastloc\" type=\"s\" value=\"" + r.stored + "\" />\n" +
                "<set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n" +
                "<set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n</settings>\n</Tessarin>\n");
        ASSERT_TRUE(startprogram(library, base));
        // The selection of the stored place follows on the next turns of the event loop.
        for (int i = 0; i < 20; i++)
            Fl::wait(0.02);
        Fl_Tree_Item *current = mainui->treeLib->tree.current();
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->name(), r.current);
        const Fl_Menu_Item *items = mainui->mbMain->find_item("&Items");
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->active() != 0, r.libcommands);
        EXPECT_EQ(tbLearn->active() != 0, r.libcommands);
    }
    setbasefolder(oldbase);
}

TEST_F(Shell, AnUnreadableLibraryIsReportedAndKeptAside)
{
    const std::string broken = *home / "broken.qv";
    const std::string text = "<?xml version=\"1.0\" ?>\n<TessarinDB version=\"1.0\">\n    <folder name=\"cut";
    put(broken, text);
    MessageAnswerer answers;
    ASSERT_TRUE(startprogram(broken, *home / "base2/"));
    ASSERT_EQ(answers.texts.size(), 1u);
    const std::string &msg = answers.texts[0];
    EXPECT_NE(msg.find(broken), std::string::npos) << msg;
    // The file is gone from its place and lies, unchanged, under the name the message shows.
    EXPECT_FALSE(fs::exists(broken));
    std::string aside;
    for (const auto &e : fs::directory_iterator(home->path()))
        if (e.path().filename().string().rfind("broken.qv.unreadable-", 0) == 0) aside = e.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(msg.find(aside), std::string::npos) << msg;
    EXPECT_EQ(slurp(aside), text);
    EXPECT_EQ(mainui->treeLib->tree.root()->children(), 0);
    EXPECT_TRUE(mainui->winMain->shown());
}

// The load starts with the program only when no start-up question can still change which file is
// read; otherwise it waits for the questions, as before.
TEST(StartUp, TheLoadStartsAtOnceOnlyWhenNothingIsAsked)
{
    struct Case {
        const char *name;
        bool library, dbarg, crashed;
        int autosave; // 0 none, -1 nothing the library lacks, 1 work the library lacks
        int started;
    };
    const Case cases[] = {
        {"first run, no library", false, false, false, 0, 0},
        {"library file", true, false, false, 0, 1},
        {"-db file", false, true, false, 0, 1},
        {"last run crashed", true, false, true, 0, 0},
        {"autosave with later work, dated earlier", true, false, false, 1, 0},
        {"autosave with nothing more, dated later", true, false, false, -1, 1},
    };
    const std::string oldbase = basefolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        setbasefolder(home / "base/");
        makeappfolders();
        resetoptions();
        const std::string lib = c.dbarg ? home / "given.qv" : databasefile();
        if (c.library || c.dbarg) fs::copy_file(kFixture, lib);
        if (c.dbarg) dbarg = lib;
        if (c.crashed) put(crashmarkerpath(), "SIGSEGV\n");
        if (c.autosave) {
            // The times say the opposite of the records, which alone count.
            // Written by a run that began on the library file, which has no record: its content names it.
            put(autosavefile(),
                withwork(slurp(kFixture), plainrecord(lib) + (c.autosave > 0 ? " r1:2" : "")));
            fs::last_write_time(lib,
                                fs::last_write_time(autosavefile()) + std::chrono::seconds(60 * c.autosave));
        }
        curdbpath.clear();
        EXPECT_EQ(startearlyload(), c.started);
        thelibrary().join();
        if (c.started) {
            EXPECT_EQ(curdbpath, lib);
            EXPECT_EQ(thelibrary().savetarget(), lib);
            EXPECT_EQ(thelibrary().result(), 1);
            EXPECT_GT(thelibrary().root()->children(), 0);
        } else {
            EXPECT_TRUE(curdbpath.empty());
        }
    }
    resetoptions();
    setbasefolder(oldbase);
    makeappfolders();
}

TEST(Program, ASecondStartEndsAtOnceAndLeavesTheFirstRunning)
{
    TempDir home;
    const std::string library = home / "library.qv";
    fs::copy_file(kFixture, library);
    const std::string exe = std::string(TESSARIN_BINARY_DIR) + "/QZ/tessarin";
    const std::string data = home / "share", runtime = home / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    pid_t first = fork();
    if (first == 0) {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), "-nosplash", "-db", library.c_str(), (char *)nullptr);
        _exit(127);
    }
    ASSERT_GT(first, 0);
    // The first instance is up once its trace log says the start-up is over.
    const std::string log = data + "/Tessarin/data/qvdata.log";
    auto usable = [&] {
        std::string text = slurp(log);
        std::stringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (traceunscrambleline(line).find(":usable") != std::string::npos) return true;
        return false;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!usable() && std::chrono::steady_clock::now() < until)
        usleep(50000);
    ASSERT_TRUE(usable());

    std::string err;
    EXPECT_EQ(
        runprogram("-nosplash -db " + library, err, "XDG_DATA_HOME=" + data + " XDG_RUNTIME_DIR=" + runtime),
        0)
        << err;
    EXPECT_TRUE(usable());                          // the first one's log was left alone
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0); // still running
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
}

TEST(Splash, TicksThenCompletesOutsideItsOwnTimer)
{
    static CSplash *splash;
    static int calls, barwhendone;
    static bool hiddenwhendone;
    std::vector<unsigned char> px(40 * 30 * 3, 200);
    Fl_RGB_Image picture(px.data(), 40, 30, 3);
    struct Case {
        float seconds;
        int ticks;
    } cases[] = {{0.2f, 5}, {1.8f, 44}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        calls = 0;
        splash = new CSplash;
        // The completion deletes the splash, as the start-up chain does.
        splash->start(&picture, c.seconds, 2, 10, 36, 5, [] {
            calls++;
            hiddenwhendone = !splash->window->shown();
            barwhendone = (int)splash->bar->value();
            delete splash;
            splash = nullptr;
            return 1;
        });
        EXPECT_EQ(splash->total, c.ticks);
        barwhendone = -1;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!calls && std::chrono::steady_clock::now() < until)
            Fl::wait(0.01);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(hiddenwhendone);
        EXPECT_EQ(barwhendone, (c.ticks - 1) * 100 / c.ticks); // the bar never shows 100
        synth::settle();                                       // no timer of the deleted splash may fire
        EXPECT_EQ(calls, 1);
    }
}

TEST(Splash, FadesThePackPictureInOverTheDesktop)
{
    TempDir base; // the pack entry goes through a temporary file in the base folder
    setbasefolder(base.path());
    openpackfile();
    Fl_Image *picture = loadpng(1167);
    closepackfile();
    ASSERT_GT(picture->w(), 0);
    CSplash splash;
    static int done;
    done = 0;
    splash.start(picture, 1.8f, 15, picture->h() - 20, picture->w() - 30, 15, [] { return done = 1; });
    // The first frame is the desktop itself.
    std::vector<unsigned char> first(splash.blendbox->result()->w() * splash.blendbox->result()->h() * 3);
    const unsigned char *res = (const unsigned char *)splash.blendbox->result()->data()[0];
    EXPECT_TRUE(std::equal(res, res + first.size(), (const unsigned char *)splash.desktop->data()[0]));
    while (splash.remaining > 20)
        Fl::wait(0.01);
    synth::Snapshot s = synth::snapshot(splash.window);
    fs::create_directories(std::string(TESSARIN_BINARY_DIR) + "/screenshots");
    savepng(std::string(TESSARIN_BINARY_DIR) + "/screenshots/splash.png", s.w, s.h, s.px.data());
    splash.clear();
    delete picture;
    setbasefolder("");
}

TEST_F(Shell, AFailedSaveIsShownAndReturnsZero)
{
    const std::string target = *home / "save-target.qv";
    EXPECT_EQ(cbSave(target.c_str()), 1);
    CLibrary back;
    EXPECT_EQ(back.load(target.c_str()), 1);
    EXPECT_EQ(toplabels(back.root()), toplabels(thelibrary().root()));

    const std::string blocked = *home / "save-blocked.qv";
    fs::create_directories(blocked);
    MessageAnswerer answers;
    EXPECT_EQ(cbSave(blocked.c_str()), 0);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find(blocked), std::string::npos) << answers.texts[0];
    // A folder stands there, not a file: nothing on the disk is "as it was before".
    EXPECT_NE(answers.texts[0].find("No file was written."), std::string::npos) << answers.texts[0];
    EXPECT_TRUE(fs::is_directory(blocked));
}

TEST_F(Shell, FileSaveWritesTheLibraryFile)
{
    const std::string target = thelibrary().savetarget();
    ASSERT_FALSE(target.empty());
    fs::remove(target);
    CMainUI::cbMSave(nullptr, nullptr);
    CLibrary back;
    ASSERT_EQ(back.load(target.c_str()), 1);
    EXPECT_EQ(toplabels(back.root()), toplabels(thelibrary().root()));
}

TEST_F(Shell, SettingsEntryOpensTheSettingsDialog)
{
    CMainUI::cbMSettings(nullptr, nullptr);
    EXPECT_TRUE(settingsdialog().win->shown());
    settingsdialog().win->hide();
}

TEST_F(Shell, ProgressPainterClampsItsFraction)
{
    Fl_Double_Window win(120, 40);
    win.color(FL_WHITE);
    Fl_Progress_Theme bar(10, 10, 100, 20);
    win.end();
    bar.theme()->set(drawprogressbar, nullptr);
    bar.minimum(0);
    bar.maximum(1);
    // Column 50 lies in the filled part exactly when more than half is done; row 25 is in the
    // lower half, dark blue when filled and light grey when not.
    struct {
        float value;
        bool filled;
    } cases[] = {{-0.5f, false}, {0.25f, false}, {0.75f, true}, {1.7f, true}};
    for (auto &c : cases) {
        bar.value(c.value);
        synth::Snapshot s = synth::snapshot(&win);
        const unsigned char *p = s.at(60, 25);
        EXPECT_EQ(p[2] < 150 && p[0] < 80, c.filled)
            << c.value << ": " << (int)p[0] << "," << (int)p[1] << "," << (int)p[2];
        const unsigned char *end = s.at(107, 25); // near the right end: full only above the range
        EXPECT_EQ(end[0]<80, c.value> 1) << c.value;
    }
}

TEST_F(Shell, StatusMessageGrowsToItsText)
{
    Fl_Double_Window *win = mainui->winMain;
    const int oldw = win->w(), oldh = win->h();
    // Wide enough for the long text in one line.
    win->resize(win->x(), win->y(), std::min(1200, Fl::w()), oldh);
    showfloatmsg("ok", 200, 50);
    Fl_Widget *msg = mainui->winMain->child(mainui->winMain->children() - 1);
    EXPECT_EQ(msg->w(), 200);
    EXPECT_EQ(msg->h(), 50);
    std::string longtext(80, 'W');
    showfloatmsg(longtext.c_str(), 200, 50);
    msg = mainui->winMain->child(mainui->winMain->children() - 1);
    fl_font(msg->labelfont(), msg->labelsize());
    EXPECT_EQ(msg->w(), (int)fl_width(longtext.c_str()) + 20);
    EXPECT_EQ(msg->h(), 50);
    win->resize(win->x(), win->y(), oldw, oldh);
}

// A message wider than a narrow main window stands wholly inside it, its text wrapped to the
// window's width; shown while the window is narrow, and drawn so.
TEST_F(Shell, StatusMessageWiderThanTheWindowStandsInsideIt)
{
    Fl_Double_Window *win = mainui->winMain;
    const int oldw = win->w(), oldh = win->h();
    win->resize(win->x(), win->y(), 640, oldh);
    synth::settle();
    static const std::string text = "Error while checking for updates: connection (Failed to connect to the "
                                    "update server: the connection was refused by 127.0.0.1)";
    showfloatmsg(text.c_str(), 200, 50);
    Fl_Widget *msg = win->child(win->children() - 1);
    for (int i = 0; i < 10; i++) {
        Fl::wait(0.05); // the message slides up
        EXPECT_GE(msg->x(), 0);
        EXPECT_LE(msg->x() + msg->w(), win->w());
    }
    Fl_Widget *box = static_cast<Fl_Group *>(msg)->child(0);
    int tw = box->w(), th = 0;
    fl_font(box->labelfont(), box->labelsize());
    fl_measure(text.c_str(), tw, th, 0);
    EXPECT_LE(tw, box->w());
    EXPECT_LE(th, box->h()) << "the wrapped text is cut";
    win->resize(win->x(), win->y(), oldw, oldh);
    synth::settle();
}

// ---- schedule tools, statistics panel and statistics export ------------------------------------

#include "common/FileChooser.h"
#include "library/DbTree.h"
#include "library/SessionClock.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzstats.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "stats/Fl_QZ_Plot.h"
#include "stats/StatTab.h"
#include "stats/tests/AxisLabels.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/TreeSingle.h"
#include "widgets/Fl_Group_ConstTabs.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"

#include <FL/Fl_Menu_Item.H>

#include "WindowPicture.h"

namespace
{
// The first database of the library, made the tree's current node.
CDbTree *selectfirstdb(Fl_Tree_Item **node = nullptr)
{
    // An earlier start may have left an empty library.
    if (thelibrary().root()->children() == 0) {
        EXPECT_EQ(thelibrary().load(kFixture.c_str()), 1);
        mainui->treeLib->tree.root(thelibrary().root());
    }
    Fl_Tree_Item *item = thelibrary().root()->child(0)->child(0);
    mainui->treeLib->tree.gotoitem(item, 0);
    if (node) *node = item;
    return static_cast<CDbTree *>(item->data());
}

Fl_Widget *spreadbutton()
{
    Fl_Group *strip = mainui->inMaxRep->parent();
    for (int i = 0; i < strip->children(); i++)
        if (strip->child(i)->label() && std::string(strip->child(i)->label()) == "spread")
            return strip->child(i);
    return nullptr;
}

// Two cards due on day 3, two on day 4, one on day 5, the rest new; gives the days they had.
std::vector<int> scheduletestdays(CDbTree *db, int today)
{
    std::vector<int> saved;
    for (sItem *card : db->items)
        saved.push_back(card->currecord().ND);
    const int start[] = {3, 3, 4, 4, 5};
    for (size_t i = 0; i < db->items.size(); i++) {
        db->items[i]->currecord().ND = i < 5 ? today + start[i] : 0;
        db->items[i]->currecord().act = 1;
    }
    return saved;
}
} // namespace

TEST_F(Shell, ScheduleButtonsMoveAndSpreadTheSelectedDatabase)
{
    CDbTree *db = selectfirstdb();
    ASSERT_GE(db->items.size(), 6u);
    const int today = currentday();
    std::vector<int> saved = scheduletestdays(db, today);
    fillsummary();
    Fl_List_Single &days = mainui->lstSchedule->list;
    days.selectrow(3);
    days.selectrow(4);
    mainui->btnDayForward->do_callback();
    std::vector<int> got;
    for (size_t i = 0; i < 5; i++)
        got.push_back(db->items[i]->currecord().ND - today);
    EXPECT_EQ(got, std::vector<int>({4, 4, 5, 5, 5}));
    EXPECT_TRUE(days.selected(3) && days.selected(4));
    EXPECT_EQ(days.nselected(), 2);

    // No number, or one over 10000, is refused with a message and changes nothing.
    days.deselectrow(3);
    days.deselectrow(4);
    for (const char *text : {"", "x", "10001"}) {
        mainui->inMaxRep->value(text);
        MessageAnswerer ok(1);
        spreadbutton()->do_callback();
        EXPECT_EQ(ok.texts.size(), 1u) << text;
        for (size_t i = 0; i < 5; i++)
            EXPECT_EQ(db->items[i]->currecord().ND - today, got[i]) << text;
    }
    // A cap of 1 over all 30 days: one card a day from day 4 on.
    mainui->inMaxRep->value("1");
    spreadbutton()->do_callback();
    got.clear();
    for (size_t i = 0; i < 5; i++)
        got.push_back(db->items[i]->currecord().ND - today);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, std::vector<int>({4, 5, 6, 7, 8}));
    for (size_t i = 0; i < db->items.size(); i++)
        db->items[i]->currecord().ND = saved[i];
}

namespace
{
// The statistics tool, then the "schedule" tab, with the mouse; a welcome or tip of the day left by
// the start is closed first.
void showschedule()
{
    while (Fl::modal()) {
        Fl::modal()->hide();
        synth::settle();
    }
    Fl_Window *win = mainui->winMain;
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    synth::settle();
    std::vector<int> left, widths;
    Fl_Vista_Tabs *tabs = mainui->tabsBrowser;
    tabs->tab_positions(left, widths);
    int at = tabs->find(mainui->grpSchedule);
    ASSERT_LT(at, int(widths.size()));
    synth::click(win, tabs->x() + left[size_t(at)] + widths[size_t(at)] / 2, tabs->y() + 5);
    synth::settle();
    ASSERT_TRUE(mainui->grpSchedule->visible_r());
}
} // namespace

// The cap typed into "max rep / day" with the keys, then "spread" clicked: a typed 0 is a cap of 0
// (every card of the 30 days moves to day 30); no number is refused with a message.
TEST_F(Shell, SpreadTakesTheCapTypedIntoItsField)
{
    CDbTree *db = selectfirstdb();
    const int today = currentday();
    showschedule();
    Fl_Window *win = mainui->winMain;
    Fl_Widget *spread = spreadbutton();
    ASSERT_NE(spread, nullptr);
    struct Case {
        const char *typed;
        bool refused;
        std::vector<int> days; // of the five scheduled cards afterwards, sorted
    } cases[] = {
        {"0", false, {30, 30, 30, 30, 30}},
        {"", true, {3, 3, 4, 4, 5}},
        {"abc", true, {3, 3, 4, 4, 5}},
        {"1", false, {3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        std::vector<int> saved = scheduletestdays(db, today);
        Fl_Widget *field = mainui->inMaxRep;
        synth::click(win, field->x() + 5, field->y() + field->h() / 2);
        ASSERT_EQ(Fl::focus(), field);
        synth::key(win, 'a', FL_CTRL, "\x01");
        synth::key(win, FL_BackSpace, 0, "\b");
        for (const char *p = c.typed; *p; ++p) {
            const char text[2] = {*p, 0};
            synth::key(win, *p, 0, text);
        }
        EXPECT_STREQ(mainui->inMaxRep->value(), c.typed);
        {
            MessageAnswerer ok;
            synth::click(win, spread->x() + spread->w() / 2, spread->y() + spread->h() / 2);
            synth::settle();
            EXPECT_EQ(ok.texts.size(), c.refused ? 1u : 0u);
        }
        std::vector<int> got;
        for (size_t i = 0; i < 5; i++)
            got.push_back(db->items[i]->currecord().ND - today);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.days);
        for (size_t i = 5; i < db->items.size(); i++)
            EXPECT_EQ(db->items[i]->currecord().ND, 0) << "a new card was scheduled";
        for (size_t i = 0; i < db->items.size(); i++)
            db->items[i]->currecord().ND = saved[i];
    }
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    synth::settle();
}

TEST_F(Shell, UnselectMakesMovingTakeEveryDay)
{
    CDbTree *db = selectfirstdb();
    const int today = currentday();
    std::vector<int> saved = scheduletestdays(db, today);
    showschedule();
    Fl_Window *win = mainui->winMain;
    // Day 3 chosen with a click on its row: moving would take only that day.
    Fl_List_Single &days = mainui->lstSchedule->list;
    const int rowy = mainui->lstSchedule->y() + Fl::box_dy(mainui->lstSchedule->box()) + days.headerheight() +
                     3 * days.rowheight() + days.rowheight() / 2;
    synth::click(win, days.x() + 40, rowy);
    synth::settle();
    ASSERT_EQ(days.nselected(), 1);
    ASSERT_TRUE(days.selected(3));
    // "unselect", then the move forward: every day moves.
    Fl_Widget *unselect = nullptr;
    Fl_Group *strip = mainui->inMaxRep->parent();
    for (int i = 0; i < strip->children(); i++)
        if (strip->child(i)->label() && std::string(strip->child(i)->label()) == "unselect")
            unselect = strip->child(i);
    ASSERT_NE(unselect, nullptr);
    synth::click(win, unselect->x() + 10, unselect->y() + 10);
    synth::settle();
    EXPECT_EQ(days.nselected(), 0);
    synth::click(win, mainui->btnDayForward->x() + 10, mainui->btnDayForward->y() + 10);
    synth::settle();
    std::vector<int> got;
    for (size_t i = 0; i < 5; i++)
        got.push_back(db->items[i]->currecord().ND - today);
    EXPECT_EQ(got, std::vector<int>({4, 4, 5, 5, 6}));
    for (size_t i = 0; i < db->items.size(); i++)
        db->items[i]->currecord().ND = saved[i];
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    synth::settle();
}

TEST_F(Shell, StatisticsButtonAndViewMenuShowTheSamePanel)
{
    selectfirstdb();
    ASSERT_TRUE(tbStatistics);
    ASSERT_EQ(tbStatistics->value(), 0);
    CMainUI::cbMStatistics(nullptr, nullptr);
    EXPECT_EQ(tbStatistics->value(), 1);
    EXPECT_TRUE(CMainUI::miStatistics->value());
    EXPECT_EQ(mainui->splEditor->second(), (Fl_Widget *)mainui->grpBrowser);
    EXPECT_TRUE(mainui->grpBrowser->visible());
    EXPECT_FALSE(mainui->splCards->visible());
    // The tool button switches it off again, and the menu's mark follows.
    tbStatistics->value(0);
    tbStatistics->do_callback();
    EXPECT_FALSE(CMainUI::miStatistics->value());
    EXPECT_EQ(mainui->splEditor->second(), (Fl_Widget *)mainui->splCards);
    EXPECT_FALSE(mainui->grpBrowser->visible());
    // View > Schedule brings its page forward and the panel on.
    CMainUI::cbSchedule(nullptr, nullptr);
    EXPECT_EQ(tbStatistics->value(), 1);
    EXPECT_EQ(mainui->tabsBrowser->value(), (Fl_Widget *)mainui->grpSchedule);
    CMainUI::cbMStatistics(nullptr, nullptr);
    EXPECT_EQ(tbStatistics->value(), 0);
    EXPECT_EQ(mainui->splEditor->second(), (Fl_Widget *)mainui->splCards);
}

namespace
{
// A page of a tab group brought to the front with a click on its tab.
void clickpage(Fl_Vista_Tabs *tabs, Fl_Widget *page)
{
    std::vector<int> left, widths;
    tabs->tab_positions(left, widths);
    const size_t at = size_t(tabs->find(page));
    ASSERT_LT(at, widths.size());
    synth::click(mainui->winMain, tabs->x() + left[at] + widths[at] / 2, tabs->y() + 5);
    synth::settle();
    ASSERT_TRUE(page->visible_r());
}
} // namespace

// The first database selected, with no dialog left open over the main window.
static Fl_Double_Window *firstdbnodialog()
{
    selectfirstdb();
    while (Fl::modal()) {
        Fl::modal()->hide();
        synth::settle();
    }
    return mainui->winMain;
}

// In the main window at its default size (three quarters of the screen, the tree taking 0.3 of
// it), the charts are their page's width less 30 and end clear of its scrollbar, also on the tall
// "repetition" page, with no horizontal scrollbar; the past axes of six months and of a year print
// every day label that fits, no two of them overlapping.
TEST_F(Shell, StatisticsChartsAndAxesAtTheDefaultWindow)
{
    Fl_Double_Window *win = firstdbnodialog();
    const int oldw = win->w(), oldh = win->h();
    win->resize(win->x(), win->y(), 3 * Fl::w() / 4, 3 * Fl::h() / 4);
    mainui->splEditor->position(0.3);
    synth::settle();
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    synth::settle();
    clickpage(mainui->tabsBrowser, mainui->grpStatistics); // an earlier test may have left another in front
    clickpage(mainui->tabsStat, mainui->scrRepetition);
    for (Fl_QZ_Plot *p : statwidgets().plots) {
        EXPECT_EQ(p->x(), p->parent()->x() + 10) << p->title();
        EXPECT_EQ(p->w(), p->parent()->w() - 30) << p->title();
    }
    Fl_Vista_Scroll_KeepWidth_GradBG *page = mainui->scrRepetition;
    EXPECT_TRUE(page->scrollbar.visible());
    EXPECT_FALSE(page->hscrollbar.visible());
    EXPECT_LE(statwidgets().plots[PLOT_SCHEDULE]->x() + statwidgets().plots[PLOT_SCHEDULE]->w(),
              page->scrollbar.x());

    clickpage(mainui->tabsStat, mainui->scrRetRate);
    Fl_QZ_Plot *rate = statwidgets().plots[PLOT_RETENTION];
    for (int entry : {3, 4}) {
        SCOPED_TRACE(entry == 3 ? "six months" : "a year");
        putsetint(SET_STATTIMEFRAME, entry);
        mainui->chTimeFrame->value(entry); // shown as chosen
        fillstat();
        synth::settle();
        const sAxisLabels labels = timeaxislabels(rate);
        EXPECT_GE(labels.drawn.size(), 10u);
        EXPECT_EQ(labels.problems, std::vector<std::string>{}) << rate->w() << " pixels wide";
        screenshot(entry == 3 ? "statistics_half_year.png" : "statistics_year.png");
    }
    putsetint(SET_STATTIMEFRAME, 1);
    mainui->chTimeFrame->value(1);
    fillstat();
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    win->resize(win->x(), win->y(), oldw, oldh);
    synth::settle();
}

// On a small screen's window widths the statistics pages end at the window's right edge (their
// scroll bar whole), every tab label is whole, and no two labels of a year's axis stand closer
// than a space (read off what the chart drew).
TEST_F(Shell, StatisticsFitTheWindowAtEveryWidth)
{
    Fl_Double_Window *win = firstdbnodialog();
    const int oldw = win->w(), oldh = win->h();
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    synth::settle();
    clickpage(mainui->tabsBrowser, mainui->grpStatistics);
    putsetint(SET_STATTIMEFRAME, 4);
    mainui->chTimeFrame->value(4);
    fillstat();
    for (int width : {640, 694, 720, 768, 800, 839, 1024}) {
        SCOPED_TRACE(std::to_string(width) + " px");
        win->resize(win->x(), win->y(), width, 568);
        synth::settle();
        for (Fl_Widget *page : {static_cast<Fl_Widget *>(mainui->scrRepetition),
                                static_cast<Fl_Widget *>(mainui->scrRetRate)}) {
            clickpage(mainui->tabsStat, page);
            auto *scroll = static_cast<Fl_Vista_Scroll_KeepWidth_GradBG *>(page);
            EXPECT_LE(page->x() + page->w(), win->w()) << page->label();
            if (scroll->scrollbar.visible())
                EXPECT_LE(scroll->scrollbar.x() + scroll->scrollbar.w(), win->w()) << page->label();
        }
        std::vector<int> p, wp;
        mainui->tabsStat->tab_positions(p, wp);
        for (int i = 0; i < mainui->tabsStat->children(); i++) {
            Fl_Widget *page = mainui->tabsStat->child(i);
            int lw = 0, lh = 0;
            page->measure_label(lw, lh);
            EXPECT_GE(wp[size_t(i)], lw + 10) << page->label() << " is cut";
            EXPECT_LE(mainui->tabsStat->x() + p[size_t(i)] + wp[size_t(i)], win->w()) << page->label();
        }
        const sAxisLabels labels = timeaxislabels(statwidgets().plots[PLOT_RETENTION]);
        EXPECT_EQ(labels.problems, std::vector<std::string>{});
        if (width == 768) screenshot("statistics_768.png");
    }
    putsetint(SET_STATTIMEFRAME, 1);
    mainui->chTimeFrame->value(1);
    fillstat();
    synth::click(win, tbStatistics->x() + tbStatistics->w() / 2, tbStatistics->y() + tbStatistics->h() / 2);
    win->resize(win->x(), win->y(), oldw, oldh);
    synth::settle();
}

TEST_F(Shell, ExportStatisticsAsksBeforeWritingOverAnything)
{
    static std::string target, preset;
    Fl_Tree_Item *node = nullptr;
    selectfirstdb(&node);
    target = *home / "stats.csv";
    statsavechooser = [](std::string &result, const char *, const char *, const char *p, const char *, int) {
        preset = p;
        result = target;
        return 1;
    };
    std::remove(target.c_str());
    CMainUI::exportStats(nullptr, nullptr);
    EXPECT_EQ(preset, "stat_Vokabeln_Lektion_1.csv");
    const std::string written = slurp(target);
    EXPECT_NE(written.find("\n"), std::string::npos);
    // "Cancel" keeps the file, "Yes" writes it again; a file that cannot be read is asked about too.
    put(target, "kept");
    chmod(target.c_str(), 0);
    {
        MessageAnswerer cancel(0);
        CMainUI::exportStats(nullptr, nullptr);
        ASSERT_EQ(cancel.texts.size(), 1u);
        EXPECT_NE(cancel.texts[0].find("File exists already"), std::string::npos);
    }
    chmod(target.c_str(), 0644);
    EXPECT_EQ(slurp(target), "kept");
    {
        MessageAnswerer yes(1);
        CMainUI::exportStats(nullptr, nullptr);
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    EXPECT_EQ(slurp(target), written);
    // A file the user made read-only is not replaced, even after "Yes", and the export says so.
    put(target, "read-only");
    chmod(target.c_str(), 0444);
    {
        MessageAnswerer yes(1);
        CMainUI::exportStats(nullptr, nullptr);
        ASSERT_EQ(yes.texts.size(), 2u);
        EXPECT_EQ(yes.texts[1].rfind("File error: statistical data export failed\n", 0), 0u) << yes.texts[1];
        EXPECT_NE(yes.texts[1].find("Permission denied"), std::string::npos) << yes.texts[1];
    }
    chmod(target.c_str(), 0644);
    EXPECT_EQ(slurp(target), "read-only");
    // A FIFO of that name is no file to replace: it stays, and the export says why.
    std::remove(target.c_str());
    ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    {
        MessageAnswerer yes(1);
        CMainUI::exportStats(nullptr, nullptr);
        ASSERT_EQ(yes.texts.size(), 2u);
        EXPECT_NE(yes.texts[0].find("File exists already"), std::string::npos) << yes.texts[0];
        EXPECT_EQ(yes.texts[1], "File error: statistical data export failed\n\"" + target +
                                    "\" is not a regular file: it is a pipe (FIFO)");
    }
    struct stat st;
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::remove(target.c_str());
    statsavechooser = choosesavefile;
}

#include "qzglobals.h"
#include "qzquit.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "ui/AppDialogs.h"
#include "update/gui/UpdateCommands.h"

TEST_F(Shell, UpdatesAreWiredToTheProgram)
{
    // "Yes" to the restart question leaves through the program's own quit.
    EXPECT_EQ(updatequit, &qz_quit);
    EXPECT_EQ(updateowner, (Fl_Widget *)mainui->winMain);
    EXPECT_EQ(grpSession, (Fl_Widget *)mainui->grpSession);
    // Without the welcome and the start-up check, the automatic check is armed.
    ASSERT_TRUE(checkupdatesnowhook);
    Fl::remove_timeout(autochecktimer);
    putsetint(SET_FIRSTTIME, 0);
    putsetint(SET_STARTUPCHECKUPD, 0);
    putsetint(SET_TIPOFDAY, 0);
    putsetint(SET_AUTOCHECKUPD, 1);
    startupdialogs();
    EXPECT_TRUE(Fl::has_timeout(autochecktimer));
    putsetint(SET_AUTOCHECKUPD, 0);
    Fl::remove_timeout(autochecktimer);
    startupdialogs();
    EXPECT_FALSE(Fl::has_timeout(autochecktimer));
    putsetint(SET_FIRSTTIME, 1);
    // Crash reports have a server setting of their own.
    putsetstr(SET_CRASHHOST, "crash.example");
    EXPECT_EQ(crashreporthost(), "crash.example");
}

// A picture of the statistics panel on its schedule page, for looking at (not compared): written as
// PPM when TESSARIN_STATS_SCREENSHOT names a file.
TEST_F(Shell, StatisticsPanelScreenshot)
{
    const char *path = std::getenv("TESSARIN_STATS_SCREENSHOT");
    if (!path) GTEST_SKIP() << "TESSARIN_STATS_SCREENSHOT not set";
    selectfirstdb();
    mainui->winMain->resize(0, 0, 1200, 800);
    mainui->winMain->show();
    CMainUI::cbSchedule(nullptr, nullptr);
    for (int i = 0; i < 20; i++)
        Fl::wait(0.05);
    EXPECT_TRUE(savewindowppm(mainui->winMain, path));
    CMainUI::cbMStatistics(nullptr, nullptr);
}

TEST_F(Shell, ScreenshotAndRecordToolsOpenTheirDialogs)
{
    // The record tool shows the "Record sound" dialog; Cancel closes it.
    ASSERT_NE(tbRecord, nullptr);
    tbRecord->do_callback();
    ASSERT_NE(recorddialog(), nullptr);
    EXPECT_TRUE(recorddialog()->window->shown());
    recorddialog()->cancel();
    EXPECT_FALSE(recorddialog()->window->shown());
    // The screenshot tool grabs the screen and shows it full screen for the selection; closing
    // hides it again and leaves the main window up.
    ASSERT_NE(tbScreenshot, nullptr);
    tbScreenshot->do_callback();
    ASSERT_NE(screenshotdialog(), nullptr);
    ASSERT_NE(screencapture().window(), nullptr);
    EXPECT_TRUE(screencapture().window()->shown());
    screenshotdialog()->close();
    synth::settle();
    EXPECT_FALSE(screencapture().window()->shown());
    EXPECT_TRUE(mainui->winMain->shown());
}
