#include "qzexample.h"

#include "common/TraceLog.h"
#include "files/Archive.h"
#include "xml/Xml_Doc.h"

int restoreexample(const std::string &archive, const std::string &target)
{
    QZ_TRACE("");
    Xml_Doc doc;
    if (!loadarchive(archive, &doc, 0)) return 0;
    // Written with a check like every library the program writes: a later start can tell it is
    // still as it was restored, and need not keep a copy of it before loading another file.
    return doc.save(target, true) ? 1 : 0;
}
