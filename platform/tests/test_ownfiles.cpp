// The files the program keeps for itself (the library file it holds, its lock file, autosave, crash
// save and settings file) are never replaced by a write to a place the user chose, whatever name
// leads there; the program's own saves of them still go through.
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/OwnFiles.h"
#include "platform/SingleInstance.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A chosen write of a few bytes to path, as an export or a saved picture makes it; 1 when written,
// else 0 with the words the user is told in error.
struct sWrite {
    const char *what;
    std::function<int(const std::string &path, std::string &error)> write;
};

const sWrite writes[] = {
    {"a whole-file write",
     [](const std::string &path, std::string &error) {
         CAtomicFile f;
         const int ok = f.open(path) && f.write("export") && f.commit();
         error = f.error();
         return ok;
     }},
    {"a write of bytes",
     [](const std::string &path, std::string &error) { return atomicwritefile(path, "export", 6, &error); }},
    {"a copy",
     [](const std::string &path, std::string &error) {
         const std::string from = path + ".source-of-copy";
         put(from, "export");
         const int ok = pf_copyfile(from, path, &error) == 1;
         ::unlink(from.c_str());
         return ok;
     }},
};

// Forgets the program's own files when the test ends.
struct sForget {
    ~sForget()
    {
        for (int k = 0; k < PF_OWN_KINDS; k++)
            pf_setownfile(k, {});
    }
};

// Runs in the folder given while it lives, for relative names.
struct sInFolder {
    std::string was;
    explicit sInFolder(const std::string &folder)
    {
        char here[4096];
        was = ::getcwd(here, sizeof here) ? here : "/";
        EXPECT_EQ(::chdir(folder.c_str()), 0);
    }
    ~sInFolder() { (void)!::chdir(was.c_str()); }
};

std::string bytes(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "(nothing)";
    return slurp(path);
}
} // namespace

// Each of them by its name, by a link, by a relative name, through ".." and by another name of the
// same file (a hard link), and the one not made yet by its name and by a link to where it would be:
// every chosen write is refused, says what the file is, and leaves it as it was. The program's own
// save of each goes through, and a file beside them is written as ever.
TEST(OwnFiles, NoChosenWriteReplacesOneWhateverNameLeadsThere)
{
    sForget forget;
    TempDir dir;
    const std::string user = dir / "user", elsewhere = dir / "elsewhere";
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    const std::string library = user + "/lib.qv", autosave = user + "/qv_autosave.qv",
                      crashsave = user + "/qv_crashsave.qv", settings = user + "/qv_settings.xml";
    put(library, "the library");
    put(autosave, "the autosave");
    put(settings, "the settings");
    CLibraryLock lock;
    ASSERT_EQ(lock.acquire(library, "/run/socket"), 1);
    ASSERT_NE(lock.lockfile(), "");
    pf_setownfile(PF_OWN_LIBRARY, {library}, lock.heldfiles());
    pf_setownfile(PF_OWN_LOCK, {lock.lockfile()});
    pf_setownfile(PF_OWN_AUTOSAVE, {autosave});
    pf_setownfile(PF_OWN_CRASHSAVE, {crashsave});
    pf_setownfile(PF_OWN_SETTINGS, {settings});

    struct sOwn {
        const char *what;
        std::string path;
        const char *said;
    } const owns[] = {
        {"the library", library, "it is the library file Tessarin has open"},
        {"its lock file", lock.lockfile(), "it is the lock file of the library Tessarin has open"},
        {"its autosave", autosave, "it is the autosave file of the library Tessarin has open"},
        {"its crash save, not made yet", crashsave,
         "it is where Tessarin saves the library it has open when it ends unexpectedly"},
        {"the settings file", settings, "it is Tessarin's settings file"},
    };
    sInFolder in(elsewhere);
    for (const sOwn &own : owns) {
        const std::string name = own.path.substr(own.path.rfind('/') + 1);
        const std::string link = elsewhere + "/link-" + name, hard = elsewhere + "/hard-" + name;
        ASSERT_EQ(::symlink(own.path.c_str(), link.c_str()), 0);
        const bool exists = ::access(own.path.c_str(), F_OK) == 0;
        if (exists) ASSERT_EQ(::link(own.path.c_str(), hard.c_str()), 0);
        std::vector<std::pair<std::string, std::string>> names = {
            {"by its name", own.path},
            {"by a link", link},
            {"by a relative name", "../user/" + name},
            {"through \"..\"", elsewhere + "/../user/" + name},
            {"by a relative link", "link-" + name},
        };
        if (exists) names.push_back({"by another name of the file", hard});
        for (const auto &[how, target] : names)
            for (const sWrite &w : writes) {
                SCOPED_TRACE(std::string(own.what) + " " + how + ", " + w.what);
                const std::string before = bytes(own.path);
                std::string error;
                EXPECT_EQ(w.write(target, error), 0);
                EXPECT_EQ(error, "Cannot write \"" + target + "\": " + own.said);
                EXPECT_EQ(bytes(own.path), before);
                EXPECT_EQ(bytes(link), before);
            }
        // The program's own save of it.
        CAtomicFile save;
        ASSERT_EQ(save.openown(own.path), 1) << own.what << ": " << save.error();
        save.write(std::string("saved by the program"));
        ASSERT_EQ(save.commit(), 1) << own.what;
        EXPECT_EQ(slurp(own.path), "saved by the program") << own.what;
        // Saved anew, it is the same file to a chosen write: the names are looked at each time.
        std::string error;
        EXPECT_EQ(writes[0].write(own.path, error), 0) << own.what;
        EXPECT_EQ(slurp(own.path), "saved by the program") << own.what;
    }
    // The library held, moved elsewhere by another program: still the file held.
    const std::string moved = elsewhere + "/moved.qv";
    put(library, "the library");
    lock.renew();
    pf_setownfile(PF_OWN_LIBRARY, {library}, lock.heldfiles());
    ASSERT_EQ(::rename(library.c_str(), moved.c_str()), 0);
    std::string error;
    EXPECT_EQ(writes[0].write(moved, error), 0);
    EXPECT_EQ(error, "Cannot write \"" + moved + "\": it is the library file Tessarin has open");
    EXPECT_EQ(slurp(moved), "the library");
    // Files beside them are written as ever.
    for (const std::string &free : {user + "/export.txt", elsewhere + "/lib.qv", user + "/lib.qv.txt"})
        for (const sWrite &w : writes) {
            std::string error;
            EXPECT_EQ(w.write(free, error), 1) << free << ", " << w.what << ": " << error;
            EXPECT_EQ(slurp(free), "export") << free;
        }
}
