// Reading and writing whole files in tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole content of a file, byte for byte ("" when it cannot be read).
inline std::string readall(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The older name of readall, kept for the tests that use it.
inline std::string slurp(const std::string &path)
{
    return readall(path);
}

// Writes a file holding exactly text.
inline void put(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}
