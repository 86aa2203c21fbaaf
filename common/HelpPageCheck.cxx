#include "HelpPageCheck.h"
#include "FileUtils.h"
#include "platform/FileInfo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace
{
// The named character references the help viewer shows as characters; any other name stays as
// written on the page.
const char *const kEntities[] = {"amp", "lt", "gt", "quot", "nbsp", "copy", "reg"};

bool knownentity(const std::string &name)
{
    return std::find_if(std::begin(kEntities), std::end(kEntities),
                        [&](const char *e) { return name == e; }) != std::end(kEntities);
}

// The text around pos, for a fault's message.
std::string near(const std::string &text, size_t pos)
{
    size_t from = pos > 20 ? pos - 20 : 0;
    std::string s = text.substr(from, 40);
    std::replace(s.begin(), s.end(), '\n', ' ');
    return "\"" + s + "\"";
}

// Length of the reference at text[pos] ('&'), or 0 when none is written there.
size_t entitylength(const std::string &text, size_t pos)
{
    size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        size_t digits = i;
        while (i < text.size() &&
               (hex ? std::isxdigit((unsigned char)text[i]) : std::isdigit((unsigned char)text[i])))
            ++i;
        return i > digits && i < text.size() && text[i] == ';' ? i + 1 - pos : 0;
    }
    size_t start = i;
    while (i < text.size() && std::isalnum((unsigned char)text[i]))
        ++i;
    if (i == start || i >= text.size() || text[i] != ';') return 0;
    return knownentity(text.substr(start, i - start)) ? i + 1 - pos : 0;
}

// The code of the numeric reference at text[pos] ("&#233;", "&#xE9;"), or -1 when it is larger than
// any character could be.
long numericcode(const std::string &text, size_t pos)
{
    size_t i = pos + 2;
    const bool hex = text[i] == 'x' || text[i] == 'X';
    if (hex) ++i;
    long code = 0;
    for (; text[i] != ';'; ++i) {
        code = code * (hex ? 16 : 10) +
               (std::isdigit((unsigned char)text[i]) ? text[i] - '0' : std::tolower(text[i]) - 'a' + 10);
        if (code > 0x10FFFF) return -1;
    }
    return code;
}

void checkentities(const std::string &text, std::vector<std::string> &faults)
{
    for (size_t pos = text.find('&'); pos != std::string::npos; pos = text.find('&', pos + 1)) {
        if (!entitylength(text, pos)) {
            faults.push_back("broken character reference near " + near(text, pos));
            continue;
        }
        if (text[pos + 1] != '#') continue;
        // No character has that code: the viewer shows a replacement mark (or ends the text at 0).
        const long code = numericcode(text, pos);
        if (code <= 0 || (code >= 0xD800 && code <= 0xDFFF))
            faults.push_back("character reference out of range near " + near(text, pos));
    }
    // A reference that lost its '&' ("typegt; Add") shows its name on the page.
    for (const char *e : kEntities) {
        std::string name = std::string(e) + ";";
        for (size_t pos = text.find(name); pos != std::string::npos; pos = text.find(name, pos + 1))
            if (pos == 0 || text[pos - 1] != '&')
                faults.push_back("character reference without '&' near " + near(text, pos));
    }
}

