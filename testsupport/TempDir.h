// A fresh folder under the system's temporary folder for one test, removed with everything in it
// afterwards; and a scoped environment variable, so folder roots can be pointed into it.
#pragma once

#include "FileText.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TempDir
{
  public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // In the given folder instead.
    explicit TempDir(const std::filesystem::path &base)
    {
        std::string tmpl = (base / "tessarin-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() { removeall(path_); }

    // Removes a folder with everything in it, also where a test left parts of it read-only.
    static void removeall(const std::string &folder)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (folder.empty() || fs::remove_all(folder, ec) != static_cast<std::uintmax_t>(-1)) return;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
             it.increment(ec))
            if (!it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    // The folder, with a trailing '/'.
    std::string path() const { return path_ + "/"; }
    std::string operator/(const std::string &name) const { return path() + name; }

  private:
    std::string path_;
};

// One folder for the whole test program (without a trailing '/'), removed when the program ends.
inline std::string programtempdir()
{
    static TempDir dir;
    const std::string p = dir.path();
    return p.substr(0, p.size() - 1);
}

class ScopedEnv
{
  public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name)) old_ = std::string(old);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};
