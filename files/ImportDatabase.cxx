#include "ImportDatabase.h"

#include "ArchiveGzip.h"
#include "Backup.h"
#include "MediaImport.h"
#include "WordListImport.h"
#include "common/helpers.h"
#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "platform/sound/SoundCheck.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

#include <atomic>
#include <cstring>
#include <map>

const char SEARCHNAMEREFUSED[] = "'Search' cannot be used as a data base name";

namespace
{

std::string lowerext(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

void deletedbs(Fl_Tree_Item *item)
{
    if (item->isitem() && item->data()) {
        delete static_cast<CDbTree *>(item->data());
        item->data(nullptr);
    }
}

} // namespace

bool dropsearchnames(Fl_Tree_Item *item, bool searchnodesonly)
{
    bool dropped = false;
    for (int i = item->children() - 1; i >= 0; --i) {
        Fl_Tree_Item *child = item->child(i);
        if (child->isitem() && (issearchnode(child) || (!searchnodesonly && isreservedname(child->name())))) {
            dropped = !issearchnode(child) || dropped;
            item->erase(i);
            child->clear(deletedbs);
            delete child;
        } else if (child->isfolder()) {
            dropped = dropsearchnames(child, searchnodesonly) || dropped;
        }
    }
    return dropped;
}

namespace
{

// What became of one markup's file: the name the cards keep, whether it was copied in, and why the
// card cannot show or play it ("" when it can).
struct sListMediaResult {
    std::string kept, why;
    int copied = 0;
};

// Brings the media of a word list's markups into the library (full paths are copied into the
// media folders, MediaImport.h), each markup once however many cards name it. Touches nothing but
// the media folders, so it may run on any thread; done counts the markups finished. Once cancel is
// set it stops, with fewer results than markups.
std::vector<sListMediaResult> bringlistmedia(const ListMedia &media, std::atomic<int> &done,
                                             const std::atomic<bool> *cancel)
{
    // The sound device stays open for all of the list's sounds.
    CSoundCheckHold device;
    std::vector<sListMediaResult> results;
    results.reserve(media.size());
    for (const auto &markup : media) {
        if (cancel && cancel->load()) break;
        sListMediaResult r;
        r.kept = importlistmedia(markup.second, markup.first.first, r.why, r.copied);
        results.push_back(r);
        done.fetch_add(1);
    }
    return results;
}

// Renames the markups' files on the cards from position from on as results say. The notice names
// every file copied in from outside the library with where it came from, and every name as the list
// wrote it whose file the cards cannot show or play, with why; "" when there is nothing to tell.
std::string importedmedia(CDbTree *db, size_t from, const ListMedia &media,
                          const std::vector<sListMediaResult> &results)
{
    std::map<std::string, std::string> renamed[2]; // per kind: a name the cards hold -> its new one
    strlist copied, unshown;
    size_t n = 0;
    for (const auto &markup : media) {
        const sListMediaResult &r = results[n++];
        const int sound = markup.first.first;
        const std::string &written = markup.first.second, &stored = markup.second;
        std::string why = r.why;
        if (r.copied) copied.push_back(r.kept + " (from " + written + ")");
        if (r.kept != stored) renamed[sound].emplace(stored, r.kept);
        // A name that climbs out of the media folders was cut to its file name by the reader.
        if (written != stored)
            why = "lies outside the library's Imgs and Sounds folders: the card names " + stored +
                  (why.empty() ? std::string() : ", which " + why);
        if (!why.empty()) unshown.push_back(written + " (" + why + ")");
    }
    if (!renamed[0].empty() || !renamed[1].empty()) {
        std::vector<std::string> names;
        std::vector<int> sounds;
        for (size_t i = from; i < db->items.size(); ++i) {
            sItem *card = db->items[i];
            for (CSharedText *side : {&card->itemq, &card->itema}) {
                if (side->find("\\file \"") == std::string::npos) continue;
                names.clear();
                sounds.clear();
                sItem::collectmedia(*side, names, &sounds);
                bool changed = false;
                for (size_t n = 0; n < names.size(); ++n) {
                    auto found = renamed[sounds[n]].find(names[n]);
                    if (found == renamed[sounds[n]].end()) continue;
                    names[n] = found->second;
                    changed = true;
                }
                if (changed) *side = sItem::replacemedia(*side, names);
            }
        }
    }
    std::string notice;
    if (!copied.empty()) notice = namelist("These files were copied into the library:", copied);
    if (!unshown.empty())
        notice += (notice.empty() ? "" : "\n\n") +
                  namelist("The cards show these pictures and sounds as missing:", unshown);
    return notice;
}

} // namespace

void recdb(Fl_Tree_Item *item, std::vector<Fl_Tree_Item *> &list)
{
    if (!item) return;
    if (item->data() && item->isitem() && !issearchnode(item)) list.push_back(item);
    for (int i = 0; i < item->children(); ++i)
        recdb(item->child(i), list);
}

int importformatof(const std::string &path)
{
    const std::string ext = lowerext(path);
    if (ext == "qv" || ext == "qva" || ext == "sqz" || ext == "sqza") return IMPORT_DATABASE;
    if (ext == "csv" || ext == "tsv") return IMPORT_CSV;
    return IMPORT_TEXT;
}

void keepsearchlast(Fl_Tree_Item *root)
{
    std::vector<Fl_Tree_Item *> &children = root->childlist();
    for (size_t i = 0; i + 1 < children.size(); ++i) {
        Fl_Tree_Item *child = children[i];
        if (issearchnode(child)) {
            children.erase(children.begin() + long(i));
            children.push_back(child);
            return;
        }
    }
}

int cardsbelow(Fl_Tree_Item *item)
{
    int databases = 0;
    return checkrmfolder(item, databases);
}

Fl_Tree_Item *addimportdb(Fl_Tree_Item *root, const std::string &name)
{
    CDbTree *db = new CDbTree;
    db->name = name;
    Fl_Tree_Item *node = root->additem(name.c_str(), 4, db, nullptr);
    keepsearchlast(root);
    return node;
}

int importwordlist(const sWordListJob &job, Fl_Tree_Item *root, Fl_Tree_Item *current, Fl_Tree_Item *&target,
                   std::string &error, int *made)
{
    target = nullptr;
    if (made) *made = 0;
    if (job.intodb) {
        // Only a database of the library is a target; the search results own no cards.
        if (!current || !current->isitem() || !current->data() || issearchnode(current)) {
            error = "Please select the database to import into";
            return 0;
        }
    } else if (job.newname == SEARCHNAME) {
        error = SEARCHNAMEREFUSED;
        return 0;
    }
    // The cards are read beside the library, and their pictures and sounds checked and copied in,
    // before the library is locked: only putting the cards in holds the autosave up.
    CDbTree read;
    ListMedia media;
    strlist notes;
    int ok =
        job.format == IMPORT_CSV
            ? importcsv(job.path, &read, job.swap, job.separator, error, &media, &notes)
            : importtext(job.path, &read, job.layout, job.swap, job.marker, job.skipempty, error, &media);
    if (!ok) return 0; // the readers add all or nothing
    std::atomic<int> done{0};
    std::vector<sListMediaResult> results;
    auto bring = [&] { results = bringlistmedia(media, done, job.cancel); };
    if (job.runmedia && !media.empty())
        job.runmedia(bring, done, int(media.size()));
    else
        bring();
    if (results.size() != media.size()) {
        error = "The import was cancelled: no cards were added.";
        return 0;
    }

    waitautosave();
    CEditLock lock;
    target = job.intodb ? current : addimportdb(root, job.newname);
    CDbTree *db = static_cast<CDbTree *>(target->data());
    const size_t first = db->items.size();
    for (sItem *card : read.items)
        db->pushnew(card);
    read.items.clear();
    read.reindex();
    if (db->items.size() != first || !job.intodb) thelibrary().changed();
    if (made) *made = int(db->items.size() - first);
    error = importedmedia(db, first, media, results);
    if (!notes.empty())
        error = namelist("These records were read otherwise than as a question and an answer:", notes) +
                (error.empty() ? "" : "\n\n") + error;
    return error.empty() ? 1 : 2;
}

int adddbdocument(Xml_Doc &doc, Fl_Tree_Item *root, std::string &error, int *made)
{
    if (made) *made = 0;
    Xml_Node *top = doc.root();
    if (!top || top->nchildren() == 0) {
        error = "The file holds no databases";
        return 0;
    }
    // The databases are built beside the library first, so the edit lock is held only while they
    // are moved in. A folder named "Library" (an export of the whole library) brings its children.
    Fl_Tree_Item staging("Library", nullptr, 1, 1, nullptr, nullptr);
    staging.parent(&staging);
    CTreeXml reader;
    for (int i = 0; i < top->nchildren(); ++i) {
        Xml_Node *element = top->child(i);
        const bool library = element->nameview() == "folder" && element->attribute("name") == "Library";
        reader.readxml(&staging, element, loadtreenode, library ? 1 : 0);
    }
    return addimported(&staging, root, error, made);
}

int addimported(Fl_Tree_Item *staging, Fl_Tree_Item *root, std::string &error, int *made)
{
    const bool dropped = dropsearchnames(staging);
    if (made) *made = cardsbelow(staging);
    {
        waitautosave();
        CEditLock lock;
        std::vector<Fl_Tree_Item *> &moved = staging->childlist();
        for (Fl_Tree_Item *child : moved)
            root->attach(child);
        moved.clear();
        keepsearchlast(root);
        thelibrary().changed();
    }
    if (dropped) {
        error = SEARCHNAMEREFUSED;
        return 2;
    }
    return 1;
}

int importdb(const std::string &path, Xml_Doc &doc, Fl_Tree_Item *root, std::string &error, int *made)
{
    if (made) *made = 0;
    doc.clear();
    const std::string ext = lowerext(path);
    if (ext == "qv" || ext == "sqz") {
        if (!loaddbfile(path, &doc, &error)) {
            if (error.empty()) error = "Could not read the database file " + path;
            return 0;
        }
        int result = adddbdocument(doc, root, error, made);
        doc.clear();
        return result;
    }
    // Anything else is taken for an archive: it is read into restoredoc() on the archive thread,
    // and the restore dialog's poll adds it to the library when the read is done.
    if (!startrestore(path, error)) return 0;
    return IMPORT_STARTED;
}
