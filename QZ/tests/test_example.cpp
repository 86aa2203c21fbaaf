// The example library of a first run: the archive built beside the program unpacks into a library
// file that the program reads and that holds what the sources say, pictures and sounds included;
// a missing or damaged archive leaves no library file and nothing in the user folder.
#include <gtest/gtest.h>

#include "files/RecoveryStart.h"
#include "xml/XmlWriter.h"

#include "common/AppFolders.h"
#include "library/DbTree.h"
#include "library/Library.h"
#include "testsupport/TempDir.h"
#include "xml/XmlWriter.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string kArchive = std::string(TESSARIN_BINARY_DIR) + "/QZ/qv_exampledb.qva";
const std::string kExpected = std::string(TESSARIN_BINARY_DIR) + "/example/example.qv";

struct ExampleRestore : ::testing::Test {
    TempDir base;
    std::string user;
    void SetUp() override
    {
        setbasefolder(base.path());
        makeappfolders();
        user = userfolder();
        fs::create_directories(imgsfolder());
        fs::create_directories(soundsfolder());
    }
    void TearDown() override { setbasefolder(""); }
    // Every file below the user folder, by its path inside it.
    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        for (auto &e : fs::recursive_directory_iterator(user))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), user).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ExampleRestore, UnpacksTheLibraryWithItsPicturesAndSounds)
{
    const std::string target = databasepath();
    ASSERT_EQ(restoreexample(kArchive, target), 1);
    EXPECT_EQ(files(),
              (std::vector<std::string>{"Imgs/apple.png", "Sounds/fifth.wav", "Sounds/majorthird.wav",
                                        "Sounds/octave.wav", "qv_database.qv"}));
    EXPECT_EQ(slurp(user + "Imgs/apple.png").substr(1, 3), "PNG");
    EXPECT_EQ(slurp(user + "Sounds/fifth.wav").substr(0, 4), "RIFF");
    // It carries a check, as every library the program writes: a later start can tell it is unchanged.
    EXPECT_EQ(xmlfilecheck(target), 1);

    // The program reads the file and writes it back as the library the sources describe.
    CLibrary lib;
    ASSERT_EQ(lib.load(target.c_str()), 1) << lib.error();
    std::vector<CDbTree *> dbs;
    lib.databases(dbs);
    ASSERT_EQ(dbs.size(), 5u);
    size_t cards = 0, stats = 0;
    for (CDbTree *db : dbs) {
        cards += db->items.size();
        stats += db->stats.history.size();
    }
    EXPECT_GE(cards, 20u);
    EXPECT_GT(stats, 0u);
    const std::string again = base.path() + "again.qv";
    ASSERT_EQ(lib.save(again.c_str()), 1);
    EXPECT_EQ(slurp(again), slurp(kExpected));
}

// An archive that cannot be read leaves nothing; one copied short gives the library and the files
// before the place where it ends, never a file cut short.
TEST_F(ExampleRestore, AnArchiveThatCannotBeReadLeavesNothing)
{
    const std::string bytes = slurp(kArchive);
    const size_t library = bytes.find(std::string("qv_database.qv\0", 15), 4);
    ASSERT_NE(library, std::string::npos);
    const struct {
        const char *what;
        std::string bytes; // "" for no file
        int result;
        std::vector<std::string> files;
    } rows[] = {
        {"missing", "", 0, {}},
        {"not an archive", "not an archive at all", 0, {}},
        {"cut inside the library", bytes.substr(0, library + 40), 0, {}},
        {"cut in half",
         bytes.substr(0, bytes.size() / 2),
         1,
         {"Imgs/apple.png", "Sounds/fifth.wav", "qv_database.qv"}},
    };
    for (const auto &row : rows) {
        const std::string archive = base.path() + "example.qva";
        fs::remove(archive);
        if (!row.bytes.empty()) put(archive, row.bytes);
        EXPECT_EQ(restoreexample(archive, databasepath()), row.result) << row.what;
        EXPECT_EQ(files(), row.files) << row.what;
        for (const std::string &file : files())
            fs::remove(user + file);
    }
}

TEST_F(ExampleRestore, AFileThatCannotBeWrittenLeavesNoLibrary)
{
    const std::string target = base.path() + "no such folder/qv_database.qv";
    EXPECT_EQ(restoreexample(kArchive, target), 0);
    EXPECT_FALSE(fs::exists(target));
}
} // namespace
