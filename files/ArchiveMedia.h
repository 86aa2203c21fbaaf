// The media files of an archive: which pictures and sounds the cards of a library document name,
// under which entry names they go into the archive, and how card texts follow renamed files.
//
// A card side names a file as {\pict \file "name"} or {\sound \file "name"}, relative to the user
// folder ("Imgs\cat.jpg", "Imgs\deep\d.png"), as a bare name that stands for the file in the media
// folder of its kind ("cat.jpg", see MediaFiles.h), as a full path into the user's own media folders
// (archived under its name there, as a relative name), or anything else a library from elsewhere
// may hold ("/etc/passwd", "..\x.jpg"). Only files inside the user's "Imgs" and "Sounds" folders go
// into an archive: a library received from someone else must not make the user's archives carry
// files from anywhere on the disk. That holds for what a name leads to, not only for how it is
// written: a name is taken when, with its symbolic links resolved, it is a regular file inside one
// of the two folders (themselves resolved, so media folders kept elsewhere behind a link still
// count). A card naming any other file, or something that is no regular file, is left as it is and
// the name is listed as skipped, for the finished message. A name of a media folder where nothing
// is goes in as a missing file (an entry of size -1).
//
// Inside an archive a media entry is named by its path below the user folder with backslashes:
// "Imgs" or "Sounds", then plain folder and file names ("Imgs\deep\d.png"). A reference keeps
// its name in the archive; one written another way (a bare name, forward slashes) is named so, and
// the card texts of the archived document (never the library in memory) are rewritten to it. On
// reading, entries named so are extracted (with their folders) when the media check takes their
// bytes (richtext/MediaKind.h), under a name that ends with the kind they are; entries it refuses
// and entries named outside the two folders are passed over, and a name that climbs out ("..") or
// starts at a root makes the archive unsafe.
//
//     collectmedia(doc.root());      // or clearmedia() for a backup without media
//     writearchive(path, &doc, 1);   // names the entries, rewrites the texts, starts the writer
//     ... when done: if (!mediastate().skipped.empty()) tell(skippedmediatext(skipped));
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class Xml_Node;

// One media file to be archived: its entry name and the file to copy.
struct sMediaEntry {
    std::string name;
    std::string source;
};

// The media state of the archive writer, filled by collectmedia on the GUI thread.
struct sMediaState {
    // Every reference found → its entry name.
    std::map<std::string, std::string> medianames;
    // References whose entry name is written otherwise → the card texts (CDATA nodes) that hold them.
    std::map<std::string, std::vector<Xml_Node *>> mediarefs;
    // References not archived (the cards keep them): files outside the media folders, and those
    // listed in the two sets below.
    std::set<std::string> skipped;
    // Skipped references in a media folder whose names no archive entry may have (a control
    // character, a part longer than 255 bytes, ...).
    std::set<std::string> badnames;
    // Skipped references to files larger than an archive entry can hold.
    std::set<std::string> toolarge;
    // Skipped references in a media folder whose place holds no file to take along, with why
    // ("they are FIFOs", "they are folders", "their paths are longer than the system allows", ...).
    std::map<std::string, std::string> reasons;
    // Every reference found → the file its entry is copied from, links resolved ("" when missing).
    std::map<std::string, std::string> sources;
};
sMediaState &mediastate();

// Empties the media state; returns 1.
int clearmedia();
// Fills the media state from the card sides ("itemq", "itema") below root; returns the number of
// distinct references to archive (the skipped ones not counted).
int collectmedia(Xml_Node *root);
// The finished message's addition for skipped references: what was left out and why, naming at
// most ten of them; "" when none was skipped.
// Each reason is listed apart; a skipped name in none of the sets and not in reasons lies outside
// the media folders.
std::string skippedmediatext(const std::set<std::string> &skipped, const std::set<std::string> &badnames = {},
                             const std::set<std::string> &toolarge = {},
                             const std::map<std::string, std::string> &reasons = {});
inline std::string skippedmediatext(const sMediaState &state)
{
    return skippedmediatext(state.skipped, state.badnames, state.toolarge, state.reasons);
}
// The largest file an archive entry holds.
const long long MAXMEDIAENTRY = 0x7fffffffLL;
// Rewrites the texts that hold a reference in mediarefs to its entry name.
void renamemediarefs();
// The entries to archive, in the order of the references: entry name and source file.
std::vector<sMediaEntry> mediaentries();

// What the reader does with an entry of that name: extract it into the user folder ("Imgs\" or
// "Sounds\" followed by one or more plain names: no separator inside, not "." or "..", no control
// characters, at most 255 bytes each), pass it over as named outside the media folders (any other
// name that stays below the user folder) or as a name no file can have (one in a media folder
// that breaks the rules of plain names), or refuse the archive (a ".." step, or a name that starts
// at a root or a drive).
enum { ENTRY_MEDIA, ENTRY_OTHER, ENTRY_UNSAFE, ENTRY_BADNAME };
int mediaentryclass(const std::string &name);
bool ismediaentryname(const std::string &name);
// name itself when neither taken nor a file in the user folder, else name with "_" and five random
// capitals before its extension; "" when no free name turns up.
std::string uniquemedianame(const std::string &name, const std::set<std::string> &taken);

// Calls fn(start, length) for every media reference in a card text (the name's position).
template <class Fn> void scanmediarefs(const std::string &text, Fn fn);
// The text with every reference found in renames replaced by its new name.
std::string renamerefs(const std::string &text, const std::map<std::string, std::string> &renames);
// For every media reference in the card sides below element, the kinds its marks ask for: bit
// 1 << MEDIA_PICTURE for a {\pict ...}, 1 << MEDIA_SOUND for a {\sound ...} (richtext/MediaKind.h).
std::map<std::string, int> mediarefkinds(Xml_Node *element);
// Applies renames to every card side below element.
void fixmediapaths(Xml_Node *element, const std::map<std::string, std::string> &renames);

template <class Fn> void scanmediarefs(const std::string &text, Fn fn)
{
    static const char *const marks[] = {"\\pict \\file \"", "\\sound \\file \""};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t best = std::string::npos, marklen = 0;
        for (const char *mark : marks) {
            size_t at = text.find(mark, pos);
            if (at < best) {
                best = at;
                marklen = std::char_traits<char>::length(mark);
            }
        }
        if (best == std::string::npos) return;
        size_t start = best + marklen;
        size_t end = text.find('"', start);
        if (end == std::string::npos) end = text.size();
        fn(start, end - start);
        pos = end + 1;
    }
}
