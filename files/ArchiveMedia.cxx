#include "ArchiveMedia.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/helpers.h"
#include "library/MediaFiles.h"
#include "platform/FileInfo.h"
#include "richtext/MediaKind.h"
#include "xml/Xml_Node.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace
{

bool isplainname(const std::string &base)
{
    // The limit of 255 counts bytes, not characters, so a name in UTF-8 reaches it with fewer
    // letters.
    if (base.empty() || base.size() > 255 || base == "." || base == "..") return false;
    // The bytes are read unsigned: as signed chars, those from 0x80 up would be negative, fall
    // below 0x20 and rule out every name with an accented letter.
    for (unsigned char c : base)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

bool existsinuserfolder(const std::string &name)
{
    // lstat looks at the link itself, so a symbolic link that leads nowhere still counts as taken
    // and its name is not given out.
    struct stat st;
    return ::lstat(joinpath(userfolder(), nativepath(name)).c_str(), &st) == 0;
}

// The user's media folders as the file system has them, links resolved.
struct sMediaFolders {
    std::string imgs = pf_resolvedpath(imgsfolder()), sounds = pf_resolvedpath(soundsfolder());

    bool holds(const std::string &path) const { return below(path, imgs) || below(path, sounds); }
    static bool below(const std::string &path, const std::string &folder)
    {
        // The slash after the folder keeps a sibling out: with "/u/Imgs", "/u/Imgs/a.png" is below
        // it and "/u/Imgs2/a.png" is not. An empty folder must fail first, since its comparison
        // would match every path that starts with "/".
        return !folder.empty() && path.size() > folder.size() + 1 &&
               path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    }
};

const char OUTSIDE[] = "they lie outside the library's Imgs and Sounds folders";

// Why what is at a media folder's place is not taken along, by its kind.
std::string notafile(unsigned mode)
{
    if (S_ISDIR(mode)) return "they are folders, not files";
    if (S_ISFIFO(mode)) return "they are FIFOs (named pipes), not files";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "they are devices, not files";
    if (S_ISSOCK(mode)) return "they are sockets, not files";
    return "they are no regular files";
}

// The name a reference goes into an archive under: its name relative to the user folder
// ("Imgs\\cat.png"), also for a full path that leads into one of the user's media folders (its
// links resolved); "" for any other name.
std::string archivedname(const std::string &ref, const sMediaFolders &folders)
{
    if (ref.empty() || ref[0] != '/') return mediarelativename(ref);
    // The folder's resolved path is cut off and its plain name put in front: with Imgs linked to
    // "/data/pics", "/data/pics/deep/d.png" becomes "Imgs/deep/d.png" before mediarelativename
    // gets it.
    const std::string real = pf_resolvedpath(ref);
    for (const auto &folder :
         {std::make_pair(&folders.imgs, "Imgs"), std::make_pair(&folders.sounds, "Sounds")})
        if (sMediaFolders::below(real, *folder.first))
            return mediarelativename(folder.second + real.substr(folder.first->size()));
    return std::string();
}

// The file to archive for a reference: 1 with source set to the regular file it leads to inside a
// media folder, 0 when nothing is at its place (source ""), -1 when it is not to be taken along,
// with why in why. The writer copies from the resolved source, so no link is followed after this
// decision.
int mediasource(const std::string &ref, const sMediaFolders &folders, std::string &source, std::string &why)
{
    source.clear();
    // The default reason. Returns of -1 that set no other one mean the reference leads outside the
    // folders, and collectmedia recognises them by this text.
    why = OUTSIDE;
    std::string path = mediapath(archivedname(ref, folders));
    if (path.empty()) return -1;
    if (!pf_pathtaken(path)) return 0;
    // Tested before the path is resolved, so that an overlong path gets its own reason instead of
    // the one for links that lead nowhere.
    if (path.size() >= PATH_MAX) {
        why = "their paths are longer than the system allows (" + std::to_string(PATH_MAX) + " bytes)";
        return -1;
    }
    std::string real = pf_resolvedpath(path);
    if (real.empty()) {
        why = "they are links that lead nowhere, or their folders cannot be read";
        return -1;
    }
    // The resolved path is what counts here: a link in Imgs that leads to "/etc/passwd" has an
    // acceptable name and is turned down at this point.
    if (!folders.holds(real)) return -1;
    PfFileInfo info;
    if (!pf_fileinfo(real, info)) {
        why = "they cannot be read";
        return -1;
    }
    if (!S_ISREG(info.mode)) {
        why = notafile(info.mode);
        return -1;
    }
    source = real;
    return 1;
}

// Calls fn with the first child of each card side, the node that holds its text, and does not look
// below a side. fn is copied at every level of the recursion, so a callback has to keep its
// results behind references, as the lambdas here do. element must not be null.
template <class Fn> void walkcardsides(Xml_Node *element, Fn fn)
{
    std::string_view tag = element->nameview();
    if ((tag == "itemq" || tag == "itema") && element->nchildren() > 0) {
        fn(element->child(0));
        return;
    }
    for (int i = 0; i < element->nchildren(); ++i)
        walkcardsides(element->child(i), fn);
}

} // namespace

sMediaState &mediastate()
{
    static sMediaState state;
    return state;
}

// A field added to sMediaState has to be emptied here too, or the next archive starts with entries
// of the last one.
int clearmedia()
{
    mediastate().medianames.clear();
    mediastate().mediarefs.clear();
    mediastate().skipped.clear();
    mediastate().badnames.clear();
    mediastate().toolarge.clear();
    mediastate().reasons.clear();
    mediastate().sources.clear();
    return 1;
}

int collectmedia(Xml_Node *root)
{
    // Cleared before the test for a null root, so that a call without a document leaves an empty
    // state and not the previous one.
    clearmedia();
    sMediaState &state = mediastate();
    if (!root) return 0;
    const sMediaFolders folders;
    walkcardsides(root, [&](Xml_Node *node) {
        std::string text = node->text();
        scanmediarefs(text, [&](size_t start, size_t length) {
            // Names of three bytes or fewer are passed over entirely: they are neither archived
            // nor listed as skipped.
            if (length <= 3) return;
            std::string ref = text.substr(start, length);
            // Each reference is judged once. A repeat is found in skipped or in sources, and the
            // file system is not asked again.
            if (state.skipped.count(ref)) return;
            if (!state.sources.count(ref)) {
                std::string source, why = OUTSIDE;
                // A name the reader would pass over is not written either.
                const int kind = mediaentryclass(archivedname(ref, folders));
                // mediasource runs only for names an entry may have; for others why stays OUTSIDE,
                // and a bad name is told apart by its kind. A result of 0, nothing at the place,
                // goes on with an empty source and is archived as missing.
                if (kind != ENTRY_MEDIA || mediasource(ref, folders, source, why) < 0) {
                    state.skipped.insert(ref);
                    if (kind == ENTRY_BADNAME)
                        state.badnames.insert(ref);
                    else if (why != OUTSIDE)
                        state.reasons.emplace(ref, why);
                    return;
                }
                if (!source.empty() && filesize(source) > MAXMEDIAENTRY) {
                    state.skipped.insert(ref);
                    state.toolarge.insert(ref);
                    return;
                }
                state.sources.emplace(ref, source);
            }
            std::string name = archivedname(ref, folders);
            state.medianames.emplace(ref, name);
            // A text that names the same file twice is pushed twice; renamemediarefs gathers the
            // nodes in a set, so this does no harm.
            if (name != ref) state.mediarefs[ref].push_back(node);
        });
    });
    return int(state.medianames.size());
}

std::string skippedmediatext(const std::set<std::string> &skipped, const std::set<std::string> &badnames,
                             const std::set<std::string> &toolarge,
                             const std::map<std::string, std::string> &reasons)
{
    const std::string BADNAME =
        "their names hold a control character, a slash, an empty part or a part longer than 255 bytes";
    const std::string TOOLARGE = "they are larger than an archive can hold (2 GB)";
    // Outside first, then what was found in the media folders as it comes, then bad names and
    // files too large.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups = {{OUTSIDE, {}}};
    std::vector<std::string> bad, large;
    for (const std::string &name : skipped) {
        if (badnames.count(name)) {
            bad.push_back(name);
            continue;
        }
        if (toolarge.count(name)) {
            large.push_back(name);
            continue;
        }
        auto own = reasons.find(name);
        const std::string why = own != reasons.end() ? own->second : std::string(OUTSIDE);
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == why; });
        // Inserting may move the vector's elements, so group is set anew from the returned
        // iterator.
        if (group == groups.end()) group = groups.insert(groups.end(), {why, {}});
        group->second.push_back(name);
    }
    groups.push_back({BADNAME, bad});
    groups.push_back({TOOLARGE, large});
    std::string text;
    for (const auto &group : groups) {
        if (group.second.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text +=
            namelist("Not taken along, since " + group.first + " (the cards still name them):", group.second);
    }
    return text;
}

