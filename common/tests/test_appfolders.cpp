#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Every test points the user data folder into its own temporary folder.
class AppFoldersTest : public ::testing::Test
{
  protected:
    TempDir tmp;
    ScopedEnv xdg{"XDG_DATA_HOME", (tmp / "share").c_str()};
    std::string base = tmp / "share/Tessarin/";
    char arg0[32] = "/opt/tess/bin/tessarin";
    char *argv[2] = {arg0, nullptr};

    void SetUp() override { setargs(1, argv); }
    void TearDown() override { setargs(0, nullptr); }
};

} // namespace

TEST_F(AppFoldersTest, PathsBelowTheBaseFolder)
{
    struct Case {
        std::string got, want;
    } cases[] = {
        {basefolder(), base},
        {userfolder(), base + "user000/"},
        {imgsfolder(), base + "user000/Imgs/"},
        {soundsfolder(), base + "user000/Sounds/"},
        {settingspath(), base + "user000/qv_settings.xml"},
        {databasepath(), base + "user000/qv_database.qv"},
        {autosavepath(), base + "user000/qv_autosave.qv"},
        {logpath(), base + "data/qvdata.log"},
        {userprefix(), "user000/"},
        {dataprefix(), "data/"},
        {pathsep(), "/"},
        {productname(), "Tessarin"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST_F(AppFoldersTest, MakeAppFoldersAndRecreatingTheBase)
{
    makeappfolders();
    EXPECT_EQ(isfolder(base + "data"), 1);
    EXPECT_EQ(isfolder(base + "user000"), 1);
    std::filesystem::remove_all(base);
    // A path query makes the base folder again, but not the folders below it.
    basefolder();
    EXPECT_EQ(isfolder(base), 1);
    EXPECT_EQ(isfolder(base + "user000"), -1);

    // An overridden base folder is where the folders are made.
    const std::string other = base + "other/base/";
    setbasefolder(other);
    makeappfolders();
    EXPECT_EQ(isfolder(other + "data"), 1);
    EXPECT_EQ(isfolder(other + "user000"), 1);
    EXPECT_EQ(isfolder(base + "user000"), -1);
    setbasefolder("");
}

TEST_F(AppFoldersTest, OverridesAndUserName)
{
    setbasefolder("/elsewhere");
    EXPECT_EQ(userfolder(), "/elsewhere"
                            "user000/"); // used exactly as stored
    setbasefolder("");
    setdatabasepath("/x/lib.qv");
    EXPECT_EQ(databasepath(), "/x/lib.qv");
    setusername("user001");
    EXPECT_EQ(settingspath(), base + "user001/qv_settings.xml");
    makeappfolders();
    EXPECT_EQ(isfolder(base + "user000"), 1); // still the fixed folder
    setargs(1, argv);
    EXPECT_EQ(username(), "user000");
    EXPECT_EQ(databasepath(), base + "user000/qv_database.qv");
}

// One autosave and one crash save per library: the user folder's library file has the plain
// names, under any name that leads to it; any other library has names of its own, also when it
// shares the file name of another library.
TEST_F(AppFoldersTest, EveryLibraryHasItsOwnAutosave)
{
    makeappfolders();
    const std::string user = base + "user000/";
    ::mkdir((tmp / "a").c_str(), 0700);
    ::mkdir((tmp / "b").c_str(), 0700);
    put(databasepath(), "<TessarinDB />");
    ::symlink(databasepath().c_str(), (tmp / "link.qv").c_str());
    struct Row {
        std::string library, autosave;
    } rows[] = {
        {databasepath(), user + "qv_autosave.qv"},
        {user + "../user000/qv_database.qv", user + "qv_autosave.qv"},
        {tmp / "link.qv", user + "qv_autosave.qv"},
        {tmp / "a/my lib.qv", ""},
        {tmp / "b/my lib.qv", ""},
    };
    std::set<std::string> names;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.library);
        const std::string own = autosavepathof(r.library);
        if (!r.autosave.empty()) {
            EXPECT_EQ(own, r.autosave);
            EXPECT_EQ(crashsavepathof(r.library), user + "qv_crashsave.qv");
            continue;
        }
        EXPECT_EQ(own.rfind(user + "qv_autosave-my_lib.qv-", 0), 0u) << own;
        EXPECT_TRUE(names.insert(own).second) << "two libraries share " << own;
        EXPECT_NE(crashsavepathof(r.library), user + "qv_crashsave.qv");
    }
    // The run's own: the user folder's library unless "-db" named another.
    setworklibrary("");
    EXPECT_EQ(autosavepath(), user + "qv_autosave.qv");
    setworklibrary(tmp / "a/my lib.qv");
    EXPECT_EQ(autosavepath(), autosavepathof(tmp / "a/my lib.qv"));
    EXPECT_EQ(worklibrary(), canonicalpath(tmp / "a/my lib.qv"));
    setworklibrary("");
}

TEST_F(AppFoldersTest, ProgramNames)
{
    EXPECT_STREQ(programarg0(), "/opt/tess/bin/tessarin");
    EXPECT_EQ(programexename(), "tessarin");
    char bare[] = "tessarin";
    char *argv2[] = {bare, nullptr};
    setargs(1, argv2);
    EXPECT_EQ(programexename(), "tessarin");

    std::string folder = programfolder();
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(isfolder(folder), 1);
    EXPECT_EQ(packpath(), folder + "qvdat.dat"); // nothing installed: beside the program
    EXPECT_EQ(pluginsfolder(), folder + "plugins/");
}

TEST_F(AppFoldersTest, TempFilesAreFreshPrivateAndPerCall)
{
    std::string folder = tempfolder();
    EXPECT_EQ(folder, base + "tmp/");
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::vector<std::string> names(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&names, t] {
            for (int i = 0; i < 8; ++i)
                names[size_t(t * 8 + i)] = tempfilename();
        });
    for (auto &th : threads)
        th.join();
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const std::string &n : names) {
        EXPECT_EQ(n.rfind(folder + "QZ", 0), 0u) << n;
        EXPECT_EQ(filesize(n), 0) << n; // reserved, empty, ready to be written or renamed over
    }
    // Writing the reserved name works and replaces it whole.
    EXPECT_EQ(writetextfile(names[0], "abc"), 1);
    EXPECT_EQ(slurp(names[0]), "abc");
}
