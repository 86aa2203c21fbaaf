#include "xml/XmlParser.h"

#include "xml/XmlEntities.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <cstring>

namespace {

enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4, kLetter = 8 };

struct ByteClasses {
    unsigned char c[256] = {};
    ByteClasses()
    {
        for (int b : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D})
            c[b] |= kSpace;
        for (int b = 'A'; b <= 'Z'; b++)
            c[b] |= kLetter | kNameStart | kName;
        for (int b = 'a'; b <= 'z'; b++)
            c[b] |= kLetter | kNameStart | kName;
        c[int('_')] |= kNameStart | kName;
        c[int(':')] |= kNameStart | kName;
        for (int b = 0xC0; b <= 0xFF; b++)
            if (b != 0xD7 && b != 0xF7)
                c[b] |= kNameStart | kName;
        for (int b = '0'; b <= '9'; b++)
            c[b] |= kName;
        c[int('-')] |= kName;
        c[int('.')] |= kName;
        c[0xB7] |= kName;
    }
};

const ByteClasses kClasses;

inline bool is(char ch, unsigned char cls) { return (kClasses.c[static_cast<unsigned char>(ch)] & cls) != 0; }

bool isblanktext(const char* p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (!is(p[i], kSpace))
            return false;
    return true;
}

const char* findtext(const char* hay, size_t n, const char* needle, size_t m)
{
    return static_cast<const char*>(memmem(hay, n, needle, m));
}

// Moves the children built for an element into it. A long list is handed over whole instead of
// copied into an exact-size one, so a folder of many cards never needs its list twice in memory.
void adoptchildren(std::vector<Xml_Node>& into, std::vector<Xml_Node>& built)
{
    if (built.empty())
        return;
    if (into.empty() && built.size() >= 256) {
        into.swap(built);
        return;
    }
    into.reserve(into.size() + built.size());
    for (Xml_Node& n : built)
        into.push_back(std::move(n));
    built.clear();
}

} // namespace

CXmlParser::CXmlParser(Xml_Doc& doc, const char* text, size_t length)
    : doc_(doc), s_(text), n_(length), levels_(XML_MAX_DEPTH + 2), texts_(XML_MAX_DEPTH + 2)
{
}

bool CXmlParser::failed() const { return doc_.errorcode_ != 0; }

int CXmlParser::line()
{
    if (pos_ > linepos_) {
        line_ += int(std::count(s_ + linepos_, s_ + pos_, '\n'));
        linepos_ = pos_;
    }
    return line_;
}

void CXmlParser::seterror(int code, const char* message)
{
    doc_.reader_.setline(line());
    doc_.seterror(code, message);
}

void CXmlParser::publish() { doc_.reader_.setposition(int64_t(pos_)); }

bool CXmlParser::match(const char* literal, size_t length)
{
    if (n_ - pos_ < length || std::memcmp(s_ + pos_, literal, length) != 0)
        return false;
    pos_ += length;
    return true;
}

void CXmlParser::skipspace()
{
    while (pos_ < n_ && is(s_[pos_], kSpace))
        ++pos_;
}

void CXmlParser::parsedoc()
{
    skipspace();
    parseprologue();
    if (failed())
        return;
    skipspace();
    parsenode(0);
    // New top-level nodes join whatever the document node already held.
    adoptchildren(doc_.top_.children_, levels_[0]);
    if (failed())
        return;
    skipspace();
    if (!atend())
        seterror(XML_ERR_ROOTS, "malformed XML file - must have only one root node");
}

void CXmlParser::parseprologue()
{
    if (!match("<?xml", 5))
        seterror(XML_ERR_PROLOGUE, "Malformed xml-file: prologue missing");
    skipspace();
    if (!atend() && is(s_[pos_], kLetter)) {
        Xml_Node scratch;
        parseattributes(scratch);
    }
    skipspace();
    if (!match("?>", 2))
        seterror(XML_ERR_PROLOGUE, "Malformed xml-file: faulty prologue");
}

void CXmlParser::parsenode(int level)
{
    for (;;) {
        if (atend() || s_[pos_] != '<')
            return;
        if (match("<?", 2)) {
            skippi();
            return;
        }
        if (!match("<!--", 4))
            break;
        // The node after a comment is read at once into the same parent.
        skipcomment();
        skipspace();
    }
    if (match("<![CDATA[", 9)) {
        readcdata(level);
        return;
    }
    if (match("</", 2)) {
        seterror(XML_ERR_STRAYENDTAG, "straying end tag");
        return;
    }
    ++pos_;
    std::string_view name = readname();
    if (failed())
        return;
    if (level >= XML_MAX_DEPTH) {
        seterror(XML_ERR_DEPTH, "elements nested too deeply");
        return;
    }
    publish();
    std::vector<Xml_Node>& siblings = levels_[size_t(level)];
    siblings.emplace_back(name.data(), name.size());
    skipspace();
    parseattributes(siblings.back());
    if (match("/>", 2))
        return;
    if (match(">", 1)) {
        if (!parsecontent(siblings.back(), level + 1))
            siblings.pop_back();
        return;
    }
    seterror(XML_ERR_TAGEND, "tag supposed to finish");
    siblings.pop_back();
}

