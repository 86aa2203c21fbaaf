// Every whole-file write leaves a target alone that the user protected: a read-only file, or a file
// in a read-only folder. A save replaces files by renaming a new one over them, which a folder
// allows by itself; the file's own protection is asked for as well, also when running as the
// superuser.
#include "files_fixture.h"

#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/Backup.h"
#include "files/WordListExport.h"
#include "files/WordListFormat.h"

#include <functional>

namespace
{

class ProtectedTargets : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        db = adddatabase(thelibrary().root(), "Words");
        addcard(db, "question", "answer");
    }
    CDbTree *db = nullptr;
};

} // namespace

TEST_F(ProtectedTargets, AreRefusedByEveryWrite)
{
    const struct {
        const char *what;
        std::function<int(const std::string &path, std::string &error)> write;
    } writes[] = {
        {"library",
         [](const std::string &path, std::string &error) {
             CLibrary &library = thelibrary();
             int ok = library.savefile(path.c_str());
             error = library.error();
             return ok;
         }},
        {"settings",
         [](const std::string &path, std::string &) {
             Xml_Doc settings;
             settings.top()->addchild("Tessarin");
             return settings.save(path) ? 1 : 0;
         }},
        {"statistics export",
         [&](const std::string &path, std::string &error) { return db->exportstats(path, &error); }},
        {"word-list export",
         [&](const std::string &path, std::string &error) {
             return exporttextnode(path, thelibrary().root()->child(0), WORDLIST_TABBED, error);
         }},
        {"CSV export",
         [&](const std::string &path, std::string &error) {
             return exportcsvnode(path, thelibrary().root()->child(0), ',', error);
         }},
        {"database export",
         [](const std::string &path, std::string &error) {
             Xml_Doc doc;
             makebackupdoc(doc);
             return savedbfile(path, &doc, 1, &error);
         }},
        {"backup", [](const std::string &path, std::string &error) { return backup(path, 1, error); }},
    };
    const struct {
        const char *what;
        mode_t file, folder;
    } targets[] = {{"a read-only file in a writable folder", 0444, 0755},
                   {"a writable file in a read-only folder", 0644, 0555}};
    int n = 0;
    for (const auto &write : writes)
        for (const auto &target : targets) {
            SCOPED_TRACE(std::string(write.what) + ", " + target.what);
            const std::string folder = top + "out" + std::to_string(++n);
            const std::string path = folder + "/target";
            makefolder(folder + "/");
            writebinfile(path, "kept as it was", 14);
            ::chmod(path.c_str(), target.file);
            ::chmod(folder.c_str(), target.folder);
            std::string error;
            EXPECT_EQ(write.write(path, error), 0);
            ::chmod(folder.c_str(), 0755);
            EXPECT_EQ(get(path), "kept as it was");
            EXPECT_EQ(tree(folder).size(), 1u); // no temporary file left beside it
            if (std::string(write.what) != "settings")
                EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, target.file);

            // The same write where nothing is protected goes through.
            ::chmod(path.c_str(), 0644);
            EXPECT_EQ(write.write(path, error), 1) << error;
            EXPECT_NE(get(path), "kept as it was");
        }
}
