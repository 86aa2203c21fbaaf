// Archives (".qva"): one library document with the picture and sound files its cards show, in
// one file.
//
// Layout, integers little-endian: the magic "qva" and a NUL (older archives: "sqza" and a NUL);
// a table of contents, one line "name<TAB>size<LF>" per entry, ended by a NUL; then the entries up
// to the end of the file, each its name with a NUL, its size as a signed 32-bit number (-1: the
// file was missing when the archive was written) and that many bytes. The database entry
// "qv_database.qv" (older: "brevalon_database.sqz") holds the library document, gzip-compressed
// or plain; every other entry is a media file named as ArchiveMedia.h describes.
//
// Reading checks the whole file (names, sizes against the bytes left and a total cap) and inflates
// (capped) and parses the library document before it keeps anything written into the user folder;
// media files and their folders are created new (never through a link, never over an existing
// file) and removed again when the read fails after all. A name that climbs out of the user folder
// or starts at a root refuses the whole archive. What cannot be had is left out and the read goes
// on: an entry named outside the media folders, one whose name no file can have, one of a negative
// size, one whose file cannot be made (its folder is a file, a link leading out of the media
// folders, its name too long for a path), and the entry that the end of a file copied short cuts
// off (no media file is ever made short; the read ends there, with what came before it) -
// archiveleftout() names them. Writing replaces the archive atomically and only when every byte
// was written; a media file it cannot carry is passed over and named the same way.
//
// One archive job runs at a time on a worker thread; the GUI polls archiveprogress() every 0.2 s:
//
//     collectmedia(doc.root());
//     if (!writearchive(path, &doc, 1)) error(archiveerror());
//     ... archiveprogress() -> 0..99 while running, >= 100 done, < 0 failed (archiveerror())
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Xml_Doc;

extern const char ARCHIVE_DBNAME[];    // "qv_database.qv"
extern const char ARCHIVE_OLDDBNAME[]; // "brevalon_database.sqz"

// Limits of what a read accepts.
struct sArchiveLimits {
    int64_t maxtotal = int64_t(16) << 30;   // sum of all entry sizes
    int64_t maxdatabase = int64_t(1) << 30; // the library document after inflating
    size_t maxname = 4096;                  // one entry name
};
sArchiveLimits &archivelimits();

// One entry to write: bytes held in memory (data) or the file at source (missing: size -1).
struct sArchiveEntry {
    std::string name;
    std::string source;
    const std::string *data = nullptr;
};

// 1 when the file opens and starts with "qva\0" or "sqza\0".
int isarchive(const std::string &path);

// Writes an archive with the given magic ("qva" or "sqza"). 1, or 0 with error set and any old file
// at path untouched. Calls progress(j) after entry j when given. With leftout, a media file that
// cannot be carried (larger than an entry holds, unreadable, changed) is passed over and named
// there, "name (why)"; without it, such a file fails the write.
int writearchivefile(const std::string &path, const char *magic, const std::vector<sArchiveEntry> &entries,
                     std::string &error, void (*progress)(int) = nullptr,
                     std::vector<std::string> *leftout = nullptr);

// On the calling thread: names the media of mediastate() in the archive, rewrites the document's
// references, and writes the archive. 1, or 0 with error.
int savearchive(const std::string &path, Xml_Doc *doc, int compress, std::string &error);
// On the calling thread: reads an archive into doc (appending its root element) and its media
// files into the user folder. 1; or 0 with error, doc cleared and nothing left in the user folder.
int readarchive(const std::string &path, Xml_Doc *doc, std::string &error);

// Threaded jobs. writearchive prepares on the caller's thread (the document may be destroyed when
// it returns) and starts the writer; loadarchive with threaded 1 starts the reader, which fills
// doc (the caller must not touch doc until archiveprogress() says finished). While a job runs no
// other starts: the running one goes on to its own end, and the new one returns 0 with
// archiveerror() saying why. Both return 1 when the job started (threaded 0: the read's result).
int writearchive(const std::string &path, Xml_Doc *doc, int compress);
int loadarchive(const std::string &path, Xml_Doc *doc, int threaded);
// Percent of the running job, 0..99; 100 or more once it has ended well (also when none ran); -1
// when it failed.
int archiveprogress();
// Why the last job failed ("" when it did not); while a job runs, why a start was turned away.
std::string archiveerror();
// What the last job that worked left out, for its finished message ("" when nothing): the entries a
// read passed over, the media files a write could not carry.
std::string archiveleftout();
// 1 while a job runs (why, when given, then says so to a user who wanted another); else 0.
int archiverunning(std::string *why = nullptr);
// Waits until the running job has ended.
void waitarchive();
// Stops a running job (it fails with "cancelled" and leaves nothing behind).
void stoparchive();
// While held, a threaded job waits after its first step (a writer after the library's entry, a
// reader after the table of contents) until it is let go or stopped: tests act while a job runs.
// archiveheld() is 1 while a job waits there.
void holdarchivejobs(bool on);
int archiveheld();
