/*
 * Loads a document into the tree and writes the tree back out. The load methods differ in how the
 * bytes reach reader_, and they all end in parseloaded(), which runs the parser over the reader's
 * text with the hooks set and then releases that text. Saving runs a CXmlWriter whose sink is a
 * string, a standard stream or an atomic file. A load or a save to a path that fails returns false
 * and leaves its code and message in errorcode_ and errortext_.
 */
#include "xml/Xml_Doc.h"

#include "platform/AtomicFile.h"
#include "xml/XmlEntities.h"
#include "xml/XmlParser.h"
#include "xml/XmlWriter.h"

#include <cstdio>
#include <new>
#include <stdexcept>

Xml_Doc::Xml_Doc() = default;
Xml_Doc::~Xml_Doc() = default;

void Xml_Doc::seterror(int code, const std::string &message)
{
    errorcode_ = code;
    // A save has no line to point at, nor has a file that could not be read: the reader's line
    // counter still holds the previous load's last line.
    if (code == XML_ERR_OPEN || code == XML_ERR_WRITEOPEN || code == XML_ERR_WRITE)
        errortext_ = message;
    else
        errortext_ = message + " in line " + reader_.linetext();
}

void Xml_Doc::clearerror()
{
    errorcode_ = 0;
    errortext_.clear();
}

void Xml_Doc::clear()
{
    top_.clear();
    clearerror();
}

bool Xml_Doc::load(const std::string &path)
{
    clearerror();
    top_.setname("root");
    bool read = false;
    try {
        // Running out of memory here leaves read false, so it is reported like a file that could
        // not be opened.
        read = reader_.readfile(path) != 0;
    } catch (const std::bad_alloc &) {
    }
    if (!read) {
        const std::string &refused = reader_.refusal();
        seterror(XML_ERR_OPEN, "Could not open file " + path + (refused.empty() ? "" : ": " + refused));
        return false;
    }
    return parseloaded();
}

bool Xml_Doc::loadbuffer(const char *data, size_t length)
{
    clearerror();
    top_.setname("root");
    if (!reader_.readbuffer(data, length)) {
        seterror(XML_ERR_OPEN, "Could not open file (out of memory)");
        return false;
    }
    return parseloaded();
}

bool Xml_Doc::loadblock(char *block, size_t length)
{
    clearerror();
    top_.setname("root");
    reader_.adopt(block, length);
    return parseloaded();
}

bool Xml_Doc::parseloaded()
{
    CXmlParser parser(*this, reader_.text(), size_t(reader_.length()));
    parser.sethook(hook_, hookcontext_);
    parser.setstarthook(starthook_, starthookcontext_);
    try {
        parser.parsedoc();
    } catch (const std::bad_alloc &) {
        reader_.release();
        // A fault recorded during the parse takes precedence over the exception that ended it.
        if (errorcode_ == 0) seterror(XML_ERR_OPEN, "Could not open file (out of memory)");
        return false;
    } catch (const std::length_error &) {
        reader_.release();
        if (errorcode_ == 0) seterror(XML_ERR_SIZE, "Could not open file (a value is too long)");
        return false;
    }
    // The line is only ever told of a fault, and the fault set it: it is not counted for a whole file.
    reader_.setposition(int64_t(parser.position()));
    // The parser was given a pointer to the reader's text, so the text has to last until
    // parsedoc() is done.
    reader_.release();
    return errorcode_ == 0;
}

std::string Xml_Doc::savetext()
{
    std::string text;
    // This sink accepts every piece, so the result of writedocument is not looked at. No check
    // comment is asked for here.
    CXmlWriter writer([&text](const char *p, size_t n) {
        text.append(p, n);
        return true;
    });
    writer.writedocument(top_);
    return text;
}

bool Xml_Doc::save(const std::string &path, bool check)
{
    return savefile(path, check, false);
}

bool Xml_Doc::saveown(const std::string &path, bool check)
{
    return savefile(path, check, true);
}

bool Xml_Doc::savefile(const std::string &path, bool check, bool own)
{
    // These two names select the streams rather than files; check and own have no effect on them.
    if (path == "stdout" || path == "stderr") {
        FILE *stream = path == "stdout" ? stdout : stderr;
        clearerror();
        CXmlWriter writer([stream](const char *p, size_t n) { return std::fwrite(p, 1, n, stream) == n; });
        // Bytes still in the stream's buffer can fail as late as the flush, so a full count from
        // fwrite does not yet prove that the output arrived.
        if (!writer.writedocument(top_) || std::fflush(stream) != 0)
            seterror(XML_ERR_WRITE, "Could not write to " + path);
        return errorcode_ == 0;
    }
    CAtomicFile file;
    if (!(own ? file.openown(path) : file.open(path))) {
        seterror(XML_ERR_WRITEOPEN, "Could not open file \"" + path + "\" for writing: " + file.reason());
        return false;
    }
    clearerror();
    CXmlWriter writer([&file](const char *p, size_t n) { return file.write(p, n) != 0; });
    writer.checkroot(check);
    bool written = writer.writedocument(top_);
    // commit() is tried only after the sink took every piece, so a half-written file does not
    // replace the old one.
    if (!written || !file.commit()) {
        // The old file is still in place: the temporary file is removed, never renamed.
        file.abort();
        seterror(XML_ERR_WRITE, "Could not save: " + file.error());
        return false;
    }
    return true;
}

std::string Xml_Doc::encode(const std::string &s)
{
    return xmlentities::encode(s);
}

std::string Xml_Doc::decode(const std::string &s)
{
    return xmlentities::decode(s);
}
