#include "HelpPageCheck.h"
#include "FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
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

void checkentities(const std::string &text, std::vector<std::string> &faults)
{
    for (size_t pos = text.find('&'); pos != std::string::npos; pos = text.find('&', pos + 1))
        if (!entitylength(text, pos)) faults.push_back("broken character reference near " + near(text, pos));
    // A reference that lost its '&' ("typegt; Add") shows its name on the page.
    for (const char *e : kEntities) {
        std::string name = std::string(e) + ";";
        for (size_t pos = text.find(name); pos != std::string::npos; pos = text.find(name, pos + 1))
            if (pos == 0 || text[pos - 1] != '&')
                faults.push_back("character reference without '&' near " + near(text, pos));
    }
}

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

void checklinks(const std::vector<sPiece> &page, const std::function<bool(const std::string &)> &hasfile,
                std::vector<std::string> &faults)
{
    for (const sPiece &p : page) {
        std::string target;
        if (!p.tag || tagname(p.text) != "a" || !attribute(p.text, "href", target)) continue;
        target = target.substr(0, target.find('#'));
        // Links to the web leave the help folder; a bare "#name" stays on the page.
        if (target.empty() || target.find(':') != std::string::npos) continue;
        if (!hasfile(target)) faults.push_back("link to a missing page \"" + target + "\"");
    }
}

void checkmenupaths(const std::vector<sPiece> &page, const std::vector<std::string> &menupaths,
                    std::vector<std::string> &faults)
{
    const std::set<std::string> known(menupaths.begin(), menupaths.end());
    int bold = 0;
    std::string boldtext;
    for (const sPiece &p : page) {
        if (p.tag) {
            std::string name = tagname(p.text);
            if (name == "b") {
                if (bold++ == 0) boldtext.clear();
            } else if (name == "/b" && bold > 0 && --bold == 0 && boldtext.find('>') != std::string::npos) {
                // The entries as the menus show them, parted by single " > ".
                std::string path, rest = boldtext;
                for (size_t cut; (cut = rest.find('>')) != std::string::npos; rest.erase(0, cut + 1))
                    path += trim(rest.substr(0, cut)) + " > ";
                path += trim(rest);
                if (!known.count(path))
                    faults.push_back("menu path \"" + path + "\" that the menus do not have");
            }
            continue;
        }
        std::string text = decode(p.text);
        if (bold)
            boldtext += text;
        else if (text.find('>') != std::string::npos)
            faults.push_back("menu path not in bold near " + near(text, text.find('>')));
    }
}
} // namespace

std::vector<std::string> checkhelppage(const std::string &text,
                                       const std::function<bool(const std::string &)> &hasfile,
                                       const std::vector<std::string> &menupaths)
{
    std::vector<std::string> faults;
    checkentities(text, faults);
    std::vector<sPiece> page = pieces(text);
    checklinks(page, hasfile, faults);
    checkmenupaths(page, menupaths, faults);
    return faults;
}

std::vector<std::string> checkhelpfolder(const std::string &folder, const std::vector<std::string> &menupaths)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names, faults;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".htm") names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) return {folder + ": no help pages"};
    auto hasfile = [&](const std::string &name) { return isfile(joinpath(folder, name)) == 1; };
    for (const std::string &name : names) {
        std::string text;
        if (readtextfile(joinpath(folder, name), text) != 1) {
            faults.push_back(name + ": cannot be read");
            continue;
        }
        for (const std::string &f : checkhelppage(text, hasfile, menupaths))
            faults.push_back(name + ": " + f);
    }
    return faults;
}
