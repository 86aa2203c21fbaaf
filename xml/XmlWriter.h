// Turns an element tree into the text of an XML file.
//
// The layout: the declaration line, then the root element, each element on a line of its own,
// four blanks of indentation per level, LF line ends. Attribute values and texts are escaped;
// names and CDATA sections are written as they are, and a CDATA text holding "]]>" is split into
// back-to-back sections that the reader joins again. Output is handed to the sink in large pieces,
// so a big file never has to exist twice in memory.
#pragma once

#include "xml/XmlDigest.h"
#include "xml/Xml_Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CXmlWriter
{
  public:
    // The sink gets each piece of output; returning false stops the writing.
    using Sink = std::function<bool(const char *data, size_t length)>;
    explicit CXmlWriter(Sink sink) : sink_(std::move(sink)) {}

    // Writes the declaration line and the first child of the document node. False when the sink
    // refused a piece.
    bool writedocument(const Xml_Node &top);
    void writenode(const Xml_Node &node, int indent);
    bool flush();

    // Writing a document piece by piece, without a tree, in the layout writenode gives: the
    // declaration line; a start tag that ends the element at once (empty) or opens it for
    // children; the end tag of such an element; a CDATA section on a line of its own. Elements
    // written this way hold no text. Finish with flush().
    void declaration();
    void starttag(std::string_view name, const CXmlAttrList::Entry *attrs, size_t n, int indent, bool empty);
    void endtag(std::string_view name, int indent);
    void cdata(std::string_view text, int indent);
    // Bytes already laid out and escaped (whole lines), written as they are.
    void raw(const char *data, size_t length);
    bool ok() const { return ok_; }

    // The check of a file (xml/XmlDigest.h): a comment line that holds the digest of every byte
    // written before it and after it. writecheck() writes it here (inside the root element, before
    // its end tag); with checkroot(true) writenode writes it as the last line of the element at
    // indent 0. The digest is filled in by the last flush(), after which nothing more is written.
    // xmlfilecheck() tells whether a file is still what was written.
    void writecheck(int indent);
    void checkroot(bool on) { checkroot_ = on; }

  private:
    void maybeflush();
    void digestpending();

    Sink sink_;
    std::string out_;
    bool ok_ = true;
    bool checkroot_ = false;
    CXmlDigest digest_;
    size_t digested_ = 0;                // bytes of out_ already in digest_
    size_t checkat_ = std::string::npos; // where the check's comment is in out_
};

// The file at path: 1 when its check matches its bytes, 0 when they were changed after it was
// written (or the file cannot be read), -1 when it carries no check (a file of an older version, or
// one made by hand). digest, when given, gets the digest of every byte but the check.
int xmlfilecheck(const std::string &path, uint64_t *digest = nullptr);
