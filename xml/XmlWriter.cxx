/*
 * Lays out XML text in a buffer and hands it to the sink in pieces of a mebibyte or more, the last
 * one excepted. A tree goes through writedocument and the recursive writenode; the piecewise
 * methods append to the same buffer, and both ways end in flush(). A running digest follows the
 * buffer, with digested_ marking how far it has got, so that a check comment can be reserved in
 * place and filled in once everything after it is known. When the sink refuses a piece, ok_ stays
 * false and later output is dropped.
 */
#include "xml/XmlWriter.h"

#include "xml/XmlEntities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

constexpr size_t kChunk = 1 << 20;

// Strings are written up to their first NUL byte, which no XML file may hold.
std::string_view uptonul(std::string_view s)
{
    // Names and values are mostly a few bytes: looked at directly rather than through a call.
    if (s.size() <= 16) {
        for (size_t i = 0; i < s.size(); i++)
            if (s[i] == '\0') return s.substr(0, i);
        return s;
    }
    const void *z = std::memchr(s.data(), '\0', s.size());
    return z ? s.substr(0, size_t(static_cast<const char *>(z) - s.data())) : s;
}

void appendcdata(std::string &out, std::string_view text)
{
    out.append("<![CDATA[");
    // "]]>" would end the section early: end it after "]]" and go on in a new section.
    size_t from = 0;
    // For a]]>b the first pass finds k = 1, writes a]] and sets from to 3, so the next section
    // holds >b and neither section contains the marker.
    for (size_t k; (k = text.find("]]>", from)) != std::string_view::npos; from = k + 2) {
        out.append(text.data() + from, k + 2 - from);
        out.append("]]><![CDATA[");
    }
    out.append(text.data() + from, text.size() - from);
    out.append("]]>");
}

} // namespace

void CXmlWriter::maybeflush()
{
    // The check's digits are filled in once what follows the check is written: it stays here.
    if (out_.size() >= kChunk && checkat_ == std::string::npos) flush();
}

void CXmlWriter::digestpending()
{
    digest_.add(out_.data() + digested_, out_.size() - digested_);
    digested_ = out_.size();
}

bool CXmlWriter::flush()
{
    // This comes first: the check needs the digest of these bytes, and clearing the buffer below
    // would lose them.
    digestpending();
    if (checkat_ != std::string::npos) {
        // Every byte but the check itself is in the digest now.
        char room[48];
        const std::string_view comment = xmlcheckcomment(digest_.value(), room);
        // Overwrites the reserved comment in place, which relies on the comment having the same
        // length for each digest value, as writecheck() reserved it with 0.
        out_.replace(checkat_, comment.size(), comment.data(), comment.size());
        checkat_ = std::string::npos;
    }
    if (ok_ && !out_.empty()) ok_ = sink_(out_.data(), out_.size());
    out_.clear();
    digested_ = 0;
    return ok_;
}

void CXmlWriter::writecheck(int indent)
{
    if (!ok_) return;
    out_.append(size_t(indent), ' ');
    digestpending();
    // The comment's room, its digits written by flush(); the digest goes on after it.
    char room[48];
    const std::string_view comment = xmlcheckcomment(0, room);
    checkat_ = out_.size();
    out_.append(comment);
    // Steps over the comment, which cannot be part of its own digest; the line end after it is
    // counted again.
    digested_ = out_.size();
    out_.push_back('\n');
}

int xmlfilecheck(const std::string &path, uint64_t *digestout)
{
    CXmlFileCheck file;
    if (!xmlreadcheck(path.c_str(), file)) return 0;
    // *digestout stays untouched when the file cannot be read or carries no check.
    if (digestout && file.check >= 0) *digestout = file.body;
    return file.check;
}

void CXmlWriter::declaration()
{
    // The extra room lets a buffer just short of kChunk take one more modest piece without
    // growing.
    out_.reserve(kChunk + 4096);
    out_.append("<?xml version=\"1.0\" ?>\n");
}

void CXmlWriter::starttag(std::string_view name, const CXmlAttrList::Entry *attrs, size_t n, int indent,
                          bool empty)
{
    if (!ok_) return;
    out_.append(size_t(indent), ' ');
    out_.push_back('<');
    out_.append(uptonul(name));
    for (size_t i = 0; i < n; i++) {
        out_.push_back(' ');
        out_.append(uptonul(attrs[i].name));
        out_.append("=\"");
        xmlentities::encodeappend(out_, uptonul(attrs[i].value));
        out_.push_back('"');
    }
    out_.append(empty ? " />\n" : ">\n");
    maybeflush();
}

void CXmlWriter::endtag(std::string_view name, int indent)
{
    if (!ok_) return;
    out_.append(size_t(indent), ' ');
    out_.append("</");
    out_.append(uptonul(name));
    out_.append(">\n");
    maybeflush();
}

void CXmlWriter::cdata(std::string_view text, int indent)
{
    if (!ok_) return;
    out_.append(size_t(indent), ' ');
    appendcdata(out_, uptonul(text));
    out_.push_back('\n');
    maybeflush();
}

void CXmlWriter::raw(const char *data, size_t length)
{
    if (!ok_) return;
    out_.append(data, length);
    maybeflush();
}

bool CXmlWriter::writedocument(const Xml_Node &top)
{
    declaration();
    // A document without children gives the declaration line alone.
    if (const Xml_Node *root = top.child(0)) writenode(*root, 0);
    return flush();
}

void CXmlWriter::writenode(const Xml_Node &node, int indent)
{
    if (!ok_) return;
    out_.append(size_t(indent), ' ');
    std::string_view name = uptonul(node.nameview());
    // A node of this name stands for a section: its text is written without escaping, and its
    // attributes and children are not written.
    if (name == "CDATA") {
        appendcdata(out_, uptonul(node.textview()));
        out_.push_back('\n');
        maybeflush();
        return;
    }
    out_.push_back('<');
    out_.append(name);
    size_t pos = 0;
    CXmlAttrList::Entry e;
    while (node.attributes().next(pos, e)) {
        out_.push_back(' ');
        out_.append(uptonul(e.name));
        out_.append("=\"");
        xmlentities::encodeappend(out_, uptonul(e.value));
        out_.push_back('"');
    }
    std::string_view text = uptonul(node.textview());
    int n = node.nchildren();
    const bool check = checkroot_ && indent == 0;
    // A root that gets the check must stay open even when it is empty, since the comment goes
    // inside it.
    if (n == 0 && node.textlength() == 0 && !check) {
        out_.append(" />\n");
        maybeflush();
        return;
    }
    out_.push_back('>');
    if (n > 0) {
        out_.push_back('\n');
        maybeflush();
        for (int i = 0; i < n; i++)
            writenode(*node.child(i), indent + 4);
    }
    if (check) {
        if (n == 0) out_.push_back('\n');
        writecheck(indent + 4);
    }
    // Text follows the children and gets no indentation, because the blanks would become part of
    // it; without text they line up the end tag.
    if (node.textlength() != 0)
        xmlentities::encodeappend(out_, text);
    else
        out_.append(size_t(indent), ' ');
    out_.append("</");
    out_.append(name);
    out_.append(">\n");
    maybeflush();
}
