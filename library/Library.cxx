#include "Library.h"

#include "DbTree.h"
#include "EditLock.h"
#include "common/FileUtils.h"
#include "platform/RenameNew.h"
#include "xml/Xml_Node.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

const char *const SEARCHNAME = "Search";

namespace
{
const int SEARCH_ICON = 5;

CDbTree *dbof(const Fl_Tree_Item *item)
{
    return item && item->isitem() ? static_cast<CDbTree *>(item->data()) : nullptr;
}

void deletedb(Fl_Tree_Item *item)
{
    if (CDbTree *db = dbof(item)) {
        delete db;
        item->data(nullptr);
    }
}

void collectdbs(Fl_Tree_Item *item, std::vector<CDbTree *> &out)
{
    if (item->isitem()) {
        if (item->data()) out.push_back(static_cast<CDbTree *>(item->data()));
        return;
    }
    for (int i = 0; i < item->children(); ++i)
        collectdbs(item->child(i), out);
}

Fl_Tree_Item *findsearch(Fl_Tree_Item *item)
{
    if (issearchnode(item)) return item;
    if (item->isitem()) return nullptr;
    for (int i = 0; i < item->children(); ++i)
        if (Fl_Tree_Item *found = findsearch(item->child(i))) return found;
    return nullptr;
}
} // namespace

CLibrary::CLibrary()
{
    root_.parent(&root_);
}

CLibrary::~CLibrary()
{
    join();
    clear();
}

void CLibrary::clear()
{
    root_.clear(deletedb);
    changed();
}

int CLibrary::load(const char *path)
{
    clear();
    std::string file = path ? path : "";
    if (!xml_.loadxml(&root_, file.c_str(), loadtreenode, 1)) {
        error_ = xml_.error();
        clear();
        // A file that is there but cannot be read is the user's data all the same: it is kept
        // until it is moved aside, never overwritten.
        if (fileexists(file)) unreadable_ = file;
        return 0;
    }
    keeponesearch();
    error_.clear();
    changed();
    return 1;
}

// A file may hold more than one empty "Search" database (edited by hand, merged); the first is the
// search node, the others are ordinary (empty) databases.
void CLibrary::keeponesearch()
{
    Fl_Tree_Item *first = searchnode();
    std::vector<CDbTree *> dbs;
    databases(dbs);
    for (CDbTree *db : dbs)
        if (db->issearch() && (!first || db != first->data())) db->setsearch(0);
}

int CLibrary::save(const char *path)
{
    if (!xml_.savexml(&root_, path ? path : "", "TessarinDB", savetreenode, 1)) {
        error_ = xml_.error();
        return 0;
    }
    error_.clear();
    return 1;
}

int CLibrary::savefile(const char *path)
{
    std::string target = path ? path : savetarget_;
    if (target.empty()) {
        error_ = "No library file to save to";
        return 0;
    }
    // Waits until no autosave is being written, then holds the lock while the file is written.
    CEditLock lock;
    if (!unreadable_.empty() && target == unreadable_ && setasideunreadable().empty()) return 0;
    rmsearchres(&root_);
    return save(target.c_str());
}

std::string CLibrary::setasideunreadable()
{
    if (unreadable_.empty()) return std::string();
    if (!fileexists(unreadable_)) {
        // Gone already (moved by the user): nothing left to keep.
        unreadable_.clear();
        return std::string();
    }
    std::string moved = setasidelibrary(unreadable_);
    if (moved.empty()) {
        error_ = "Could not move the unreadable library file \"" + unreadable_ +
                 "\" aside: " + std::strerror(errno);
        return std::string();
    }
    unreadable_.clear();
    asidepath_ = moved;
    return moved;
}

int64_t CLibrary::loadposition() const
{
    return xml_.loadline();
}

unsigned CLibrary::loadjob(void *param)
{
    CLibrary *lib = static_cast<CLibrary *>(param);
    lib->result_ = lib->load(lib->jobpath_.c_str());
    lib->busy = 0;
    return 0;
}

unsigned CLibrary::savejob(void *param)
{
    CLibrary *lib = static_cast<CLibrary *>(param);
    lib->result_ = lib->savefile(lib->jobpath_.empty() ? nullptr : lib->jobpath_.c_str());
    lib->busy = 0;
    return 0;
}

