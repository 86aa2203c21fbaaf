// Every whole-file write leaves a target alone that the user protected: a read-only file, or a file
// in a read-only folder. A save replaces files by renaming a new one over them, which a folder
// allows by itself; the file's own protection is asked for as well, also when running as the
// superuser.
#include "files_fixture.h"
#include "testsupport/SpecialNodes.h"

#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/Backup.h"
#include "files/WordListExport.h"
#include "files/WordListFormat.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <sys/sysmacros.h>
#include <unistd.h>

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

    // Every kind of whole-file write the user can start, each writing to the path given.
    struct sWrite {
        const char *what;
        std::function<int(const std::string &path, std::string &error)> write;
    };
    std::vector<sWrite> everywrite()
    {
        return {
            {"library",
             [](const std::string &path, std::string &error) {
                 CLibrary &library = thelibrary();
                 int ok = library.savefile(path.c_str());
                 error = library.error();
                 return ok;
             }},
            {"settings",
             [](const std::string &path, std::string &error) {
                 Xml_Doc settings;
                 settings.top()->addchild("Tessarin");
                 const bool saved = settings.save(path);
                 error = settings.error();
                 return saved ? 1 : 0;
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
    }
};

} // namespace

TEST_F(ProtectedTargets, AreRefusedByEveryWrite)
{
    const std::vector<sWrite> writes = everywrite();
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

// A save or export chosen onto a FIFO, a device node, a socket, a link to a FIFO, a chain of links
// too long to follow or a folder leaves it as it was, at once, and says what it is; the same write
// onto a link to a regular file goes through to that file.
TEST_F(ProtectedTargets, SpecialFilesAreNeverReplaced)
{
    int n = 0;
    for (const sWrite &write : everywrite())
        for (const SpecialNode &kind : specialnodes()) {
            SCOPED_TRACE(std::string(write.what) + " onto " + kind.what);
            const std::string folder = top + "special" + std::to_string(++n);
            makefolder(folder + "/");
            const std::string node = folder + "/node.csv";
            std::string why;
            if (!kind.make(node, why)) {
                std::printf("[ SKIPPED  ] %s: %s\n", kind.what, why.c_str());
                continue;
            }
            const NodeState before(node);
            std::string error;
            int written = -1;
            EXPECT_TRUE(returnswithin([&] { written = write.write(node, error); }, pipesof(node)));
            EXPECT_EQ(written, 0);
            EXPECT_NE(error.find(kind.words), std::string::npos) << error;
            EXPECT_EQ(NodeState(node), before); // the node as it was, nothing left beside it
        }

    // A link to a regular file is followed: the file gets the new content, the link stays.
    for (const sWrite &write : everywrite()) {
        SCOPED_TRACE(std::string(write.what) + " onto a link to a file");
        const std::string folder = top + "linked" + std::to_string(++n);
        makefolder(folder + "/");
        writebinfile(folder + "/real.csv", "old", 3);
        ASSERT_EQ(::symlink("real.csv", (folder + "/link.csv").c_str()), 0);
        std::string error;
        EXPECT_EQ(write.write(folder + "/link.csv", error), 1) << error;
        EXPECT_NE(get(folder + "/real.csv"), "old");
        struct stat st;
        ASSERT_EQ(::lstat((folder + "/link.csv").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
}

// Every name a folder can hold can be written, also where a temporary name beside it would pass
// the system's limit on names: 243, 244 and 255 bytes, and 82 Japanese characters with ".txt"
// (250 bytes). The folder then holds the file alone: no temporary file is left.
TEST_F(ProtectedTargets, EveryNameAFolderCanHoldIsWritten)
{
    std::string japanese;
    for (int i = 0; i < 82; ++i)
        japanese += "\xE5\x8D\x98"; // U+5358, three bytes
    const std::string names[] = {std::string(239, 'n') + ".txt", std::string(240, 'n') + ".txt",
                                 std::string(251, 'n') + ".txt", japanese + ".txt"};
    std::vector<sWrite> writes = everywrite();
    writes.push_back({"writetextfile",
                      [](const std::string &path, std::string &) { return writetextfile(path, "text"); }});
    writes.push_back({"copyfile", [this](const std::string &path, std::string &) {
                          writebinfile(top + "source", "copied", 6);
                          return copyfile(top + "source", path) == 1 ? 1 : 0;
                      }});
    int n = 0;
    for (const sWrite &write : writes)
        for (const std::string &name : names) {
            SCOPED_TRACE(std::string(write.what) + ", a name of " + std::to_string(name.size()) + " bytes");
            const std::string folder = top + "names" + std::to_string(++n);
            makefolder(folder + "/");
            std::string error;
            EXPECT_EQ(write.write(folder + "/" + name, error), 1) << error;
            EXPECT_EQ(NodeState::names(folder), (std::set<std::string>{".", "..", name}));
        }
}
