// The whole content of a file, byte for byte.
#pragma once

#include "platform/FileAccess.h"

#include <string>

inline bool readbytes(const std::string &path, std::string &out)
{
    return pf_readfile(path, out) != 0;
}
