#include "Item.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "xml/Xml_Node.h"

namespace
{

const char PICTREF[] = "\\pict \\file \"";
const char SOUNDREF[] = "\\sound \\file \"";
const size_t PICTREFLEN = sizeof PICTREF - 1;
const size_t SOUNDREFLEN = sizeof SOUNDREF - 1;

bool iswhite(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

bool isletter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

// UTF-8 of one code point. Values that are no Unicode scalar value (negative, surrogates, beyond
// U+10FFFF) become U+FFFD, the replacement character.
void appendutf8(long code, std::string &out)
{
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    unsigned long c = (unsigned long)code;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Length of the reference prefix ("\pict \file " or "\sound \file " and the quote) at p, 0 when
// none begins there.
size_t mediaref(const char *p, const char *end)
{
    if (sItem::startswith(p, end, PICTREF)) return PICTREFLEN;
    if (sItem::startswith(p, end, SOUNDREF)) return SOUNDREFLEN;
    return 0;
}

// Largest length not above len that does not end inside a UTF-8 sequence of text.
size_t utf8cut(const std::string &text, size_t len)
{
    if (len >= text.size()) return text.size();
    size_t cut = len;
    // Step back over continuation bytes to the lead byte of the character that the cut would split.
    size_t back = 0;
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
        ++back;
    }
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) return len; // not UTF-8: cut as asked
    return cut;
}

} // namespace

// ---- Direction, texts and records ----------------------------------------------------------

sItem *newitem()
{
    sItem *card = new sItem;
    card->reset();
    return card;
}

std::string itemtypename(int type)
{
    return type == 0 ? "two sided" : "";
}

std::string shortentext(const std::string &text)
{
    if (text.size() < 40) return text;
    return text.substr(0, utf8cut(text, 40)) + "...";
}

void sItem::settexts(const std::string &q, const std::string &a)
{
    reset();
    itemq = q;
    itema = a;
}

void sItem::copyfrom(const sItem &c)
{
    itemq = c.itemq;
    itema = c.itema;
    sideQA = c.sideQA;
    sideAQ = c.sideAQ;
    qaswitched = c.qaswitched;
    itemtype = c.itemtype;
    qlevel = c.qlevel;
    qcountdown = c.qcountdown;
    qfailures = c.qfailures;
}

void sItem::clear()
{
    itemq.clear();
    itema.clear();
    qaswitched = 0;
    itemtype = 0;
    qlevel = -1;
    qcountdown = -1;
}

void sItem::reset()
{
    clear();
    sideQA.reset();
    sideAQ.reset();
}

void sItem::resetqueue()
{
    qlevel = -1;
    qcountdown = -1;
    qfailures = 0;
}

// ---- Plain texts and search ----------------------------------------------------------------

std::string sItem::listtext(int side, unsigned maxlen) const
{
    std::string plain = plaintext(side == 0 ? curquestion() : curanswer(), 1);
    size_t len = plain.size();
    // The mark is set from one byte below the limit on, as the card list has always shown it.
    bool mark = maxlen == 0 || len >= size_t(maxlen) - 1;
    if (len > maxlen) plain.resize(utf8cut(plain, maxlen));
    if (mark) plain += "...";
    return plain;
}

int sItem::contains(const std::string &s) const
{
    // The list texts of both sides, built in one reused buffer: a search runs this for every card
    // of the library, and two new strings per card were most of its time.
    thread_local std::string plain;
    const unsigned maxlen = 32767;
    for (int side = 0; side < 2; ++side) {
        plain.clear();
        appendplaintext(side == 0 ? curquestion() : curanswer(), 1, plain);
        bool mark = plain.size() >= size_t(maxlen) - 1;
        if (plain.size() > maxlen) plain.resize(utf8cut(plain, maxlen));
        if (mark) plain += "...";
        if (plain.find(s) != std::string::npos) return 1;
    }
    return 0;
}

void sItem::print(FILE *out) const
{
    fprintf(out, "%s %s  %d -- %p %p %p %p %p---", itemq.c_str(), itema.c_str(), qaswitched,
            (const void *)&sideQA, (const void *)&sideAQ, (const void *)&currecord(),
            (const void *)&record(0), (const void *)&record(1));
    currecord().print(out);
    sideQA.print(out);
    sideAQ.print(out);
    fputs("\n", out);
}

// ---- Scanning tests ------------------------------------------------------------------------

int sItem::startswith(const char *p, const char *end, const char *literal)
{
    size_t n = strlen(literal);
    return size_t(end - p) >= n && memcmp(p, literal, n) == 0 ? 1 : 0;
}

