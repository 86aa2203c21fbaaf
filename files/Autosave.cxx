#include "Autosave.h"

#include "common/AppFolders.h"
#include "common/Thread.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"
#include "xml/Xml_Doc.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{

std::atomic<int> enabled{0};
std::atomic<int> interval{20};
std::atomic<int> written{0};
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

int writesnapshot(Xml_Doc &doc)
{
    std::lock_guard<std::mutex> lock(writemutex);
    if (!doc.save(autosavepath())) {
        seterror(doc.error());
        return 0;
    }
    seterror(std::string());
    written.fetch_add(1);
    return 1;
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

unsigned autosavethread(void *)
{
    time_t stamp = startstamp.load();
    while (!CThread::shouldstop()) {
        if (!enabled.load() || thelibrary().busy.load() || now() - stamp <= interval.load()) {
            if (!nap(1000)) break;
            continue;
        }
        // Take the lock in steps, so that a stop request is seen while a long command runs.
        while (!trylockautosave(100))
            if (CThread::shouldstop()) return 0;
        Xml_Doc doc;
        librarysnapshot(doc);
        setautosaving(0);
        writesnapshot(doc);
        stamp = now();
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
void setautosavetimehook(void (*hook)(int))
{
    timehook.store(hook);
}
void setautosaveclock(time_t (*clock)())
{
    clockfn.store(clock);
}

namespace
{
// As the library file's writer, but a search database keeps none of its cards: they belong to
// other databases and would come back as copies.
void snapshotnode(Fl_Tree_Item *item, Xml_Node *element)
{
    savetreenode(item, element);
    if (!item || !item->isitem() || !item->data()) return;
    if (static_cast<CDbTree *>(item->data())->ownscards()) return;
    if (Xml_Node *cards = element->findfirst("folder")) cards->clearchildren();
}
} // namespace

void librarysnapshot(Xml_Doc &doc)
{
    doc.clear();
    Xml_Node *root = doc.top()->addchild("TessarinDB");
    savetreenode(nullptr, root);
    Fl_Tree_Item *top = thelibrary().root();
    CTreeXml writer;
    for (int i = 0; i < top->children(); ++i)
        writer.itemtoxml(root, top->child(i), snapshotnode);
}

int doautosave()
{
    Xml_Doc doc;
    setautosaving(1);
    librarysnapshot(doc);
    setautosaving(0);
    return writesnapshot(doc);
}

int crashautosave(int timeoutms)
{
    if (!trylockautosave(timeoutms)) {
        seterror("The library was being changed");
        return 0;
    }
    Xml_Doc doc;
    librarysnapshot(doc);
    setautosaving(0);
    return writesnapshot(doc);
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
