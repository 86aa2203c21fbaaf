// The import into the library: a word list into an existing or a new database, and a database
// file (".qv", or the older ".sqz") or an archive adding its folders and databases.
//
// Everything runs on the GUI thread (a word list's pictures and sounds are checked where the caller
// says, see sWordListJob::runmedia). A word-list import reads the list beside the library, then
// waits for a running autosave and holds the edit lock (EditLock.h) from before the target is made
// until its cards are in; the library's change counter is bumped when something was added.
//
//     sWordListJob job;
//     job.path = path; job.format = IMPORT_CSV; job.intodb = 0; job.newname = "Vokabeln";
//     Fl_Tree_Item *target = nullptr;
//     if (!importwordlist(job, lib.root(), current, target, error)) show(error);
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "treelist/TreeXml.h"

class CDbTree;
#include "library/Library.h"

class Xml_Doc;

// Formats of the import dialog's "import as" choice.
enum { IMPORT_TEXT = 0, IMPORT_CSV = 1, IMPORT_DATABASE = 2 };

// The message for that name.
extern const char SEARCHNAMEREFUSED[];

// Appends the database nodes of item's subtree in pre-order, the search results left out.
void recdb(Fl_Tree_Item *item, std::vector<Fl_Tree_Item *> &list);
// The import format that a file's extension suggests (letter case ignored): "qv", "qva", "sqz" and
// "sqza" the database format, "csv" and "tsv" CSV, anything else text.
int importformatof(const std::string &path);
// Drops the database nodes named "Search" below item (only the empty ones, the saved search nodes,
// with searchnodesonly); true when one of them held cards or statistics. An empty one is only a
// saved search node, which nobody named: it goes unmentioned.
bool dropsearchnames(Fl_Tree_Item *item, bool searchnodesonly = false);
// Moves the search results node back to the end of root's children.
void keepsearchlast(Fl_Tree_Item *root);
// The number of cards in the databases below item (what an import or a restore brings in).
int cardsbelow(Fl_Tree_Item *item);
// Adds an empty database node named name under root (the search results node stays last).
Fl_Tree_Item *addimportdb(Fl_Tree_Item *root, const std::string &name);

struct sWordListJob {
    int format = IMPORT_TEXT; // IMPORT_TEXT or IMPORT_CSV
    std::string path;
    int intodb = 0;              // 1: into the current database; 0: into a new database
    std::string newname;         // name of the new database
    int swap = 0;                // "switch Q/A"
    int layout = 0;              // text layout (WordListFormat.h)
    std::string marker;          // comment marker; empty: no comments
    int skipempty = 0;           // "skip empty lines"
    std::string separator = ","; // CSV separator text
    // Runs work, the check and copy of the list's pictures and sounds (which touches nothing of the
    // library and may run on any thread), and returns when it is done; done counts the files
    // finished of total. The import dialog runs it where the window keeps drawing and shows how
    // far it is; unset, it runs on the calling thread.
    std::function<void(const std::function<void()> &work, const std::atomic<int> &done, int total)> runmedia;
    // Set (by whoever shows the check) to stop the check: the import then adds nothing.
    std::atomic<bool> *cancel = nullptr;
};

// Imports a word list: every card of the file, or none. target is set to the database node that
// received the cards (null when reading failed: no database is made). A picture or sound named by
// its full path is copied into the library's media folders when the card shows or plays it
// (MediaImport.h), under a name of its kind, and the card names the copy. The file is read and the
// pictures and sounds checked (through job.runmedia) before the library is locked. 1 when the file was read
// to its end; 2 when it was, with error naming the files copied into the library (and from where) and the
// pictures and sounds the cards show as missing (as the list wrote them, and why); 0 with error: no database
// is current for "into database", the new name is "Search", or the reader's error (which line, and why).
// A CSV record that is no plain record of two fields is named in error too, with its line, ahead
// of the pictures and sounds (and the result is 2). made, when given, gets the number of cards made.
int importwordlist(const sWordListJob &job, Fl_Tree_Item *root, Fl_Tree_Item *current, Fl_Tree_Item *&target,
                   std::string &error, int *made = nullptr);

// Moves the folders and databases built under staging (a root of its own) to the end of root's
// children under the edit lock, beside items of the same names. Databases named "Search" are left
// out (deleted): the library has its own search node, which stays root's last child. 1, or 2 with
// error when one of those left out held cards or statistics (an empty one, a saved search node,
// goes without a word). made, when given, gets the number of cards added.
int addimported(Fl_Tree_Item *staging, Fl_Tree_Item *root, std::string &error, int *made = nullptr);
// Puts the folders and databases of a read document under root, beside items of the same names:
// each element under the root, or the children of one that is a folder named "Library". Databases named
// "Search" are left out as addimported says (2 with error when one held cards). Holds the edit lock.
// 1 when all was added, 0 when the document holds no library document. made as for addimported.
int adddbdocument(Xml_Doc &doc, Fl_Tree_Item *root, std::string &error, int *made = nullptr);
// The result of importdb when an archive read was started: the caller shows the restore dialog
// ("Loading"), whose poll adds the archive's folders and databases when the read is done.
enum { IMPORT_STARTED = 3 };
// Imports a database file (".qv", ".sqz", plain or gzip-compressed, through doc) or starts reading
// an archive into restoredoc() (Backup.h). 1 when done, 2 when done but a database named "Search"
// that held cards was left out (error says so), IMPORT_STARTED for an archive, 0 with error. made,
// when given, gets the number of cards a database file added (the poll counts an archive's).
int importdb(const std::string &path, Xml_Doc &doc, Fl_Tree_Item *root, std::string &error,
             int *made = nullptr);
