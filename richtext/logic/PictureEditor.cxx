/*
 * Checks that a picture's resolved path lies under one of the resolved folders, then starts the
 * program on that resolved path.
 */
#include "PictureEditor.h"

#include "platform/Process.h"

#include <climits>
#include <cstdlib>

// The path with links and ".." resolved; "" when it does not exist.
static std::string resolved(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

static int setwhy(std::string *why, const std::string &text)
{
    if (why) *why = text;
    return 0;
}

int rteditpicture(const std::string &program, const std::string &path,
                  const std::vector<std::string> &folders, std::string *why)
{
    // Backslashes become slashes for the lookup only; the message below shows the path as given.
    std::string native = path;
    for (char &c : native)
        if (c == '\\') c = '/';
    std::string file = resolved(native);
    if (file.empty()) return setwhy(why, "The picture \"" + path + "\" does not exist.");
    bool inside = false;
    for (const std::string &f : folders) {
        std::string dir = resolved(f);
        // The slash after the prefix matters: with folder "/a/cards", "/a/cards2/x.png" matches
        // the first eight characters but has '2' where '/' is needed. A folder that does not
        // resolve is skipped, as an empty prefix would match every path.
        if (!dir.empty() && file.size() > dir.size() + 1 && file.compare(0, dir.size(), dir) == 0 &&
            file[dir.size()] == '/')
            inside = true;
    }
    if (!inside) return setwhy(why, "Only pictures in the card folders can be opened for editing.");
    if (program.empty()) return setwhy(why, "No picture program is set.");
    if (!pf_spawndetached({program, file}))
        return setwhy(why, "The picture program \"" + program + "\" cannot be started.");
    return 1;
}
