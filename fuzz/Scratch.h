// A scratch file for fuzz targets whose readers take a path: one per tag and process, in TMPDIR (or
// /tmp), removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

struct FuzzScratch {
    std::string path;
    // suffix: what the name ends with (a reader may choose by it).
    FuzzScratch(const char *tag, const char *suffix)
    {
        const char *dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-" + tag + "-XXXXXX";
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
