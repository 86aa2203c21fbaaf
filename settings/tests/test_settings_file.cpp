/*
 * Runs the process-wide settings file against real files, one folder per test. Loading registers
 * the defaults, lays the file's entries over them and adds missing elements; on the first start it
 * also writes the file. Changed values reach the file in two steps: updatesettings rewrites the
 * settings element from the store, then save writes the document. Failures are read from the error
 * catalogue, which the fixture loads from the shipped texts.
 */
#include "settings/LangTable.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"
#include "testsupport/FileText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

struct SettingsFileTest : ::testing::Test {
    std::string dir;
    std::string file;

    void SetUp() override
    {
        // The folder is named after the running test and emptied first, so remains of an earlier
        // run cannot pass for new output.
        dir = std::string(TESSARIN_BINARY_DIR) + "/settings_file_tests/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir + "qv_settings.xml";
        settingstore.clear();
        settingids.clear();
        errcatalog = CLangTable(std::string(TESSARIN_SOURCE_DIR) + "/assets/text/qv_errors.xml");
        settingsfile.clear();
        settingsfile.setnames("", "qv_settings.xml", dir);
        // Fixes the screen the defaults are worked out from: 1280 wide gives the 960 and 160
        // expected for width and x.
        setsettingsscreen(1280, 1024);
    }
};

const std::string kHead = "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n    <databases />\n";

} // namespace

TEST_F(SettingsFileTest, FirstStartWritesAllDefaults)
{
    ASSERT_EQ(settingsfile.load(), 1) << errcatalog.lasterror();
    std::string text = readall(file);
    EXPECT_EQ(
        text.rfind(kHead + "    <settings>\n        <set name=\"drill.shuffle\" type=\"i\" value=\"0\" />\n",
                   0),
        0u)
        << text.substr(0, 300);
    EXPECT_NE(text.find("<set name=\"gui.treesplit\" type=\"f\" value=\"0.300000\" />"), std::string::npos);
    EXPECT_NE(text.find("<set name=\"set.cardbguser\" type=\"s\" value=\"\" />"), std::string::npos);
    EXPECT_NE(text.find("<set name=\"gui.winx\" type=\"i\" value=\"160\" />"), std::string::npos);
    // Stepping on by one after a match keeps the search from finding the same tag again; 54 is one
    // entry for each registered setting.
    size_t count = 0;
    for (size_t at = 0; (at = text.find("<set ", at)) != std::string::npos; at++)
        count++;
    EXPECT_EQ(count, 54u);
    EXPECT_NE(text.find("<set name=\"stat.timeframe\" type=\"i\" value=\"1\" />\n"), std::string::npos);
    EXPECT_NE(text.find("<set name=\"update.publickey\" type=\"s\" value=\""
                        "bbd4462fda607266225cbf306d790bfd97e5a75aaa4a4dcd63662a444dd5c391\" />\n    "
                        "</settings>\n</Tessarin>\n"),
              std::string::npos);
}

