// CLibrary: the user's library as one object: the root item with its folders and databases, the
// load and save of the library file, the busy flag of the load and save workers and a change
// counter.
//
// Every folder and database is an Fl_Tree_Item below root(); a database node carries its CDbTree
// as its data and owns it. The tree widget shows this root; commands, the autosave, the
// benchmarks and the crash test all go through the one load and save path here. No toolkit code:
// loads and saves run on worker threads.
//
// The search results are a database node of its own kind (searchnode()): its CDbTree lists cards
// of other databases and owns none of them.
#pragma once

#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"

#include <atomic>
#include <cstdint>
#include <string>

class CDbTree;
class Xml_Node;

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
    // error() says why. The file itself is never touched.
    int load(const char *path);
    // Writes the library atomically; 1 on success, 0 leaves the old file as it was (error()).
    int save(const char *path);
    const std::string &error() const { return error_; }
    // Bytes of the file consumed by the running load; safe to read from another thread.
    int64_t loadposition() const;

    // Deletes every folder and database (and their cards).
    void clear();

    // 1 while a worker loads or saves the whole library (the autosave then waits).
    std::atomic<int> busy{0};

    // Counts changes: commands call changed() after they change the library.
    uint64_t changes() const { return changes_.load(); }
    void changed() { changes_.fetch_add(1); }

    // Every database of the library, in tree order.
    void databases(std::vector<CDbTree *> &out);

  private:
    Fl_Tree_Item root_{"Library", nullptr, 1, 1, nullptr, nullptr};
    CTreeXml xml_;
    std::string error_;
    std::atomic<uint64_t> changes_{0};
};

// The program's library.
CLibrary &thelibrary();

// Per-node callbacks of the library file (writer and reader).
void savetreenode(Fl_Tree_Item *item, Xml_Node *element);
void loadtreenode(Fl_Tree_Item *item, Xml_Node *element);
void loaddbitems(CDbTree *db, Xml_Node *element);
// Empties every search database in the subtree (its cards belong to other databases).
void rmsearchres(Fl_Tree_Item *item);
