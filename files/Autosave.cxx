#include "Autosave.h"

#include "common/AppFolders.h"
#include "common/Thread.h"
#include "common/TraceLog.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/PendingText.h"
#include "platform/FileAccess.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::atomic<int> enabled{0};
// How long the crash path waits at most for a write of the autosave under way, and for a command
// of another thread that is changing the library, in milliseconds.
const int quietwritebound = 60000, quietcommandbound = 3000;
std::atomic<int> held{0};
// 1 while the thread writes the autosave file, raised before its last look at `held`: the crash
// path raises `held` before it looks at this, so one of the two always sees the other.
std::atomic<int> writing{0};
std::atomic<int> interval{20};
std::atomic<int> written{0};
// The change count of the library the autosave file was last written from; none at first.
std::atomic<uint64_t> lastcount{UINT64_MAX};
// The autosave thread's id, for the crash path: a crash on that thread waits for no write of it.
std::atomic<long> autosavetid{0};
std::atomic<time_t (*)()> clockfn{nullptr};
std::atomic<void (*)(int)> timehook{nullptr};
std::mutex errormutex;
std::string lasterror;
// Two autosaves (the thread and the crash path) never write the file at once.
std::mutex writemutex;

time_t now()
{
    time_t (*fn)() = clockfn.load();
    return fn ? fn() : std::time(nullptr);
}

void seterror(const std::string &text)
{
    std::lock_guard<std::mutex> lock(errormutex);
    lasterror = text;
}

// Failed autosaves of the autosave file, and the runs of them: a failure after a success (or the
// first failure) begins a run, which is counted and traced once; the next success ends it.
std::atomic<int> failedcount{0};
std::atomic<int> failruns{0};
std::atomic<int> failing{0};

// Counts an autosave of the autosave file written or failed. The thread counts only once its
// next interval has begun, so whoever sees the count change sees the thread at rest.
int noteresult(int ok)
{
    if (ok) written.fetch_add(1);
    if (!ok) {
        failedcount.fetch_add(1);
        if (!failing.exchange(1)) {
            failruns.fetch_add(1);
            const std::string text = "autosave failed: " + autosaveerror();
            QZ_TRACE(text.c_str());
        }
    } else if (failing.exchange(0)) {
        QZ_TRACE("autosave written again");
    }
    return ok;
}

// The autosave file as it was when the program last wrote it, or took it as accounted for at the
// start (fileprint): one that differs was changed outside the program.
std::string accounted;

int writesnapshot(CLibrarySnapshot &snapshot, const std::string &path = autosavepath(), bool alone = false)
{
    // In the crashed program's child no other thread runs: the mutex may have been held by one
    // that is gone there.
    std::unique_lock<std::mutex> lock(writemutex, std::defer_lock);
    if (!alone) lock.lock();
    const bool autosavefile = !alone && path == autosavepath();
    // An autosave file changed outside the program holds work of its own: kept under a name of its
    // own (the next start offers it) before it is written over. What is no regular file is neither
    // kept nor written over: the writer refuses it and says what it is.
    if (autosavefile) {
        const std::string now = fileprint(path);
        if (!now.empty() && now != accounted && pf_filekind(path) == PF_REGULAR &&
            setasidefile(path, "kept", false).empty()) {
            seterror("Could not keep \"" + path +
                     "\", which was changed outside Tessarin: " + pf_errortext(errno));
            return 0;
        }
    }
    Xml_Doc doc;
    snapshot.write(doc);
    // Alone, the error mutex may be held by a thread that is gone; the caller tells by errno.
    if (!doc.saveown(path, true)) {
        if (!alone) seterror(doc.error());
        return 0;
    }
    if (autosavefile) accounted = fileprint(path);
    if (!alone) seterror(std::string());
    return 1;
}

std::atomic<long> longesthold{0};

void notehold(std::chrono::steady_clock::time_point since)
{
    long us =
        long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since)
                 .count());
    long seen = longesthold.load();
    while (us > seen && !longesthold.compare_exchange_weak(seen, us)) {
    }
}

