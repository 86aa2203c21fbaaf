// CLibrary: the user's library as one object: the root item with its folders and databases, the
// load and save of the library file, the busy flag of the load and save workers and a change
// counter.
//
// Every folder and database is an Fl_Tree_Item below root(); a database node carries its CDbTree
// as its data and owns it. The tree widget shows this root; commands, the autosave, the
// benchmarks and the crash test all go through the one load and save path here. No toolkit code:
// loads and saves run on worker threads.
//
// The search results are a database node of its own kind (searchnode()): its CDbTree is marked
// with setsearch(1), lists cards of other databases and owns none of them. The file holds it as an
// empty "Search" database, so the name "Search" is reserved (isreservedname) and no ordinary
// database can be taken for it.
//
//     CLibrary &lib = thelibrary();
//     lib.startload(path);                 // busy() is 1 from here until the worker is done
//     ... poll lib.busy ...
//     if (!lib.result()) report(lib.error());   // the file was kept; see unreadable()
//     ...
//     if (!savelibraryfile(nullptr)) report(thelibrary().error());
#pragma once

#include "common/Thread.h"
#include "library/EditLock.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CDbTree;
class Xml_Node;

// This process's name in work records (CLibrary::workstamp).
const std::string &workrunname();

class CLibrary
{
  public:
    CLibrary();
    ~CLibrary();
    CLibrary(const CLibrary &) = delete;
    CLibrary &operator=(const CLibrary &) = delete;

    // The root item "Library"; its children are the top-level folders and databases.
    Fl_Tree_Item *root() { return &root_; }

    // Reads the library file into the (emptied) root. 1 on success; 0 leaves the root empty and
    // error() says why. The file itself is never touched; a file that exists but cannot be read
    // is remembered as unreadable() until it is set aside.
    int load(const char *path);
    // Writes the library atomically; 1 on success, 0 leaves the old file as it was (error()).
    // This is the bare write, as the autosave uses it: no lock is taken, search results stay.
    int save(const char *path);
    // The save of the library file (File > Save, quit): waits until no autosave is being written,
    // holds the edit lock, empties the search results and writes the file. Null writes to
    // savetarget(). A file that failed to load at that path is first set aside (never deleted);
    // when that fails nothing is written. 1 on success, 0 with error().
    int savefile(const char *path);
    const std::string &error() const { return error_; }
    // Bytes of the file consumed by the running load; safe to read from another thread.
    int64_t loadposition() const;

    // Where savefile(nullptr) writes: the "-db" path or the library file; set at start-up.
    // Also takes what is at path now as accounted for (the start has kept what it holds apart from
    // what is loaded): a save writes over it while it stays as it is. Once it was changed, a save
    // first keeps it under a name of its own when it holds work the library lacks.
    void setsavetarget(const std::string &path);
    const std::string &savetarget() const { return savetarget_; }
    // The same file under another name (the one it is held by since a link to it changed): what was
    // seen there stays accounted for.
    void renamesavetarget(const std::string &path) { savetarget_ = path; }
    // Why no save may write savetarget() now ("" when it may): the name the library is held by
    // leads to another file. While it is set, savefile() to savetarget() fails with it as error().
    void refusesave(const std::string &why) { saverefusal_ = why; }

    // A file that exists but failed to load, "" when there is none (or it was set aside).
    const std::string &unreadable() const { return unreadable_; }
    // Moves the unreadable file aside (setasidelibrary). Its new name, or "" when there was none
    // or it could not be moved (error() then says why). asidepath() keeps the last new name.
    std::string setasideunreadable();
    const std::string &asidepath() const { return asidepath_; }

    // Load and save on the library worker. busy is 1 before the worker starts and falls when it
    // is done, so a poll never sees "not busy" before the job began. 0 when a job still runs or
    // no thread could be started (then busy stays 0). result() is the job's 1 or 0. startsave,
    // called on the thread that changes the library, empties the search results there before the
    // worker starts: the worker changes nothing that thread draws.
    int startload(const std::string &path);
    int startsave(const std::string &path);
    int result() const { return result_.load(); }
    // Waits until the worker's job is done.
    void join();

    // Deletes every folder and database (and their cards).
    void clear();

    // 1 while a worker loads or saves the whole library (the autosave then waits).
    std::atomic<int> busy{0};

    // Counts changes: commands call changed() after they change the library.
    uint64_t changes() const { return changes_.load(); }
    void changed() { changes_.fetch_add(1); }
    // Grows with every change of the library: changed() and each command that let go of the edit
    // lock. The autosave writes only when it differs from its last write.
    uint64_t workcount() const { return changes_.load() + editgeneration(); }

    // What work the library in memory holds, as every file written from it records it (the
    // attribute "work" of its root): the record of the file it was loaded from, followed by this
    // run's own name and the number of its changes since the load (none before the first).
    // holdswork (below) tells from two records whether one file holds all the other's work.
    std::string workstamp() const;
    // This run's name in the records (workrunname(); tests give each run they play one of its own).
    void setrunname(const std::string &name) { runname_ = name; }
    const std::string &runname() const { return runname_; }
    // The record of the file last loaded ("" before a load or for a file without one).
    const std::string &loadedstamp() const { return loadedstamp_; }

