#include "Library.h"
#include "PendingText.h"

#include "DbTree.h"
#include "EditLock.h"
#include "Item.h"
#include "common/FileUtils.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "xml/XmlFlat.h"
#include "xml/XmlScan.h"
#include "xml/XmlWriter.h"
#include "xml/Xml_Doc.h"
#include "xml/Xml_Node.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A load in progress. The cards of a library are most of its file: rather than building every card
// element and reading the cards from the finished document, each card element is read into its
// database the moment the parser completes it, and dropped. The databases are handed to
// loadtreenode in the order of their elements, which is the order the tree reader meets them in.
struct CStreamLoad {
    std::vector<std::unique_ptr<CDbTree>> ready; // one per database element of the tree
    size_t next = 0;
    std::unique_ptr<CDbTree> open; // cards of the database element being read
    CXmlFlatElement flat;          // a card read straight from the text
};
thread_local CStreamLoad *streaming = nullptr;

// True when every element open from level `from` up to (not including) `to` is a "folder".
bool folderchain(const CXmlParser &parser, int from, int to)
{
    for (int k = from; k < to; ++k)
        if (parser.openelement(k).nameview() != "folder") return false;
    return true;
}

// A "db" element that the tree reader turns into a database node: under the root element, with
// only tree folders between.
bool istreedb(const CXmlParser &parser, std::string_view name, int level)
{
    return name == "db" && level >= 1 && folderchain(parser, 1, level);
}

// An "item" element there is a card: directly in a database element or in folders at any depth
// inside it.
bool iscard(const CXmlParser &parser, int level)
{
    int k = level - 1;
    while (k >= 1 && parser.openelement(k).nameview() == "folder")
        --k;
    return k >= 1 && istreedb(parser, parser.openelement(k).nameview(), k);
}

// A card as the library writes it is read straight from its bytes, one in another layout the flat
// reader takes straight from the text too; any other is left to the parser and read by takecard
// once complete.
bool startcard(void *context, std::string_view name, int level, CXmlParser &parser)
{
    CStreamLoad *load = static_cast<CStreamLoad *>(context);
    if (name != "item" || !iscard(parser, level)) return false;
    CXmlCursor at;
    if (parser.cursor(at)) {
        std::unique_ptr<sItem> card(new sItem);
        if (card->readwritten(at, parser.textblock())) {
            parser.skipto(at);
            if (!load->open) load->open.reset(new CDbTree);
            load->open->pushnew(card.release());
            return true;
        }
    }
    if (!parser.readflat(load->flat)) return false;
    if (!load->open) load->open.reset(new CDbTree);
    load->open->readitem(load->flat.element(), parser.textblock());
    return true;
}

bool takecard(void *context, Xml_Node &element, int level, const CXmlParser &parser)
{
    CStreamLoad *load = static_cast<CStreamLoad *>(context);
    std::string_view name = element.nameview();
    if (name == "item") {
        if (!iscard(parser, level)) return false;
        if (!load->open) load->open.reset(new CDbTree);
        load->open->readitem(&element);
        return true;
    }
    if (istreedb(parser, name, level)) {
        if (!load->open) load->open.reset(new CDbTree);
        load->ready.push_back(std::move(load->open));
    }
    return false;
}