int mediaentryclass(const std::string &name)
{
    if (isabsolutemedianame(name)) return ENTRY_UNSAFE;
    // Both separators count here, and the whole name is searched before its folder is looked at,
    // so "Docs/../x" is ENTRY_UNSAFE and not ENTRY_OTHER.
    for (size_t start = 0; start <= name.size();) {
        size_t stop = name.find_first_of("/\\", start);
        if (stop == std::string::npos) stop = name.size();
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2) return ENTRY_UNSAFE;
        start = stop + 1;
    }
    size_t slash = name.find('\\');
    if (slash == std::string::npos) return ENTRY_OTHER;
    std::string folder = name.substr(0, slash);
    if (folder != "Imgs" && folder != "Sounds") return ENTRY_OTHER;
    // The bound includes name.size() so that an empty last part is seen: for "Imgs\" start is 5,
    // equal to the size, the part is "" and the result is ENTRY_BADNAME. With a plain less-than it
    // would pass as media.
    for (size_t start = slash + 1; start <= name.size();) {
        size_t stop = name.find('\\', start);
        if (stop == std::string::npos) stop = name.size();
        if (!isplainname(name.substr(start, stop - start))) return ENTRY_BADNAME;
        start = stop + 1;
    }
    return ENTRY_MEDIA;
}