    // Every database of the library, in tree order (the search results included).
    void databases(std::vector<CDbTree *> &out);

    // The search node (first met depth first), or null.
    Fl_Tree_Item *searchnode();
    // The search results' database; adds the search node as the root's last child when missing.
    CDbTree *getsearch();

  private:
    static unsigned loadjob(void *param);
    static unsigned savejob(void *param);
    // savefile, with the search results emptied first or (emptied already) left alone.
    int writefile(const char *path, bool emptysearch);
    int startjob(const std::string &path, CThreadRoutine job);
    void keeponesearch();

    Fl_Tree_Item root_{"Library", nullptr, 1, 1, nullptr, nullptr};
    CTreeXml xml_;
    std::string error_;
    std::string savetarget_;
    std::string targetseen_; // what was at savetarget_ when it was taken as accounted for
    std::string saverefusal_;
    std::string unreadable_;
    std::string asidepath_;
    std::string jobpath_;
    std::atomic<int> result_{0};
    CThread worker_;
    std::atomic<uint64_t> changes_{0};
    std::string loadedstamp_;
    std::string runname_ = workrunname();
    std::atomic<uint64_t> countatload_{0};
};

// The program's library.
CLibrary &thelibrary();

// The name of the search results, reserved: no database or folder may carry it.
extern const char *const SEARCHNAME;
// 1 when name is exactly the reserved "Search" (other capitals are ordinary names).
int isreservedname(const char *name);
// 1 when the node is the search node (by its kind, whatever its label).
int issearchnode(const Fl_Tree_Item *item);

// The save of the program's library file (thelibrary().savefile): 1, or 0 with
// thelibrary().error().
int savelibraryfile(const char *path);

// Moves an existing library file that cannot be read to a new name beside it
// ("<name>.unreadable-YYYYMMDD-HHMMSS", with "-2", "-3" ... when taken); it is never deleted and
// never replaces another file. The new path, or "" when the file does not exist or cannot be moved.
std::string setasidelibrary(const std::string &path);
// The same for any file, named "<name>.<why>-YYYYMMDD-HHMMSS" (the time it was set aside; <name> as
// asidename gives it); with copy the file stays where it is and a copy of it gets the new name. A
// path that is a symbolic link is always copied: the link stays, and so does the file it leads to.
// base, when given, names the new file in place of path.
std::string setasidefile(const std::string &path, const char *why, bool copy,
                         const std::string &base = std::string());
// The part of a file's name (its last part) the names of the files set aside from it begin with: the
// whole name, or, where "<name>.<why>-<time>-<n>" would pass the 255 bytes a folder allows for a
// name, its start cut between characters and a hash of the whole name ("<start>~1a2b3c4d"), which
// stays as it is when cut again.
std::string asidename(const std::string &name);
// The clock whose time the names of files set aside carry (tests put in their own; null: the
// system's).
void setasideclock(long long (*clock)());

// Per-node callbacks of the library file (writer and reader).
void savetreenode(Fl_Tree_Item *item, Xml_Node *element);
void loadtreenode(Fl_Tree_Item *item, Xml_Node *element);
void loaddbitems(CDbTree *db, Xml_Node *element);
// Empties every search database in the subtree (its cards belong to other databases).
void rmsearchres(Fl_Tree_Item *item);

// The work record of the library file (or autosave, crash save) at path: 1 and its text in stamp
// when the file's root carries one; 0 for a file without one (written by an older version, or no
// library file) or one that cannot be read.
int readworkstamp(const std::string &path, std::string &stamp);
// 1 when the work of the file recorded as `part` is all in the file recorded as `whole`: part's
// record is whole's, or an earlier state of one of its runs. An empty record (a library nobody has
// changed since it was made) is held by every record.
int holdswork(const std::string &whole, const std::string &part);
// A record keeps its newest WORKRECORDPIECES runs (boundrecord drops the older ones): it stays
// short however many runs changed the library.
const size_t WORKRECORDPIECES = 24;
std::string boundrecord(const std::string &stamp);
// The record of what was loaded from a file changed after it was written (its check does not
// match): stamp followed by a name made of digest, the digest of its body.
std::string changedrecord(const std::string &stamp, uint64_t digest);
// The record of a file without a record and without a check (an older version's, the example
// library, one made by hand): a name made of the digest of the whole file (whole, see
// CXmlFileCheck).
std::string plainrecord(const std::string &path);
std::string plainrecord(uint64_t whole);
// 1 when a file written with the record stamp would hold all the work of the file at path: there
// is none, or its check matches and its record is held (a file without a check is not held).
int holdsfile(const std::string &stamp, const std::string &path);
// What tells a file from the same file changed: its device, inode, size and time ("" for none).
std::string fileprint(const std::string &path);
