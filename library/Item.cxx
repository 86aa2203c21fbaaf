#include "Item.h"

#include "CardScan.h"

#include "xml/XmlWriter.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "xml/XmlBlockPool.h"
#include "xml/XmlFlat.h"
#include "xml/XmlScan.h"
#include "xml/Xml_Node.h"

namespace
{

// Cards are made on the loading threads as well as on the window's.
std::atomic<uint32_t> nextserial{1};

// Largest length not above len that does not end inside a UTF-8 sequence of text[0, size).
size_t utf8cut(const char *text, size_t size, size_t len)
{
    if (len >= size) return size;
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

// The list text's cut and mark, applied to the plain text text[0, len) in place; text has room for
// three more bytes. Returns the new length. The mark is set from one byte below the limit on, as
// the card list has always shown it.
size_t cutandmark(char *text, size_t len, unsigned maxlen)
{
    bool mark = maxlen == 0 || len >= size_t(maxlen) - 1;
    if (len > maxlen) len = utf8cut(text, len, maxlen);
    if (mark) {
        memcpy(text + len, "...", 3);
        len += 3;
    }
    return len;
}

// A byte of a search word whose absence from a card text proves that the side's list text cannot
// hold the word. In the list text a byte below 128 comes from the card text as it stands (escaped
// braces and backslashes included), from a character code with that number, or from the
// separator, the markers and the mark (" /@imgrsnd\"."): so when a byte outside those is in the
// card text neither as itself nor as its number in decimal, the list text lacks it. Most sides of a
// large library fail that test for the rarest such byte of a word, and a few scans for it cost far
// less than the conversion.
struct AbsentByteProbe {
    char byte = 0;
    // The decimal forms of the character code; empty: the word has no usable byte, nothing is
    // excluded.
    std::vector<std::string> numbers;

    AbsentByteProbe() {}
    explicit AbsentByteProbe(const std::string &word)
    {
        // Lower-case letters from the most to the least common; every other usable byte is
        // taken to be rarer than any of them.
        static const char COMMON[] = "etaoinshrdlcumwfgypbvkjxqz";
        int best = -1;
        for (char c : word) {
            unsigned char b = static_cast<unsigned char>(c);
            if (b == 0 || b >= 128 || strchr(" /@imgrsnd\".", c)) continue;
            const char *at = strchr(COMMON, c);
            int rarity = at ? int(at - COMMON) : int(sizeof COMMON);
            if (rarity > best) {
                best = rarity;
                byte = c;
            }
        }
        if (best >= 0) numbers.assign(1, std::to_string(unsigned(static_cast<unsigned char>(byte))));
        widechar(word);
    }

    // Adds the forms a code may be written in: its number, and for codes from 32768 on the
    // stored negative form without its minus (which leading zeros or blanks leave in place).
    void addcode(unsigned long code)
    {
        numbers.push_back(std::to_string(code));
        if (code >= 32768) numbers.push_back(std::to_string(code - 32768));
    }

    // A character outside ASCII reaches the list text whole, from the card text's own bytes (its
    // last byte among them) or from a character code: its number, or for codes from 32768 on the
    // stored negative form. A character beyond U+FFFF also comes from its two UTF-16 halves, whose
    // second half is then written right there. Words of other scripts are told apart by it far
    // better than by a byte.
    void widechar(const std::string &word)
    {
        for (size_t i = 0; i < word.size();) {
            const unsigned char lead = static_cast<unsigned char>(word[i]);
            const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (len == 1 || i + len > word.size()) {
                ++i;
                continue;
            }
            unsigned long code = lead & (0x7F >> len);
            bool whole = lead < 0xF8;
            for (size_t k = 1; k < len; ++k) {
                const unsigned char next = static_cast<unsigned char>(word[i + k]);
                whole = whole && (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            if (!whole) {
                ++i;
                continue;
            }
            // U+FFFD also stands for every code that is no character, and U+8000 for a code whose
            // digits come only after a second sign: neither is ever proof.
            if (code >= 0x80 && code <= 0x10FFFF && code != 0xFFFD && code != 32768) {
                byte = word[i + len - 1];
                numbers.clear();
                addcode(code);
                if (code > 0xFFFF) addcode(0xDC00 + ((code - 0x10000) & 0x3FF));
                return;
            }
            i += len;
        }
    }

    // True when text cannot give a list text that holds the word.
    bool excludes(std::string_view text) const
    {
        if (numbers.empty() || memchr(text.data(), byte, text.size())) return false;
        for (const std::string &number : numbers)
            if (text.find(number) != std::string_view::npos) return false;
        return true;
    }
};

} // namespace

// ---- Direction, texts and records ----------------------------------------------------------

namespace
{
[[maybe_unused]] thread_local CXmlBlockPool cardpool;
}

// Under the address sanitizer every card is a heap block of its own, so that a card used after it
// was deleted is caught.
#if defined(__SANITIZE_ADDRESS__)
#define TESSARIN_CARDS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARIN_CARDS_FROM_HEAP 1
#endif
#endif

CCardSerial::CCardSerial() : value(nextserial.fetch_add(1, std::memory_order_relaxed)) {}

void *sItem::operator new(size_t size)
{
#ifdef TESSARIN_CARDS_FROM_HEAP
    return ::operator new(size);
#else
    return cardpool.allocate(size);
#endif
}

void sItem::operator delete(void *card) noexcept
{
#ifdef TESSARIN_CARDS_FROM_HEAP
    ::operator delete(card);
#else
    if (card) CXmlBlockPool::release(card);
#endif
}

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
    return text.substr(0, utf8cut(text.data(), text.size(), 40)) + "...";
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
    const CSharedText &text = side == 0 ? curquestion() : curanswer();
    std::string plain(text.size() + 3, '\0');
    size_t len = size_t(cardplaintext(text.data(), text.data() + text.size(), 1, &plain[0]) - &plain[0]);
    plain.resize(cutandmark(&plain[0], len, maxlen));
    return plain;
}

int sItem::contains(const std::string &s) const
{
    // The list texts of both sides, written into one reused buffer: a search runs this for every
    // card of the library.
    thread_local std::vector<char> buffer;
    // A search tests one word against every card: the probe is made once per word.
    thread_local std::string probeword;
    thread_local AbsentByteProbe probe;
    if (s != probeword) {
        probeword = s;
        probe = AbsentByteProbe(s);
    }
    for (int side = 0; side < 2; ++side) {
        const CSharedText &text = side == 0 ? curquestion() : curanswer();
        if (probe.excludes(text)) continue;
        if (buffer.size() < text.size() + 3) buffer.resize(text.size() + 3);
        char *plain = buffer.data();
        size_t len = size_t(cardplaintext(text.data(), text.data() + text.size(), 1, plain) - plain);
        len = cutandmark(plain, len, 32767);
        if (std::string_view(plain, len).find(s) != std::string_view::npos) return 1;
    }
    return 0;
}

void sItem::print(FILE *out) const
{
    fprintf(out, "%.*s %.*s  %d -- %p %p %p %p %p---", int(itemq.size()), itemq.data(), int(itema.size()),
            itema.data(), qaswitched, (const void *)&sideQA, (const void *)&sideAQ,
            (const void *)&currecord(), (const void *)&record(0), (const void *)&record(1));
    currecord().print(out);
    sideQA.print(out);
    sideAQ.print(out);
    fputs("\n", out);
}

// ---- Scanning tests ------------------------------------------------------------------------

int sItem::startswith(const char *p, const char *end, const char *literal)
{
    return ::startswith(p, end, literal) ? 1 : 0;
}

char sItem::escapedchar(const char *p, const char *end)
{
    return cardescapedchar(p, end);
}

int sItem::iscontrolword(const char *p, const char *end)
{
    return p < end && *p == '\\' && escapedchar(p, end) == 0 ? 1 : 0;
}

const char *sItem::skipcontrolword(const char *p, const char *end)
{
    return cardskipword(p, end);
}

// ---- Conversions ---------------------------------------------------------------------------

std::string sItem::plaintext(std::string_view text, int listmode)
{
    std::string out;
    appendplaintext(text, listmode, out);
    return out;
}

void sItem::appendplaintext(std::string_view text, int listmode, std::string &out)
{
    const size_t start = out.size();
    out.resize(start + text.size());
    char *end = cardplaintext(text.data(), text.data() + text.size(), listmode, &out[start]);
    out.resize(size_t(end - out.data()));
}

std::string sItem::htmltortf(std::string_view html)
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

void sItem::collectmedia(std::string_view text, std::vector<std::string> &names, std::vector<int> *sounds)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        size_t ref = cardmediaref(p, end);
        if (!ref) {
            ++p;
            continue;
        }
        if (sounds) sounds->push_back(cardpictref(ref) ? 0 : 1);
        p += ref;
        const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
        names.emplace_back(p, q ? q : end);
        if (!q) return;
        p = q + 1;
    }
}

