// The whole library file through the program's library: folders, databases, their statistics and
// cards. Whatever loads must save, the saved file must load again, and saving settles on the same
// bytes; a failed load leaves an empty library with an error. Every database keeps its retention in range
// and the search node, if any, is single and empty.
#include "library/DbTree.h"
#include "library/Library.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const std::string &folder()
{
    static std::string dir;
    if (dir.empty()) {
        // Every save syncs its file: in memory (tmpfs) that costs nothing.
        char shm[] = "/dev/shm/fuzz-library-XXXXXX", tmp[] = "/tmp/fuzz-library-XXXXXX";
        dir = mkdtemp(shm) ? shm : mkdtemp(tmp) ? tmp : "/tmp";
    }
    return dir;
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void check(CLibrary &lib)
{
    std::vector<CDbTree *> dbs;
    lib.databases(dbs);
    int searches = 0;
    for (CDbTree *db : dbs) {
        if (db->retention() < 0.6f || db->retention() > 0.99f) std::abort();
        if (db->issearch()) {
            ++searches;
            if (!db->items.empty()) std::abort();
        }
    }
    if (searches > 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string in = folder() + "/in.qv", out = folder() + "/out.qv", again = folder() + "/again.qv";
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    CLibrary first;
    if (!first.load(in.c_str())) {
        if (first.root()->children() != 0 || first.error().empty()) std::abort();
        return 0;
    }
    check(first);
    if (!first.save(out.c_str())) return 0; // refused (nested too deeply)
    // A leaf that is no database is written as an empty one: from the second save on, the bytes
    // must stay the same.
    std::string text;
    for (int round = 0; round < 2; ++round) {
        CLibrary next;
        if (!next.load(out.c_str())) std::abort();
        check(next);
        if (!next.save(again.c_str())) std::abort();
        std::string saved = readfile(again);
        if (round == 1 && saved != text) std::abort();
        text = saved;
        std::rename(again.c_str(), out.c_str());
    }
    return 0;
}