int CLibrary::startjob(const std::string &path, CThreadRoutine job)
{
    int idle = 0;
    if (!busy.compare_exchange_strong(idle, 1)) return 0;
    // The worker of the last job has cleared busy; it ends right after.
    worker_.kill();
    jobpath_ = path;
    result_ = 0;
    if (!worker_.start(job, this, 0)) {
        busy = 0;
        return 0;
    }
    return 1;
}

int CLibrary::startload(const std::string &path)
{
    return startjob(path, loadjob);
}

int CLibrary::startsave(const std::string &path)
{
    return startjob(path, savejob);
}

void CLibrary::join()
{
    worker_.kill();
}

void CLibrary::databases(std::vector<CDbTree *> &out)
{
    collectdbs(&root_, out);
}

Fl_Tree_Item *CLibrary::searchnode()
{
    return findsearch(&root_);
}

CDbTree *CLibrary::getsearch()
{
    if (Fl_Tree_Item *node = searchnode()) return static_cast<CDbTree *>(node->data());
    CDbTree *db = new CDbTree;
    db->name = SEARCHNAME;
    db->setsearch(1);
    root_.additem(SEARCHNAME, SEARCH_ICON, db, nullptr);
    changed();
    return db;
}

CLibrary &thelibrary()
{
    static CLibrary library;
    return library;
}

int isreservedname(const char *name)
{
    return name && std::strcmp(name, SEARCHNAME) == 0;
}

int issearchnode(const Fl_Tree_Item *item)
{
    CDbTree *db = dbof(item);
    return db && db->issearch();
}

int savelibraryfile(const char *path)
{
    return thelibrary().savefile(path);
}

std::string setasidelibrary(const std::string &path)
{
    if (path.empty() || !isfile(path)) return std::string();
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".unreadable-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        int moved = pf_renamenew(path, candidate);
        if (moved == 1) return candidate;
        if (moved < 0) return std::string();
    }
    errno = EEXIST;
    return std::string();
}

void loaddbitems(CDbTree *db, Xml_Node *element)
{
    for (int i = 0; i < element->nchildren(); ++i) {
        Xml_Node *child = element->child(i);
        std::string_view name = child->nameview();
        if (name == "dbstat") db->readstats(child);
        if (name == "item") db->readitem(child);
        if (name == "folder") loaddbitems(db, child);
    }
}

void savetreenode(Fl_Tree_Item *item, Xml_Node *element)
{
    if (!item) {
        element->setname("TessarinDB");
        element->addattribute("version", "1.0");
        return;
    }
    if (!item->isitem()) return;
    element->setname("db");
    CDbTree *db = static_cast<CDbTree *>(item->data());
    if (!db) return;
    char retrate[32];
    std::snprintf(retrate, sizeof retrate, "%f", double(db->retention()));
    element->addattribute("retrate", retrate);
    // The search results are other databases' cards: written as an empty database, so no file
    // ever holds a card twice and a load can tell the search node by its emptiness.
    Xml_Node *stats = element->addchild("dbstat");
    if (!db->issearch()) db->writestats(stats);
    // (adding a child may move its siblings: the statistics are written before.)
    Xml_Node *cards = element->addchild("folder");
    cards->addattribute("name", item->name());
    if (!db->issearch()) db->writeitems(cards);
}

void loadtreenode(Fl_Tree_Item *item, Xml_Node *element)
{
    if (element->nameview() != "db") return;
    CDbTree *db = new CDbTree;
    item->data(db);
    db->name = element->attribute("name");
    db->setretention(
        element->hasattribute("retrate") ? float(std::atof(element->attribute("retrate").c_str())) : 0.85f);
    loaddbitems(db, element);
    // Only an empty "Search" is the search node: one that holds cards or statistics (a file of an
    // older version) stays an ordinary database, so its cards are never dropped.
    if (db->name == SEARCHNAME && db->items.empty() && db->stats.history.empty()) {
        db->setsearch(1);
        item->icon(SEARCH_ICON);
    }
}

void rmsearchres(Fl_Tree_Item *item)
{
    if (issearchnode(item)) {
        CDbTree *db = static_cast<CDbTree *>(item->data());
        db->items.clear();
        db->reindex();
        item->icon(SEARCH_ICON);
    }
    for (int i = 0; i < item->children(); ++i)
        rmsearchres(item->child(i));
}
