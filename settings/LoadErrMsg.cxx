/*
 * Extracts the packed catalogue to a file, merges it into errcatalog and removes the file even if
 * loading fails.
 */
#include "common/PackItems.h"
#include "common/TraceLog.h"
#include "platform/FileAccess.h"
#include "settings/LangTable.h"

#include <cstdio>

void loaderrmsg()
{
    tracelog(__FILE__, __LINE__, "void loaderrmsg()", "");
    std::string path = extractpackitem(PACK_TEXT_QV_ERRORS_XML);
    if (path.empty()) return;
    errcatalog.load(path);
    pf_removefile(path.c_str());
}
