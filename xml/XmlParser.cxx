#include "xml/XmlParser.h"

#include "xml/XmlEntities.h"
#include "xml/XmlFlat.h"
#include "xml/XmlScan.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

using xmlscan::findmarker;
using xmlscan::scanvalue;
using xmlscan::skipblanks;

enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4, kLetter = 8 };

// Built at compile time, so the table is ready even for a load during static initialisation.
struct ByteClasses {
    unsigned char c[256] = {};
    constexpr ByteClasses()
    {
        c[0x20] = c[0x09] = c[0x0A] = c[0x0B] = c[0x0C] = c[0x0D] = kSpace;
        for (int b = 'A'; b <= 'Z'; b++)
            c[b] = c[b + 32] = kLetter | kNameStart | kName;
        c[int('_')] = c[int(':')] = kNameStart | kName;
        for (int b = 0xC0; b <= 0xFF; b++)
            if (b != 0xD7 && b != 0xF7) c[b] = kNameStart | kName;
        for (int b = '0'; b <= '9'; b++)
            c[b] = kName;
        c[int('-')] = c[int('.')] = c[0xB7] = kName;
    }
};

constexpr ByteClasses kClasses;

inline bool is(char ch, unsigned char cls)
{
    return (kClasses.c[static_cast<unsigned char>(ch)] & cls) != 0;
}

// Counts line feeds, sixty-four bytes at a time.
int countlines(const char *p, size_t n)
{
    int count = 0;
    const char *end = p + n;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    auto feeds = [&](const char *at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), lf);
    };
    while (end - p >= 64) {
        // Each byte of sums counts the line feeds in its lane (a compare gives -1), for at most
        // 63 blocks of four.
        __m128i sums = zero;
        for (int blocks = 0; blocks < 63 && end - p >= 64; ++blocks, p += 64)
            sums = _mm_sub_epi8(_mm_sub_epi8(sums, _mm_add_epi8(feeds(p), feeds(p + 16))),
                                _mm_add_epi8(feeds(p + 32), feeds(p + 48)));
        __m128i total = _mm_sad_epu8(sums, zero);
        count += _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
    }
    if (end - p >= 16) {
        __m128i sums = zero;
        for (; end - p >= 16; p += 16)
            sums = _mm_sub_epi8(sums, feeds(p));
        __m128i total = _mm_sad_epu8(sums, zero);
        count += _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
    }
#endif
    for (; p < end; ++p)
        count += *p == '\n';
    return count;
}

// Scans character data up to the next '<' (or end) and tells whether it was all white space.
// Most of a file's bytes are such data, largely the layout's indentation, so this looks at
// sixteen bytes at a time.
const char *scantext(const char *p, const char *end, bool &blank)
{
    blank = true;
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi8('<'), sp = _mm_set1_epi8(' '), lf = _mm_set1_epi8('\n'),
                  cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned ltmask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
        unsigned spmask = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, lf)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)))));
        unsigned upto = ltmask ? ((ltmask & (0u - ltmask)) - 1) : 0xFFFFu;
        unsigned other = ~spmask & upto;
        // The two rarer white-space bytes (0x0B, 0x0C) are checked one by one.
        for (unsigned m = other; blank && m; m &= m - 1)
            blank = is(p[__builtin_ctz(m)], kSpace);
        if (ltmask) return p + __builtin_ctz(ltmask);
        p += 16;
    }
#endif
    for (; p < end && *p != '<'; ++p) {
        if (blank && !is(*p, kSpace)) blank = false;
    }
    return p;
}

// Moves the children built for an element into it. A long list is handed over whole instead of
// copied into an exact-size one, so a folder of many cards never needs its list twice in memory.
void adoptchildren(std::vector<Xml_Node> &into, std::vector<Xml_Node> &built)
{
    if (built.empty()) return;
    if (into.empty() && built.size() >= 256) {
        into.swap(built);
        return;
    }
    into.reserve(into.size() + built.size());
    for (Xml_Node &n : built)
        into.push_back(std::move(n));
    built.clear();
}

} // namespace