char sItem::escapedchar(const char *p, const char *end)
{
    if (end - p < 2 || p[0] != '\\') return 0;
    char c = p[1];
    return (c == '\\' || c == '{' || c == '}') ? c : 0;
}

int sItem::iscontrolword(const char *p, const char *end)
{
    return p < end && *p == '\\' && escapedchar(p, end) == 0 ? 1 : 0;
}

const char *sItem::skipcontrolword(const char *p, const char *end)
{
    ++p;
    while (p < end && isletter(*p))
        ++p;
    if (p < end && (*p == '-' || isdigit(*p))) ++p;
    while (p < end && isdigit(*p))
        ++p;
    if (p < end && iswhite(*p)) ++p;
    if (p < end && iswhite(*p)) ++p;
    return p;
}

// ---- Conversions ---------------------------------------------------------------------------

std::string sItem::plaintext(const std::string &text, int listmode)
{
    std::string out;
    out.reserve(text.size());
    appendplaintext(text, listmode, out);
    return out;
}

void sItem::appendplaintext(const std::string &text, int listmode, std::string &out)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const size_t start = out.size();
    const char *pictmark = listmode ? "@iimg@r \"" : " img: \"";
    const char *soundmark = listmode ? "@isnd@r \"" : " snd: \"";
    bool aftercolour = false;
    while (p < end) {
        const char c = *p;
        if (c != '{' && c != '}' && c != '\\') {
            // Every rule below starts at a brace or a backslash: the bytes up to the next one are
            // text as they stand, copied in one piece.
            const char *q = p + 1;
            while (q < end && *q != '{' && *q != '}' && *q != '\\')
                ++q;
            out.append(p, q);
            p = q;
            aftercolour = false;
            continue;
        }
        if (!aftercolour) {
            if (c == '{' || c == '}') {
                ++p;
                continue;
            }
            if (out.size() > start && startswith(p, end, "\\par")) out += listmode ? " / " : "\n";
            size_t ref = mediaref(p, end);
            if (ref) {
                out += ref == PICTREFLEN ? pictmark : soundmark;
                p += ref;
                const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
                out.append(p, q ? q : end);
                out += "\" ";
                if (!q) return;
                p = q + 1;
                continue;
            }
            if (startswith(p, end, "\\col#")) {
                if (end - p < 12) return;
                p += 12;
                aftercolour = true;
                continue;
            }
        }
        aftercolour = false;
        if (c == '\\' && end - p >= 2 && p[1] == 'u' && !startswith(p, end, "\\ul")) {
            p += 2;
            const char *digits = p;
            while (p < end && (isdigit(*p) || *p == '-'))
                ++p;
            bool hasnumber = false;
            for (const char *d = digits; d < p; ++d)
                hasnumber = hasnumber || isdigit(*d);
            if (hasnumber) {
                // As strtoll reads the run (a sign, then digits up to the first other byte), held
                // at the 32-bit range; without building a string for every character.
                const char *d = digits;
                bool negative = d < p && *d == '-';
                if (negative) ++d;
                long long n = 0;
                for (; d < p && isdigit(*d); ++d)
                    if (n <= 0x7FFFFFFFLL) n = n * 10 + (*d - '0');
                if (negative) n = -n;
                if (n < -0x7FFFFFFFLL) n = -0x7FFFFFFFLL;
                if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
                // Codes from 32768 on are stored as 32768 minus the code, so 0 stands for U+8000.
                long code = n <= 0 ? long(32768 - n) : long(n);
                appendutf8(code, out);
            }
            if (p >= end) return;
            ++p; // the '?' after the number
            continue;
        }
        if (char e = escapedchar(p, end)) {
            // Only the backslash is passed: an escaped brace is then dropped as a brace, and the
            // second backslash of "\\" starts a control word that takes the blank after it.
            out += e;
            ++p;
            continue;
        }
        if (c == '\\') {
            p = skipcontrolword(p, end);
            continue;
        }
        out += c;
        ++p;
    }
}

