/*
 * Turns a tree node into a library document: folders recurse, and a database becomes a "db"
 * element holding its statistics and its cards. A card selection takes the same path through a
 * temporary database object. Learning data is written first and then stripped from the finished
 * document, so the cards in the library keep theirs.
 */
#include "ExportDatabase.h"

#include "WordListExport.h"
#include "common/helpers.h"
#include "library/DbTree.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

namespace
{

void writedbelement(Fl_Tree_Item *node, const CDbTree *db, Xml_Node *parent, int keepstats)
{
    Xml_Node *element = parent->addchild("db");
    element->addattribute("name", node->name());
    // A node without a database leaves a "db" element that has only its name.
    if (!db) return;
    element->addattribute("retrate", floattostr(db->retention()));
    // Added even without keepstats, then left empty.
    Xml_Node *dbstat = element->addchild("dbstat");
    if (keepstats) db->writestats(dbstat);
    Xml_Node *cards = element->addchild("folder");
    cards->addattribute("name", node->name());
    db->writeitems(cards);
}

} // namespace

void writedbtree(Fl_Tree_Item *node, Xml_Node *parent, int keepstats)
{
    if (node->isitem()) {
        writedbelement(node, static_cast<const CDbTree *>(node->data()), parent, keepstats);
        return;
    }
    Xml_Node *element = parent->addchild("folder");
    element->addattribute("name", node->name());
    element->addattribute("mode", node->isopen() ? "open" : "closed");
    for (int i = 0; i < node->children(); ++i) {
        Fl_Tree_Item *child = node->child(i);
        // The search results list cards of other databases: written here they would come twice.
        if (issearchnode(child)) continue;
        writedbtree(child, element, keepstats);
    }
}

void stripitemstats(Xml_Node *element)
{
    if (element->nameview() == "side") {
        // Read before clearattributes() wipes it; type is the one old attribute a side keeps.
        std::string type = element->attribute("type");
        element->clearattributes();
        element->addattribute("type", type);
        sRepRecord fresh;
        fresh.reset();
        fresh.writexml(element);
    }
    for (int i = 0; i < element->nchildren(); ++i)
        stripitemstats(element->child(i));
}

void builddbexport(Xml_Doc &doc, Fl_Tree_Item *node, int scope, const std::vector<sItem *> &selected,
                   int keepstats, int keepitems)
{
    doc.clear();
    Xml_Node *root = doc.top()->addchild("TessarinDB");
    root->addattribute("version", "1.0");
    // A folder, or a node without a database, falls through to the full export even with the
    // selection scope.
    if (scope == EXPORT_SELECTION && node->isitem() && node->data()) {
        // A view of the selected cards beside the tree: it owns none of them and leaves the
        // database, its cards and its learning queue as they are.
        CDbTree view(*static_cast<const CDbTree *>(node->data()));
        view.setownscards(0);
        view.items = selected;
        view.reindex();
        view.session.clear();
        // Passes 0 whatever keepstats says: the statistics describe the whole database, not the
        // selection.
        writedbelement(node, &view, root, 0);
    } else {
        writedbtree(node, root, keepstats);
    }
    if (!keepitems) stripitemstats(root);
}
