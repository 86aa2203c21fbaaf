// A private folder for one test's files, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDir
{
public:
    ScratchDir()
    {
        // mkdtemp writes the chosen name over the six X's, so the template must be a writable
        // string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessarin-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (made)
            path_ = made;
    }
    ~ScratchDir()
    {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor, which would end the test program.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A copy would hold the same path, and whichever went first would delete the folder under the
    // other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    static std::string slurp(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void spit(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::string path_;
};
