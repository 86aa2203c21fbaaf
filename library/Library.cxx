#include "Library.h"

#include "DbTree.h"
#include "xml/Xml_Node.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
void deletedb(Fl_Tree_Item *item)
{
    if (item->isitem() && item->data()) {
        delete static_cast<CDbTree *>(item->data());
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
} // namespace

CLibrary::CLibrary() { root_.parent(&root_); }

CLibrary::~CLibrary() { clear(); }

void CLibrary::clear()
{
    root_.clear(deletedb);
    changed();
}

int CLibrary::load(const char *path)
{
    clear();
    if (!xml_.loadxml(&root_, path, loadtreenode, 1)) {
        error_ = xml_.error();
        clear();
        return 0;
    }
    error_.clear();
    return 1;
}

int CLibrary::save(const char *path)
{
    if (!xml_.savexml(&root_, path, "TessarinDB", savetreenode, 1)) {
        error_ = xml_.error();
        return 0;
    }
    error_.clear();
    return 1;
}

int64_t CLibrary::loadposition() const { return xml_.loadline(); }

void CLibrary::databases(std::vector<CDbTree *> &out) { collectdbs(&root_, out); }

CLibrary &thelibrary()
{
    static CLibrary library;
    return library;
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
    db->writestats(element->addchild("dbstat"));
    Xml_Node *cards = element->addchild("folder");
    cards->addattribute("name", item->name());
    db->writeitems(cards);
}

void loadtreenode(Fl_Tree_Item *item, Xml_Node *element)
{
    if (element->nameview() != "db") return;
    CDbTree *db = new CDbTree;
    item->data(db);
    db->name = element->attribute("name");
    db->setretention(element->hasattribute("retrate") ? float(std::atof(element->attribute("retrate").c_str()))
                                                      : 0.85f);
    loaddbitems(db, element);
}

void rmsearchres(Fl_Tree_Item *item)
{
    if (item->isitem() && item->data()) {
        CDbTree *db = static_cast<CDbTree *>(item->data());
        if (!db->ownscards()) {
            db->items.clear();
            db->reindex();
            item->icon(5);
        }
    }
    for (int i = 0; i < item->children(); ++i)
        rmsearchres(item->child(i));
}
