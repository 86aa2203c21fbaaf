// Backup and restore of the whole library.
#include "files_fixture.h"
#include "testsupport/MediaBytes.h"

#include "common/FrameBuffer.h"
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "library/EditLock.h"
#include "richtext/PictureFile.h"
#include "xml/Xml_Doc.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace
{

// The library's picture and sound: real ones, since a restore takes only what the cards show or
// play; and the picture a test gives a name of its own (each shade its own bytes).
const std::string CAT = mediabytes::jpeg(), DOG = mediabytes::wav();
std::string picturebytes(int shade)
{
    return mediabytes::png(shade);
}

class Backup : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        makelibrary();
    }
    // The library and media files every test starts from.
    void makelibrary()
    {
        Fl_Tree_Item *root = thelibrary().root();
        Fl_Tree_Item *folder = root->addfolder("Languages", 1, 1, nullptr, nullptr);
        CDbTree *words = adddatabase(folder, "Words");
        addcard(words, picture("Imgs\\cat.jpg"), "cat");
        addcard(words, "dog", sound("Sounds\\dog.wav") + picture("Imgs\\cat.jpg"));
        CDbTree *other = adddatabase(root, "Other");
        addcard(other, "plain", "text");
        put("Imgs\\cat.jpg", CAT);
        put("Sounds\\dog.wav", DOG);
    }
    std::string archivepath() { return top + "backup.qva"; }
    // Restores the backup into an empty user folder of another base folder, the library emptied.
    int restoreelsewhere(std::string &error)
    {
        setbasefolder(top + "other/");
        makefolder(top + "other/");
        makefolder(userfolder());
        thelibrary().clear();
        return restore(archivepath(), error);
    }
};

} // namespace

