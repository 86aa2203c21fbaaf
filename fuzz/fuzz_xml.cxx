// Feeds arbitrary bytes to the XML reader; whatever loads must also survive being written and
// read back.
#include "xml/Xml_Doc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Xml_Doc doc;
    bool ok = doc.loadbuffer(reinterpret_cast<const char *>(data), size);
    if (!ok && doc.error().find(" in line ") == std::string::npos) std::abort();
    if (ok) {
        std::string text = doc.savetext();
        Xml_Doc back;
        // A document the writer produced must read back.
        if (doc.root() && !back.loadbuffer(text.data(), text.size())) std::abort();
    }
    return 0;
}