TEST_F(SettingsFileTest, PartialFileKeepsDefaultsAndUnknownEntries)
{
    // Each entry tries something different: an unregistered key is kept, a known key with the
    // wrong kind or the unknown type x leaves its default, and learn.mode -1 is clamped to 0. The
    // foreign root name and the CRLF line ends must not matter.
    put(file, "<?xml version=\"1.0\" ?>\r\n<Other>\r\n  <settings>\r\n"
              "    <set name=\"set.autosavetime\" type=\"i\" value=\"300\" />\r\n"
              "    <set name=\"set.cardbguser\" type=\"s\" value=\"\" />\r\n"
              "    <set name=\"learn.zzz\" type=\"s\" value=\"kept\" />\r\n"
              "    <set name=\"gui.treesplit\" type=\"s\" value=\"wrong kind\" />\r\n"
              "    <set name=\"learn.mode\" type=\"i\" value=\"-1\" />\r\n"
              "    <set name=\"gui.timer\" type=\"x\" value=\"5\" />\r\n"
              "    <set name=\"set.deffont\" type=\"s\" value=\"" +
                  std::string(100000, 'F') +
                  "\" />\r\n"
                  "  </settings>\r\n</Other>\r\n");
    ASSERT_EQ(settingsfile.load(), 1) << errcatalog.lasterror();
    EXPECT_EQ(getsetint(SET_AUTOSAVETIME), 300);
    EXPECT_EQ(getsetint(SET_AUTOSAVE), 1);
    EXPECT_EQ(getsetstr(SET_CARDBGUSER), "");
    EXPECT_EQ(getsetdbl(SET_TREESPLIT), 0.3);
    EXPECT_EQ(getsetint(SET_LEARNMODE), 0);
    EXPECT_EQ(getsetint(SET_TIMER), 20);
    EXPECT_EQ(settingstore.getstr("learn.zzz"), "kept");
    EXPECT_EQ(getsetstr(SET_DEFFONT), "Helvetica"); // a name of 100000 bytes is none

    // Quit: the element is rewritten from the store, each key once, the root kept as it was.
    Xml_Node *settings = settingsfile.root()->findfirst("settings");
    updatesettings(settings);
    ASSERT_TRUE(settingsfile.save());
    std::string text = readall(file);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<Other>\n", 0), 0u);
    EXPECT_NE(text.find("<databases />"), std::string::npos);
    EXPECT_NE(text.find("<set name=\"set.deffont\" type=\"s\" value=\"Helvetica\" />"), std::string::npos);
    size_t shuffle = text.find("\"learn.shuffle\""), extra = text.find("\"learn.zzz\""),
           drillrep = text.find("\"rep.drillrep\"");
    // The unknown key is sorted in among the registered ones, not put at the end, and makes the
    // count 54 + 1 = 55.
    EXPECT_TRUE(shuffle < extra && extra < drillrep);
    size_t count = 0;
    for (size_t at = 0; (at = text.find("<set ", at)) != std::string::npos; at++)
        count++;
    EXPECT_EQ(count, 55u);
}

TEST_F(SettingsFileTest, FileWithoutSettingsElementGetsDefaults)
{
    // A file that holds only the declaration has no root element to look into at all.
    for (std::string text : {std::string("<?xml version=\"1.0\" ?>\n<Tessarin />\n"),
                             std::string("<?xml version=\"1.0\" ?>\n")}) {
        SCOPED_TRACE(text);
        // Without this the second round could pass on the values left by the first.
        settingstore.clear();
        put(file, text);
        ASSERT_EQ(settingsfile.load(), 1);
        Xml_Node *root = settingsfile.root();
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->findfirst("databases"));
        ASSERT_TRUE(root->findfirst("settings"));
        EXPECT_EQ(root->findfirst("settings")->nchildren(), 54);
        EXPECT_EQ(getsetint(SET_AUTOSAVETIME), 120);
        EXPECT_EQ(getsetint(SET_WINW), 960);
    }
}

