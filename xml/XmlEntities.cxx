/*
 * Replaces special characters by named entities and turns such entities back into characters. The
 * two append functions do the work in a single pass from left to right, copying whole stretches of
 * plain text at once; encode and decode wrap them with a fresh string. The text passed in must not
 * lie inside out, because appending may move its storage.
 */
#include "xml/XmlEntities.h"

#include <cstring>

namespace xmlentities
{

namespace
{

struct Entity {
    const char *name;
    size_t length;
    const char *text;
};

// Tested in this order; the first five are the ones the writer produces.
const Entity kEntities[] = {
    {"&amp;", 5, "&"},         {"&lt;", 4, "<"},          {"&gt;", 4, ">"},
    {"&quot;", 6, "\""},       {"&apos;", 6, "'"},        {"&auml;", 6, "\xC3\xA4"},
    {"&ouml;", 6, "\xC3\xB6"}, {"&uuml;", 6, "\xC3\xBC"}, {"&Auml;", 6, "\xC3\x84"},
    {"&Ouml;", 6, "\xC3\x96"}, {"&Uuml;", 6, "\xC3\x9C"}, {"&reg;", 5, "\xC2\xAE"},
};

// Null means that the byte passes unchanged, as the bytes of multi-byte UTF-8 characters do.
const char *escapeof(unsigned char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    default:
        return nullptr;
    }
}

} // namespace

void encodeappend(std::string &out, std::string_view s)
{
    const char *p = s.data();
    const char *end = p + s.size();
    // run marks the first byte not yet copied: for "a<b" the output gets "a", then "&lt;", and "b"
    // after the loop.
    const char *run = p;
    for (; p < end; ++p) {
        const char *e = escapeof(static_cast<unsigned char>(*p));
        if (e) {
            out.append(run, size_t(p - run));
            out.append(e);
            run = p + 1;
        }
    }
    out.append(run, size_t(end - run));
}

std::string encode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    encodeappend(out, s);
    return out;
}

void decodeappend(std::string &out, std::string_view s)
{
    const char *p = s.data();
    const char *end = p + s.size();
    while (p < end) {
        const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out.append(p, size_t(end - p));
            return;
        }
        out.append(p, size_t(amp - p));
        // Replaced text is not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
        p = amp;
        bool known = false;
        for (const Entity &e : kEntities) {
            // The length test comes first so that an entity cut off at the end, such as "&am", is
            // not compared past end.
            if (size_t(end - p) >= e.length && std::memcmp(p, e.name, e.length) == 0) {
                out.append(e.text);
                p += e.length;
                known = true;
                break;
            }
        }
        // Only the "&" is copied, and the search resumes right behind it: "&&lt;" gives "&<".
        if (!known) out.push_back(*p++);
    }
}

std::string decode(std::string_view s)
{
    std::string out;
    // Enough for the whole result, since each entity is longer than its replacement.
    out.reserve(s.size());
    decodeappend(out, s);
    return out;
}

} // namespace xmlentities
