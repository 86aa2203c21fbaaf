// The whole library file through the program's library: folders, databases, their statistics and
// cards. Whatever loads must save, the saved file must load again, and saving settles on the same
// bytes; a failed load leaves an empty library with an error. Every database keeps its retention in range
// and the search node, if any, is single and empty. The cards the library reads straight from the
// text are the ones the plain tree reader makes of the same file, and a file one refuses the other
// refuses with the same error.
#include "Scratch.h"
#include "library/DbTree.h"
#include "library/Library.h"
#include "testsupport/FixedClock.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"
#include "xml/XmlWriter.h"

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
    // Every save syncs its file: in memory (tmpfs) that costs nothing.
    static const FuzzFolder dir("library", "/dev/shm");
    return dir.path;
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

// The library as the plain tree reader builds it from the whole document, saved to path; "" when
// the load failed, with the error in error.
std::string plainload(const std::string &in, const std::string &path, std::string &error)
{
    Fl_Tree_Item root("Library", nullptr, 1, 1, nullptr, nullptr);
    root.parent(&root);
    CTreeXml xml;
    std::string saved;
    if (!xml.loadxml(&root, in.c_str(), loadtreenode, 1))
        error = xml.error();
    else if (xml.savexml(&root, path.c_str(), "TessarinDB", savetreenode, 1))
        saved = readfile(path);
    root.clear([](Fl_Tree_Item *item) {
        if (item->isitem()) delete static_cast<CDbTree *>(item->data());
    });
    return saved;
}

// A library file as the tree writes it: without the library's work record and the check of its
// body (the last line but one), after which an empty root closes itself.
std::string astree(std::string body)
{
    const size_t check = body.rfind("    <!--check:");
    if (check == std::string::npos) std::abort();
    body.erase(check, body.find('\n', check) + 1 - check);
    const size_t root = body.find("<TessarinDB"), end = body.find('>', root);
    const size_t work = body.find(" work=\"", root);
    if (work != std::string::npos && work < end) body.erase(work, body.find('"', work + 7) + 1 - work);
    const std::string open = "<TessarinDB version=\"1.0\">\n</TessarinDB>";
    const size_t empty = body.find(open);
    if (empty != std::string::npos) body.replace(empty, open.size(), "<TessarinDB version=\"1.0\" />");
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A card without a side gets the current time as that side's creation time when it loads, and
    // the input is loaded twice, by the tree reader and by the library: the clock must not move
    // between them, or the two saved files differ in those times.
    static const FixedClock clock(1700000000);
    std::string in = folder() + "/in.qv", out = folder() + "/out.qv", again = folder() + "/again.qv";
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    CLibrary first;
    std::string plainerror, plain = plainload(in, folder() + "/plain.qv", plainerror);
    if (!first.load(in.c_str())) {
        if (first.root()->children() != 0 || first.error().empty()) std::abort();
        if (first.error() != plainerror) std::abort();
        return 0;
    }
    check(first);
    if (!first.save(out.c_str())) return 0; // refused (nested too deeply)
    if (xmlfilecheck(out) != 1) std::abort();
    if (!plainerror.empty() || (!plain.empty() && plain != astree(readfile(out)))) std::abort();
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