CXmlParser::CXmlParser(Xml_Doc &doc, const char *text, size_t length)
    : doc_(doc), s_(text), n_(length), maxvalue_(doc.maxvalue_), levels_(XML_MAX_DEPTH + 2),
      texts_(XML_MAX_DEPTH + 2), blanks_(XML_MAX_DEPTH + 2)
{
}

CXmlTextBlock *CXmlParser::textblock() const
{
    const CXmlFileReader &reader = doc_.reader_;
    return reader.text() == s_ ? reader.block() : nullptr;
}

bool CXmlParser::failed() const
{
    return doc_.errorcode_ != 0;
}

int CXmlParser::line()
{
    if (pos_ > linepos_) {
        line_ += countlines(s_ + linepos_, pos_ - linepos_);
        linepos_ = pos_;
    }
    return line_;
}

void CXmlParser::seterror(int code, const char *message)
{
    // The first fault found is the one reported: what the parse trips over after it (an end tag
    // that no longer matches, a tag cut off by a skipped value) only follows from it.
    if (failed()) return;
    doc_.reader_.setline(line());
    doc_.seterror(code, message);
}

void CXmlParser::publish()
{
    doc_.reader_.setposition(int64_t(pos_));
}

void CXmlParser::finished(std::vector<Xml_Node> &siblings, int level)
{
    if (hook_ && !failed() && hook_(hookcontext_, siblings.back(), level, *this)) siblings.pop_back();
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
    if (failed()) return;
    skipspace();
    parsenode(0);
    // New top-level nodes join whatever the document node already held.
    adoptchildren(doc_.top_.children_, levels_[0]);
    if (failed()) return;
    skipspace();
    if (!atend()) seterror(XML_ERR_ROOTS, "malformed XML file - must have only one root node");
}

void CXmlParser::parseprologue()
{
    if (!match("<?xml", 5)) seterror(XML_ERR_PROLOGUE, "Malformed xml-file: prologue missing");
    skipspace();
    if (!atend() && is(s_[pos_], kLetter)) {
        Xml_Node scratch;
        parseattributes(scratch);
    }
    skipspace();
    if (!match("?>", 2)) seterror(XML_ERR_PROLOGUE, "Malformed xml-file: faulty prologue");
}

