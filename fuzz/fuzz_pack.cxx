// Feeds arbitrary bytes to the resource-pack reader as a pack file: the catalogue is read, every
// catalogue line that names an entry is read and extracted as the update installer would, and one
// more range taken from the input's first bytes is tried. Nothing may crash, hang or allocate more
// than the file holds.
#include "Scratch.h"

#include "common/ResPack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace
{

void tryrange(long long offset, long long size, const std::string &target)
{
    if (unsigned char *p = CResPack::read(offset, size)) std::free(p);
    CResPack::extract(offset, size, target.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Removed when the process ends, also when the fuzzer is interrupted or crashes.
    static const FuzzScratch in("pack-in", ""), out("pack-out", "");
    const std::string &packpath = in.path;
    const std::string &outpath = out.path;

    if (!in.write(data, size) || !CResPack::open(packpath.c_str())) return 0;

    std::string text;
    if (CResPack::catalogue(text)) {
        std::istringstream lines(text);
        std::string line;
        for (int n = 0; n < 64 && std::getline(lines, line); n++) {
            std::istringstream fields(line);
            std::string name, extra;
            long long offset = 0, length = 0;
            if (fields >> name >> offset >> length >> extra) tryrange(offset, length, outpath);
        }
    }
    if (size >= 16) {
        long long offset, length;
        std::memcpy(&offset, data, 8);
        std::memcpy(&length, data + 8, 8);
        tryrange(offset, length, outpath);
    }
    CResPack::close();
    return 0;
}