// Why the file at path cannot be opened for reading; "" when it can.
std::string openerror(const std::string &path)
{
    CPfReadFile file;
    return file.open(nativepath(path)) ? std::string() : file.reason();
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
    root_.name("Library");
    countatload_ = workcount();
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
    // Until the file is read the library holds nothing: no record of an earlier load may stay on it
    // (a failed load leaves it empty, and a save of it must not claim that earlier work).
    loadedstamp_.clear();
    countatload_ = workcount();
    std::string file = path ? path : "";
    CStreamLoad stream;
    struct Scope {
        CTreeXml &xml;
        Scope(CTreeXml &x, CStreamLoad *load) : xml(x)
        {
            streaming = load;
            xml.setelementhook(takecard, load);
            xml.setstarthook(startcard, load);
        }
        ~Scope()
        {
            streaming = nullptr;
            xml.setelementhook(nullptr, nullptr);
            xml.setstarthook(nullptr, nullptr);
        }
    };
    int loaded;
    {
        Scope scope(xml_, &stream);
        loaded = xml_.loadxml(&root_, file.c_str(), loadtreenode, 1);
    }
    if (!loaded) {
        std::string why = openerror(file);
        error_ = why.empty() ? xml_.error() : "Could not open file " + file + ": " + why;
        clear();
        // Whatever is there but cannot be read (a damaged file, one the user may not read, a
        // folder, a link that leads nowhere) is the user's all the same: it is kept until it is
        // moved aside, never overwritten.
        if (pathtaken(file)) unreadable_ = file;
        return 0;
    }
    keeponesearch();
    error_.clear();
    changed();
    if (!readworkstamp(file, loadedstamp_)) loadedstamp_.clear();
    // A file changed after it was written holds what its record names and more (or less): what
    // is written from it holds work of its own, which no file of the record holds all of.
    // Both are told by the bytes the load read, not by the file as it may be by now.
    // So does a file whose record lost the check it was written with.
    const CXmlFileCheck &check = xml_.filecheck();
    if (check.check == 0 || (check.check < 0 && !loadedstamp_.empty()))
        loadedstamp_ = changedrecord(loadedstamp_, check.body);
    // A file without a record (the example library, a file of an older version or made by hand):
    // its content is its only name, and every file written from it carries that name.
    if (loadedstamp_.empty()) loadedstamp_ = plainrecord(check.whole);
    countatload_ = workcount();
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

namespace
{
const int INDENT = 4;
const size_t WRITEBACK = size_t(8) << 20;

// Elements nested in the element written for item, the element itself included.
int elementdepth(Fl_Tree_Item *item)
{
    if (item->isitem()) {
        const CDbTree *db = dbof(item);
        if (!db) return 1;
        bool stats = !db->issearch() && !db->stats.history.empty();
        bool cards = false;
        if (!db->issearch())
            for (const sItem *card : db->items)
                if ((cards = card != nullptr)) break;
        // "dbstat" > "stat"; "folder" > "item" > "itemq" > CDATA.
        return 1 + std::max(stats ? 2 : 1, cards ? 4 : 1);
    }
    int deepest = 0;
    for (int i = 0; i < item->children(); ++i)
        deepest = std::max(deepest, elementdepth(item->child(i)));
    return 1 + deepest;
}

// Writes the element of one node and everything below it, as the tree writer with savetreenode
// lays it out, but with the cards written straight from the databases.
void writeitem(CXmlWriter &out, Fl_Tree_Item *item, int indent, Xml_Node &scratch)
{
    std::string_view label = item->name();
    if (!item->isitem()) {
        CXmlAttrList::Entry a[2] = {{"name", label}, {"mode", item->kind() == 2 ? "closed" : "open"}};
        bool empty = item->children() == 0;
        out.starttag("folder", a, 2, indent, empty);
        if (empty) return;
        for (int i = 0; i < item->children(); ++i)
            writeitem(out, item->child(i), indent + INDENT, scratch);
        out.endtag("folder", indent);
        return;
    }
    const CDbTree *db = dbof(item);
    CXmlAttrList::Entry a[2] = {{"name", label}, {"retrate", ""}};
    if (!db) {
        out.starttag("db", a, 1, indent, true);
        return;
    }
    char retrate[32];
    std::snprintf(retrate, sizeof retrate, "%f", double(db->retention()));
    a[1].value = retrate;
    out.starttag("db", a, 2, indent, false);
    // The statistics are few: written through an element of their own.
    scratch.clear();
    scratch.setname("dbstat");
    if (!db->issearch()) db->writestats(&scratch);
    out.writenode(scratch, indent + INDENT);
    bool cards = false;
    if (!db->issearch())
        for (const sItem *card : db->items)
            if ((cards = card != nullptr)) break;
    out.starttag("folder", a, 1, indent + INDENT, !cards);
    if (cards) {
        db->writeitems(out, indent + 2 * INDENT);
        out.endtag("folder", indent + INDENT);
    }
    out.endtag("db", indent);
}
} // namespace

int CLibrary::save(const char *path)
{
    std::string target = path ? path : "";
    // A file nested deeper than the reader accepts could never be loaded again.
    if (elementdepth(&root_) > XML_MAX_DEPTH) {
        error_ = "Folders are nested too deeply to be saved";
        return 0;
    }
    CAtomicFile file;
    if (!file.openown(target)) {
        error_ = "Could not open file \"" + target + "\" for writing: " + file.reason();
        return 0;
    }
    // The disk starts on the file while the rest is written, so the final sync is short.
    size_t unsynced = 0;
    CXmlWriter out([&file, &unsynced](const char *p, size_t n) {
        if (!file.write(p, n)) return false;
        if ((unsynced += n) >= WRITEBACK) {
            file.writeback();
            unsynced = 0;
        }
        return true;
    });
    out.declaration();
    const std::string stamp = workstamp();
    // A library unchanged since a file without a record was loaded gets none either.
    CXmlAttrList::Entry attrs[2] = {{"version", "1.0"}, {"work", stamp}};
    out.starttag("TessarinDB", attrs, stamp.empty() ? 1 : 2, 0, false);
    Xml_Node scratch;
    for (int i = 0; i < root_.children(); ++i)
        writeitem(out, root_.child(i), INDENT, scratch);
    // The last line inside the root: a later start tells by it whether the file was changed.
    out.writecheck(INDENT);
    out.endtag("TessarinDB", 0);
    if (!out.flush() || !file.commit()) {
        file.abort();
        error_ = "Could not save: " + file.error();
        return 0;
    }
    error_.clear();
    return 1;
}

int CLibrary::savefile(const char *path)
{
    return writefile(path, true);
}

int CLibrary::writefile(const char *path, bool emptysearch)
{
    std::string target = path ? path : savetarget_;
    if (target.empty()) {
        error_ = "No library file to save to";
        return 0;
    }
    if (target == savetarget_ && !saverefusal_.empty()) {
        error_ = saverefusal_;
        return 0;
    }
    // Text the card editors hold back goes into its card first.
    writependingtext();
    // Waits until no autosave is being written, then holds the lock while the file is written; it
    // reads the library and changes nothing of the user's.
    CEditLock lock(0);
    if (!unreadable_.empty() && target == unreadable_ && setasideunreadable().empty()) return 0;
    // A file there that holds work this library lacks (changed outside the program, or written
    // by another run) is kept under a name of its own before it is written over.
    if (target == savetarget_ && fileprint(target) != targetseen_ && !holdsfile(workstamp(), target)) {
        const std::string moved = setasidefile(target, "kept", false);
        if (moved.empty()) {
            error_ = "Could not keep \"" + target +
                     "\", which holds work this library lacks: " + pf_errortext(errno);
            return 0;
        }
        asidepath_ = moved;
    }
    if (emptysearch) rmsearchres(&root_);
    if (!save(target.c_str())) return 0;
    if (target == savetarget_) targetseen_ = fileprint(target);
    return 1;
}

void CLibrary::setsavetarget(const std::string &path)
{
    savetarget_ = path;
    targetseen_ = fileprint(path);
}

std::string CLibrary::setasideunreadable()
{
    if (unreadable_.empty()) return std::string();
    if (!pathtaken(unreadable_)) {
        // Gone already (moved by the user): nothing left to keep.
        unreadable_.clear();
        errno = ENOENT;
        return std::string();
    }
    std::string moved = setasidelibrary(unreadable_);
    if (moved.empty()) {
        const int why = errno;
        error_ =
            "Could not move the unreadable library file \"" + unreadable_ + "\" aside: " + pf_errortext(why);
        errno = why;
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
    // startsave emptied the search results on its own thread: this worker only reads the tree.
    lib->result_ = lib->writefile(lib->jobpath_.empty() ? nullptr : lib->jobpath_.c_str(), false);
    lib->busy = 0;
    return 0;
}

namespace
{
// 1 when rmsearchres would change the subtree: a search database in it lists cards, or its node
// lacks the search icon.
int searchresleft(const Fl_Tree_Item *item)
{
    if (issearchnode(item) &&
        (!static_cast<const CDbTree *>(item->data())->items.empty() || item->icon() != SEARCH_ICON))
        return 1;
    for (int i = 0; i < item->children(); ++i)
        if (searchresleft(item->child(i))) return 1;
    return 0;
}
} // namespace

int CLibrary::startjob(const std::string &path, CThreadRoutine job)
{
    int idle = 0;
    if (!busy.compare_exchange_strong(idle, 1)) return 0;
    // The worker of the last job has cleared busy; it ends right after.
    worker_.kill();
    // The search results are emptied before a save on the thread that asks for it, which draws the
    // tree and the card list from them; the worker only reads the library. (That thread changes
    // the tree: it looks without the lock and waits for an autosave only when there is a change.)
    if (job == savejob && searchresleft(&root_)) {
        CEditLock lock(EDIT_NOWORK);
        rmsearchres(&root_);
    }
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
    writependingtext();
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
    // The search results are no work of the user's: the node is not counted as a change.
    root_.additem(SEARCHNAME, SEARCH_ICON, db, nullptr);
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
    return setasidefile(path, "unreadable", false);
}

namespace
{
std::atomic<long long (*)()> asideclock{nullptr};
} // namespace

void setasideclock(long long (*clock)())
{
    asideclock.store(clock);
}

std::string asidename(const std::string &name)
{
    // The longest ending: ".unreadable-YYYYMMDD-HHMMSS-999".
    const size_t room = NAME_MAX - (sizeof ".unreadable-YYYYMMDD-HHMMSS-999" - 1);
    if (name.size() <= room) return name;
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08x", unsigned(hash));
    size_t cut = room - std::strlen(tail);
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut) + tail;
}

std::string setasidefile(const std::string &path, const char *why, bool copy, const std::string &named)
{
    // Only a regular file is moved or copied aside: a folder, a pipe, a device (or nothing) stays.
    if (!pf_isregular(path)) return std::string();
    // A name that is a link keeps leading where it leads: the bytes of the file it names are set
    // aside, and the next save through the link replaces that file.
    if (pf_resolvelinks(path) != path) copy = true;
    char stamp[32];
    long long (*clock)() = asideclock.load();
    std::time_t now = clock ? std::time_t(clock()) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string &fromname = named.empty() ? path : named;
    const size_t slash = fromname.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fromname.substr(0, slash + 1);
    const std::string stem = folder + asidename(fromname.substr(folder.size()));
    std::string base = stem + "." + why + "-" + stamp;
    // A copy is made whole under a name of its own first, then given its name like a move.
    const std::string part = stem + ".copying";
    errno = 0;
    if (copy && copyfile(path, part) != 1) {
        // What stands in the way stays (a folder of that name is never removed), and its reason is told.
        const int why = errno ? errno : EIO;
        pf_removefile(part.c_str());
        errno = why;
        return std::string();
    }
    const std::string &from = copy ? part : path;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        int moved = pf_renamenew(from, candidate);
        if (moved == 1) return candidate;
        if (moved < 0) {
            const int why = errno;
            if (copy) pf_removefile(part.c_str());
            errno = why;
            return std::string();
        }
    }
    if (copy) pf_removefile(part.c_str());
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
    // In a load by CLibrary the database and its cards were read while the file was parsed.
    CDbTree *db = streaming && streaming->next < streaming->ready.size()
                      ? streaming->ready[streaming->next++].release()
                      : new CDbTree;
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

std::string CLibrary::workstamp() const
{
    const uint64_t count = workcount(), base = countatload_.load();
    if (count <= base) return loadedstamp_;
    std::string own = runname_ + ":" + std::to_string(count - base);
    return boundrecord(loadedstamp_.empty() ? own : loadedstamp_ + " " + own);
}

std::string fileprint(const std::string &path)
{
    struct stat st {
    };
    if (::stat(path.c_str(), &st) != 0) return std::string();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string boundrecord(const std::string &stamp)
{
    // The newest pieces: two records are compared where they overlap (holdswork).
    size_t at = stamp.size(), pieces = 0;
    while (at > 0) {
        const size_t space = stamp.rfind(' ', at - 1);
        if (++pieces == WORKRECORDPIECES) return space == std::string::npos ? stamp : stamp.substr(space + 1);
        if (space == std::string::npos) break;
        at = space;
    }
    return stamp;
}

std::string changedrecord(const std::string &stamp, uint64_t digest)
{
    // A name no run has: the digest of the body, the same for every copy of it.
    char own[40];
    std::snprintf(own, sizeof own, "changed%016llx:1", (unsigned long long)digest);
    return boundrecord(stamp.empty() ? own : stamp + " " + own);
}

std::string plainrecord(uint64_t whole)
{
    char own[40];
    std::snprintf(own, sizeof own, "plain%016llx:1", (unsigned long long)whole);
    return own;
}

std::string plainrecord(const std::string &path)
{
    CXmlFileCheck file;
    xmlreadcheck(path.c_str(), file);
    return plainrecord(file.whole);
}

int holdsfile(const std::string &stamp, const std::string &path)
{
    // Only a regular file holds work (a pipe or a device there is nobody's library).
    if (!pf_isregular(path)) return 1;
    std::string on;
    CXmlFileCheck file;
    xmlreadcheck(path.c_str(), file);
    // Changed, or without a check: nothing tells what changed in it.
    if (file.check != 1) return 0;
    if (!readworkstamp(path, on)) on = plainrecord(file.whole);
    return holdswork(stamp, on);
}

const std::string &workrunname()
{
    static const std::string name = [] {
        unsigned long long bits =
            (unsigned long long)std::time(nullptr) << 20 ^ (unsigned long long)::getpid();
        unsigned long long random = 0;
        if (::getrandom(&random, sizeof random, GRND_NONBLOCK) == ssize_t(sizeof random)) bits ^= random;
        char text[20];
        std::snprintf(text, sizeof text, "%012llx", bits & 0xffffffffffffULL);
        return std::string(text);
    }();
    return name;
}

int readworkstamp(const std::string &path, std::string &stamp)
{
    stamp.clear();
    CPfReadFile file;
    if (!file.open(path)) return 0;
    const int fd = file.fd();
    // The root's start tag is near the beginning, after the declaration; it is read whole (a
    // record of an older version may be long), up to a bound no library's start tag comes near.
    std::string head;
    size_t end = std::string::npos, at = std::string::npos;
    char chunk[8192];
    while (head.size() < (size_t(4) << 20)) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        head.append(chunk, size_t(got));
        if (at == std::string::npos) at = head.find("<TessarinDB");
        if (at != std::string::npos && (end = head.find('>', at)) != std::string::npos) break;
    }
    file.close();
    if (at == std::string::npos || end == std::string::npos) return 0;
    std::string_view tag = std::string_view(head).substr(at, end - at);
    size_t attr = tag.find(" work=\"");
    if (attr == std::string_view::npos) return 0;
    attr += 7;
    size_t close = tag.find('"', attr);
    if (close == std::string_view::npos) return 0;
    stamp.assign(tag.substr(attr, close - attr));
    return 1;
}

namespace
{
// "name:count" pieces of a record.
std::vector<std::pair<std::string, unsigned long long>> workpieces(const std::string &stamp)
{
    std::vector<std::pair<std::string, unsigned long long>> pieces;
    size_t at = 0;
    while (at < stamp.size()) {
        size_t end = stamp.find(' ', at);
        if (end == std::string::npos) end = stamp.size();
        std::string piece = stamp.substr(at, end - at);
        size_t colon = piece.rfind(':');
        if (!piece.empty())
            pieces.emplace_back(
                piece.substr(0, colon),
                colon == std::string::npos ? 0 : std::strtoull(piece.c_str() + colon + 1, nullptr, 10));
        at = end + 1;
    }
    return pieces;
}
} // namespace

int holdswork(const std::string &whole, const std::string &part)
{
    auto w = workpieces(whole), p = workpieces(part);
    if (p.empty()) return 1;
    // Each run's name is its own and a run loads one file: part's newest run, found in whole, with
    // at least as many changes, and the runs before it the same as far as both records reach (a
    // record keeps only its newest pieces).
    const auto &last = p.back();
    size_t j = w.size();
    while (j > 0 && w[j - 1].first != last.first)
        j--;
    if (j == 0 || w[j - 1].second < last.second) return 0;
    j--;
    for (size_t k = 1; k <= j && k < p.size(); k++)
        if (p[p.size() - 1 - k] != w[j - k]) return 0;
    return 1;
}
