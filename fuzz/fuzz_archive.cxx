// The archive reader on arbitrary files: it never crashes, never writes outside the user's two
// media folders, and a read that fails leaves no file or folder behind.
#include "Scratch.h"
#include "common/AppFolders.h"
#include "files/Archive.h"
#include "xml/Xml_Doc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const std::string &folder()
{
    static const FuzzFolder scratch("archive");
    static std::string dir;
    if (dir.empty()) {
        dir = scratch.path + "/";
        setbasefolder(dir + "base/");
        setusername("user000");
        mkdir((dir + "base").c_str(), 0755);
        mkdir(userfolder().c_str(), 0755);
        archivelimits().maxdatabase = 8 << 20;
    }
    return dir;
}

// Names in dir other than the expected ones; removes the files and folders of the media folders as
// it goes.
int strays(const std::string &dir, bool media)
{
    int found = 0;
    DIR *d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name, path = dir + n;
        if (n == "." || n == "..") continue;
        if (media) {
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                found += strays(path + "/", true);
                rmdir(path.c_str());
            } else {
                unlink(path.c_str());
            }
            ++found;
        } else if (n == "Imgs" || n == "Sounds") {
            found += strays(path + "/", true);
        } else {
            ++found;
            std::fprintf(stderr, "stray file %s\n", path.c_str());
            std::abort();
        }
    }
    closedir(d);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string path = folder() + "in.qva";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    Xml_Doc doc;
    std::string error;
    int ok = readarchive(path, &doc, error);
    int written = strays(userfolder(), false);
    if (!ok && (written || doc.root())) {
        std::fprintf(stderr, "a failed read left %d files or a document\n", written);
        std::abort();
    }
    return 0;
}