void CXmlParser::parsenode(int level)
{
    for (;;) {
        if (atend() || s_[pos_] != '<') return;
        if (match("<?", 2)) {
            skippi();
            return;
        }
        if (!match("<!--", 4)) break;
        // The node after a comment is read at once into the same parent.
        skipcomment();
        skipspace();
        // A comment may be the last thing inside an element: its end tag is read by the element.
        if (level > 0 && n_ - pos_ >= 2 && s_[pos_] == '<' && s_[pos_ + 1] == '/') return;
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
    if (failed()) return;
    if (level >= XML_MAX_DEPTH) {
        seterror(XML_ERR_DEPTH, "elements nested too deeply");
        return;
    }
    publish();
    if (starthook_ && !failed()) {
        startname_ = name;
        startlevel_ = level;
        if (starthook_(starthookcontext_, name, level, *this)) return;
    }
    std::vector<Xml_Node> &siblings = levels_[size_t(level)];
    siblings.emplace_back(name.data(), name.size());
    skipspace();
    parseattributes(siblings.back());
    if (match("/>", 2)) {
        finished(siblings, level);
        return;
    }
    if (match(">", 1)) {
        if (!parsecontent(siblings.back(), level + 1))
            siblings.pop_back();
        else
            finished(siblings, level);
        return;
    }
    seterror(XML_ERR_TAGEND, "tag supposed to finish");
    siblings.pop_back();
}

bool CXmlParser::parsecontent(Xml_Node &element, int level)
{
    std::vector<Xml_Node> &children = levels_[size_t(level)];
    auto &blanks = blanks_[size_t(level)];
    blanks.clear();
    std::string &collected = texts_[size_t(level)];
    collected.clear();
    // Character data is only kept once a segment holds more than white space: until then the
    // segments (mostly the layout's indentation) are remembered by where they began.
    bool hastext = false;
    bool toolong = false;
    for (;;) {
        if (atend()) {
            // A file cut short must not pass for a complete one.
            seterror(XML_ERR_TRUNCATED, "missing end tag at end of file");
            break;
        }
        size_t start = pos_;
        bool blank;
        pos_ = size_t(scantext(s_ + pos_, s_ + n_, blank) - s_);
        if (pos_ > start) {
            if (toolong || collected.size() + (pos_ - start) > maxvalue_) {
                // Reported once; the rest of the element is still read to its end tag.
                if (!toolong) seterror(XML_ERR_SIZE, "text of an element too long");
                toolong = true;
            } else if (hastext) {
                collected.append(s_ + start, pos_ - start);
            } else if (blank) {
                blanks.push_back({start, pos_ - start});
            } else {
                hastext = true;
                for (const auto &b : blanks)
                    collected.append(s_ + b.first, b.second);
                collected.append(s_ + start, pos_ - start);
            }
        }
        if (match("</", 2)) {
            skipspace();
            if (!match(element.nameview())) {
                seterror(XML_ERR_ENDTAG, "non-matching end tag");
                children.clear();
                return false;
            }
            skipspace();
            if (!match(">", 1)) seterror(XML_ERR_BADENDTAG, "pathologic end tag");
            break;
        }
        parsenode(level);
    }
    if (hastext) {
        if (std::memchr(collected.data(), '&', collected.size())) {
            std::string decoded = xmlentities::decode(collected);
            element.text_.assign(pool_, decoded.data(), decoded.size());
        } else {
            element.text_.assign(pool_, collected.data(), collected.size());
        }
    }
    adoptchildren(element.children_, children);
    return true;
}

void CXmlParser::parseattributes(Xml_Node &element)
{
    // The attributes are packed as they are read and handed to the element in one block.
    size_t used = 0, count = 0;
    for (;;) {
        if (atend()) break;
        skipspace();
        if (!atend() && (s_[pos_] == '/' || s_[pos_] == '>' || s_[pos_] == '?')) break;
        std::string_view name = readname();
        if (failed()) break;
        std::string_view value;
        if (!atend() && s_[pos_] == '=') {
            ++pos_;
            if (atend() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                seterror(XML_ERR_QUOTE, "attribute has unknown quotation delimiters");
                break;
            }
            char quote = s_[pos_++];
            size_t start = pos_;
            bool hasentity = false;
            size_t end = size_t(scanvalue(s_ + pos_, s_ + n_, quote, hasentity) - s_);
            pos_ = end < n_ ? end + 1 : n_;
            value = std::string_view(s_ + start, end - start);
            if (hasentity) {
                decoded_.clear();
                xmlentities::decodeappend(decoded_, value);
                value = decoded_;
            }
        }
        size_t need = CXmlAttrList::packedsize(name.size(), value.size());
        if (used + need > maxvalue_) {
            seterror(XML_ERR_SIZE, "attributes of an element too long");
            count = 0;
            break;
        }
        if (packed_.size() < used + need) packed_.resize(std::max(packed_.size() * 2, used + need));
        used = size_t(CXmlAttrList::pack(packed_.data() + used, name, value) - packed_.data());
        count++;
    }
    if (count) element.attrs_.adopt(pool_, packed_.data(), used, count);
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
        // "/" ends the name of an empty element written without a blank: <T/>.
        if (c != '=' && c != '>' && c != '/' && !is(c, kSpace))
            seterror(XML_ERR_NAME, "invalid attribute name(2)");
    }
    return std::string_view(s_ + start, pos_ - start);
}

void CXmlParser::readcdata(int level)
{
    publish();
    size_t start = pos_;
    const char *close = findmarker(s_ + pos_, s_ + n_, "]]>");
    size_t end = close ? size_t(close - s_) : n_;
    std::vector<Xml_Node> &siblings = levels_[size_t(level)];
    // A section that follows another without a byte between continues it: this is how text
    // holding "]]>" is written.
    bool continues = lastcdataend_ == start - 9 && !siblings.empty() && siblings.back().nameview() == "CDATA";
    if ((continues ? siblings.back().text_.size() : 0) + (end - start) > maxvalue_) {
        pos_ = end;
        seterror(XML_ERR_SIZE, "CDATA-block too long");
        return;
    }
    if (continues) {
        siblings.back().text_.append(s_ + start, end - start);
    } else {
        siblings.emplace_back("CDATA", 5);
        siblings.back().text_.assign(pool_, s_ + start, end - start);
    }
    pos_ = end;
    if (match("]]>", 3))
        lastcdataend_ = pos_;
    else
        seterror(XML_ERR_CDATA, "non-matching CDATA-block");
}

