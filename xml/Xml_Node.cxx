/*
 * Adds, reads and searches the attributes and children of a node. Lookups that find nothing give
 * an empty value or null, not an error. The find methods share cursor_: findfirst resets it, a
 * match in find stores its index, and findnext resumes one past it, so findnext depends on the
 * search made before it.
 */
#include "xml/Xml_Node.h"

Xml_Attr Xml_Node::addattribute(const std::string &name, const std::string &value)
{
    attrs_.add(name, value);
    return Xml_Attr(name, value);
}

bool Xml_Node::hasattribute(const std::string &name) const
{
    std::string_view v;
    return attrs_.find(name, v);
}

std::string Xml_Node::attribute(const std::string &name) const
{
    std::string_view v;
    return attrs_.find(name, v) ? std::string(v) : std::string();
}

Xml_Attr Xml_Node::attributeat(int i) const
{
    size_t pos = 0;
    CXmlAttrList::Entry e;
    // Walks the list from the front, so a loop over all indexes takes quadratic time; a negative i
    // gives the empty pair without walking.
    for (int k = 0; i >= 0 && attrs_.next(pos, e); k++)
        if (k == i) return Xml_Attr(std::string(e.name), std::string(e.value));
    return Xml_Attr();
}

Xml_Node *Xml_Node::addchild(const std::string &name)
{
    children_.emplace_back(name);
    return &children_.back();
}

void Xml_Node::addcdata(const std::string &text)
{
    children_.emplace_back("CDATA", 5);
    children_.back().settext(text);
}

Xml_Node *Xml_Node::child(int i)
{
    return (i < 0 || i >= nchildren()) ? nullptr : &children_[size_t(i)];
}

const Xml_Node *Xml_Node::child(int i) const
{
    return (i < 0 || i >= nchildren()) ? nullptr : &children_[size_t(i)];
}

Xml_Node *Xml_Node::find(const std::string &name, int from)
{
    for (int i = from < 0 ? 0 : from; i < nchildren(); i++) {
        if (children_[size_t(i)].name_.view() == name) {
            cursor_ = i;
            return &children_[size_t(i)];
        }
    }
    return nullptr;
}

Xml_Node *Xml_Node::findfirst(const std::string &name)
{
    cursor_ = 0;
    return find(name, 0);
}

Xml_Node *Xml_Node::findnext(const std::string &name)
{
    // With children a, CDATA, a: after a match at 0 the search starts at 1 and finds 2.
    cursor_++;
    return find(name, cursor_);
}

void Xml_Node::clear()
{
    clearchildren();
    clearattributes();
    cleartext();
}