bool CXmlParser::parsecontent(Xml_Node& element, int level)
{
    std::vector<Xml_Node>& children = levels_[size_t(level)];
    std::string& collected = texts_[size_t(level)];
    collected.clear();
    bool hastext = false;
    for (;;) {
        if (atend()) {
            // A file cut short must not pass for a complete one.
            seterror(XML_ERR_TRUNCATED, "missing end tag at end of file");
            break;
        }
        size_t start = pos_;
        const void* lt = std::memchr(s_ + pos_, '<', n_ - pos_);
        pos_ = lt ? size_t(static_cast<const char*>(lt) - s_) : n_;
        if (pos_ > start) {
            if (!hastext)
                hastext = !isblanktext(s_ + start, pos_ - start);
            collected.append(s_ + start, pos_ - start);
        }
        if (match("</", 2)) {
            skipspace();
            if (!match(element.nameview())) {
                seterror(XML_ERR_ENDTAG, "non-matching end tag");
                children.clear();
                return false;
            }
            skipspace();
            if (!match(">", 1))
                seterror(XML_ERR_BADENDTAG, "pathologic end tag");
            break;
        }
        parsenode(level);
    }
    if (hastext) {
        if (std::memchr(collected.data(), '&', collected.size()))
            element.text_.assign(xmlentities::decode(collected));
        else
            element.text_.assign(collected.data(), collected.size());
    }
    adoptchildren(element.children_, children);
    return true;
}

void CXmlParser::parseattributes(Xml_Node& element)
{
    attrs_.clear();
    fixups_.clear();
    size_t ndecoded = 0;
    for (;;) {
        if (atend())
            break;
        skipspace();
        if (!atend() && (s_[pos_] == '/' || s_[pos_] == '>' || s_[pos_] == '?'))
            break;
        std::string_view name = readname();
        if (failed())
            break;
        std::string_view value;
        if (!atend() && s_[pos_] == '=') {
            ++pos_;
            if (atend() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                seterror(XML_ERR_QUOTE, "attribute has unknown quotation delimiters");
                break;
            }
            char quote = s_[pos_++];
            size_t start = pos_;
            const void* q = std::memchr(s_ + pos_, quote, n_ - pos_);
            size_t end = q ? size_t(static_cast<const char*>(q) - s_) : n_;
            pos_ = q ? end + 1 : n_;
            value = std::string_view(s_ + start, end - start);
            if (std::memchr(value.data(), '&', value.size())) {
                if (decoded_.size() <= ndecoded)
                    decoded_.resize(ndecoded + 8);
                decoded_[ndecoded].clear();
                xmlentities::decodeappend(decoded_[ndecoded], value);
                fixups_.push_back({attrs_.size(), ndecoded++});
            }
        }
        attrs_.push_back(CXmlAttrList::Entry{name, value});
    }
    // Views into decoded values are taken only now, when that list no longer grows.
    for (const auto& f : fixups_)
        attrs_[f.first].value = decoded_[f.second];
    if (!attrs_.empty())
        element.attrs_.assign(attrs_.data(), attrs_.size());
}

std::string_view CXmlParser::readname()
{
    if (atend() || !is(s_[pos_], kNameStart)) {
        seterror(XML_ERR_NAME, "invalid attribute name");
        return std::string_view();
    }
    size_t start = pos_++;
    while (pos_ < n_ && is(s_[pos_], kName))
        ++pos_;
    if (!atend()) {
        char c = s_[pos_];
        if (c != '=' && c != '>' && !is(c, kSpace))
            seterror(XML_ERR_NAME, "invalid attribute name(2)");
    }
    return std::string_view(s_ + start, pos_ - start);
}

void CXmlParser::readcdata(int level)
{
    publish();
    size_t start = pos_;
    const char* close = findtext(s_ + pos_, n_ - pos_, "]]>", 3);
    size_t end = close ? size_t(close - s_) : n_;
    std::vector<Xml_Node>& siblings = levels_[size_t(level)];
    // A section that follows another without a byte between continues it: this is how text
    // holding "]]>" is written.
    bool continues = lastcdataend_ == start - 9 && !siblings.empty() &&
                     siblings.back().nameview() == "CDATA";
    if (continues) {
        siblings.back().text_.append(s_ + start, end - start);
    } else {
        siblings.emplace_back("CDATA", 5);
        siblings.back().text_.assign(s_ + start, end - start);
    }
    pos_ = end;
    if (match("]]>", 3))
        lastcdataend_ = pos_;
    else
        seterror(XML_ERR_CDATA, "non-matching CDATA-block");
}

void CXmlParser::skipcomment()
{
    const char* close = findtext(s_ + pos_, n_ - pos_, "-->", 3);
    if (close) {
        pos_ = size_t(close - s_) + 3;
        return;
    }
    pos_ = n_;
    seterror(XML_ERR_COMMENT, "unclosed comment at end of file");
}

void CXmlParser::skippi()
{
    const void* gt = std::memchr(s_ + pos_, '>', n_ - pos_);
    pos_ = gt ? size_t(static_cast<const char*>(gt) - s_) + 1 : n_;
}
