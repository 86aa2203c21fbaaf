#include "Backup.h"

#include "Archive.h"
#include "ArchiveMedia.h"
#include "Autosave.h"
#include "ImportDatabase.h"
#include "common/FileUtils.h"
#include "common/helpers.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "library/MediaFiles.h"
#include "platform/FileAccess.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

const char RESTORE_QUESTION[] =
    "Restoring reverts the library to an earlier state. All changes to the current "
    "library will be lost. This process cannot be undone. Do you want to continue?";
const char RESTORE_CORRUPT[] = "The archive file is corrupt. Restoration is not possible.";

namespace
{

void deletedbs(Fl_Tree_Item *item)
{
    if (item->isitem() && item->data()) {
        delete static_cast<CDbTree *>(item->data());
        item->data(nullptr);
    }
}

// A root item of its own for building a library aside.
struct sAsideRoot {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    sAsideRoot() { root.parent(&root); }
    ~sAsideRoot() { root.clear(deletedbs); }
};

// Builds the folders of element under parent as the library file's reader does, and lists the
// databases with their elements instead of reading them at once.
void buildskeleton(Fl_Tree_Item *parent, Xml_Node *element,
                   std::vector<std::pair<Fl_Tree_Item *, Xml_Node *>> &dbs)
{
    std::string name = element->attribute("name");
    if (element->nameview() != "folder") {
        dbs.emplace_back(parent->addchild(name.c_str(), 3, 4, nullptr, nullptr), element);
        return;
    }
    int kind = element->attribute("mode") == "closed" ? 2 : 1;
    Fl_Tree_Item *folder = parent->addchild(name.c_str(), kind, 1, nullptr, nullptr);
    loadtreenode(folder, element);
    for (int i = 0; i < element->nchildren(); i++)
        buildskeleton(folder, element->child(i), dbs);
}

// Builds element (or, with siblings, its children) under parent; the databases, which hold the
// cards, are read on several threads at once.
void buildlibrary(Fl_Tree_Item *parent, Xml_Node *element, int siblings)
{
    std::vector<std::pair<Fl_Tree_Item *, Xml_Node *>> dbs;
    if (siblings)
        for (int i = 0; i < element->nchildren(); ++i)
            buildskeleton(parent, element->child(i), dbs);
    else
        buildskeleton(parent, element, dbs);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < dbs.size();)
            loadtreenode(dbs[i].first, dbs[i].second);
    };
    unsigned threads = std::min<unsigned>(8, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads && t < dbs.size(); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
}

} // namespace

Xml_Doc &restoredoc()
{
    static Xml_Doc doc;
    return doc;
}

void makebackupdoc(Xml_Doc &doc)
{
    librarysnapshot(doc);
    // The backup keeps the library's root as a folder named "Library" around everything.
    Xml_Node *root = doc.root();
    Xml_Node library("folder");
    library.addattribute("name", "Library");
    library.addattribute("mode", "open");
    for (int i = 0; i < root->nchildren(); ++i)
        library.append(std::move(*root->child(i)));
    root->clearchildren();
    root->append(std::move(library));
}

namespace
{
void preparebackup(Xml_Doc &doc, int withmedia)
{
    makebackupdoc(doc);
    if (withmedia)
        collectmedia(doc.root());
    else
        clearmedia();
}
} // namespace

int startbackup(const std::string &path, int withmedia, std::string &error)
{
    Xml_Doc doc;
    preparebackup(doc, withmedia);
    if (!writearchive(path, &doc, 1)) {
        error = archiveerror();
        return 0;
    }
    return 1;
}

int backup(const std::string &path, int withmedia, std::string &error)
{
    Xml_Doc doc;
    preparebackup(doc, withmedia);
    return savearchive(path, &doc, 1, error);
}

namespace
{
// 1 when path is an archive; else 0 with what the file door found there, or that it is corrupt.
int restorable(const std::string &path, std::string &error)
{
    restoredoc().clear();
    CPfReadFile file;
    if (!file.open(path)) {
        error = "The archive file cannot be read (" + file.reason() + "). Restoration is not possible.";
        return 0;
    }
    if (isarchive(path)) return 1;
    error = RESTORE_CORRUPT;
    return 0;
}
} // namespace

int startrestore(const std::string &path, std::string &error)
{
    // The document a running read fills is not emptied under it.
    if (archiverunning(&error)) return 0;
    if (!restorable(path, error)) return 0;
    if (!loadarchive(path, &restoredoc(), 1)) {
        error = archiveerror();
        return 0;
    }
    return 1;
}

int restoredata(int kind, std::string &error, int *made)
{
    if (made) *made = 0;
    Xml_Node *node = restoredoc().root();
    if (node && node->nameview() == "TessarinDB") node = node->nchildren() > 0 ? node->child(0) : nullptr;
    if (!node) {
        error = "The archive holds no library.";
        return 0;
    }
    sAsideRoot aside;
    bool whole = node->nameview() == "folder" && node->attribute("name") == "Library";
    buildlibrary(&aside.root, node, whole ? 1 : 0);
    if (!whole && aside.root.children() == 0) {
        error = "The archive holds no library.";
        return 0;
    }
    CLibrary &library = thelibrary();
    // An import adds beside the library as the import of a database file does: the archive's
    // "Search" databases (a backup made after a search holds one) stay out, the search node last.
    if (kind != 1) return addimported(&aside.root, library.root(), error, made);
    // The archive's saved search node (an empty "Search", written by a backup made after a search)
    // stays out too: the restored library has no search results, and its node comes with the next
    // search. A "Search" that holds cards (a file of an older version) is kept as a database.
    dropsearchnames(&aside.root, true);
    if (made) *made = cardsbelow(&aside.root);
    CEditLock lock;
    library.clear();
    for (Fl_Tree_Item *item : aside.root.childlist())
        library.root()->attach(item);
    aside.root.childlist().clear();
    keepsearchlast(library.root());
    library.changed();
    return 1;
}

int restore(const std::string &path, std::string &error)
{
    if (!restorable(path, error)) return 0;
    if (!readarchive(path, &restoredoc(), error)) return 0;
    return restoredata(1, error);
}

std::string missinglibrarymedia(const std::string &named)
{
    // A name that heads a line of named (followed by a blank or the line's end) is said there.
    auto said = [&named](const std::string &name) {
        const std::string line = "\n" + printablename(name);
        for (size_t at = named.find(line); at != std::string::npos; at = named.find(line, at + 1)) {
            const size_t end = at + line.size();
            if (end == named.size() || named[end] == ' ' || named[end] == '\n') return true;
        }
        return false;
    };
    std::vector<Fl_Tree_Item *> dbs;
    recdb(thelibrary().root(), dbs);
    std::set<std::string> checked, missing;
    std::vector<std::string> names;
    for (Fl_Tree_Item *node : dbs) {
        const CDbTree *db = static_cast<const CDbTree *>(node->data());
        if (!db) continue;
        for (const sItem *card : db->items)
            for (const CSharedText *side : {&card->itemq, &card->itema}) {
                if (side->find("\\file \"") == std::string::npos) continue;
                names.clear();
                sItem::collectmedia(*side, names);
                for (const std::string &name : names) {
                    if (!checked.insert(name).second) continue;
                    const std::string path = isabsolutemedianame(name) ? name : mediapath(name);
                    if ((path.empty() || !pf_isregular(path)) && !said(name)) missing.insert(name);
                }
            }
    }
    if (missing.empty()) return "";
    return namelist("The cards show these pictures and sounds as missing: neither the archive nor the user "
                    "folder holds them (a backup for another computer needs \"Backup everything\"):",
                    missing);
}
