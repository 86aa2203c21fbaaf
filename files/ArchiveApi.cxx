/*
 * Holds the one shared table of archive services, built on first use.
 */
#include "ArchiveApi.h"

sArchiveApi &archiveapi()
{
    static sArchiveApi api;
    return api;
}