// A picture in a subfolder of Imgs keeps its place and its name through a backup and a restore.
TEST_F(Backup, RestoreGivesBackTheLibraryAndItsMedia)
{
    addcard(static_cast<CDbTree *>(thelibrary().root()->child(1)->data()), picture("Imgs\\birds\\owl.png"),
            "owl");
    makefolder(imgsfolder() + "birds");
    put("Imgs\\birds\\owl.png", picturebytes(10));
    std::string before = librarycontent();
    auto media = tree(userfolder());
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;

    ASSERT_EQ(restoreelsewhere(error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(tree(userfolder()), media);

    // Again over the same files: nothing new is written, nothing renamed.
    thelibrary().clear();
    ASSERT_EQ(restore(archivepath(), error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(tree(userfolder()), media);
}

TEST_F(Backup, DatabasesOnlyHoldsOneEntryAndKeepsReferences)
{
    std::string error;
    ASSERT_EQ(backup(archivepath(), 0, error), 1) << error;
    std::string bytes = get(archivepath());
    EXPECT_EQ(bytes.find("Imgs\\cat.jpg\t"), std::string::npos);
    Xml_Doc doc;
    ASSERT_EQ(readarchive(archivepath(), &doc, error), 1);
    EXPECT_NE(doc.savetext().find("Imgs\\cat.jpg"), std::string::npos);
}

TEST_F(Backup, FailedRestoresLeaveTheLibraryAsItWas)
{
    std::string before = librarycontent();
    std::string error;
    writebinfile(archivepath(), "not an archive", 14);
    EXPECT_EQ(restore(archivepath(), error), 0);
    EXPECT_EQ(error, RESTORE_CORRUPT);
    EXPECT_EQ(startrestore(archivepath(), error), 0);
    EXPECT_EQ(error, RESTORE_CORRUPT);

    // An archive without a library, or whose library is no library document.
    std::string nodb = std::string("qva\0Imgs\\x.jpg\t1\n\0Imgs\\x.jpg\0\1\0\0\0z", 35);
    std::string empty = std::string("qva\0qv_database.qv\t1\n\0qv_database.qv\0\x29\0\0\0", 41) +
                        "<?xml version=\"1.0\"?>\n<TessarinDB/>\n\n\n\n\n\n";
    for (const std::string &bytes : {nodb, empty}) {
        writebinfile(archivepath(), bytes.data(), bytes.size());
        error.clear();
        EXPECT_EQ(restore(archivepath(), error), 0);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(librarycontent(), before);
    }
    // A backup whose compressed library is damaged, or cut short inside its gzip stream: the
    // pictures it holds are not left behind in the user folder either.
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    std::string good = get(archivepath());
    size_t at = good.find(std::string("qv_database.qv\0", 15), good.find('\0') + 1);
    ASSERT_NE(at, std::string::npos);
    size_t gz = at + 15 + 4;
    ASSERT_TRUE(isgzipdata(good.data() + gz, good.size() - gz));
    std::string flipped = good;
    flipped[gz + 40] = char(flipped[gz + 40] ^ 0x55);
    std::string cut = good;
    uint32_t size = uint32_t(uint8_t(good[gz - 4])) | uint32_t(uint8_t(good[gz - 3])) << 8 |
                    uint32_t(uint8_t(good[gz - 2])) << 16 | uint32_t(uint8_t(good[gz - 1])) << 24;
    cut.erase(gz + size - 12, 12);
    cut[gz - 4] = char((size - 12) & 0xff);
    cut[gz - 3] = char(((size - 12) >> 8) & 0xff);
    auto media = tree(userfolder());
    std::string otheruser = top + "fresh/";
    for (const std::string &bytes : {flipped, cut}) {
        writebinfile(archivepath(), bytes.data(), bytes.size());
        setbasefolder(otheruser);
        makefolder(otheruser);
        makefolder(userfolder());
        auto empty = tree(userfolder());
        error.clear();
        EXPECT_EQ(restore(archivepath(), error), 0);
        EXPECT_EQ(error, "The library in the archive is damaged");
        EXPECT_EQ(tree(userfolder()), empty);
        EXPECT_EQ(librarycontent(), before);
        setbasefolder(base);
    }
    EXPECT_EQ(tree(userfolder()), media);
    // The threaded form reports the failure through the progress.
    writebinfile(archivepath(), nodb.data(), nodb.size());
    ASSERT_EQ(startrestore(archivepath(), error), 1);
    waitarchive();
    EXPECT_LT(archiveprogress(), 0);
    EXPECT_EQ(librarycontent(), before);
}

TEST_F(Backup, ThreadedBackupAndRestoreUnderTheEditLock)
{
    std::string before = librarycontent();
    std::string error;
    ASSERT_EQ(startbackup(archivepath(), 1, error), 1) << error;
    waitarchive();
    ASSERT_GE(archiveprogress(), 100) << archiveerror();
    thelibrary().clear();
    ASSERT_EQ(startrestore(archivepath(), error), 1);
    waitarchive();
    ASSERT_GE(archiveprogress(), 100) << archiveerror();
    ASSERT_EQ(restoredata(1, error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(geteditlock(), 0);
    // An import adds next to what is there.
    ASSERT_EQ(restoredata(0, error), 1) << error;
    EXPECT_EQ(thelibrary().root()->children(), 4);
}

TEST_F(Backup, SearchResultsAreNotCopied)
{
    auto cards = [](const std::string &text) {
        int n = 0;
        for (size_t at = text.find("<itemq"); at != std::string::npos; at = text.find("<itemq", at + 1))
            ++n;
        return n;
    };
    CDbTree *words = static_cast<CDbTree *>(thelibrary().root()->child(0)->child(0)->data());
    CDbTree *search = adddatabase(thelibrary().root(), "Search");
    search->setsearch(1);
    search->items = words->items;
    search->reindex();
    std::string error;
    ASSERT_EQ(backup(archivepath(), 0, error), 1) << error;
    Xml_Doc doc;
    ASSERT_EQ(readarchive(archivepath(), &doc, error), 1);
    EXPECT_EQ(cards(doc.savetext()), 3);
}

namespace
{
// The entries an archive lists: name → size.
std::map<std::string, long long> archiveentries(const std::string &bytes)
{
    std::map<std::string, long long> entries;
    size_t start = bytes.find('\0') + 1, end = bytes.find('\0', start);
    std::string table = bytes.substr(start, end - start);
    for (size_t at = 0, nl; (nl = table.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = table.substr(at, nl - at);
        size_t tab = line.find('\t');
        entries[line.substr(0, tab)] = std::stoll(line.substr(tab + 1));
    }
    return entries;
}
} // namespace

// What a name in a media folder leads to decides, not how it is written: a link is taken only to a
// regular file inside the media folders (and then under the name the card uses, with the file's
// bytes); a link out of them, to a folder, through a linked folder, or leading nowhere is listed
// as not taken along. Media folders that are themselves links to elsewhere still count.
TEST_F(Backup, LinksAreTakenOnlyToRegularFilesInsideTheMediaFolders)
{
    const std::string secret = "outside the media folders";
    writebinfile(top + "hostname", secret.data(), secret.size());
    makefolder(top + "private/");
    writebinfile(top + "private/key.png", secret.data(), secret.size());
    makefolder(imgsfolder() + "sub/");
    put("Imgs\\owl.png", picturebytes(5));
    // The sounds folder kept on another disk.
    ASSERT_EQ(
        ::rename(soundsfolder().substr(0, soundsfolder().size() - 1).c_str(), (top + "elsewhere").c_str()),
        0);
    ASSERT_EQ(::symlink((top + "elsewhere").c_str(), (userfolder() + "Sounds").c_str()), 0);
    struct {
        const char *name, *target;
        bool taken;
    } links[] = {
        {"Imgs\\out.png", "hostname", false},    {"Imgs\\alias.png", "Imgs/owl.png", true},
        {"Imgs\\folder.png", "Imgs/sub", false}, {"Imgs\\outdir", "private", false},
        {"Imgs\\nowhere.png", "missing", false}, {"Sounds\\up.wav", "hostname", false},
    };
    CDbTree *db = adddatabase(thelibrary().root(), "Links");
    std::set<std::string> skipped;
    for (const auto &l : links) {
        std::string target =
            std::string(l.target).rfind("Imgs", 0) == 0 ? userfolder() + l.target : top + l.target;
        ASSERT_EQ(::symlink(target.c_str(), (userfolder() + nativepath(l.name)).c_str()), 0) << l.name;
        std::string ref = std::string(l.name) == "Imgs\\outdir" ? "Imgs\\outdir\\key.png" : l.name;
        addcard(db, picture(ref), "");
        if (!l.taken) skipped.insert(ref);
    }
    addcard(db, picture("Imgs\\gone.png"), ""); // nothing there: a missing file, as ever

    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    EXPECT_EQ(mediastate().skipped, skipped);
    std::string bytes = get(archivepath());
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    std::map<std::string, long long> want = {{"qv_database.qv", 0},
                                             {"Imgs\\cat.jpg", (long long)CAT.size()},
                                             {"Sounds\\dog.wav", (long long)DOG.size()},
                                             {"Imgs\\alias.png", (long long)picturebytes(5).size()},
                                             {"Imgs\\gone.png", -1}};
    std::map<std::string, long long> got = archiveentries(bytes);
    ASSERT_EQ(got.count("qv_database.qv"), 1u);
    got["qv_database.qv"] = 0;
    EXPECT_EQ(got, want);

    // A restore elsewhere gives the alias back as a file of its own with the picture's bytes.
    setbasefolder(top + "other/");
    makefolder(top + "other/");
    makefolder(userfolder());
    thelibrary().clear();
    ASSERT_EQ(restore(archivepath(), error), 1) << error;
    EXPECT_EQ(getuser("Imgs\\alias.png"), picturebytes(5));
    EXPECT_EQ(getuser("Sounds\\dog.wav"), DOG);
}

namespace
{

// One way a user's library can be laid out, backed up by the program and restored.
struct sRestoreRow {
    const char *what;
    // Lays out the library and its files in the user folder and writes the archive; returns the
    // files a restore into an empty user folder gives ("" for a folder left empty).
    std::function<std::map<std::string, std::string>(const std::string &archive)> make;
    // What the restore's message names as passed over ("" when nothing).
    std::string leftout;
    // Files a restore over the same folder adds to it.
    std::map<std::string, std::string> added;
};

// Soft limit on open files for the life of the object.
struct sFileLimit {
    rlimit old{};
    explicit sFileLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &old);
        rlimit low = old;
        low.rlim_cur = limit < old.rlim_max ? limit : old.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~sFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old); }
};

} // namespace

// Every backup the program writes restores, in the folder it came from and in a fresh one: an entry
// that cannot be stored is passed over and named, never the reason to refuse the archive.
TEST_F(Backup, OwnBackupsRestoreInTheSameAndInAFreshFolder)
{
    const std::map<std::string, std::string> usual = {{"Imgs/cat.jpg", CAT}, {"Sounds/dog.wav", DOG}};
    auto withusual = [&](std::map<std::string, std::string> files) {
        files.insert(usual.begin(), usual.end());
        return files;
    };
    auto database = [&](const std::string &name) { return adddatabase(thelibrary().root(), name); };
    auto backupwithmedia = [&](const std::string &archive) {
        std::string error;
        EXPECT_EQ(backup(archive, 1, error), 1) << error;
    };
    // The program's writer with entries no folder on disk could give.
    auto writeentries = [&](const std::string &archive,
                            const std::vector<std::pair<std::string, std::string>> &more) {
        Xml_Doc doc;
        makebackupdoc(doc);
        std::string text = doc.savetext();
        std::vector<sArchiveEntry> entries = {{ARCHIVE_DBNAME, "", &text},
                                              {"Imgs\\cat.jpg", imgsfolder() + "cat.jpg", nullptr},
                                              {"Sounds\\dog.wav", soundsfolder() + "dog.wav", nullptr}};
        for (const auto &entry : more)
            entries.push_back({entry.first, "", &entry.second});
        std::string error;
        EXPECT_EQ(writearchivefile(archive, "qva", entries, error), 1) << error;
    };
    std::string deep = "Imgs\\";
    for (int i = 0; i < 2040; ++i)
        deep += "a\\";
    deep += "x.png";

    const sRestoreRow rows[] = {
        {"1,100 subfolders under a limit of 1,024 open files",
         [&](const std::string &archive) {
             CDbTree *db = database("Lessons");
             std::map<std::string, std::string> files;
             for (int i = 0; i < 1100; ++i) {
                 std::string folder = "lesson" + std::to_string(1000 + i);
                 addcard(db, picture("Imgs\\" + folder + "\\p.png"), folder);
                 ::mkdir((imgsfolder() + folder).c_str(), 0755);
                 const std::string bytes = picturebytes(i % 100);
                 FILE *f = std::fopen((imgsfolder() + folder + "/p.png").c_str(), "wb");
                 EXPECT_NE(f, nullptr);
                 if (f) std::fwrite(bytes.data(), 1, bytes.size(), f);
                 if (f) std::fclose(f);
                 files["Imgs/" + folder + "/p.png"] = bytes;
             }
             backupwithmedia(archive);
             return withusual(files);
         },
         "",
         {}},
        {"a folder inside Imgs that is a link to another one",
         [&](const std::string &archive) {
             addcard(database("Linked"), picture("Imgs\\lnk\\p.png"), "p");
             makefolder(imgsfolder() + "real");
             put("Imgs\\real\\p.png", picturebytes(20));
             EXPECT_EQ(::symlink((imgsfolder() + "real").c_str(), (imgsfolder() + "lnk").c_str()), 0);
             backupwithmedia(archive);
             return withusual({{"Imgs/lnk/p.png", picturebytes(20)}});
         },
         "",
         {}},
        {"Imgs itself a link to another disk",
         [&](const std::string &archive) {
             addcard(database("Elsewhere"), picture("Imgs\\far\\q.png"), "q");
             makefolder(imgsfolder() + "far");
             put("Imgs\\far\\q.png", picturebytes(30));
             const std::string imgs = userfolder() + "Imgs";
             EXPECT_EQ(::rename(imgs.c_str(), (top + "disk").c_str()), 0);
             EXPECT_EQ(::symlink((top + "disk").c_str(), imgs.c_str()), 0);
             backupwithmedia(archive);
             return withusual({{"Imgs/far/q.png", picturebytes(30)}});
         },
         "",
         {}},
        {"a file and then a folder of the same name",
         [&](const std::string &archive) {
             writeentries(archive,
                          {{"Imgs\\a.png", picturebytes(40)}, {"Imgs\\a.png\\b.png", picturebytes(41)}});
             return withusual({{"Imgs/a.png", picturebytes(40)}});
         },
         "Passed over, since their files could not be made:\nImgs\\a.png\\b.png (its folder cannot be made: "
         "Not a directory)",
         {{"Imgs/a.png", picturebytes(40)}}},
        {"a name past the path limit",
         [&](const std::string &archive) {
             writeentries(archive, {{deep, picturebytes(50)}, {"Imgs\\after.png", picturebytes(60)}});
             return withusual({{"Imgs/after.png", picturebytes(60)}});
         },
         "Passed over, since their files could not be made:\n" + deep +
             " (the name is longer than the system allows for a path)",
         {{"Imgs/after.png", picturebytes(60)}}},
    };
    int n = 0;
    for (const sRestoreRow &row : rows) {
        SCOPED_TRACE(row.what);
        sFileLimit limit(1024);
        // Each row starts from a user folder of its own with the usual library.
        setbasefolder(top + "row" + std::to_string(++n) + "/");
        makefolder(top + "row" + std::to_string(n) + "/");
        makefolder(userfolder());
        makefolder(imgsfolder());
        makefolder(soundsfolder());
        thelibrary().clear();
        makelibrary();
        const std::string archive = top + "row" + std::to_string(n) + ".qva";
        const auto fresh = row.make(archive);
        const std::string before = librarycontent();
        auto files = tree(userfolder());
        const auto disk = tree(top + "disk");

        // Over the same folder.
        thelibrary().clear();
        std::string error;
        ASSERT_EQ(restore(archive, error), 1) << error;
        EXPECT_EQ(librarycontent(), before);
        files.insert(row.added.begin(), row.added.end());
        EXPECT_EQ(tree(userfolder()), files);
        EXPECT_EQ(tree(top + "disk"), disk);
        EXPECT_EQ(archiveleftout(), row.leftout);

        // Into a fresh user folder.
        setbasefolder(top + "fresh" + std::to_string(n) + "/");
        makefolder(top + "fresh" + std::to_string(n) + "/");
        makefolder(userfolder());
        thelibrary().clear();
        ASSERT_EQ(restore(archive, error), 1) << error;
        EXPECT_EQ(librarycontent(), before);
        EXPECT_EQ(tree(userfolder()), fresh);
        EXPECT_EQ(archiveleftout(), row.leftout);
        TempDir::removeall(top + "disk");
    }
}

// A picture too large for an archive entry is passed over and named; the backup holds the rest and
// restores. The writer does the same for a file that grew too large after it was collected.
TEST_F(Backup, MediaTooLargeForAnArchiveArePassedOverAndNamed)
{
    const std::string big = imgsfolder() + "big.png";
    int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 31), 0); // sparse: takes no room on the disk
    ::close(fd);
    addcard(adddatabase(thelibrary().root(), "Large"), picture("Imgs\\big.png"), "big");
    const std::string before = librarycontent();
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    EXPECT_EQ(mediastate().toolarge, std::set<std::string>{"Imgs\\big.png"});
    EXPECT_EQ(skippedmediatext(mediastate()),
              "Not taken along, since they are larger than an archive can hold "
              "(2 GB) (the cards still name them):\nImgs\\big.png");
    std::map<std::string, long long> got = archiveentries(get(archivepath()));
    EXPECT_EQ(got.count("Imgs\\big.png"), 0u);
    EXPECT_EQ(got.count("Imgs\\cat.jpg"), 1u);
    setbasefolder(top + "other/");
    makefolder(top + "other/");
    makefolder(userfolder());
    thelibrary().clear();
    ASSERT_EQ(restore(archivepath(), error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(getuser("Imgs\\cat.jpg"), CAT);

    // Found too large only when the archive is written.
    std::string text = "<TessarinDB/>";
    std::vector<sArchiveEntry> entries = {
        {ARCHIVE_DBNAME, "", &text}, {"Imgs\\big.png", big, nullptr}, {"Imgs\\small.png", "", &text}};
    std::vector<std::string> leftout;
    ASSERT_EQ(writearchivefile(archivepath(), "qva", entries, error, nullptr, &leftout), 1) << error;
    EXPECT_EQ(leftout, std::vector<std::string>{"Imgs\\big.png (larger than an archive can hold)"});
    got = archiveentries(get(archivepath()));
    EXPECT_EQ(got, (std::map<std::string, long long>{{ARCHIVE_DBNAME, 13}, {"Imgs\\small.png", 13}}));
}

// Every picture or sound a backup passes over is listed under its own reason: what is at its place
// in a media folder (a FIFO, a folder, a device, a link leading nowhere), a path longer than the
// system takes, a file outside the media folders. The backup holds the rest and says it is done.
TEST_F(Backup, PassedOverMediaAreListedWithTheirOwnReasons)
{
    ASSERT_EQ(::mkfifo((imgsfolder() + "a.png").c_str(), 0644), 0);
    makefolder(imgsfolder() + "b.png");
    ASSERT_EQ(::symlink("gone.png", (imgsfolder() + "c.png").c_str()), 0);
    const bool device = ::mknod((soundsfolder() + "d.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    writebinfile(top + "secret.png", "secret", 6);
    ASSERT_EQ(::symlink((top + "secret.png").c_str(), (imgsfolder() + "e.png").c_str()), 0);
    std::string deep = "Imgs";
    for (int part = 0; part < 16; ++part)
        deep += "\\" + std::string(250, char('a' + part));
    deep += "\\" + std::string(246, 'q') + ".png"; // 17 parts of 250 bytes below Imgs
    const struct {
        std::string name, reason;
    } rows[] = {
        {"Imgs\\a.png", "they are FIFOs (named pipes), not files"},
        {"Imgs\\b.png", "they are folders, not files"},
        {"Imgs\\c.png", "they are links that lead nowhere, or their folders cannot be read"},
        {"Sounds\\d.wav", "they are devices, not files"},
        {"Imgs\\e.png", "they lie outside the library's Imgs and Sounds folders"},
        {deep, "their paths are longer than the system allows (4096 bytes)"},
    };
    CDbTree *db = adddatabase(thelibrary().root(), "Passed over");
    for (const auto &row : rows)
        if (row.name != "Sounds\\d.wav" || device) addcard(db, picture(row.name), "q");
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    const std::string text = skippedmediatext(mediastate());
    for (const auto &row : rows) {
        if (row.name == "Sounds\\d.wav" && !device) continue;
        SCOPED_TRACE(row.reason);
        // Its reason heads a list that names it.
        const size_t heading =
            text.find("Not taken along, since " + row.reason + " (the cards still name them):");
        ASSERT_NE(heading, std::string::npos) << text;
        const size_t end = text.find("\n\n", heading);
        EXPECT_NE(text.substr(heading, end - heading).find("\n" + row.name), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("secret"), std::string::npos);
    const std::map<std::string, long long> got = archiveentries(get(archivepath()));
    EXPECT_EQ(got.count("Imgs\\cat.jpg"), 1u);
    EXPECT_EQ(got.size(), 3u) << "the database, the picture and the sound of the library";
    struct stat st;
    ASSERT_EQ(::lstat((imgsfolder() + "a.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (!device)
        GTEST_SKIP() << "device nodes cannot be made here (mknod needs CAP_MKNOD); the other rows ran";
}

// A restore stores a file only as the kind the cards naming it ask for: a Wave sound under a
// picture's name and a PNG picture under a sound's name stay out and are listed, and the cards keep
// the names as they were.
TEST_F(Backup, RestoreLeavesOutFilesOfTheWrongKindForTheirCards)
{
    CDbTree *other = static_cast<CDbTree *>(thelibrary().root()->child(1)->data());
    addcard(other, picture("Imgs\\tone.png"), sound("Sounds\\x.wav"));
    put("Imgs\\tone.png", DOG);
    put("Sounds\\x.wav", picturebytes(3));
    const std::string before = librarycontent();
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    ASSERT_EQ(restoreelsewhere(error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(tree(imgsfolder()), (std::map<std::string, std::string>{{"cat.jpg", CAT}}));
    EXPECT_EQ(tree(soundsfolder()), (std::map<std::string, std::string>{{"dog.wav", DOG}}));
    EXPECT_NE(archiveleftout().find("Imgs\\tone.png (is a Wave sound, not a picture)\n"
                                    "Sounds\\x.wav (is a PNG picture, not a sound)"),
              std::string::npos)
        << archiveleftout();
}

// A picture whose name says another kind than its bytes (a PNG picture named "fakename.jpg") goes
// through a backup and a restore exactly: same name, same bytes, the cards unchanged, nothing told
// as renamed; and the card shows it, since its reader goes by the bytes.
TEST_F(Backup, APictureNamedAsAnotherKindRoundTripsExactly)
{
    CDbTree *other = static_cast<CDbTree *>(thelibrary().root()->child(1)->data());
    addcard(other, picture("Imgs\\fakename.jpg"), "fake");
    put("Imgs\\fakename.jpg", picturebytes(7));
    const std::string before = librarycontent();
    const auto media = tree(userfolder());
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    ASSERT_EQ(restoreelsewhere(error), 1) << error;
    EXPECT_EQ(librarycontent(), before);
    EXPECT_EQ(tree(userfolder()), media);
    EXPECT_EQ(archiveleftout(), "");
    CFrameBuffer *shown = readpicturefile(imgsfolder() + "fakename.jpg");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->w(), mediabytes::W);
    shown->release();
    delete shown;
}

// A card that names a picture or a sound by a full path into the user's own Imgs or Sounds folder
// (written as it is, or through a link to the folder) shows it; the backup takes it along under its
// name in the folder, the archived card names that, and a restore on another machine shows it.
// A full path to a file elsewhere stays out, as before.
TEST_F(Backup, FullPathsIntoTheUsersOwnMediaFoldersAreTakenAlong)
{
    CDbTree *other = static_cast<CDbTree *>(thelibrary().root()->child(1)->data());
    put("Imgs\\abs.png", picturebytes(5));
    put("Sounds\\abs.wav", DOG);
    put("elsewhere.png", picturebytes(6));
    ASSERT_EQ(::symlink(imgsfolder().c_str(), (top + "pictures").c_str()), 0);
    const std::string full = imgsfolder() + "abs.png", fullsound = soundsfolder() + "abs.wav",
                      linked = top + "pictures/abs.png", elsewhere = userfolder() + "elsewhere.png";
    addcard(other, picture(full), sound(fullsound));
    addcard(other, picture(linked), picture(elsewhere));
    std::string error;
    ASSERT_EQ(backup(archivepath(), 1, error), 1) << error;
    EXPECT_EQ(skippedmediatext(mediastate()),
              "Not taken along, since they lie outside the library's Imgs and "
              "Sounds folders (the cards still name them):\n" +
                  elsewhere);
    ASSERT_EQ(restoreelsewhere(error), 1) << error;
    const std::string content = librarycontent();
    for (const std::string &gone : {full, fullsound, linked})
        EXPECT_EQ(content.find(gone), std::string::npos) << gone << " in\n" << content;
    EXPECT_NE(content.find(elsewhere), std::string::npos) << content;
    EXPECT_NE(content.find("{\\sound \\file \"Sounds\\abs.wav\"}"), std::string::npos) << content;
    EXPECT_EQ(readall(imgsfolder() + "abs.png"), picturebytes(5));
    EXPECT_EQ(readall(soundsfolder() + "abs.wav"), DOG);
}

// A job started while another runs (by whatever road: a backup, a restore or an import, or the
// archive module itself) is turned away with a reason; the running one goes on to its own end,
// which is the one told, and it is true: its archive is written, or its library read whole.
TEST_F(Backup, ASecondJobNeverEndsTheFirst)
{
    std::string error;
    ASSERT_EQ(backup(top + "old.qva", 1, error), 1) << error;
    const std::string before = librarycontent();
    Xml_Doc other;
    struct Row {
        const char *name;
        std::function<int(std::string &error)> start;
        const char *written; // the file a second job would have written, or null
    };
    const Row seconds[] = {
        {"a backup", [this](std::string &e) { return startbackup(top + "second.qva", 0, e); }, "second.qva"},
        {"a restore", [this](std::string &e) { return startrestore(top + "old.qva", e); }, nullptr},
        {"an archive written",
         [&](std::string &e) {
             Xml_Doc doc;
             makebackupdoc(doc);
             const int ok = writearchive(top + "written.qva", &doc, 1);
             e = archiveerror();
             return ok;
         },
         "written.qva"},
        {"an archive read",
         [&](std::string &e) {
             const int ok = loadarchive(top + "old.qva", &other, 1);
             e = archiveerror();
             return ok;
         },
         nullptr},
    };
    // A failing case lets its job go on to its end.
    struct LetGo {
        ~LetGo()
        {
            holdarchivejobs(false);
            waitarchive();
        }
    } letgo;
    for (bool firstwrites : {true, false})
        for (const Row &second : seconds) {
            SCOPED_TRACE(std::string(firstwrites ? "a backup" : "a restore") + " runs, " + second.name +
                         " is started");
            for (const char *name : {"first.qva", "second.qva", "written.qva"})
                ::unlink((top + name).c_str());
            holdarchivejobs(true);
            ASSERT_EQ(firstwrites ? startbackup(top + "first.qva", 1, error)
                                  : startrestore(top + "old.qva", error),
                      1)
                << error;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!archiveheld() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_EQ(archiveheld(), 1);
            std::string why;
            EXPECT_EQ(second.start(why), 0);
            EXPECT_EQ(why, "Another archive is still being written or read; try again once it has finished");
            EXPECT_EQ(archiverunning(), 1);
            const int midway = archiveprogress();
            EXPECT_TRUE(midway >= 0 && midway < 100) << midway;
            holdarchivejobs(false);
            waitarchive();
            EXPECT_GE(archiveprogress(), 100) << archiveerror();
            EXPECT_EQ(archiveerror(), "");
            if (second.written) {
                EXPECT_EQ(filesize(top + second.written), -1);
            }
            if (firstwrites) {
                ASSERT_EQ(isarchive(top + "first.qva"), 1);
                Xml_Doc doc;
                ASSERT_EQ(readarchive(top + "first.qva", &doc, error), 1) << error;
            } else {
                ASSERT_EQ(restoredata(1, error), 1) << error;
                EXPECT_EQ(librarycontent(), before);
            }
        }
}
