// A flat HTML tokenizer for the pages the web services answer.
//
// CHtmlTokenizer turns a whole page (a NUL-terminated byte string) into a list of elements in
// document order: text runs and tags with their attributes. It builds no tree, pairs no start and
// end tags, decodes no character references ("&amp;" stays as it is) and leaves bytes as they are,
// so a UTF-8 page gives UTF-8 texts. It never fails: any byte sequence gives some element list.
//
//     CHtmlTokenizer t;
//     t.parse(page.c_str());
//     for (int i = 0; i + 1 < t.count(); i++)
//         if (t.element(i).kind == 1 && t.element(i).tag.name == "a") ...
//
// Runs of white space inside a text become one blank, and no text starts with white space.
// Comments and declarations leave no element; the body of a script or style element becomes its
// last attribute ("script" or "style") and its end tag leaves no element.
#pragma once

#include <string>
#include <vector>

struct sHtmlTag {
    enum { START = 0, END = 1, CLOSED = 2 };
    std::string name;                // as written, without '<' and the '/' of an end tag
    std::vector<std::string> names;  // attribute names in document order, repeats included
    std::vector<std::string> values; // parallel to names; "" for an attribute without a value
    int closing = START;

    // The value of the first attribute whose name equals name byte for byte. False (value
    // unchanged) when there is none.
    bool attribute(const std::string &name, std::string &value) const;
    bool hasattribute(const std::string &name) const;
};

struct sHtmlElement {
    enum { TEXT = 0, TAG = 1 };
    int kind = TEXT;
    std::string text; // a text element's text
    sHtmlTag tag;     // a tag element's tag

    bool istag(const char *name) const { return kind == TAG && tag.name == name; }
};

class CHtmlTokenizer
{
  public:
    // Appends the elements of text to the list. Always 1.
    int parse(const char *text);
    int count() const { return int(elements_.size()); }
    // The i-th element; an empty text element outside 0 <= i < count().
    const sHtmlElement &element(int i) const;

  private:
    std::vector<sHtmlElement> elements_;
};
