// Scratch files for fuzz targets whose readers take a path, in TMPDIR (or /tmp) and removed when the
// process ends: one file per tag and process, or a folder for targets that write several files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The temporary folder the user asked for with TMPDIR, else fallback.
inline std::string fuzztmpdir(const char *fallback = "/tmp")
{
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : fallback;
}

struct FuzzScratch {
    std::string path;
    // suffix: what the name ends with (a reader may choose by it).
    FuzzScratch(const char *tag, const char *suffix)
    {
        std::string tmpl = fuzztmpdir() + "/fuzz-" + tag + "-XXXXXX";
        int fd = mkstemp(tmpl.data());
        if (fd >= 0) close(fd);
        std::remove(tmpl.c_str());
        path = tmpl + suffix;
    }
    ~FuzzScratch() { std::remove(path.c_str()); }
    // Writes the bytes as the whole file; false when it cannot.
    bool write(const uint8_t *data, size_t size) const
    {
        FILE *fp = std::fopen(path.c_str(), "wb");
        if (!fp) return false;
        bool ok = !size || std::fwrite(data, 1, size, fp) == size;
        return std::fclose(fp) == 0 && ok;
    }
};

// A fresh folder, in TMPDIR when it is set, else in base or, failing that, /tmp; removed with
// everything in it when the process ends. A run that cannot make it stops: its inputs would land in
// a folder shared with others, and the removal would take that folder with them.
struct FuzzFolder {
    std::string path; // without a trailing '/'
    explicit FuzzFolder(const char *tag, const char *base = "/tmp")
    {
        for (const std::string &dir : {fuzztmpdir(base), std::string("/tmp")}) {
            std::string tmpl = dir + "/fuzz-" + tag + "-XXXXXX";
            if (mkdtemp(tmpl.data())) {
                path = tmpl;
                return;
            }
        }
        std::fprintf(stderr, "cannot make a scratch folder in %s\n", fuzztmpdir(base).c_str());
        std::abort();
    }
    ~FuzzFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    FuzzFolder(const FuzzFolder &) = delete;
    FuzzFolder &operator=(const FuzzFolder &) = delete;
};