void CXmlParser::skipcomment()
{
    const char *close = findmarker(s_ + pos_, s_ + n_, "-->");
    if (close) {
        pos_ = size_t(close - s_) + 3;
        return;
    }
    pos_ = n_;
    seterror(XML_ERR_COMMENT, "unclosed comment at end of file");
}

void CXmlParser::skippi()
{
    const void *gt = std::memchr(s_ + pos_, '>', n_ - pos_);
    pos_ = gt ? size_t(static_cast<const char *>(gt) - s_) + 1 : n_;
}

// ---- Flat elements -----------------------------------------------------------------------------
//
// Each step accepts only what the usual path reads without an error and gives up on anything else,
// leaving the element to that path (which then reports what is wrong). Nothing is decoded: an
// entity in an attribute gives up too.

bool CXmlParser::flatattributes(CXmlFlatElement &flat, size_t &count)
{
    const char *p = s_ + pos_, *const end = s_ + n_;
    // The list is grown ahead and filled by index: keeping its length in a register, and writing
    // an entry member by member (a pair built aside and copied whole stalls on its way through
    // memory), is most of the speed of this loop.
    std::vector<CXmlAttrList::Entry> &attrs = flat.attrs_;
    const size_t first = flat.nattrs_;
    size_t at = first;
    // The NUL byte after the text is no blank, no name byte, no quote and none of the bytes that
    // end a tag: the scans below stop at it without looking at the length, and give up there.
    for (;;) {
        while (is(*p, kSpace))
            ++p;
        char c = *p;
        if (!is(c, kNameStart)) {
            if (c == '/' || c == '>') break;
            return false;
        }
        const char *name = p++;
        while (is(*p, kName))
            ++p;
        const size_t namelength = size_t(p - name);
        const char *value = p;
        size_t valuelength = 0;
        c = *p;
        if (c == '=') {
            char quote = p[1];
            if (quote != '"' && quote != '\'') return false;
            bool hasentity = false;
            const char *close = scanvalue(p + 2, end, quote, hasentity);
            if (close == end || hasentity) return false;
            value = p + 2;
            valuelength = size_t(close - value);
            p = close + 1;
        } else if (c != '>' && c != '/' && !is(c, kSpace)) {
            return false;
        }
        if (at == attrs.size()) attrs.resize(attrs.size() * 2 + 32);
        CXmlAttrList::Entry &entry = attrs[at++];
        entry.name = std::string_view(name, namelength);
        entry.value = std::string_view(value, valuelength);
    }
    const size_t n = at - first;
    // Packed, an attribute takes at most ten bytes more than its name and value: only a start tag
    // near the limit needs adding up.
    if (size_t(p - (s_ + pos_)) + 10 * n > maxvalue_) {
        size_t used = 0;
        for (size_t i = first; i < at; ++i)
            used += CXmlAttrList::packedsize(attrs[i].name.size(), attrs[i].value.size());
        if (used > maxvalue_) return false;
    }
    flat.nattrs_ = at;
    pos_ = size_t(p - s_);
    count = n;
    return true;
}

inline bool CXmlParser::flatblank()
{
    size_t start = pos_;
    pos_ = size_t(skipblanks(s_ + pos_, s_ + n_) - s_);
    return pos_ - start <= maxvalue_ && !atend();
}

bool CXmlParser::flatendtag(std::string_view name)
{
    // No name holds a NUL byte: the one after the text ends the compare as it ends the scans.
    const char *p = s_ + pos_;
    while (is(*p, kSpace))
        ++p;
    for (char c : name)
        if (*p++ != c) return false;
    while (is(*p, kSpace))
        ++p;
    if (*p != '>') return false;
    pos_ = size_t(p + 1 - s_);
    return true;
}

