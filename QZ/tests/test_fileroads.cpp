// Every road by which the program reads, moves aside, copies or removes a file, given a pipe, a
// device, a socket, a link to a pipe, a chain of links too long to follow or a folder where the
// file should be: each returns at once, leaves the node and its folder as they were, and where
// it tells the user anything, says what is there. (The whole-file writers, exports and backups
// among them, meet the same nodes in files/tests/test_protected_targets.cpp.)
#include <gtest/gtest.h>

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/JpegFile.h"
#include "common/PackItems.h"
#include "common/ResPack.h"
#include "common/TraceLog.h"
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/Autosave.h"
#include "files/Backup.h"
#include "files/ImportDatabase.h"
#include "files/MediaImport.h"
#include "files/RecoveryPlan.h"
#include "files/WordListFormat.h"
#include "files/WordListImport.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "platform/FileAccess.h"
#include "platform/sound/CMciSound.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/PictureFile.h"
#include "settings/LangTable.h"
#include "settings/SettingsFile.h"
#include "testsupport/SpecialNodes.h"
#include "testsupport/TempDir.h"
#include "treelist/TreeItem.h"
#include "ui/MediaDialogs.h"
#include "update/AutoUpdate.h"
#include "update/CrashHandler.h"
#include "xml/XmlDigest.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

// One road to a file. where names the file the road reaches, in a fresh user folder (a fixed
// file of the user folder, or one beside it); before runs while it is still free; call takes the
// road and hands back what the user is told, if anything.
struct sRoad {
    // Shown in the trace of a failing check together with the kind of node, so it should tell one
    // road from another.
    const char *what;
    // Gets the pass's own folder, ending in a slash, and gives a full path. Nothing exists at that
    // path yet; the test puts the node there afterwards.
    std::function<std::string(const std::string &free)> where;
    // An empty optional means the road has no message to check. A string, even an empty one, is
    // checked against the kind of node, so a road without a message must return nullopt and not
    // "".
    std::function<std::optional<std::string>(const std::string &path)> call;
    // An empty std::function tests false, so a road that needs no preparation can leave this out.
    std::function<void(const std::string &path)> before = nullptr;
    // For a road that refuses every link by rule: what it says of one.
    const char *oflinks = nullptr;
};

// Plain joining with no separator added, so free must end in a slash: ".../1/" and "lib.qv" give
// ".../1/lib.qv".
std::string beside(const std::string &free, const char *name)
{
    return free + name;
}

// The lambdas in the table capture nothing, so the roads that insert media reach the editor
// through this pointer. The fixture sets it before each test and clears it afterwards; those roads
// may run only in between.
Fl_Rich_Text_Single *editor = nullptr;

