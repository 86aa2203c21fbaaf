/*
 * Pins down how the message catalogue answers: by id in the current language, then with that
 * language's text for -1, then with a fixed text. Fixtures written into the build tree cover odd
 * ids, repeated entries and broken files. The last test goes through the resource pack into the
 * process-wide catalogue, with the user data folder moved into the build tree meanwhile.
 */
#include "common/AppFolders.h"
#include "common/ResPack.h"
#include "settings/LangTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

std::string fixture(const std::string &name, const std::string &body)
{
    std::string path = std::string(TESSARIN_BINARY_DIR) + "/lang_" + name + ".xml";
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" ?>\n<cat>\n" << body << "</cat>\n";
    return path;
}

} // namespace

TEST(LangTable, ShippedCatalogueHasTheSettingsMessages)
{
    CLangTable t(std::string(TESSARIN_SOURCE_DIR) + "/assets/text/qv_errors.xml");
    EXPECT_EQ(t.languagename(0), "English");
    for (int id : {10001, 10002, -1})
        EXPECT_NE(t.message(id), "unknown error") << id;
    EXPECT_EQ(t.message(12345), t.message(-1));
}

TEST(LangTable, LookupAndFallbacks)
{
    CLangTable t(fixture("fallback",
                         "<language id=\"0\" lang=\"L0\">\n"
                         "<error errid=\"10001\" msg=\"A\" />\n"
                         "<error errid=\"10001\" msg=\"second\" />\n"
                         "<error errid=\"-1\" msg=\"F\" />\n"
                         "<error errid=\"7\" />\n"
                         "</language>\n"
                         "<language lang=\"L1\"><error errid=\"8\" msg=\"no id: slot 0\" /></language>\n"
                         "<language id=\"5\" lang=\"L5\"><error errid=\"9\" msg=\"x\" /></language>\n"
                         "<language id=\"-1\" lang=\"Lm\" />\n"
                         "<language id=\"2\" lang=\"L2\"><error errid=\"1\" msg=\"two\" /></language>\n"));
    // The first message of an id wins; 10002 is not in the file and gets the text of -1.
    EXPECT_EQ(t.message(10001), "A");
    EXPECT_EQ(t.message(10002), "F");
    EXPECT_EQ(t.message(-1), "F");
    // An entry without msg counts as found with an empty text, so the -1 text does not step in.
    EXPECT_EQ(t.message(7), "");
    EXPECT_EQ(t.message(8), "no id: slot 0");
    // Id 9 stands only under language 5, which is out of range, so the fallback answers.
    EXPECT_EQ(t.message(9), "F");
    // Slot 0 was filled twice: its messages add up, but the later name replaces the first.
    EXPECT_EQ(t.languagename(0), "L1");
    EXPECT_EQ(t.languagename(3), "");
    t.setlanguage(5);
    t.setlanguage(-1);
    EXPECT_EQ(t.language(), 0);
    t.setlanguage(2);
    EXPECT_EQ(t.message(1), "two");
    // Language 2 has neither 10001 nor -1; slot 0 is not asked for them.
    EXPECT_EQ(t.message(10001), "unknown error");
    EXPECT_EQ(t.message(-1), "unknown error");
}

TEST(LangTable, LastErrorAndUnreadableFiles)
{
    CLangTable t;
    EXPECT_EQ(t.lasterror(), "");
    EXPECT_EQ(t.lasterrorid(), 0);
    // The language element is left open, so the closing cat tag does not match.
    EXPECT_FALSE(t.load(fixture("broken", "<language id=\"0\">")));
    EXPECT_FALSE(t.load("/nonexistent/catalogue.xml"));
    EXPECT_EQ(t.message(10001), "unknown error");
    EXPECT_TRUE(t.load(fixture("ok", "<language id=\"0\"><error errid=\"10001\" msg=\"M\" /></language>\n")));
    t.seterror(10001);
    EXPECT_EQ(t.lasterrorid(), 10001);
    EXPECT_EQ(t.lasterror(), "M");
    t.setlasterror("text", 3);
    EXPECT_EQ(t.lasterror(), "text");
    // A second file adds; the first message of an id stays.
    t.load(fixture("more", "<language id=\"0\"><error errid=\"10001\" msg=\"N\" /><error errid=\"5\" "
                           "msg=\"five\" /></language>\n"));
    EXPECT_EQ(t.message(10001), "M");
    EXPECT_EQ(t.message(5), "five");
}

TEST(LangTable, LoadedFromThePackWithoutLeavingATemporaryFile)
{
    // Temporary files go below the user data folder: keep them inside the build tree.
    std::string home = std::string(TESSARIN_BINARY_DIR) + "/lang_pack_home/";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const char *old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    CLangTable shipped(std::string(TESSARIN_SOURCE_DIR) + "/assets/text/qv_errors.xml");
    errcatalog = CLangTable();
    // With the pack closed nothing can be extracted and the catalogue stays empty.
    loaderrmsg();
    EXPECT_EQ(errcatalog.message(10001), "unknown error");

    ASSERT_EQ(CResPack::open((std::string(TESSARIN_BINARY_DIR) + "/settings/qvdat.dat").c_str()), 1);
    loaderrmsg();
    CResPack::close();
    for (int id : {10001, 10002, -1})
        EXPECT_EQ(errcatalog.message(id), shipped.message(id)) << id;
    EXPECT_EQ(errcatalog.languagename(0), "English");
    std::string temp = tempfolder();
    ASSERT_FALSE(temp.empty());
    // The extracted file must be gone again once the catalogue has been read.
    EXPECT_TRUE(std::filesystem::is_empty(temp));

    // Later tests in this process must find neither this catalogue nor the moved folder; a
    // variable that was unset is unset again, not left empty.
    errcatalog = CLangTable();
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