bool CXmlParser::cursor(CXmlCursor &at) const
{
    // As in readflat: an element whose children would be nested too deeply is the parser's. Below
    // this limit on one value a start tag of short values could exceed it: the parser reads it.
    if (startlevel_ + 1 >= XML_MAX_DEPTH || maxvalue_ < (size_t(64) << 10)) return false;
    at = CXmlCursor(s_ + pos_, s_ + n_, maxvalue_);
    return true;
}

void CXmlParser::skipto(const CXmlCursor &read)
{
    pos_ = size_t(read.at() - s_);
    if (read.aftersection()) lastcdataend_ = size_t(read.aftersection() - s_);
}

bool CXmlParser::readflat(CXmlFlatElement &flat)
{
    const size_t start = pos_;
    const size_t lastcdata = lastcdataend_;
    // The children are one level down, their sections two; only the children's depth is checked.
    if (startlevel_ + 1 >= XML_MAX_DEPTH) return false;
    flat.children_.clear();
    flat.sections_.clear();
    flat.nattrs_ = 0;
    CXmlFlatNode &element = flat.element_;
    element = CXmlFlatNode();
    element.name_ = startname_;
    auto giveup = [&] {
        pos_ = start;
        lastcdataend_ = lastcdata;
        return false;
    };
    if (!flatattributes(flat, element.attrs_.n_)) return giveup();
    if (!match("/>", 2)) {
        if (!match(">", 1)) return giveup();
        for (;;) {
            if (!flatblank()) return giveup();
            if (match("</", 2)) {
                if (!flatendtag(startname_)) return giveup();
                break;
            }
            // A child element: '<' and a name that ends as readname wants it to.
            if (n_ - pos_ < 2 || s_[pos_] != '<' || !is(s_[pos_ + 1], kNameStart)) return giveup();
            size_t namestart = ++pos_;
            while (is(s_[pos_], kName))
                ++pos_;
            // The NUL after the text gives up here too.
            char c = s_[pos_];
            if (c != '=' && c != '>' && c != '/' && !is(c, kSpace)) return giveup();
            // Filled in place: a node built aside and copied whole stalls on its way through memory.
            CXmlFlatNode &child = flat.children_.emplace_back();
            child.name_ = std::string_view(s_ + namestart, pos_ - namestart);
            child.firstattr_ = flat.nattrs_;
            child.firstkid_ = flat.sections_.size();
            if (!flatattributes(flat, child.attrs_.n_)) return giveup();
            if (!match("/>", 2)) {
                if (!match(">", 1)) return giveup();
                size_t bytes = 0;
                for (;;) {
                    if (!flatblank()) return giveup();
                    if (match("</", 2)) {
                        if (!flatendtag(child.name_)) return giveup();
                        break;
                    }
                    if (!match("<![CDATA[", 9)) return giveup();
                    const char *close = findmarker(s_ + pos_, s_ + n_, "]]>");
                    if (!close) return giveup();
                    size_t length = size_t(close - (s_ + pos_));
                    // Sections back to back are one in the usual path: their sum is what it checks.
                    bytes += length;
                    if (bytes > maxvalue_) return giveup();
                    CXmlFlatNode &section = flat.sections_.emplace_back();
                    section.name_ = "CDATA";
                    section.text_ = std::string_view(s_ + pos_, length);
                    pos_ += length + 3;
                    lastcdataend_ = pos_;
                }
                child.nkids_ = flat.sections_.size() - child.firstkid_;
            }
        }
    }
    // The lists are complete: point the nodes into them.
    element.attrs_.at_ = flat.attrs_.data();
    element.kids_ = flat.children_.data();
    element.nkids_ = flat.children_.size();
    for (CXmlFlatNode &child : flat.children_) {
        child.attrs_.at_ = flat.attrs_.data() + child.firstattr_;
        child.kids_ = flat.sections_.data() + child.firstkid_;
    }
    return true;
}
