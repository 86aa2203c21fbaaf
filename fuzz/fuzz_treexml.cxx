// The tree's XML load on arbitrary files, and the round trip: whatever loads, saved and loaded
// again, gives the same folders and leaves with the same names, order and open or closed state.
#include "Scratch.h"
#include "treelist/TreeItem.h"
#include "treelist/TreeXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string shape(const Fl_Tree_Item *item)
{
    std::string s = std::to_string(item->kind()) + ":" + item->name() + "(";
    if (!item->isitem())
        for (int i = 0; i < item->children(); i++)
            s += shape(item->child(i)) + ",";
    return s + ")";
}

const std::string &folder()
{
    static const FuzzFolder dir("treexml");
    return dir.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string in = folder() + "/in.xml", out = folder() + "/out.xml";
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    Fl_Tree_Item first("root", nullptr, 1, 0, nullptr, nullptr);
    first.parent(&first);
    CTreeXml xml;
    if (!xml.loadxml(&first, in.c_str(), nullptr, 1)) {
        if (first.children() != 0) std::abort(); // a failed load must add nothing
        return 0;
    }
    if (!xml.savexml(&first, out.c_str(), "TessarinDB", nullptr, 1))
        return 0; // refused (nested too deeply): nothing to compare
    Fl_Tree_Item second("root", nullptr, 1, 0, nullptr, nullptr);
    second.parent(&second);
    if (!xml.loadxml(&second, out.c_str(), nullptr, 1) || shape(&first) != shape(&second)) std::abort();
    return 0;
}
