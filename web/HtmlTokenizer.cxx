/*
 * Turns page text into a flat element list with a single pointer that only moves forward. Each
 * read function takes the position to start at, stores what it recognised and returns the position
 * after it, so parse can choose the next step from the characters found there. The scanning loops
 * stop at the NUL that ends the text, so an unclosed quote, tag, comment or script body simply
 * runs to that end.
 */
#include "HtmlTokenizer.h"

#include <cstring>

namespace
{

bool isspace_ascii(unsigned char c)
{
    // Bytes of 128 and above never match, whatever the locale, so UTF-8 sequences are not split.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char *skipspace(const char *p)
{
    while (*p && isspace_ascii((unsigned char)*p))
        p++;
    return p;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// '<', optional white space, optionally '/' and white space, then word (letter case aside) as a
// prefix of what follows. word is lower case.
bool opens(const char *p, const char *word)
{
    if (*p != '<') return false;
    p = skipspace(p + 1);
    // The optional '/' lets one test match both "<script" and "</script"; parse relies on this to
    // find the end of a body.
    if (*p == '/') p = skipspace(p + 1);
    for (; *word; word++, p++)
        if (!*p || lower(*p) != *word) return false;
    return true;
}

// A tag or attribute name: up to white space, '>', '=' or the end.
const char *readname(const char *p, std::string &name)
{
    const char *start = p;
    while (*p && !isspace_ascii((unsigned char)*p) && *p != '>' && *p != '=')
        p++;
    name.assign(start, p);
    return p;
}

// Just after the first '>' outside a double-quoted section, or the end of the text.
const char *endoftag(const char *p)
{
    bool quoted = false;
    for (; *p; p++) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (quoted && *p == '\\' && p[1] == '"') {
            p++;
        } else if (!quoted && *p == '>') {
            return p + 1;
        }
    }
    return p;
}

const char *readquoted(const char *p, std::string &value)
{
    char quote = *p++;
    const char *start = p;
    // A quote after a backslash does not end the value, and the backslash stays in it. At the
    // first byte p[-1] is the opening quote, so an empty value ends at once.
    while (*p && !(*p == quote && p[-1] != '\\'))
        p++;
    value.assign(start, p);
    return *p ? p + 1 : p;
}

const char *readunquoted(const char *p, std::string &value)
{
    const char *start = p;
    while (*p && !isspace_ascii((unsigned char)*p) && *p != '>')
        p++;
    value.assign(start, p);
    return p;
}

const char *readattributes(const char *p, sHtmlTag &tag)
{
    while (*p) {
        if (*p == '>') return p + 1;
        if (*p == '/') {
            tag.closing = sHtmlTag::CLOSED;
            return endoftag(p);
        }
        std::string name;
        p = skipspace(readname(p, name));
        tag.names.push_back(name);
        tag.values.emplace_back();
        // A name without '=' keeps the empty value just added; p already stands at the next name,
        // as in "<input checked name=x>".
        if (*p != '=') continue;
        p = skipspace(p + 1);
        if (*p == '>') return p + 1;
        if (*p == '"' || *p == '\'')
            p = readquoted(p, tag.values.back());
        else
            p = readunquoted(p, tag.values.back());
        p = skipspace(p);
    }
    return p;
}

const char *readtag(const char *p, sHtmlElement &e)
{
    e.kind = sHtmlElement::TAG;
    p = skipspace(p + 1);
    if (*p == '/') {
        e.tag.closing = sHtmlTag::END;
        p = skipspace(p + 1);
    }
    p = skipspace(readname(p, e.tag.name));
    // Whatever follows an end tag's name is skipped, so such a tag has no attributes.
    if (e.tag.closing == sHtmlTag::END) return endoftag(p);
    return readattributes(p, e.tag);
}

const char *readtext(const char *p, std::string &text)
{
    while (*p && *p != '<') {
        // White space before a '<' also leaves one blank: "a \n<b>" gives the text "a ".
        if (isspace_ascii((unsigned char)*p)) {
            text += ' ';
            p = skipspace(p);
        } else {
            text += *p++;
        }
    }
    return p;
}

} // namespace

bool sHtmlTag::attribute(const std::string &name, std::string &value) const
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) {
            value = values[i];
            return true;
        }
    return false;
}

bool sHtmlTag::hasattribute(const std::string &name) const
{
    std::string ignored;
    return attribute(name, ignored);
}

const sHtmlElement &CHtmlTokenizer::element(int i) const
{
    static const sHtmlElement none;
    return i >= 0 && i < count() ? elements_[size_t(i)] : none;
}

int CHtmlTokenizer::parse(const char *text)
{
    const char *p = skipspace(text);
    while (*p) {
        if (*p != '<') {
            sHtmlElement e;
            p = readtext(p, e.text);
            elements_.push_back(std::move(e));
        } else if (opens(p, "script") || opens(p, "style")) {
            const char *word = opens(p, "script") ? "script" : "style";
            sHtmlElement e;
            p = readtag(p, e);
            elements_.push_back(std::move(e));
            sHtmlTag &tag = elements_.back().tag;
            // A stray end tag or "<script />" also gets here, but has no body to collect.
            if (tag.closing == sHtmlTag::START) {
                // The body runs to the next place where the same test passes: that is its end tag.
                const char *body = p;
                // In "<script>if(a<b)c</script>" the '<' before b fails the test, so the body is
                // "if(a<b)c".
                while (*p && !opens(p, word))
                    p++;
                tag.names.push_back(word);
                tag.values.emplace_back(body, p);
                tag.closing = sHtmlTag::CLOSED;
                if (!*p) break;
                p = endoftag(p + 1);
            }
        } else if (opens(p, "!--")) {
            // Comments are tested before other "<!" constructs because they may contain '>', while
            // a declaration ends at its first one.
            const char *end = std::strstr(p, "-->");
            p = end ? end + 3 : p + std::strlen(p);
        } else if (p[1] == '!') {
            const char *end = std::strchr(p, '>');
            p = end ? end + 1 : p + std::strlen(p);
        } else {
            sHtmlElement e;
            p = readtag(p, e);
            elements_.push_back(std::move(e));
        }
        // Blanks between two tags thus make no text element, and "<b>x</b> y" gives the texts "x"
        // and "y".
        p = skipspace(p);
    }
    return 1;
}