TEST_F(SettingsFileTest, MalformedFileReportsPathAndStaysUntouched)
{
    for (std::string bad : {std::string("<?xml version=\"1.0\" ?>\n<Tessarin><settings>"),
                            std::string("not xml at all"), std::string("")}) {
        put(file, bad);
        EXPECT_EQ(settingsfile.load(), 0);
        EXPECT_EQ(errcatalog.lasterrorid(), 10001);
        EXPECT_EQ(errcatalog.lasterror(), errcatalog.message(10001) + file);
        EXPECT_FALSE(settingsfile.readerror().empty()); // the reader's own words, for the user
        // Makes sure 10001 has a message of its own; otherwise the check on lasterror would pass
        // with the general text of -1.
        EXPECT_NE(errcatalog.message(10001), errcatalog.message(-1));
        EXPECT_EQ(readall(file), bad);
        // The defaults are in memory all the same.
        EXPECT_EQ(getsetint(SET_LEARNNEWITEMS), 10);
    }
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFile)
{
    ASSERT_EQ(settingsfile.load(), 1);
    std::string before = readall(file);
    // Changed so that a save that did get through would show in the comparison with before.
    putsetint(SET_AUTOSAVETIME, 600);
    updatesettings(settingsfile.root()->findfirst("settings"));
    // The size limit and the ignored signal hold for a whole process, so they are set in a child
    // and the tests after this one can still write.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default SIGXFSZ ends the process; ignored, it lets the write past 512 bytes fail with
        // an error that save can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {512, 512};
        setrlimit(RLIMIT_FSIZE, &lim);
        bool saved = settingsfile.save();
        // _exit skips the exit handlers and the buffered output copied from the parent. A failed
        // check in the child would not reach the parent's results, so the verdict travels as the
        // exit status.
        _exit(!saved && errcatalog.lasterrorid() == 10002 &&
                      errcatalog.lasterror().rfind(errcatalog.message(10002) + "Could not save:", 0) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readall(file), before);

    // A folder that does not exist cannot take the file at all.
    settingsfile.setnames("", "qv_settings.xml", dir + "missing/");
    // A folder given as the override is not created by the save, unlike the named one in the next
    // test.
    EXPECT_FALSE(settingsfile.save());
    EXPECT_EQ(errcatalog.lasterror(), errcatalog.message(10002) + "Could not open file \"" + dir +
                                          "missing/qv_settings.xml\" for writing: No such file or directory");
}

TEST_F(SettingsFileTest, FolderIsTheOverrideOrANamedUserDataFolder)
{
    EXPECT_EQ(settingsfile.folder(), dir);
    EXPECT_EQ(settingsfile.path(), dir + "qv_settings.xml");

    std::string data = dir + "xdgdata";
    const char *old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    CSettingsFile other;
    other.setnames("Named", "s.xml", "");
    EXPECT_EQ(other.folder(), data + "/Named/");
    // xdgdata did not exist before, so both folder levels were created on the way.
    EXPECT_TRUE(fs::is_directory(data + "/Named"));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// A user who edits the settings file as the README shows must have the value taken: every example
// line of the README's settings, with a value of the user's own, is read into the store.
TEST_F(SettingsFileTest, ReadmeSettingLinesAreRead)
{
    std::istringstream readme(readall(std::string(TESSARIN_SOURCE_DIR) + "/README.md"));
    const std::string given = "https://mine.example.org";
    std::string line, lines;
    std::vector<std::string> keys;
    while (std::getline(readme, line)) {
        size_t at = line.find("<set"), name = line.find("name=\""), value = line.find("value=\"");
        if (at == std::string::npos || name == std::string::npos || value == std::string::npos) continue;
        if (line.find("type=\"s\"") == std::string::npos) continue;
        // name=" has 6 characters and value=" has 7, so adding them lands on the first character
        // of the quoted text; the next quote ends it.
        keys.push_back(line.substr(name + 6, line.find('"', name + 6) - name - 6));
        lines += line.substr(0, value + 7) + given + line.substr(line.find('"', value + 7)) + "\n";
    }
    // Without a single key the loop below would check nothing and the test would pass.
    ASSERT_FALSE(keys.empty()) << "the README shows no settings line";
    put(file, kHead + "    <settings>\n" + lines + "    </settings>\n</Tessarin>\n");
    ASSERT_EQ(settingsfile.load(), 1) << errcatalog.lasterror();
    for (const std::string &key : keys) {
        // The store keeps unknown keys too, so reading the value back would not reveal a misspelt
        // name; the key must also be a registered one.
        EXPECT_TRUE(isregisteredkey(key)) << key;
        EXPECT_EQ(settingstore.getstr(key), given) << key;
    }
}