// Sleeps about ms milliseconds in short steps; false when the thread was asked to stop.
bool nap(int ms)
{
    for (int slept = 0; slept < ms; slept += 50) {
        if (CThread::shouldstop()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !CThread::shouldstop();
}

// The time the thread was started, taken by the starter so that it does not depend on how soon
// the new thread runs.
std::atomic<time_t> startstamp{0};

// Takes the autosaving side in steps, so that a stop request is seen while a long command runs.
bool lockautosave()
{
    while (!trylockautosave(100))
        if (CThread::shouldstop()) return false;
    return true;
}

unsigned autosavethread(void *)
{
    autosavetid.store(long(::syscall(SYS_gettid)));
    time_t stamp = startstamp.load();
    while (!CThread::shouldstop()) {
        // Nothing is written while the library is as the autosave file has it: a file written
        // again would only look newer.
        if (!enabled.load() || held.load() || thelibrary().busy.load() || now() - stamp <= interval.load() ||
            thelibrary().workcount() == lastcount.load()) {
            if (!nap(1000)) break;
            continue;
        }
        // Text the card editors hold back is asked for first; the editors store it at once.
        writependingtext();
        // The room for the copy is made between two short holds: measuring, then copying.
        CLibrarySnapshot snapshot;
        if (!lockautosave()) return 0;
        snapshot.measure();
        setautosaving(0);
        snapshot.reserve();
        if (!lockautosave()) return 0;
        if (held.load()) {
            setautosaving(0);
            continue;
        }
        auto since = std::chrono::steady_clock::now();
        snapshot.take();
        setautosaving(0);
        notehold(since);
        writing.store(1);
        if (held.load()) {
            writing.store(0);
            continue;
        }
        const int ok = writesnapshot(snapshot);
        if (ok) lastcount.store(snapshot.count());
        writing.store(0);
        stamp = now();
        noteresult(ok);
    }
    return 0;
}

CThread &autosavethr()
{
    static CThread thread;
    return thread;
}

} // namespace

void setautosaveon(int value)
{
    enabled.store(value);
}
int getautosaveon()
{
    return enabled.load();
}

void setautosavetime(int seconds)
{
    interval.store(seconds);
    if (void (*hook)(int) = timehook.load()) hook(seconds);
}
int getautosavetime()
{
    return interval.load();
}
void (*setautosavetimehook(void (*hook)(int)))(int)
{
    return timehook.exchange(hook);
}

void holdautosave(int value)
{
    held.store(value);
}
int autosaveheld()
{
    return held.load();
}
void quietautosave(long crashedtid)
{
    held.store(1);
    struct timespec ts = {0, 10 * 1000 * 1000};
    // The write under way runs to its end, unless it is the one that crashed. (Bounded all the
    // same: a write stuck on a dead disk would keep the crash path from ever saving.)
    if (crashedtid != autosavetid.load())
        for (int waited = 0; writing.load() && waited < quietwritebound; waited += 10)
            ::nanosleep(&ts, nullptr);
    // A command of another thread that is changing the library finishes its change.
    for (int waited = 0; !editlockfreebut(crashedtid) && waited < quietcommandbound; waited += 10)
        ::nanosleep(&ts, nullptr);
}

void markautosaved()
{
    lastcount.store(thelibrary().workcount());
    std::lock_guard<std::mutex> lock(writemutex);
    accounted = fileprint(autosavepath());
}

void setautosaveclock(time_t (*clock)())
{
    clockfn.store(clock);
}

namespace
{

// A card as the library file holds it, without its texts, which lie in its database's text
// buffer. Copying the cards this way costs two allocations per database instead of three per card:
// the copy is taken while the library is held still. The direction flag and the queue words are in
// no file: a running session moves them on between two commands, outside the edit lock, and the
// copy never reads them.
struct sCardCopy {
    sRepRecord sideQA, sideAQ;
    int32_t itemtype;
    size_t qlength, alength;
};
// A new field of a card is copied here when the file holds it (a card's serial is its own: a copy
// takes a new one).
static_assert(sizeof(sItem) == 2 * sizeof(CSharedText) + 2 * sizeof(sRepRecord) + 5 * sizeof(int32_t) +
                                   sizeof(CCardSerial),
              "a new field of sItem: copy it in sCardCopy when the library file holds it");

struct sDbCopy {
    std::string name;
    float retention = 0.85f;
    // The session records; the running session's watches and answer times are in no file, and
    // the session moves them on outside the edit lock.
    std::vector<sStatRec> history;
    size_t first = 0, count = 0; // its cards in the snapshot's card list
    size_t textfirst = 0;        // where their texts begin
};

void measure(Fl_Tree_Item *item, size_t &cards, size_t &bytes)
{
    for (int i = 0; i < item->children(); ++i) {
        Fl_Tree_Item *child = item->child(i);
        if (!child->isitem()) {
            measure(child, cards, bytes);
            continue;
        }
        CDbTree *db = static_cast<CDbTree *>(child->data());
        if (!db || !db->ownscards()) continue;
        for (const sItem *card : db->items)
            if (card) {
                ++cards;
                bytes += card->itemq.size() + card->itema.size();
            }
    }
}

} // namespace

struct CLibrarySnapshot::sCopy {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    // The library's work record and change count when it was copied.
    std::string stamp;
    uint64_t count = 0;
    // Every card of every database, back to back, and their texts.
    std::vector<sCardCopy> cards;
    std::string texts;

    sCopy() { root.parent(&root); }
    ~sCopy() { clear(); }
    void clear()
    {
        root.clear([](Fl_Tree_Item *item) {
            if (item->isitem()) delete static_cast<sDbCopy *>(item->data());
            item->data(nullptr);
        });
        cards.clear();
        texts.clear();
    }

    void copycards(const CDbTree &db, sDbCopy &copy)
    {
        copy.first = cards.size();
        copy.textfirst = texts.size();
        for (const sItem *card : db.items) {
            if (!card) continue;
            cards.push_back(
                {card->sideQA, card->sideAQ, card->itemtype, card->itemq.size(), card->itema.size()});
            texts += card->itemq;
            texts += card->itema;
        }
        copy.count = cards.size() - copy.first;
    }

    void copyitem(Fl_Tree_Item *to, Fl_Tree_Item *from)
    {
        for (int i = 0; i < from->children(); ++i) {
            Fl_Tree_Item *child = from->child(i);
            CDbTree *db = child->isitem() ? static_cast<CDbTree *>(child->data()) : nullptr;
            sDbCopy *copy = nullptr;
            if (db) {
                copy = new sDbCopy;
                copy->name = db->name;
                copy->retention = db->retention();
                copy->history = db->stats.history;
                if (db->ownscards()) copycards(*db, *copy);
            }
            Fl_Tree_Item *made = to->addchild(child->name(), child->kind(), child->icon(), copy, nullptr);
            if (!child->isitem()) copyitem(made, child);
        }
    }

    // The database a copy stands for, as the library file's writer wants it.
    CDbTree *makedb(const sDbCopy &copy)
    {
        CDbTree *db = new CDbTree;
        db->name = copy.name;
        db->setretention(copy.retention);
        db->stats.history = copy.history;
        db->items.reserve(copy.count);
        size_t textat = copy.textfirst;
        for (size_t i = copy.first; i < copy.first + copy.count; ++i) {
            const sCardCopy &c = cards[i];
            sItem *card = new sItem;
            card->sideQA = c.sideQA;
            card->sideAQ = c.sideAQ;
            card->itemtype = c.itemtype;
            card->itemq = std::string_view(texts).substr(textat, c.qlength);
            textat += c.qlength;
            card->itema = std::string_view(texts).substr(textat, c.alength);
            textat += c.alength;
            db->items.push_back(card);
        }
        return db;
    }

    // Lays out the copied tree as the library file's writer does: folders at once, each
    // database as an empty element to be filled by filldb.
    void layout(Xml_Node *parent, Fl_Tree_Item *item, std::vector<std::pair<Xml_Node *, Fl_Tree_Item *>> &dbs)
    {
        if (!item->isitem()) {
            Xml_Node *element = parent->addchild("folder");
            element->addattribute("name", item->name());
            element->addattribute("mode", item->kind() == 2 ? "closed" : "open");
            savetreenode(item, element);
            element->reservechildren(item->children());
            for (int i = 0; i < item->children(); ++i)
                layout(element, item->child(i), dbs);
            return;
        }
        parent->addchild("item");
    }
    // Element pointers are taken once the layout is complete: adding children moves siblings.
    void collect(Xml_Node *parent, Fl_Tree_Item *item,
                 std::vector<std::pair<Xml_Node *, Fl_Tree_Item *>> &dbs, Xml_Node *element)
    {
        if (!item->isitem()) {
            for (int i = 0; i < item->children(); ++i)
                collect(element, item->child(i), dbs, element->child(i));
            return;
        }
        dbs.emplace_back(element, item);
    }
    // Builds one database's element; databases are built on several threads at once.
    void filldb(Xml_Node *slot, Fl_Tree_Item *item)
    {
        sDbCopy *copy = static_cast<sDbCopy *>(item->data());
        std::unique_ptr<CDbTree> db(copy ? makedb(*copy) : nullptr);
        Xml_Node holder;
        CTreeXml writer;
        // The item's data is this database only while it is written; no other thread touches
        // this item.
        item->data(db.get());
        writer.itemtoxml(&holder, item, savetreenode);
        item->data(copy);
        *slot = std::move(*holder.child(0));
    }
};

CLibrarySnapshot::CLibrarySnapshot() : copy_(new sCopy) {}
CLibrarySnapshot::~CLibrarySnapshot()
{
    delete copy_;
}

void CLibrarySnapshot::measure()
{
    cards_ = bytes_ = 0;
    ::measure(thelibrary().root(), cards_, bytes_);
}

void CLibrarySnapshot::reserve()
{
    // Filled and emptied again, so that the memory is not only reserved but in place: the copy
    // then only moves bytes.
    copy_->cards.resize(cards_ + cards_ / 8);
    copy_->cards.clear();
    copy_->texts.resize(bytes_ + bytes_ / 8);
    copy_->texts.clear();
}

void CLibrarySnapshot::take()
{
    copy_->clear();
    copy_->stamp = thelibrary().workstamp();
    copy_->count = thelibrary().workcount();
    copy_->copyitem(&copy_->root, thelibrary().root());
}

uint64_t CLibrarySnapshot::count() const
{
    return copy_->count;
}

void CLibrarySnapshot::write(Xml_Doc &doc)
{
    doc.clear();
    Xml_Node *root = doc.top()->addchild("TessarinDB");
    savetreenode(nullptr, root);
    // Always a record, also an empty one (nothing changed since a file without one was loaded):
    // the start then knows that the file holds nothing that file lacks.
    root->addattribute("work", copy_->stamp);
    Fl_Tree_Item *top = &copy_->root;
    std::vector<std::pair<Xml_Node *, Fl_Tree_Item *>> dbs;
    root->reservechildren(top->children());
    for (int i = 0; i < top->children(); ++i)
        copy_->layout(root, top->child(i), dbs);
    for (int i = 0; i < top->children(); ++i)
        copy_->collect(root, top->child(i), dbs, root->child(i));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < dbs.size();)
            copy_->filldb(dbs[i].first, dbs[i].second);
    };
    unsigned threads = std::min<unsigned>(8, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads && t < dbs.size(); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
}

