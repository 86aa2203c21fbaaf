// A PNG writer for the build-time picture tools: 8-bit RGB or RGBA pixels, rows from the top,
// one IDAT chunk compressed with zlib. Returns 1 when the whole file was written.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline int writepngfile(const char *path, int w, int h, int channels, const unsigned char *pixels)
{
    if (w <= 0 || h <= 0 || (channels != 3 && channels != 4)) return 0;
    std::string raw;
    raw.reserve(size_t(h) * (size_t(w) * channels + 1));
    for (int y = 0; y < h; y++) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char *>(pixels) + size_t(y) * w * channels, size_t(w) * channels);
    }
    uLongf n = compressBound(raw.size());
    std::string z(n, '\0');
    if (compress2((Bytef *)z.data(), &n, (const Bytef *)raw.data(), raw.size(), 9) != Z_OK) return 0;
    z.resize(n);
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const char *type, const std::string &data) {
        std::string body = std::string(type) + data;
        return be32((uint32_t)data.size()) + body +
               be32((uint32_t)crc32(0, (const Bytef *)body.data(), body.size()));
    };
    const char colourtype = channels == 4 ? 6 : 2;
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) +
                      chunk("IHDR", be32(w) + be32(h) + std::string{8, colourtype, 0, 0, 0}) +
                      chunk("IDAT", z) + chunk("IEND", "");
    FILE *f = std::fopen(path, "wb");
    if (!f) return 0;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}
