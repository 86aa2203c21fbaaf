// One element of an XML document: its tag name, attributes, text and child elements.
//
// A node owns its children by value, in the order they were added; copying a node copies the
// whole subtree, moving it moves the subtree without copying anything. Adding or removing a child
// may move the children already there, so a pointer to a child is only good until the parent's
// child list changes next. A child named "CDATA" stands for a CDATA section: its text is the
// section's content.
//
// Walking the children of one name:
//     for (Xml_Node* c = n.findfirst("item"); c; c = n.findnext("item")) ...
// The search cursor belongs to the node, so two such walks over one node must not interleave.
#pragma once

#include "xml/XmlAttrList.h"
#include "xml/XmlString.h"
#include "xml/Xml_Attr.h"

#include <string>
#include <string_view>
#include <vector>

class Xml_Node
{
  public:
    Xml_Node() noexcept = default;
    explicit Xml_Node(const std::string &name) : name_(name) {}
    Xml_Node(const char *name, size_t length) : name_(name, length) {}
    Xml_Node(const Xml_Node &) = default;
    Xml_Node(Xml_Node &&) noexcept = default;
    Xml_Node &operator=(const Xml_Node &) = default;
    Xml_Node &operator=(Xml_Node &&) noexcept = default;
    ~Xml_Node() = default;

    void setname(const std::string &name) { name_.assign(name); }
    std::string name() const { return name_.str(); }
    std::string_view nameview() const { return name_.view(); }

    void settext(const std::string &text) { text_.assign(text); }
    std::string text() const { return text_.str(); }
    std::string_view textview() const { return text_.view(); }
    int textlength() const { return int(text_.size()); }
    void cleartext() { text_.clear(); }

    Xml_Attr addattribute(const std::string &name, const std::string &value);
    // The same without building a copy of the pair to return: for writers adding many.
    void putattribute(std::string_view name, std::string_view value) { attrs_.add(name, value); }
    void putattributes(const CXmlAttrList::Entry *entries, size_t n) { attrs_.add(entries, n); }
    int nattributes() const { return attrs_.count(); }
    bool hasattribute(const std::string &name) const;
    // The value of the first attribute of that name; "" when there is none.
    std::string attribute(const std::string &name) const;
    // The attribute at index i in the order of addition (an empty pair when out of range).
    Xml_Attr attributeat(int i) const;
    void clearattributes() { attrs_.clear(); }
    const CXmlAttrList &attributes() const { return attrs_; }

    Xml_Node *addchild(const std::string &name);
    // Room for n children in all, for a writer that knows how many it adds.
    void reservechildren(int n) { children_.reserve(size_t(n < 0 ? 0 : n)); }
    void append(const Xml_Node &node) { children_.push_back(node); }
    void append(Xml_Node &&node) { children_.push_back(std::move(node)); }
    void addcdata(const std::string &text);

    Xml_Node *child(int i);
    const Xml_Node *child(int i) const;
    int nchildren() const { return int(children_.size()); }

    Xml_Node *find(const std::string &name, int from);
    Xml_Node *findfirst(const std::string &name);
    Xml_Node *findnext(const std::string &name);

    void clearchildren() { children_.clear(); }
    // Removes children, attributes and text; the name and the search cursor stay.
    void clear();

  private:
    friend class CXmlParser;

    std::vector<Xml_Node> children_;
    CXmlAttrList attrs_;
    CXmlString name_;
    CXmlString text_;
    int cursor_ = 0;
};