std::string utf8(long code)
{
    std::string out;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

// The text with its character references replaced by the characters they stand for.
std::string decode(const std::string &text)
{
    static const std::pair<const char *, const char *> kChars[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool done = false;
        for (const auto &c : kChars)
            if (text.compare(i, std::strlen(c.first), c.first) == 0) {
                out += c.second;
                i += std::strlen(c.first);
                done = true;
                break;
            }
        if (!done && text[i] == '&' && i + 1 < text.size() && text[i + 1] == '#') {
            const size_t n = entitylength(text, i);
            const long code = n ? numericcode(text, i) : 0;
            if (code > 0) {
                out += utf8(code);
                i += n;
                done = true;
            }
        }
        if (!done) out += text[i++];
    }
    return out;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower((unsigned char)c));
    return s;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// One piece of the page: a tag (with its angle brackets) or the text between two tags.
struct sPiece {
    bool tag;
    std::string text;
};

std::vector<sPiece> pieces(const std::string &page)
{
    std::vector<sPiece> out;
    size_t pos = 0;
    while (pos < page.size()) {
        size_t open = page.find('<', pos);
        if (open != pos) {
            out.push_back(
                {false, page.substr(pos, open == std::string::npos ? std::string::npos : open - pos)});
            if (open == std::string::npos) break;
        }
        size_t close = page.find('>', open);
        if (close == std::string::npos) close = page.size() - 1;
        out.push_back({true, page.substr(open, close + 1 - open)});
        pos = close + 1;
    }
    return out;
}

// The tag's name in lower case, with a leading '/' for an end tag.
std::string tagname(const std::string &tag)
{
    size_t i = 1, start = 1;
    if (i < tag.size() && tag[i] == '/') ++i;
    while (i < tag.size() && std::isalnum((unsigned char)tag[i]))
        ++i;
    return lower(tag.substr(start, i - start));
}

// The value of the attribute name in tag, decoded; false when the tag has none.
bool attribute(const std::string &tag, const std::string &name, std::string &value)
{
    std::string low = lower(tag);
    for (size_t pos = low.find(name); pos != std::string::npos; pos = low.find(name, pos + 1)) {
        if (pos == 0 || !std::isspace((unsigned char)low[pos - 1])) continue;
        size_t i = low.find_first_not_of(" \t\r\n", pos + name.size());
        if (i == std::string::npos || low[i] != '=') continue;
        i = low.find_first_not_of(" \t\r\n", i + 1);
        if (i == std::string::npos) return false;
        char quote = tag[i];
        size_t end;
        if (quote == '"' || quote == '\'')
            end = tag.find(quote, ++i);
        else
            end = tag.find_first_of(" \t\r\n>", i);
        value = decode(tag.substr(i, end == std::string::npos ? std::string::npos : end - i));
        return true;
    }
    return false;
}

// A link's or picture's target inside the help folder: the file and the place after '#'; false for
// a target on the web (it names a scheme) or on the page itself without a place.
bool localtarget(const std::string &target, std::string &file, std::string &place)
{
    const size_t hash = target.find('#');
    file = target.substr(0, hash);
    place = hash == std::string::npos ? "" : target.substr(hash + 1);
    return file.find(':') == std::string::npos;
}

void checklinks(const std::string &name, const std::vector<sPiece> &page,
                const std::set<std::string> &ownplaces, const sHelpFolder &folder,
                std::vector<std::string> &faults)
{
    for (const sPiece &p : page) {
        if (!p.tag) continue;
        const std::string tag = tagname(p.text);
        std::string target, file, place;
        if (tag == "img" && attribute(p.text, "src", target)) {
            if (localtarget(target, file, place) && !file.empty() && !folder.hasfile(file))
                faults.push_back("picture \"" + file + "\" that is missing");
            continue;
        }
        if (tag != "a" || !attribute(p.text, "href", target) || !localtarget(target, file, place)) continue;
        if (!file.empty() && !folder.hasfile(file)) {
            faults.push_back("link to a missing page \"" + file + "\"");
            continue;
        }
        if (place.empty()) continue;
        const std::set<std::string> places = file.empty() || file == name ? ownplaces : folder.anchors(file);
        if (!places.count(place)) faults.push_back("link to a missing place \"" + target + "\"");
    }
}

// ---- keys ------------------------------------------------------------------------------------------

const char *const kModifiers[] = {"Ctrl", "Alt", "Shift", "Meta"};

// The modifier a word names (its index in kModifiers), or -1.
int modifier(const std::string &word)
{
    const std::string w = lower(word);
    if (w == "ctrl" || w == "control") return 0;
    if (w == "alt") return 1;
    if (w == "shift") return 2;
    if (w == "meta") return 3;
    return -1;
}

// A key's name as the menus write it, for a word written on a page (in any case, or under another
// usual name); "" for a word that names no key.
std::string keyword(const std::string &word)
{
    static const std::pair<const char *, const char *> kNames[] = {
        {"enter", "Enter"},
        {"return", "Enter"},
        {"escape", "Escape"},
        {"esc", "Escape"},
        {"tab", "Tab"},
        {"backspace", "Backspace"},
        {"delete", "Delete"},
        {"del", "Delete"},
        {"insert", "Insert"},
        {"ins", "Insert"},
        {"home", "Home"},
        {"end", "End"},
        {"pageup", "Page Up"},
        {"pgup", "Page Up"},
        {"page up", "Page Up"},
        {"pagedown", "Page Down"},
        {"pgdn", "Page Down"},
        {"page down", "Page Down"},
        {"up", "Up"},
        {"down", "Down"},
        {"left", "Left"},
        {"right", "Right"},
        {"space", "Space"},
        {"spacebar", "Space"},
        {"click", "click"},
        {"double-click", "double-click"},
        {"right-click", "right-click"},
        {"drag", "drag"},
        {"drop", "drop"},
    };
    const std::string w = lower(word);
    for (const auto &n : kNames)
        if (w == n.first) return n.second;
    if (w.size() >= 2 && w.size() <= 3 && w[0] == 'f' && std::isdigit((unsigned char)w[1]) &&
        (w.size() == 2 || std::isdigit((unsigned char)w[2]))) {
        const int n = std::stoi(w.substr(1));
        if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    }
    if (w.size() == 1 && std::isalnum((unsigned char)w[0])) return std::string(1, char(std::toupper(w[0])));
    return "";
}

bool wordchar(char c)
{
    return std::isalnum((unsigned char)c) || c == '-';
}

// The word at text[pos]: letters, digits and inner hyphens ("double-click"); "Page Up" and
// "Page Down" count as one word.
std::string wordat(const std::string &text, size_t pos)
{
    size_t end = pos;
    while (end < text.size() && wordchar(text[end]))
        ++end;
    while (end > pos && text[end - 1] == '-')
        --end;
    std::string word = text.substr(pos, end - pos);
    if (lower(word) == "page")
        for (const char *next : {" Up", " Down"})
            if (text.compare(end, std::strlen(next), next) == 0 &&
                (end + std::strlen(next) == text.size() || !wordchar(text[end + std::strlen(next)])))
                return word + next;
    return word;
}

struct sKeyMention {
    std::string written, key; // as on the page, and in the one form
    size_t length;
};

// The key named at text[pos] (the start of a word), if any. alone: the text is the whole of a bold
// element.
bool keymention(const std::string &text, size_t pos, bool alone, sKeyMention &out)
{
    bool mods[4] = {false, false, false, false};
    bool anymod = false;
    size_t p = pos;
    std::string word = wordat(text, p);
    // Modifiers joined by '+' to what follows.
    for (;;) {
        const int m = modifier(word);
        size_t q = p + word.size();
        while (q < text.size() && text[q] == ' ')
            ++q;
        if (m < 0 || q >= text.size() || text[q] != '+') break;
        ++q;
        while (q < text.size() && text[q] == ' ')
            ++q;
        if (q >= text.size() || !wordchar(text[q])) break;
        mods[m] = anymod = true;
        p = q;
        word = wordat(text, p);
    }
    std::string key;
    if (anymod && modifier(word) >= 0) {
        mods[modifier(word)] = true; // modifiers only ("Ctrl+Alt")
    } else if (anymod) {
        // Whatever follows the '+' is meant as a key: a word that names none keeps its spelling.
        key = keyword(word);
        if (key.empty()) key = word;
    } else {
        const size_t end = p + word.size();
        const bool keyafter = text.compare(end, 4, " key") == 0;
        const bool capital = std::isupper((unsigned char)word[0]);
        const std::string w = lower(word);
        const int m = modifier(word);
        if (m >= 0 && w != "control" && ((m <= 1 && (capital || w == "ctrl")) || alone || keyafter)) {
            mods[m] = true;
        } else if (w.size() >= 2 && w[0] == 'f' && capital && std::isdigit((unsigned char)w[1]) &&
                   !keyword(w).empty()) {
            key = keyword(w);
        } else if (capital && (w == "enter" || w == "return" || w == "escape" || w == "esc" || w == "tab" ||
                               w == "backspace")) {
            key = keyword(w);
        } else if ((alone || keyafter) && (w.size() > 1 || keyafter) && !keyword(w).empty() && w != "click" &&
                   w != "double-click" && w != "right-click" && w != "drag" && w != "drop") {
            key = keyword(w);
        } else {
            return false;
        }
    }
    out.key.clear();
    for (int m = 0; m < 4; ++m)
        if (mods[m]) out.key += (out.key.empty() ? "" : "+") + std::string(kModifiers[m]);
    if (!key.empty()) out.key += (out.key.empty() ? "" : "+") + key;
    out.length = p + word.size() - pos;
    out.written = text.substr(pos, out.length);
    return true;
}

// The keys named in a stretch of running text.
std::vector<sKeyMention> keymentions(const std::string &text)
{
    std::vector<sKeyMention> out;
    for (size_t pos = 0; pos < text.size();) {
        if (!wordchar(text[pos]) || text[pos] == '-' || (pos > 0 && wordchar(text[pos - 1]))) {
            ++pos;
            continue;
        }
        sKeyMention k;
        if (keymention(text, pos, false, k)) {
            out.push_back(k);
            pos += k.length;
        } else {
            pos += wordat(text, pos).size() + 1;
        }
    }
    return out;
}

// The text with its runs of white space made single blanks, and without blanks at the ends.
std::string squeeze(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (std::isspace((unsigned char)c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// ---- the page's text -------------------------------------------------------------------------------

// A menu path written another way than with "&gt;": an arrow anywhere, or a bar between two words.
void checkpathmarks(const std::string &text, std::vector<std::string> &faults)
{
    static const char *const kArrow = "\xE2\x86\x92";
    for (size_t pos = text.find(kArrow); pos != std::string::npos; pos = text.find(kArrow, pos + 1))
        faults.push_back("menu path written with \"\xE2\x86\x92\" near " + near(text, pos));
    for (size_t pos = text.find('|'); pos != std::string::npos; pos = text.find('|', pos + 1)) {
        const size_t before = text.find_last_not_of(' ', pos == 0 ? 0 : pos - 1);
        const size_t after = text.find_first_not_of(' ', pos + 1);
        if (pos > 0 && before != std::string::npos && after != std::string::npos && text[before] != '|' &&
            std::isalnum((unsigned char)text[before]) && std::isalnum((unsigned char)text[after]))
            faults.push_back("menu path written with \"|\" near " + near(text, pos));
    }
}

// Every key named in a stretch of running text.
void checkkeys(const std::string &text, const std::set<std::string> &known, std::vector<std::string> &faults,
               std::set<std::string> &named)
{
    for (const sKeyMention &k : keymentions(text)) {
        named.insert(k.key);
        if (!known.count(k.key)) faults.push_back("key \"" + k.written + "\" that the program does not have");
    }
}

// One bold text: a menu path ("A > B"), a key alone, an entry of the menus, or else something the
// page's window shows (when the caller knows what its windows show).
void checkbold(const std::string &text, const std::set<std::string> &menupaths,
               const std::set<std::string> &keys, const std::set<std::string> *shown, bool ownwindow,
               std::vector<std::string> &faults, std::set<std::string> &named)
{
    if (text.find('>') != std::string::npos) {
        // The entries as the menus show them, parted by single " > ".
        std::string path, rest = text;
        for (size_t cut; (cut = rest.find('>')) != std::string::npos; rest.erase(0, cut + 1))
            path += trim(rest.substr(0, cut)) + " > ";
        path += trim(rest);
        if (!menupaths.count(path)) faults.push_back("menu path \"" + path + "\" that the menus do not have");
        return;
    }
    sKeyMention key;
    if (!text.empty() && keymention(text, 0, true, key) && key.length == text.size()) {
        named.insert(key.key);
        if (!keys.count(key.key))
            faults.push_back("key \"" + key.written + "\" that the program does not have");
        return;
    }
    checkkeys(text, keys, faults, named);
    if (text.empty() || menupaths.count(text) || !shown || shown->count(text)) return;
    faults.push_back("bold \"" + text + "\" that " +
                     std::string(ownwindow ? "the page's window does not show" : "no window shows"));
}

// The bold texts (menu paths, keys, what the window shows), the keys and path marks in all text,
// and that every <b> is closed; the keys the page names go into named, its words into words.
void checktext(const std::string &name, const std::vector<sPiece> &page, const sHelpNames &names,
               std::vector<std::string> &faults, std::set<std::string> &named, std::string &words)
{
    const std::set<std::string> known(names.menupaths.begin(), names.menupaths.end());
    std::set<std::string> keys;
    for (const std::string &k : names.keys)
        keys.insert(canonicalkey(k));
    // What the window shows, its white space made single blanks as in the bold texts.
    std::set<std::string> texts;
    auto own = names.windowtexts.find(name);
    const bool ownwindow = own != names.windowtexts.end();
    if (!ownwindow) own = names.windowtexts.find("");
    if (own != names.windowtexts.end())
        for (const std::string &t : own->second)
            texts.insert(squeeze(t));
    const std::set<std::string> *shown = own != names.windowtexts.end() ? &texts : nullptr;
    int bold = 0;
    std::string boldtext;
    for (const sPiece &p : page) {
        if (p.tag) {
            const std::string tag = tagname(p.text);
            if (tag == "b") {
                if (bold++ == 0) boldtext.clear();
            } else if (tag == "/b" && bold == 0) {
                faults.push_back("</b> without its <b>");
            } else if (tag == "/b" && --bold == 0) {
                checkbold(squeeze(boldtext), known, keys, shown, ownwindow, faults, named);
            }
            continue;
        }
        const std::string text = decode(p.text);
        words += text;
        checkpathmarks(text, faults);
        if (bold) {
            boldtext += text;
            continue;
        }
        checkkeys(text, keys, faults, named);
        if (text.find('>') != std::string::npos)
            faults.push_back("menu path not in bold near " + near(text, text.find('>')));
    }
    if (bold) faults.push_back("<b> that is never closed, before " + near(boldtext, 0));
}
} // namespace

std::string canonicalkey(const std::string &written)
{
    const std::string text = squeeze(written);
    sKeyMention k;
    if (!text.empty() && keymention(text, 0, true, k) && k.length == text.size()) return k.key;
    return text;
}

std::set<std::string> helpanchors(const std::string &text)
{
    std::set<std::string> out;
    for (const sPiece &p : pieces(text)) {
        std::string value;
        if (p.tag && tagname(p.text) == "a" && attribute(p.text, "name", value)) out.insert(value);
    }
    return out;
}

std::vector<std::string> checkhelppage(const std::string &name, const std::string &text,
                                       const sHelpFolder &folder, const sHelpNames &names)
{
    std::vector<std::string> faults;
    checkentities(text, faults);
    std::vector<sPiece> page = pieces(text);
    checklinks(name, page, helpanchors(text), folder, faults);
    std::set<std::string> named;
    std::string words;
    checktext(name, page, names, faults, named, words);
    auto keys = names.mustkeys.find(name);
    if (keys != names.mustkeys.end())
        for (const std::string &k : keys->second)
            if (!named.count(canonicalkey(k))) faults.push_back("names no key \"" + k + "\"");
    auto texts = names.musttexts.find(name);
    if (texts != names.musttexts.end())
        for (const std::string &t : texts->second)
            if (words.find(t) == std::string::npos) faults.push_back("does not tell \"" + t + "\"");
    return faults;
}

std::vector<std::string> checkhelpfolder(const std::string &folder, const sHelpNames &names)
{
    std::vector<std::string> pages, faults;
    std::vector<PfFolderEntry> entries;
    pf_listfolder(folder, entries);
    for (const PfFolderEntry &e : entries)
        if (!e.isfolder && e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".htm") == 0)
            pages.push_back(e.name);
    std::sort(pages.begin(), pages.end());
    if (pages.empty()) return {folder + ": no help pages"};
    sHelpFolder site;
    site.hasfile = [&](const std::string &name) { return isfile(joinpath(folder, name)) == 1; };
    site.anchors = [&](const std::string &name) {
        std::string text;
        return readtextfile(joinpath(folder, name), text) == 1 ? helpanchors(text) : std::set<std::string>();
    };
    for (const std::string &name : pages) {
        std::string text;
        if (readtextfile(joinpath(folder, name), text) != 1) {
            faults.push_back(name + ": cannot be read");
            continue;
        }
        for (const std::string &f : checkhelppage(name, text, site, names))
            faults.push_back(name + ": " + f);
    }
    return faults;
}
