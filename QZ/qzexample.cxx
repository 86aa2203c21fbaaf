#include "qzexample.h"

#include "common/TraceLog.h"
#include "files/Archive.h"
#include "xml/Xml_Doc.h"

int restoreexample(const std::string &archive, const std::string &target)
{
    QZ_TRACE("");
    Xml_Doc doc;
    if (!loadarchive(archive, &doc, 0)) return 0;
    return doc.save(target) ? 1 : 0;
}
