// CTreeXml: the folder-and-leaf skeleton of a tree as an XML file, in both directions.
//
// Folders become "folder" elements with "name" and "mode" ("open"/"closed"), leaves "item" elements
// with "name"; a per-node callback lets the application put its own content on each element and
// read it back. Loads and saves go through one document that stays until the next load or save, so
// the elements a load's callback was given can still be read after the load (the tree is then held
// twice in memory). Saving replaces the file atomically; a failed save leaves the old file as it was.
//
// No toolkit calls: loads and saves may run on a worker thread. While a load runs, the one thing
// another thread may do is read loadline() for a progress display.
#pragma once

#include "xml/Xml_Doc.h"

#include <string>

namespace qz
{
class Fl_Tree_Item;
}
using qz::Fl_Tree_Item;
class Xml_Node;

// Called for every element written or read, with its item (null for the root element on saving).
typedef void (*Fl_Tree_Xml_Callback)(Fl_Tree_Item *item, Xml_Node *element);

class CTreeXml
{
  public:
    // With siblings set, every child element of the root element becomes an item under parent;
    // without, the root element itself does. 1 when the file was read and parsed; 0 otherwise, and
    // then no item was added and no callback called.
    int loadxml(Fl_Tree_Item *parent, const char *path, Fl_Tree_Xml_Callback cb, int siblings);
    // Reads tags as names: the root element and everything below it become items named after their
    // tags, elements with children open folders. The callback gets the parent item.
    int loadxml(Fl_Tree_Item *parent, const char *path, Fl_Tree_Xml_Callback cb);
    void readxml(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb, int siblings);
    void readxml(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb);
    void xmltoitem(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb);

    // With siblings set, item's children are written under the root element; without, item itself.
    // 1 when the file was written; 0 leaves the old file untouched.
    int savexml(Fl_Tree_Item *item, const char *path, const char *roottag, Fl_Tree_Xml_Callback cb,
                int siblings);
    // Writes item itself as one element under the root element, tagged with the item's name and
    // without "name" and "mode"; its children below it as savexml does. An item name that is no
    // XML name (or is "CDATA") cannot be a tag: 0 with ERR_BADTAG, and no file is written.
    int savexml(Fl_Tree_Item *item, const char *path, const char *roottag, Fl_Tree_Xml_Callback cb);
    void itemtoxml(Xml_Node *parent, Fl_Tree_Item *item, Fl_Tree_Xml_Callback cb);

    // A hook for every element completed by the following loads (see XmlElementHook); null: none.
    void setelementhook(XmlElementHook hook, void *context) { doc_.setelementhook(hook, context); }
    // A hook for the start of every element of the following loads (see XmlStartHook); null: none.
    void setstarthook(XmlStartHook hook, void *context) { doc_.setstarthook(hook, context); }

    // Bytes of the file consumed by the running or the last load; safe to read from another thread.
    int loadline() const;
    // What the check of the file the last load read says of its bytes (see CXmlFileCheck).
    const CXmlFileCheck &filecheck() const { return doc_.filecheck(); }
    // A save refused because the tree nests deeper than a load would accept.
    static constexpr int ERR_TOODEEP = -30;
    // A load of a file without a root element (cut after its prologue).
    static constexpr int ERR_NOROOT = -31;
    // A save with an item's name as a tag that is no XML name.
    static constexpr int ERR_BADTAG = -32;
    // Why the last load or save failed ("" after success).
    const std::string &error() const { return errortext_; }
    int errorcode() const { return errorcode_; }

  private:
    int loaddoc(const char *path);
    void readtags(Fl_Tree_Item *parent, Xml_Node *element, Fl_Tree_Xml_Callback cb);
    void finish(int ok);
    Xml_Node *startsave(const char *roottag, Fl_Tree_Xml_Callback cb);
    int writedoc(const char *path);

    Xml_Doc doc_;
    std::string errortext_;
    int errorcode_ = 0;
};