std::string sItem::htmltortf(const std::string &html)
{
    std::string out = "{\\rtf1 \\ansi ";
    out.reserve(html.size() + 16);
    const char *p = html.data();
    const char *end = p + html.size();
    while (p < end) {
        if (startswith(p, end, "<br>")) {
            out += "\\par ";
            p += 4;
        } else if (startswith(p, end, "<p>")) {
            out += "\\par ";
            p += 3;
        } else if (startswith(p, end, "<img src=\"")) {
            out += "{\\pict \\file \"";
            p += 10;
            const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
            out.append(p, q ? q : end);
            if (!q) break;
            out += "\"} ";
            const char *gt = static_cast<const char *>(memchr(q, '>', size_t(end - q)));
            if (!gt) break;
            p = gt + 1;
        } else if (startswith(p, end, "<center>")) {
            out += "\\qc ";
            p += 8;
        } else if (startswith(p, end, "</center>")) {
            out += "\\ql ";
            p += 9;
        } else {
            out += *p++;
        }
    }
    out += "}";
    return out;
}

void sItem::collectmedia(const std::string &text, std::vector<std::string> &names)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        size_t ref = mediaref(p, end);
        if (!ref) {
            ++p;
            continue;
        }
        p += ref;
        const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
        names.emplace_back(p, q ? q : end);
        if (!q) return;
        p = q + 1;
    }
}

std::string sItem::replacemedia(const std::string &text, const std::vector<std::string> &names)
{
    std::string out;
    out.reserve(text.size());
    const char *p = text.data();
    const char *end = p + text.size();
    size_t i = 0;
    while (p < end) {
        size_t ref = i < names.size() ? mediaref(p, end) : 0;
        if (!ref) {
            out += *p++;
            continue;
        }
        out.append(p, ref);
        out += names[i++];
        out += '"';
        p += ref;
        const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
        p = q ? q + 1 : end;
    }
    return out;
}

void sItem::medialist(std::vector<std::string> &qnames, std::vector<std::string> &anames) const
{
    collectmedia(curquestion(), qnames);
    collectmedia(curanswer(), anames);
}

void sItem::setmedialist(const std::vector<std::string> &qnames, const std::vector<std::string> &anames)
{
    setquestion(replacemedia(curquestion(), qnames));
    setanswer(replacemedia(curanswer(), anames));
}

// ---- Library file element ------------------------------------------------------------------

namespace
{

// The content of a side element: its CDATA children from the first one on, joined (a text that
// held "]]>" may arrive as back-to-back sections). False when the first child is no CDATA node.
bool cdatatext(const Xml_Node &side, std::string &text)
{
    const Xml_Node *first = side.child(0);
    if (!first || first->nameview() != "CDATA") return false;
    text.assign(first->textview());
    for (int i = 1; i < side.nchildren(); ++i) {
        const Xml_Node *next = side.child(i);
        if (next->nameview() != "CDATA") break;
        text.append(next->textview());
    }
    return true;
}

std::string_view typeattribute(const Xml_Node &e)
{
    std::string_view type;
    e.attributes().find("type", type);
    return type;
}

} // namespace

void sItem::writexml(Xml_Node *parent) const
{
    if (!parent) return;
    Xml_Node *e = parent->addchild("item");
    e->putattribute("type", itemtypename(itemtype));
    e->reservechildren(itemtype == 0 ? 4 : 2);
    if (itemtype == 0) {
        Xml_Node *side = e->addchild("side");
        side->putattribute("type", "QA");
        sideQA.writexml(side);
        side = e->addchild("side");
        side->putattribute("type", "AQ");
        sideAQ.writexml(side);
    }
    e->addchild("itemq")->addcdata(itemq);
    e->addchild("itema")->addcdata(itema);
}

void sItem::readxml(Xml_Node *e)
{
    reset();
    if (!e || e->nameview() != "item") return;
    if (typeattribute(*e) == "two sided") {
        for (int i = 0; i < e->nchildren(); ++i) {
            Xml_Node *c = e->child(i);
            std::string_view name = c->nameview();
            if (name == "side") {
                std::string_view type = typeattribute(*c);
                if (type == "QA")
                    sideQA.readxml(c);
                else if (type == "AQ")
                    sideAQ.readxml(c);
            } else if (name == "itemq") {
                cdatatext(*c, itemq);
            } else if (name == "itema") {
                cdatatext(*c, itema);
            }
        }
    } else {
        // Older files: one record in the element's own attributes, sides as small HTML texts.
        sideQA.readxml(e);
        for (int i = 0; i < e->nchildren(); ++i) {
            Xml_Node *c = e->child(i);
            if (c->nameview() == "itemq")
                itemq = c->text();
            else if (c->nameview() == "itema")
                itema = c->text();
        }
        itemq = htmltortf(itemq);
        itema = htmltortf(itema);
    }
    itemtype = 0;
    setswitched(0);
}