// The lambdas return a value, so their checks are EXPECT ones: a failing ASSERT does a plain
// return, which would not compile here. A failed check therefore does not stop the rest of its
// road.
const std::vector<sRoad> &roads()
{
    using opt = std::optional<std::string>;
    // Makes the where of a road whose file lies directly in the pass's folder. The inner lambda
    // keeps only the pointer to name, so name must outlive the table, as a string literal does.
    static const auto any = [](const char *name) {
        return [name](const std::string &free) { return beside(free, name); };
    };
    // Built once, on the first call. Paths are not worked out here but when where is called,
    // because the user folder changes with every pass.
    static const std::vector<sRoad> all = {
        {"library load", any("lib.qv"),
         [](const std::string &p) -> opt {
             thelibrary().load(p.c_str());
             return thelibrary().error();
         }},
        {"library load at start and its move aside", any("lib.qv"),
         [](const std::string &p) -> opt {
             CLibrary &lib = thelibrary();
             lib.load(p.c_str());
             // An empty result is wanted: the node must not be moved aside, although the load
             // before it could not read it.
             EXPECT_EQ(lib.setasideunreadable(), "");
             // What was found stays in the way of every save.
             EXPECT_EQ(lib.savefile(p.c_str()), 0);
             return lib.error();
         }},
        {"File > Save over what replaced the library file", any("lib.qv"),
         [](const std::string &) -> opt {
             // No path is passed, so the node has to be met through the save target. That is set
             // by this road's before, while the path is still free.
             EXPECT_EQ(thelibrary().savefile(nullptr), 0);
             return thelibrary().error();
         },
         [](const std::string &p) { thelibrary().setsavetarget(p); }},
        {"library file kept aside", any("lib.qv"),
         [](const std::string &p) -> opt {
             EXPECT_EQ(setasidefile(p, "kept", false), "");
             // The message is made from errno as setasidefile left it. Put nothing that could
             // change errno between that call and this line.
             return pf_errortext(errno);
         }},
        {"library file copied aside", any("lib.qv"),
         [](const std::string &p) -> opt {
             // The same call as in the road above with the last argument true, so that both of its
             // ways are tried on each node.
             EXPECT_EQ(setasidefile(p, "kept", true), "");
             return pf_errortext(errno);
         }},
        {"work record", any("lib.qv"),
         [](const std::string &p) -> opt {
             std::string stamp;
             EXPECT_EQ(readworkstamp(p, stamp), 0);
             CXmlFileCheck check;
             EXPECT_FALSE(xmlreadcheck(p.c_str(), check));
             // Here 1 is the wanted answer, unlike the zero and false results around it.
             EXPECT_EQ(holdsfile(thelibrary().workstamp(), p), 1);
             EXPECT_FALSE(CRecoveryPlan::look(p).present);
             return std::nullopt;
         }},
        {"start with it as the autosave", [](const std::string &) { return autosavefile(); },
         [](const std::string &p) -> opt {
             // The node stands only in the autosave's place; the other paths are the user folder's
             // own. With nothing usable there, the plan must have no question for the user.
             CRecoveryPlan plan = startplan(sStartPaths{databasefile(), p, crashautosavepath(), "lib"}, true);
             EXPECT_EQ(plan.question().kind, RQ_NONE);
             // The answer is fixed at 2 and the text passed to the second callback is dropped, so
             // the start runs to its end without a dialog.
             answerstart(
                 plan, [](const sRecoveryQuestion &) { return 2; }, [](const std::string &) {});
             return std::nullopt;
         }},
        {"autosave", [](const std::string &) { return autosavefile(); },
         [](const std::string &) -> opt {
             EXPECT_EQ(doautosave(), 0);
             return autosaveerror();
         }},
        {"Exit with it as the autosave", [](const std::string &) { return autosavefile(); },
         [](const std::string &p) -> opt {
             // Nothing is returned to check, so this road is judged only by its coming back in
             // time and by the state of the node.
             leaveautosave(sStartPaths{databasefile(), p, std::string(), std::string()}, thelibrary());
             return std::nullopt;
         }},
        {"crash save found at start", [](const std::string &) { return crashautosavepath(); },
         [](const std::string &) -> opt {
             sCrashReport report;
             pendingcrash(report, [](const std::string &) { return false; });
             EXPECT_FALSE(report.hasautosave);
             return std::nullopt;
         }},
        {"note of a failed crash save", [](const std::string &) { return crashsavefailedpath(); },
         [](const std::string &) -> opt {
             sStartPaths paths;
             // Only this path is filled in, so the failure note is the one file the call is given.
             paths.crashfailed = crashsavefailedpath();
             EXPECT_EQ(takecrashsavefailure(paths), "");
             return std::nullopt;
         }},
        {"settings load", any("qv_settings.xml"),
         [](const std::string &p) -> opt {
             CSettingsFile settings(nullptr, nullptr, &errcatalog);
             // Settings are opened by folder and name, not by path. The name here must stay the
             // same as the one given to any() for this road, or the load would look beside the
             // node and not at it.
             settings.setnames("", "qv_settings.xml", dirpartslash(p));
             EXPECT_EQ(settings.load(), 0);
             return settings.readerror();
         }},
        {"settings save", any("qv_settings.xml"),
         [](const std::string &p) -> opt {
             CSettingsFile settings(nullptr, nullptr, &errcatalog);
             settings.setnames("", "qv_settings.xml", dirpartslash(p));
             // Gives the settings some content before the save is tried.
             settings.top()->addchild("Tessarin");
             EXPECT_FALSE(settings.save());
             // The save reports through the catalog handed to the constructor, whereas the load
             // above keeps its message in the settings object.
             return errcatalog.lasterror();
         }},
        {"word-list import", any("words.txt"),
         [](const std::string &p) -> opt {
             CDbTree db;
             std::string error;
             EXPECT_EQ(importtext(p, &db, WORDLIST_TABBED, 0, "", 0, error), 0);
             return error;
         }},
        {"CSV import", any("words.csv"),
         [](const std::string &p) -> opt {
             CDbTree db;
             std::string error;
             EXPECT_EQ(importcsv(p, &db, 0, ",", error), 0);
             return error;
         }},
        {"database import", any("export.qva"),
         [](const std::string &p) -> opt {
             Xml_Doc doc;
             std::string error;
             // The error text is filled in but not returned, so only the result of 0 is checked
             // for this road.
             EXPECT_EQ(importdb(p, doc, thelibrary().root(), error), 0);
             return std::nullopt;
         }},
        {"restore", any("backup.qva"),
         [](const std::string &p) -> opt {
             std::string error;
             EXPECT_EQ(isarchive(p), 0);
             EXPECT_EQ(isgzip(p), 0);
             EXPECT_EQ(restore(p, error), 0);
             Xml_Doc doc;
             // Uses the same error string as restore, so the text handed back is the one that
             // stands after this second call.
             EXPECT_EQ(readarchive(p, &doc, error), 0);
             return error;
         }},
        {"pictures of a card and the card background", any("cat.png"),
         [](const std::string &p) -> opt {
             // The node is tried under each format name, whatever its extension says, since the
             // format is passed in separately from the path.
             EXPECT_EQ(readpicturefile(p, "png"), nullptr);
             EXPECT_EQ(readpicturefile(p, "gif"), nullptr);
             EXPECT_EQ(readpicturefile(p, "bmp"), nullptr);
             EXPECT_EQ(loadjpegfile(p.c_str()), nullptr);
             EXPECT_EQ(cardbackground(7, p), nullptr);
             return std::nullopt;
         }},
        {"whole-file readers", any("text.txt"),
         [](const std::string &p) -> opt {
             std::string text;
             char *buffer = nullptr;
             // A node does exist at this path, yet the answer must be 0: what is no regular file
             // does not count as a file.
             EXPECT_EQ(fileexists(p), 0);
             EXPECT_EQ(readtextfile(p, text), 0);
             // Failure must be a negative number here and in copyfile; a 0, as for an empty file,
             // would not pass.
             EXPECT_LT(readbinfile(p, buffer), 0);
             EXPECT_LT(copyfile(p, p + ".copy"), 0);
             EXPECT_EQ(md5file(p), "");
             return std::nullopt;
         }},
        {"sound", any("bark.wav"),
         [](const std::string &p) -> opt {
             CMciSound sound;
             EXPECT_EQ(sound.open(p), 0);
             return sound.error();
         }},
        {"Insert picture", any("bark.png"),
         [](const std::string &p) -> opt {
             std::string error;
             EXPECT_EQ(insertmediafile(editor, p, 0, error), 0);
             return error;
         }},
        {"Insert sound", any("bark.wav"),
         [](const std::string &p) -> opt {
             std::string error;
             EXPECT_EQ(insertmediafile(editor, p, 1, error), 0);
             return error;
         }},
        {"a word list's picture", any("bark.png"),
         [](const std::string &p) -> opt {
             std::string stored, why;
             int copied = 0;
             // This road refuses links as such, so for a link the text must contain "is a link".
             // For a pipe or a folder it must describe the node, as on the other roads.
             EXPECT_EQ(importoutsidemedia(p, 0, stored, copied, why), 0);
             return why;
         },
         nullptr, "is a link"},
        {"a program file replaced by an update", any("tessarin"),
         [](const std::string &p) -> opt {
             // The replacement has to be a real file, so that only the target can be the reason
             // for the refusal. It lies in the same folder as the target and is removed again
             // below, to leave that folder as it was.
             const std::string update = dirpartslash(p) + "new";
             writebinfile(update, "new", 3);
             EXPECT_EQ(AutoUpdate::replacefile(p, update), 0);
             pf_removefile(update);
             return std::nullopt;
         }},
        {"crash report", any("qvdata.log2"),
         [](const std::string &p) -> opt {
             std::string error;
             EXPECT_LT(sendcrashreport(p, "127.0.0.1:9", error), 0);
             return std::nullopt;
         }},
        {"trace log", any("qvdata.log"),
         [](const std::string &p) -> opt {
             EXPECT_EQ(opentracelog(p.c_str()), 0);
             // Called even though the open should fail: the check above does not stop the road,
             // and a log opened by mistake would stay open for the passes that follow.
             closetracelog();
             return std::nullopt;
         }},
        {"resource pack", any("qvdat.dat"),
         [](const std::string &p) -> opt {
             // The pack is shared by the whole program. If one was open before the try, it is
             // opened again afterwards so that later code still finds its resources.
             const int was = CResPack::isopen();
             EXPECT_EQ(CResPack::open(p.c_str()), 0);
             if (was) openpackfile();
             return std::nullopt;
         }},
    };
    return all;
}