std::string sItem::replacemedia(std::string_view text, const std::vector<std::string> &names)
{
    std::string out;
    out.reserve(text.size());
    const char *p = text.data();
    const char *end = p + text.size();
    size_t i = 0;
    while (p < end) {
        size_t ref = i < names.size() ? cardmediaref(p, end) : 0;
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
// A single section inside a counted block is shared, not copied.
template <class Node> bool cdatatext(const Node &side, CSharedText &text, CXmlTextBlock *block)
{
    const Node *first = side.child(0);
    if (!first || first->nameview() != "CDATA") return false;
    int sections = 1;
    while (sections < side.nchildren() && side.child(sections)->nameview() == "CDATA")
        ++sections;
    std::string_view one = first->textview();
    if (sections == 1) {
        text = block ? CSharedText::inblock(block, one.data(), one.size()) : CSharedText(one);
        return true;
    }
    std::string joined(one);
    for (int i = 1; i < sections; ++i)
        joined.append(side.child(i)->textview());
    text = joined;
    return true;
}

template <class Node> std::string_view typeattribute(const Node &e)
{
    std::string_view type;
    e.attributes().find("type", type);
    return type;
}

// An "item" element of either kind of node (Xml_Node, or CXmlFlatNode read flat) into card, which
// ends as reset() and then read: a side the element does not give is new, made now.
template <class Node> void readcard(sItem &card, const Node &e, CXmlTextBlock *block)
{
    card.clear();
    // The time is asked for only when a side is left new: a library holds many cards.
    card.sideQA.resetat(0);
    card.sideAQ.resetat(0);
    bool qa = false, aq = false;
    if (typeattribute(e) == "two sided") {
        for (int i = 0; i < e.nchildren(); ++i) {
            const Node *c = e.child(i);
            std::string_view name = c->nameview();
            if (name == "side") {
                std::string_view type = typeattribute(*c);
                if (type == "QA") {
                    card.sideQA.readattributes(c->attributes());
                    qa = true;
                } else if (type == "AQ") {
                    card.sideAQ.readattributes(c->attributes());
                    aq = true;
                }
            } else if (name == "itemq") {
                cdatatext(*c, card.itemq, block);
            } else if (name == "itema") {
                cdatatext(*c, card.itema, block);
            }
        }
    } else {
        // Older files: one record in the element's own attributes, sides as small HTML texts.
        card.sideQA.readattributes(e.attributes());
        qa = true;
        std::string_view q, a;
        for (int i = 0; i < e.nchildren(); ++i) {
            const Node *c = e.child(i);
            if (c->nameview() == "itemq")
                q = c->textview();
            else if (c->nameview() == "itema")
                a = c->textview();
        }
        card.itemq = sItem::htmltortf(q);
        card.itema = sItem::htmltortf(a);
    }
    if (!qa || !aq) {
        const qztime now = localnow();
        if (!qa) card.sideQA.ED = now;
        if (!aq) card.sideAQ.ED = now;
    }
    card.itemtype = 0;
    card.setswitched(0);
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

namespace
{
char *put(char *p, std::string_view s)
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// One record's "side" element, laid out as the writer would: its values are number texts, which
// need no escaping. Gives the end of what it wrote.
char *putside(char *p, int indent, std::string_view type, const sRepRecord &record)
{
    AttrNumberText t;
    CXmlAttrList::Entry a[9];
    size_t n = record.attributes(a, t);
    std::memset(p, ' ', size_t(indent));
    p = put(p + indent, "<side type=\"");
    p = put(p, type);
    *p++ = '"';
    for (size_t i = 0; i < n; ++i) {
        *p++ = ' ';
        p = put(p, a[i].name);
        p = put(p, "=\"");
        p = put(p, a[i].value);
        *p++ = '"';
    }
    return put(p, " />\n");
}
} // namespace

void sItem::writexml(CXmlWriter &out, int indent) const
{
    std::string type = itemtypename(itemtype);
    CXmlAttrList::Entry typeattr{"type", type};
    out.starttag("item", &typeattr, 1, indent, false);
    // A library writes two records per card: they go out as one piece. (Deeper than the reader
    // accepts never comes here, but a record line must fit the buffer whatever the indentation.)
    if (itemtype == 0 && indent <= 1024) {
        char line[2 * (1024 + 4 + 1024)];
        char *p = putside(line, indent + 4, "QA", sideQA);
        p = putside(p, indent + 4, "AQ", sideAQ);
        out.raw(line, size_t(p - line));
    } else if (itemtype == 0) {
        const char *names[2] = {"QA", "AQ"};
        const sRepRecord *records[2] = {&sideQA, &sideAQ};
        for (int i = 0; i < 2; ++i) {
            AttrNumberText t;
            CXmlAttrList::Entry a[10];
            a[0] = {"type", names[i]};
            size_t n = 1 + records[i]->attributes(a + 1, t);
            out.starttag("side", a, n, indent + 4, true);
        }
    }
    out.starttag("itemq", nullptr, 0, indent + 4, false);
    out.cdata(itemq, indent + 8);
    out.endtag("itemq", indent + 4);
    out.starttag("itema", nullptr, 0, indent + 4, false);
    out.cdata(itema, indent + 8);
    out.endtag("itema", indent + 4);
    out.endtag("item", indent);
}

void sItem::readxml(Xml_Node *e)
{
    if (!e || e->nameview() != "item")
        reset();
    else
        readcard(*this, *e, nullptr);
}

bool sItem::readwritten(CXmlCursor &at, CXmlTextBlock *block)
{
    std::string_view q, a;
    if (!(at.literal(" type=\"two sided\">") && at.blanks() && at.literal("<side type=\"QA\"") &&
          sideQA.readwritten(at) && at.blanks() && at.literal("<side type=\"AQ\"") &&
          sideAQ.readwritten(at) && at.blanks() && at.literal("<itemq>") && at.blanks() && at.section(q) &&
          at.blanks() && at.literal("</itemq>") && at.blanks() && at.literal("<itema>") && at.blanks() &&
          at.section(a) && at.blanks() && at.literal("</itema>") && at.blanks() && at.literal("</item>")))
        return false;
    clear();
    itemq = block ? CSharedText::inblock(block, q.data(), q.size()) : CSharedText(q);
    itema = block ? CSharedText::inblock(block, a.data(), a.size()) : CSharedText(a);
    return true;
}

void sItem::readxml(const CXmlFlatNode &e, CXmlTextBlock *block)
{
    if (e.nameview() != "item")
        reset();
    else
        readcard(*this, e, block);
}