void librarysnapshot(Xml_Doc &doc)
{
    writependingtext();
    CLibrarySnapshot snapshot;
    snapshot.take();
    snapshot.write(doc);
}

int doautosave()
{
    writependingtext();
    CLibrarySnapshot snapshot;
    setautosaving(1);
    snapshot.measure();
    setautosaving(0);
    snapshot.reserve();
    setautosaving(1);
    snapshot.take();
    setautosaving(0);
    const int ok = writesnapshot(snapshot);
    if (ok) lastcount.store(snapshot.count());
    return noteresult(ok);
}

int crashautosave(int timeoutms)
{
    return crashautosaveto(autosavepath(), timeoutms);
}

int crashautosaveto(const std::string &path, int timeoutms)
{
    writependingtextoncrash();
    return claimedautosaveto(path, timeoutms, nullptr) == 1;
}

int claimedautosaveto(const std::string &path, int timeoutms, bool (*take)())
{
    if (!trylockautosave(timeoutms)) {
        seterror("The library was being changed");
        return -1;
    }
    if (take && !take()) {
        setautosaving(0);
        return -2;
    }
    CLibrarySnapshot snapshot;
    snapshot.take();
    setautosaving(0);
    const int ok = writesnapshot(snapshot, path);
    if (ok) written.fetch_add(1);
    return ok;
}

int crashchildsave(const std::string &path, long crashedtid)
{
    writependingtextoncrash();
    // Whoever held the edit lock is frozen here: a save of the library file or the autosave only
    // read it, and the crashed thread itself gets no further with its change. Another thread's
    // change half made cannot be saved.
    if (!editlockfreebut(crashedtid)) return 0;
    CLibrarySnapshot snapshot;
    snapshot.take();
    return writesnapshot(snapshot, path, true);
}

std::string autosaveerror()
{
    std::lock_guard<std::mutex> lock(errormutex);
    return lasterror;
}

void startautosave()
{
    if (autosavethr().isrunning()) return;
    startstamp.store(now());
    autosavethr().start(autosavethread, nullptr, 1);
}

void stopautosave()
{
    autosavethr().stop();
}

int autosavecount()
{
    return written.load();
}

int autosavefailcount()
{
    return failedcount.load();
}

int autosavefailruns()
{
    return failruns.load();
}

long autosavelongesthold()
{
    return longesthold.load();
}
