// Card elements from untrusted library files: every element under the root is read as a card and
// as a statistics record, then graded, converted to plain text by every caller of the conversion
// (the card list, the search, the text and CSV exports) and written back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/WordListExport.h"
#include "library/Item.h"
#include "library/StatRec.h"
#include "xml/Xml_Doc.h"

static void exercise(Xml_Node *e)
{
    sItem card;
    card.readxml(e);
    for (int side = 0; side < 2; ++side) {
        const std::string &text = side ? card.itema : card.itemq;
        // The card list's two widths, the plain text of the exports.
        card.listtext(side, 200);
        card.listtext(side, 1000);
        sItem::plaintext(text, 0);
        std::vector<std::string> names;
        sItem::collectmedia(text, names);
        sItem::replacemedia(text, names);
        // A word taken from the side itself, so the search converts it.
        card.contains(text.substr(text.size() / 2, 3));
    }
    card.contains("a");
    if (FILE *out = std::fopen("/dev/null", "w")) {
        writecsvline(out, &card, ',');
        for (int layout = 0; layout < 3; ++layout)
            writetextline(out, &card, layout);
        std::fclose(out);
    }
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
