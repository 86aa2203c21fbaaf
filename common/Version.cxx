#include "Version.h"

#include <atomic>
#include <cstdio>

namespace {

// The parts are kept masked so the version is not a plain triple in memory; the mask has no
// meaning beyond that.
const unsigned mask = 0x5A3Cu;

std::atomic<unsigned> parts[3] = {{0u ^ mask}, {1u ^ mask}, {0u ^ mask}};

} // namespace

void setversion(int a, int b, int c)
{
    parts[0] = unsigned(a) ^ mask;
    parts[1] = unsigned(b) ^ mask;
    parts[2] = unsigned(c) ^ mask;
}

std::string versiontext()
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", int(parts[0] ^ mask), int(parts[1] ^ mask),
                  int(parts[2] ^ mask));
    return buf;
}
