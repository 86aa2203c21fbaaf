// Backup and restore of the whole library, without toolkit calls: the dialogs in files/gui call
// these and poll archiveprogress() (Archive.h) while the worker thread runs.
//
// A backup writes the library (with statistics) as one folder "Library" under the root
// "TessarinDB", gzip-compressed, with the media files of its cards when asked. A restore reads an
// archive into restoredoc(), builds the folders and databases it holds aside, and only when that
// worked replaces the library's (under the edit lock); a failed restore leaves the library as it
// was and says why.
//
//     std::string error;
//     if (!startbackup(path, withmedia, error)) show(error);
//     ... poll archiveprogress(): < 0 show(archiveerror()); >= 100 "Backup successful"
//
//     if (!startrestore(path, error)) show(error);
//     ... poll; at >= 100: if (restoredata(1, error)) "Restoring successful" else show(error)
#pragma once

#include <string>

class Xml_Doc;

// Texts the restore shows.
extern const char RESTORE_QUESTION[];
extern const char RESTORE_CORRUPT[];

// The document read by the last restore or import of an archive.
Xml_Doc &restoredoc();

// Fills doc with the whole library as a backup holds it.
void makebackupdoc(Xml_Doc &doc);
// Starts the backup job; 1, or 0 with error.
int startbackup(const std::string &path, int withmedia, std::string &error);
// The same on the calling thread; 1 when the archive was written.
int backup(const std::string &path, int withmedia, std::string &error);

// Checks the archive and starts reading it into restoredoc(); 1, or 0 with error (the library
// is untouched).
int startrestore(const std::string &path, std::string &error);
// After the read has finished: kind 1 replaces the library's folders and databases by those of
// restoredoc() (an empty "Search", the saved search node, left out), kind 0 adds them (without databases
// named "Search", as addimported does). 1; 2 with error when an import left out a "Search" that held cards; 0
// with error and the library unchanged. made, when given, gets the number of cards restored or added (0
// when nothing was).
int restoredata(int kind, std::string &error, int *made = nullptr);
// The pictures and sounds the library's cards show that no file holds (neither one an archive
// brought back nor one of the user folder), each name once as the cards write it; "" when the
// cards lack none. A restore from a backup without media says it. A name that heads a line of
// named (the restore's own list of what it left out) is not named again.
std::string missinglibrarymedia(const std::string &named = std::string());
// Reads the archive and restores from it on the calling thread.
int restore(const std::string &path, std::string &error);