bool ismediaentryname(const std::string &name)
{
    return mediaentryclass(name) == ENTRY_MEDIA;
}

// The name returned is not reserved: taken is only read, so a caller naming several files must add
// each result before asking again.
std::string uniquemedianame(const std::string &name, const std::set<std::string> &taken)
{
    if (!taken.count(name) && !existsinuserfolder(name)) return name;
    size_t slash = name.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string file = name.substr(folder.size());
    // The dot is looked for in the file name alone, so a dot in a folder's name does no splitting:
    // "Imgs\a.b\cat.tar.png" gives the base "cat.tar" and the extension ".png".
    size_t dot = file.rfind('.');
    std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = folder + base + "_";
        for (int i = 0; i < 5; ++i)
            candidate += char('A' + std::rand() % 26);
        candidate += ext;
        if (!taken.count(candidate) && !existsinuserfolder(candidate)) return candidate;
    }
    return std::string();
}

void renamemediarefs()
{
    sMediaState &state = mediastate();
    std::map<std::string, std::string> renames;
    std::set<Xml_Node *> nodes;
    for (const auto &ref : state.mediarefs) {
        const std::string &name = state.medianames[ref.first];
        if (name.empty()) continue;
        renames[ref.first] = name;
        nodes.insert(ref.second.begin(), ref.second.end());
    }
    // All renames are gathered first, so each text is scanned and set once, however many
    // references it holds.
    for (Xml_Node *node : nodes)
        node->settext(renamerefs(node->text(), renames));
}

std::vector<sMediaEntry> mediaentries()
{
    std::vector<sMediaEntry> entries;
    std::set<std::string> seen;
    for (const auto &named : mediastate().medianames) {
        const std::string &ref = named.first, &name = named.second;
        // Several references can share one entry: "cat.jpg" and "Imgs\cat.jpg" may both stand for
        // "Imgs\cat.jpg", which must be written once. The first in map order supplies the source.
        if (name.empty() || !seen.insert(name).second) continue;
        entries.push_back({name, mediastate().sources[ref]});
    }
    return entries;
}

// Positions refer to the unchanged text while out grows apart from it, so a new name is never
// scanned again. With "cat.jpg" renamed in {\pict \file "cat.jpg"}, start is 14 and length 7: 14
// bytes are copied, the new name is added, copied becomes 21 and the rest follows at the end.
std::string renamerefs(const std::string &text, const std::map<std::string, std::string> &renames)
{
    std::string out;
    size_t copied = 0;
    scanmediarefs(text, [&](size_t start, size_t length) {
        auto found = renames.find(text.substr(start, length));
        if (found == renames.end()) return;
        out.append(text, copied, start - copied);
        out += found->second;
        copied = start + length;
    });
    // Zero can only mean that nothing was replaced, since a reference always starts after its
    // mark.
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

void fixmediapaths(Xml_Node *element, const std::map<std::string, std::string> &renames)
{
    if (!element || renames.empty()) return;
    walkcardsides(element, [&](Xml_Node *node) {
        std::string text = node->text();
        std::string fixed = renamerefs(text, renames);
        if (fixed != text) node->settext(fixed);
    });
}

std::map<std::string, int> mediarefkinds(Xml_Node *element)
{
    // Has to match the picture mark in scanmediarefs byte for byte; otherwise pictures would be
    // counted as sounds, the kind assumed for every other mark.
    static const std::string pict = "\\pict \\file \"";
    std::map<std::string, int> kinds;
    if (!element) return kinds;
    walkcardsides(element, [&](Xml_Node *node) {
        const std::string text = node->text();
        scanmediarefs(text, [&](size_t start, size_t length) {
            const bool picture =
                start >= pict.size() && text.compare(start - pict.size(), pict.size(), pict) == 0;
            // The bits add up, so a name used in both kinds of mark ends with both set.
            kinds[text.substr(start, length)] |= 1 << (picture ? MEDIA_PICTURE : MEDIA_SOUND);
        });
    });
    return kinds;
}