// Supplies a live rich text editor for the roads that insert media and puts the program-wide
// library and base folder back after the test.
class FileRoads : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window = new Fl_Double_Window(300, 200);
        view = new Fl_Rich_Text(0, 0, 300, 200);
        // An FLTK group takes in widgets created after it until end() is called. The view thus
        // becomes a child of the window, and the two groups are closed from the inside out.
        view->end();
        window->end();
        editor = &view->editor;
    }
    void TearDown() override
    {
        editor = nullptr;
        // Deletes the view as well, being its child, and the editor inside it. The shared pointer
        // is cleared first so that it never points at a deleted editor.
        delete window;
        thelibrary().clear();
        thelibrary().setsavetarget("");
        // The temporary folder is a member and outlives TearDown, so the base folder is moved off
        // it while it still exists.
        setbasefolder("");
    }
    TempDir tmp;
    Fl_Double_Window *window = nullptr;
    Fl_Rich_Text *view = nullptr;
};

} // namespace

// Runs each road against each kind of node, with a fresh folder and library every time, so no pass
// sees what another left behind.
TEST_F(FileRoads, EveryRoadLeavesWhatIsNoRegularFileAsItWasAndSaysWhatItIs)
{
    // Raised before use, so the passes get the folders "1/", "2/" and so on.
    int n = 0;
    for (const sRoad &road : roads())
        for (const SpecialNode &kind : specialnodes()) {
            SCOPED_TRACE(std::string(road.what) + " on " + kind.what);
            // A user folder of its own, with a library of one card.
            const std::string top = tmp / std::to_string(++n) + "/";
            // Must come before where is called: the autosave and crash roads ask the program for
            // their paths, and those lie in the user folder set here.
            setbasefolder(top + "base/");
            makeappfolders();
            makefolder(imgsfolder());
            makefolder(soundsfolder());
            // The library object is shared by all passes, so its cards and save target from the
            // pass before are dropped first.
            thelibrary().clear();
            thelibrary().setsavetarget("");
            CDbTree *db = new CDbTree;
            db->name = "Words";
            thelibrary().root()->additem("Words", 3, db, nullptr);
            db->createitem()->settexts("question", "answer");
            thelibrary().changed();

            const std::string path = road.where(top);
            if (road.before) road.before(path);
            std::string why;
            // A kind that cannot be made on this system is reported and passed over. GTEST_SKIP
            // would leave the whole test and lose the remaining pairs.
            if (!kind.make(path, why)) {
                std::printf("[ SKIPPED  ] %s: %s\n", kind.what, why.c_str());
                continue;
            }
            // Taken after the node is made and before the road is called, so that any difference
            // found later comes from the road.
            const NodeState before(path);
            std::optional<std::string> told;
            // The call is bounded in time because opening a pipe with nobody at the other end can
            // block for good. The road's answer comes back through told.
            EXPECT_TRUE(returnswithin([&] { told = road.call(path); }, pipesof(path))) << "it waited";
            EXPECT_EQ(NodeState(path), before);
            // Links are recognised by the word "link" in the kind's name, which covers a chain of
            // links too. A new kind of link must carry that word, or roads with oflinks would be
            // held to the wrong text.
            const bool link = std::string(kind.what).find("link") != std::string::npos;
            if (told && link && road.oflinks) {
                EXPECT_NE(told->find(road.oflinks), std::string::npos) << *told;
            } else if (told) {
                // Each kind judges the message itself, so one table of roads serves them all.
                // Links come here too when the road sets no oflinks.
                EXPECT_TRUE(kind.told(*told)) << *told;
            }
        }
}
