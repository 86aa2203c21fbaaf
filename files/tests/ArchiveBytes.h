// Archives made byte by byte, as a test needs them: whole, cut short, or with entries no writer
// makes.
#pragma once

#include "files/ArchiveGzip.h"

#include <climits>
#include <cstdint>
#include <string>

inline std::string int32le(int32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char((uint32_t(v) >> (8 * i)) & 0xff);
    return out;
}

// One entry as raw bytes: name, NUL, size (that of bytes unless given), bytes.
inline std::string entry(const std::string &name, const std::string &bytes, int32_t size = INT32_MIN)
{
    return name + std::string(1, '\0') + int32le(size == INT32_MIN ? int32_t(bytes.size()) : size) + bytes;
}

inline std::string archive(const std::string &toc, const std::string &entries,
                           const std::string &magic = "qva")
{
    return magic + std::string(1, '\0') + toc + std::string(1, '\0') + entries;
}

inline std::string gzip(const std::string &text)
{
    std::string out;
    gzipbuffer(text.data(), text.size(), out);
    return out;
}
