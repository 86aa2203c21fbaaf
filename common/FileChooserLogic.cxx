/*
 * Works out, without toolkit calls, which folder a file dialog opens in, which name it proposes
 * and which filter text it gets.
 */
#include "common/FileChooser.h"

#include "common/FileUtils.h"
#include "platform/FileInfo.h"
#include "platform/Folders.h"

std::string chooserstartfolder(const char *folder)
{
    if (folder) return folder;
    return pf_documentsfolder();
}

sChooserStart chooserstart(const char *folder, const char *preset)
{
    sChooserStart start{chooserstartfolder(folder), std::string()};
    const std::string given = preset ? preset : "";
    const std::string named = dirpartslash(given);
    if (!named.empty()) {
        std::string there = nativepath(dirpart(given));
        // A preset such as "/x.qv" has an empty folder part, which means the root.
        if (there.empty()) there = "/";
        if (there[0] != '/') there = pf_canonicalpath(there);
        // Tested against 1 because isfolder gives -1, also true as a condition, for a missing
        // path.
        if (isfolder(there) == 1) start.folder = there;
    }
    const std::string name = given.substr(named.size());
    if (!name.empty()) start.preset = joinpath(start.folder, name);
    return start;
}

std::string chooserfilter(const char *filter)
{
    std::string in = filter ? filter : "";
    std::string out;
    // Replace "*.*" only where it stands as a whole pattern: after the tab or a ';' separator and
    // before a line end, ';' or the end.
    for (size_t i = 0; i < in.size(); ++i) {
        bool start = i == 0 || in[i - 1] == '\t' || in[i - 1] == ';';
        // In "*.txt;*.*" the second pattern follows ';' and ends the text, so the result is
        // "*.txt;*"; "a*.*" stays as it is.
        bool end = i + 3 == in.size() || (i + 3 < in.size() && (in[i + 3] == '\n' || in[i + 3] == ';'));
        if (start && end && in.compare(i, 3, "*.*") == 0) {
            out += '*';
            i += 2;
        } else
            out += in[i];
    }
    return out;
}
