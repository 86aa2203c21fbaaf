#include "TreeXml.h"

#include "TreeItem.h"

#include <cctype>
#include <climits>

namespace
{

const int FOLDER_ICON = 1; // with closed icon 2
const int LEAF_ICON = 4;

// Elements nested in a subtree, the node itself included.
int depthof(const Xml_Node &node)
{
    int deepest = 0;
    for (int i = 0; i < node.nchildren(); i++) {
        const Xml_Node &c = *node.child(i);
        // Most elements are leaves: no call for them.
        int d = c.nchildren() ? depthof(c) : 1;
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

// An XML name in the byte form the writer puts out: a letter, '_', ':' or any byte of a non-ASCII
// character first, then also digits, '-' and '.'. "CDATA" is the writer's name for a CDATA section.
bool isxmlname(const std::string &name)
{
    if (name.empty() || name == "CDATA") return false;
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = (unsigned char)name[i];
        bool first = std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
        if (!first && (i == 0 || !(std::isdigit(c) || c == '-' || c == '.'))) return false;
    }
    return true;
}

} // namespace

void CTreeXml::finish(int ok)
{
    errortext_ = ok ? "" : doc_.error();
    errorcode_ = ok ? 0 : doc_.errorcode();
}

int CTreeXml::loaddoc(const char *path)
{
    doc_.clear();
    if (!doc_.load(path ? path : "")) {
        finish(0);
        return 0;
    }
    // A file cut right after its prologue parses, but it is not a tree: loading it as an empty
    // one would pass a damaged file off as a good one.
    if (!doc_.root()) {
        doc_.clear();
        errorcode_ = ERR_NOROOT;
        errortext_ = "The file holds no root element";
        return 0;
    }
    return 1;
}

int CTreeXml::loadline() const
{
    long long p = doc_.position();
    return p > INT_MAX ? INT_MAX : (int)p;
}

int CTreeXml::loadxml(Fl_Tree_Item *parent, const char *path, Fl_Tree_Xml_Callback cb, int siblings)
{
    if (!loaddoc(path)) return 0;
    readxml(parent, doc_.root(), cb, siblings);
    finish(1);
    return 1;
}

int CTreeXml::loadxml(Fl_Tree_Item *parent, const char *path, Fl_Tree_Xml_Callback cb)
{
    if (!loaddoc(path)) return 0;
    readxml(parent, doc_.root(), cb);
    finish(1);
    return 1;
}

void CTreeXml::readxml(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb, int siblings)
{
    if (!element) return;
    if (!siblings) {
        xmltoitem(parent, element, cb);
        return;
    }
    for (int i = 0; i < element->nchildren(); i++)
        xmltoitem(parent, element->child(i), cb);
}

void CTreeXml::readxml(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb)
{
    if (element) readtags(parent, element, cb);
}

void CTreeXml::readtags(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb)
{
    std::string tag = element->name();
    Fl_Tree_Item *item = element->nchildren() > 0
                             ? parent->addchild(tag.c_str(), 1, FOLDER_ICON, nullptr, nullptr)
                             : parent->addchild(tag.c_str(), 3, LEAF_ICON, nullptr, nullptr);
    if (cb) cb(parent, element);
    for (int i = 0; i < element->nchildren(); i++)
        readtags(item, element->child(i), cb);
}

void CTreeXml::xmltoitem(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb)
{
    std::string name = element->attribute("name");
    if (element->nameview() != "folder") {
        Fl_Tree_Item *leaf = parent->addchild(name.c_str(), 3, LEAF_ICON, nullptr, nullptr);
        if (cb) cb(leaf, element);
        return;
    }
    int kind = element->attribute("mode") == "closed" ? 2 : 1;
    Fl_Tree_Item *folder = parent->addchild(name.c_str(), kind, FOLDER_ICON, nullptr, nullptr);
    if (cb) cb(folder, element);
    for (int i = 0; i < element->nchildren(); i++)
        xmltoitem(folder, element->child(i), cb);
}

Xml_Node *CTreeXml::startsave(const char *roottag, Fl_Tree_Xml_Callback cb)
{
    doc_.clear();
    Xml_Node *root = doc_.top()->addchild(roottag ? roottag : "");
    if (cb) cb(nullptr, root);
    return root;
}

int CTreeXml::writedoc(const char *path)
{
    // A file nested deeper than the reader accepts could never be loaded again: refuse to write it
    // rather than replace a good library file with it.
    if (depthof(*doc_.root()) > XML_MAX_DEPTH) {
        doc_.clear();
        errorcode_ = ERR_TOODEEP;
        errortext_ = "Folders are nested too deeply to be saved";
        return 0;
    }
    int ok = doc_.save(path ? path : "") ? 1 : 0;
    finish(ok);
    return ok;
}

int CTreeXml::savexml(Fl_Tree_Item *item, const char *path, const char *roottag, Fl_Tree_Xml_Callback cb,
                      int siblings)
{
    Xml_Node *root = startsave(roottag, cb);
    if (siblings) {
        for (int i = 0; i < item->children(); i++)
            itemtoxml(root, item->child(i), cb);
    } else {
        itemtoxml(root, item, cb);
    }
    return writedoc(path);
}

int CTreeXml::savexml(Fl_Tree_Item *item, const char *path, const char *roottag, Fl_Tree_Xml_Callback cb)
{
    // Written as it stands, a name such as "My cards" or "a<b" would make a file no reader takes.
    if (!isxmlname(item->name())) {
        doc_.clear();
        errorcode_ = ERR_BADTAG;
        errortext_ = std::string("\"") + item->name() + "\" cannot be written as an XML tag";
        return 0;
    }
    Xml_Node *element = startsave(roottag, cb)->addchild(item->name());
    if (cb) cb(item, element);
    if (!item->isitem())
        for (int i = 0; i < item->children(); i++)
            itemtoxml(element, item->child(i), cb);
    return writedoc(path);
}

void CTreeXml::itemtoxml(Xml_Node *parent, Fl_Tree_Item *item, Fl_Tree_Xml_Callback cb)
{
    if (item->isitem()) {
        Xml_Node *element = parent->addchild("item");
        element->addattribute("name", item->name());
        if (cb) cb(item, element);
        return;
    }
    Xml_Node *element = parent->addchild("folder");
    element->addattribute("name", item->name());
    element->addattribute("mode", item->kind() == 2 ? "closed" : "open");
    if (cb) cb(item, element);
    for (int i = 0; i < item->children(); i++)
        itemtoxml(element, item->child(i), cb);
}
