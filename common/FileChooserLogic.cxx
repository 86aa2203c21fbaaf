#include "common/FileChooser.h"

#include "platform/Folders.h"

std::string chooserstartfolder(const char *folder)
{
    if (folder) return folder;
    return pf_documentsfolder();
}

std::string chooserfilter(const char *filter)
{
    std::string in = filter ? filter : "";
    std::string out;
    // Replace "*.*" only where it stands as a whole pattern: after the tab or a ';' separator and
    // before a line end, ';' or the end.
    for (size_t i = 0; i < in.size(); ++i) {
        bool start = i == 0 || in[i - 1] == '\t' || in[i - 1] == ';';
        bool end = i + 3 == in.size() || (i + 3 < in.size() && (in[i + 3] == '\n' || in[i + 3] == ';'));
        if (start && end && in.compare(i, 3, "*.*") == 0) {
            out += '*';
            i += 2;
        } else
            out += in[i];
    }
    return out;
}
