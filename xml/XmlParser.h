// The parse of one document's text into its element tree (used by Xml_Doc::load).
//
// One pass from front to back over the text, never reading beyond the NUL byte that follows it
// (the reader's block holds one). Elements are built in place in per-level lists and moved into
// their parent when complete, so no subtree is ever copied; the depth of nesting is bounded.
// Errors do not stop the parse: the last error raised is the one reported, and once one is
// raised no further element is built.
#pragma once

#include "xml/XmlAttrList.h"
#include "xml/XmlBlockPool.h"
#include "xml/Xml_Node.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Xml_Doc;
class CXmlParser;
struct CXmlTextBlock;
class CXmlFlatElement;
class CXmlCursor;

// Called for every element the moment it is complete (attributes, text and children read), with
// its nesting level (0 for the root element). Returning true takes the element over: the parser
// drops it, so a reader can consume a large file element by element instead of holding the whole
// tree. The elements still open above it are parser.openelement(0 .. level - 1).
using XmlElementHook = bool (*)(void *context, Xml_Node &element, int level, const CXmlParser &parser);

// Called at the start of every element, once its name is read, with its nesting level. A reader
// that wants the element may read it whole with parser.readflat and return true: the parser goes
// on after the element, which joins no tree, and neither hook sees its children. Returning false
// leaves the element to the parser. The elements open above it are parser.openelement(0 .. level - 1).
using XmlStartHook = bool (*)(void *context, std::string_view name, int level, CXmlParser &parser);

class CXmlParser
{
  public:
    // text holds length bytes and a NUL byte after them.
    CXmlParser(Xml_Doc &doc, const char *text, size_t length);
    void parsedoc();
    void sethook(XmlElementHook hook, void *context)
    {
        hook_ = hook;
        hookcontext_ = context;
    }
    void setstarthook(XmlStartHook hook, void *context)
    {
        starthook_ = hook;
        starthookcontext_ = context;
    }
    // Inside a start hook: reads the element into flat when it has the flat shape (see XmlFlat.h)
    // and would be read without an error, and gives true; otherwise reads nothing and gives false,
    // and the parser reads the element as usual. The shape: attributes without entities; in the
    // content white space and child elements; in a child's content white space and CDATA sections.
    bool readflat(CXmlFlatElement &flat);
    // Inside a start hook, for a reader that knows the exact bytes its own writer gives the element:
    // sets at to where the text stands (see XmlScan.h) and gives true, or gives false where the
    // element is the parser's to read whatever its bytes. skipto goes on after what the cursor read,
    // which ends the element.
    bool cursor(CXmlCursor &at) const;
    void skipto(const CXmlCursor &read);
    // The counted block the text lies in, null when it has none: a reader may keep texts of a flat
    // element (CSharedText::inblock) beyond the parse.
    CXmlTextBlock *textblock() const;
    // The element open at that level while a hook runs below it.
    const Xml_Node &openelement(int level) const { return levels_[size_t(level)].back(); }
    // Bytes consumed, and the line feeds among them (counted when asked, from where it was last
    // asked: a fault's line costs nothing until there is a fault).
    size_t position() const { return pos_; }
    int line();

  private:
    void parseprologue();
    void parsenode(int level);
    bool parsecontent(Xml_Node &element, int level);
    void parseattributes(Xml_Node &element);
    std::string_view readname();
    void readcdata(int level);
    void skipcomment();
    void skippi();

    // Called several times per element, mostly with a short literal: inline, so the compare is too.
    bool match(const char *literal, size_t length)
    {
        if (n_ - pos_ < length || std::memcmp(s_ + pos_, literal, length) != 0) return false;
        pos_ += length;
        return true;
    }
    bool match(std::string_view literal) { return match(literal.data(), literal.size()); }
    void skipspace();
    bool atend() const { return pos_ >= n_; }
    void seterror(int code, const char *message);
    bool failed() const;
    void publish();
    void finished(std::vector<Xml_Node> &siblings, int level);
    bool flatattributes(CXmlFlatElement &flat, size_t &count);
    bool flatblank();
    bool flatendtag(std::string_view name);

    Xml_Doc &doc_;
    const char *s_;
    size_t n_;
    size_t maxvalue_;
    size_t pos_ = 0;
    size_t linepos_ = 0;
    int line_ = 0;
    size_t lastcdataend_ = size_t(-1);

    // Children under construction, one list per nesting level; level 0 holds new top-level nodes.
    std::vector<std::vector<Xml_Node>> levels_;
    // Character data collected per level.
    std::vector<std::string> texts_;
    // White-space segments per level, as (start, length), until a segment holds other bytes.
    std::vector<std::vector<std::pair<size_t, size_t>>> blanks_;
    // Attributes of the start tag being read, packed; an entity-decoded value.
    std::vector<unsigned char> packed_;
    std::string decoded_;
    // Texts and attribute blocks of the new elements are cut from here.
    CXmlBlockPool pool_;
    XmlElementHook hook_ = nullptr;
    void *hookcontext_ = nullptr;
    XmlStartHook starthook_ = nullptr;
    void *starthookcontext_ = nullptr;
    // The element whose start the start hook is told about.
    std::string_view startname_;
    int startlevel_ = 0;
};
