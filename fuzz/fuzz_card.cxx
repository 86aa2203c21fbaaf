// Card elements from untrusted library files: every element under the root is read as a card and
// as a statistics record, then graded, converted to plain text and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "library/Item.h"
#include "library/StatRec.h"
#include "xml/Xml_Doc.h"

static void exercise(Xml_Node *e)
{
    sItem card;
    card.readxml(e);
    for (int side = 0; side < 2; ++side) {
        card.listtext(side, 200);
        sItem::plaintext(side ? card.itema : card.itemq, 0);
        std::vector<std::string> names;
        sItem::collectmedia(side ? card.itema : card.itemq, names);
        sItem::replacemedia(side ? card.itema : card.itemq, names);
    }
    card.contains("a");
    for (int q = 1; q <= 5; ++q) {
        card.grade(q, 0.9f);
        card.toggleside();
    }
    Xml_Node out("folder");
    card.writexml(&out);
    sItem back;
    back.readxml(out.child(0));
    if (back.itemq != card.itemq || back.itema != card.itema) std::abort();

    sStatRec rec;
    rec.readxml(e);
    rec.csvline();
    rec.xmltext();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Xml_Doc doc;
    if (!doc.loadbuffer(reinterpret_cast<const char *>(data), size)) return 0;
    Xml_Node *root = doc.root();
    if (!root) return 0;
    exercise(root);
    for (int i = 0; i < root->nchildren() && i < 64; ++i)
        exercise(root->child(i));
    return 0;
}
