// An XML document: a tree of Xml_Node elements under one document node, read from and written to
// files.
//
//     Xml_Doc doc;
//     if (!doc.load(path)) report(doc.error());     // "non-matching end tag in line 12"
//     Xml_Node* root = doc.root();
//
//     Xml_Doc out;
//     Xml_Node* r = out.top()->addchild("Tessarin");
//     ...
//     if (!out.save(path)) report(out.error());     // the old file is left as it was
//
// Reading accepts a small XML subset: an "<?xml" prologue, one root element, comments, processing
// instructions, CDATA sections and named entities. Malformed input gives a negative error code and
// a text ending in " in line N", both of the first fault found (a file that cannot be read names
// no line); the reader never reads beyond the
// file and bounds how deeply elements nest. Writing replaces the target atomically; a failed write
// names the system's reason.
//
// A document belongs to one thread at a time; only position() may be read by another thread while
// load() runs, to show progress.
#pragma once

#include "xml/XmlFileReader.h"
#include "xml/XmlParser.h"
#include "xml/Xml_Node.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Error codes of load() and save(); 0 means no error.
enum {
    XML_ERR_OPEN = -1,        // file cannot be read whole
    XML_ERR_PROLOGUE = -2,    // "<?xml ... ?>" missing or malformed
    XML_ERR_NAME = -3,        // a tag or attribute name is malformed
    XML_ERR_QUOTE = -4,       // an attribute value is not quoted
    XML_ERR_TAGEND = -5,      // a start tag does not end in ">" or "/>"
    XML_ERR_ENDTAG = -6,      // an end tag does not match its start tag
    XML_ERR_CDATA = -7,       // a CDATA section is not closed
    XML_ERR_STRAYENDTAG = -8, // an end tag where an element should begin
    XML_ERR_BADENDTAG = -9,   // an end tag's name is not followed by ">"
    XML_ERR_ROOTS = -10,      // more than the root element at the top level
    XML_ERR_TRUNCATED = -11,  // the file ends inside an element
    XML_ERR_COMMENT = -12,    // the file ends inside a comment
    XML_ERR_DEPTH = -13,      // elements nested deeper than XML_MAX_DEPTH
    XML_ERR_SIZE = -14,       // an element's text, attributes or CDATA longer than allowed
    XML_ERR_WRITEOPEN = -20,  // the target cannot be created
    XML_ERR_WRITE = -21,      // writing, syncing or replacing the target failed
};

// How deeply elements may nest in a file that is read.
constexpr int XML_MAX_DEPTH = 256;
// The most bytes an element's text, its attributes together, or one CDATA section may hold in a
// file that is read (the attribute store counts in 32 bits).
constexpr size_t XML_MAX_VALUE = size_t(1) << 30;

class Xml_Doc
{
  public:
    Xml_Doc();
    ~Xml_Doc();
    Xml_Doc(const Xml_Doc &) = delete;
    Xml_Doc &operator=(const Xml_Doc &) = delete;

    // The document node; a new document's root element is added to it.
    Xml_Node *top() { return &top_; }
    // The first child of the document node, or null.
    Xml_Node *root() { return top_.child(0); }

    // Removes every element, clears the error; the document node keeps its name.
    void clear();
    std::string error() const { return errortext_; }
    int errorcode() const { return errorcode_; }

    // Reads a file and appends its root element to the document node (which is named "root").
    // True when no error was found.
    bool load(const std::string &path);
    // The same for a file's bytes already in memory (an archive entry, a test, a fuzzer).
    bool loadbuffer(const char *data, size_t length);
    // The same for bytes in a block from malloc with room for one more byte, which the document
    // takes over instead of copying (an inflated archive entry); it is freed by the document.
    bool loadblock(char *block, size_t length);
    // Lowers the size cap of later loads below XML_MAX_VALUE (a caller that expects small files).
    void setvaluelimit(size_t bytes) { maxvalue_ = bytes < XML_MAX_VALUE ? bytes : XML_MAX_VALUE; }
    // A hook for every element completed by the following loads (null: none); see XmlElementHook.
    void setelementhook(XmlElementHook hook, void *context)
    {
        hook_ = hook;
        hookcontext_ = context;
    }
    // A hook for the start of every element of the following loads (null: none); see XmlStartHook.
    void setstarthook(XmlStartHook hook, void *context)
    {
        starthook_ = hook;
        starthookcontext_ = context;
    }
    // Bytes of the file consumed so far by a running or the last load.
    int64_t position() const { return reader_.position(); }
    // What the check of the file the last load() read says of its bytes.
    const CXmlFileCheck &filecheck() const { return reader_.filecheck(); }

    // Writes the root element to path, replacing the file atomically: on failure the old file is
    // untouched and false is returned. "stdout" and "stderr" write to those streams.
    // With check the root element ends with the file's check (CXmlWriter::writecheck).
    bool save(const std::string &path, bool check = false);
    // The same for the program's own save of one of its own files (the library, its autosave and crash
    // save, the settings), which save() refuses (platform/OwnFiles.h).
    bool saveown(const std::string &path, bool check = false);
    // The text save() would write.
    std::string savetext();

    static std::string encode(const std::string &s);
    static std::string decode(const std::string &s);

  protected:
    void seterror(int code, const std::string &message);
    void clearerror();

  private:
    bool savefile(const std::string &path, bool check, bool own);
    friend class CXmlParser;
    bool parseloaded();

    Xml_Node top_;
    CXmlFileReader reader_;
    XmlElementHook hook_ = nullptr;
    void *hookcontext_ = nullptr;
    XmlStartHook starthook_ = nullptr;
    void *starthookcontext_ = nullptr;
    std::string errortext_;
    int errorcode_ = 0;
    size_t maxvalue_ = XML_MAX_VALUE;
};
