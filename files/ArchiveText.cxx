#include "ArchiveText.h"

#include "xml/XmlWriter.h"
#include "xml/Xml_Doc.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{

size_t countnodes(const Xml_Node &node)
{
    size_t n = 1;
    for (int i = 0; i < node.nchildren(); ++i)
        n += countnodes(*node.child(i));
    return n;
}

struct sPiece {
    std::string text;
    const Xml_Node *node = nullptr; // written by a worker at indent
    int indent = 0;
};

std::string writetext(const Xml_Node &node, int indent)
{
    std::string out;
    CXmlWriter writer([&out](const char *p, size_t n) {
        out.append(p, n);
        return true;
    });
    writer.writenode(node, indent);
    writer.flush();
    return out;
}

// Cuts the document into pieces: an element of at most `small` elements in all, or with a text,
// is one piece for the workers; the start and end tags of any other element are written here
// (around one empty marker child, split at it) and its children cut in turn.
void cut(const Xml_Node &node, int indent, size_t small, std::vector<sPiece> &pieces)
{
    if (node.nchildren() == 0 || node.textlength() != 0 || node.nameview() == "CDATA" ||
        countnodes(node) <= small) {
        pieces.push_back({std::string(), &node, indent});
        return;
    }
    Xml_Node shell(node.name());
    size_t pos = 0;
    CXmlAttrList::Entry e;
    while (node.attributes().next(pos, e))
        shell.putattribute(e.name, e.value);
    shell.addchild("m");
    std::string frame = writetext(shell, indent);
    std::string marker = std::string(size_t(indent + 4), ' ') + "<m />\n";
    size_t at = frame.find(marker);
    pieces.push_back({frame.substr(0, at), nullptr, 0});
    for (int i = 0; i < node.nchildren(); ++i)
        cut(*node.child(i), indent + 4, small, pieces);
    pieces.push_back({frame.substr(at + marker.size()), nullptr, 0});
}

} // namespace

std::string archivedoctext(Xml_Doc &doc)
{
    const Xml_Node *root = doc.root();
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (!root || threads < 2) return doc.savetext();
    std::vector<sPiece> pieces;
    // About 16 pieces per thread: small enough to share the work out evenly.
    cut(*root, 0, countnodes(*root) / (threads * 16) + 1, pieces);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < pieces.size();)
            if (pieces[i].node) pieces[i].text = writetext(*pieces[i].node, pieces[i].indent);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    size_t total = 0;
    for (const sPiece &p : pieces)
        total += p.text.size();
    std::string out = "<?xml version=\"1.0\" ?>\n";
    out.reserve(out.size() + total);
    for (const sPiece &p : pieces)
        out += p.text;
    return out;
}
