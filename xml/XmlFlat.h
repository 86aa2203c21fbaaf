// A small element read straight from a document's text, without building nodes.
//
// A reader that meets many elements of one simple shape (the cards of a library: a start tag with
// attributes, child elements that are empty or hold only CDATA sections) can have each read into
// this view instead of into an Xml_Node tree (CXmlParser::readflat). Names, attribute values and
// section texts are views into the text being parsed, valid until the next element is read into the
// same CXmlFlatElement. The nodes answer the read-only questions of Xml_Node under the same names,
// so one template can read either: a CDATA section is a child named "CDATA" whose text is the
// section, and an element's own text is always empty (the shape allows only white space there).
#pragma once

#include "xml/XmlAttrList.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CXmlParser;

// Attributes of a flat node, in the order of the start tag.
class CXmlFlatAttrs
{
  public:
    int count() const { return int(n_); }
    // The value of the first attribute named name; false when there is none.
    bool find(std::string_view name, std::string_view &value) const
    {
        for (size_t i = 0; i < n_; ++i)
            if (at_[i].name == name) {
                value = at_[i].value;
                return true;
            }
        return false;
    }
    // Walks the attributes in order: start with pos 0; gives false after the last one.
    bool next(size_t &pos, CXmlAttrList::Entry &entry) const
    {
        if (pos >= n_) return false;
        entry = at_[pos++];
        return true;
    }
    // The attributes as one array of count() entries.
    const CXmlAttrList::Entry *entries() const { return at_; }
    // Calls f(name, value) for each attribute in order.
    template <class F> void each(F f) const
    {
        for (const CXmlAttrList::Entry *a = at_, *end = at_ + n_; a != end; ++a)
            f(a->name, a->value);
    }

  private:
    friend class CXmlParser;
    const CXmlAttrList::Entry *at_ = nullptr;
    size_t n_ = 0;
};

class CXmlFlatNode
{
  public:
    std::string_view nameview() const { return name_; }
    std::string_view textview() const { return text_; }
    const CXmlFlatAttrs &attributes() const { return attrs_; }
    int nchildren() const { return int(nkids_); }
    const CXmlFlatNode *child(int i) const { return i < 0 || size_t(i) >= nkids_ ? nullptr : kids_ + i; }

  private:
    friend class CXmlParser;
    std::string_view name_;
    std::string_view text_;
    CXmlFlatAttrs attrs_;
    const CXmlFlatNode *kids_ = nullptr;
    size_t nkids_ = 0;
    // While reading: where the node's attributes and children begin in the element's lists.
    size_t firstattr_ = 0;
    size_t firstkid_ = 0;
};

// The storage of one flat element; kept and reused by the reader, so that reading many elements
// allocates nothing once the lists have grown.
class CXmlFlatElement
{
  public:
    const CXmlFlatNode &element() const { return element_; }

  private:
    friend class CXmlParser;
    CXmlFlatNode element_;
    std::vector<CXmlFlatNode> children_;
    std::vector<CXmlFlatNode> sections_;
    std::vector<CXmlAttrList::Entry> attrs_; // the first nattrs_ are the element's
    size_t nattrs_ = 0;
};
