// Real pictures and sounds of every kind a card takes, made by the test itself: small, but each a
// file its decoder reads (a PNG and a JPEG from their libraries, the others written field by field
// as their formats lay them out). shade makes pictures of different bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <zlib.h>

namespace mediabytes
{

inline void put16(std::string &s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
inline void putbe32(std::string &s, uint32_t v)
{
    for (int k = 24; k >= 0; k -= 8)
        s += char((v >> k) & 0xFF);
}

// A 4 x 3 picture: pixel (x, y) of rgb(shade + 60 x, 40 y, 200 - shade).
inline unsigned char pixel(int x, int y, int c, int shade)
{
    return static_cast<unsigned char>(c == 0 ? shade + 60 * x : c == 1 ? 40 * y : 200 - shade);
}
const int W = 4, H = 3;

inline std::string png(int shade = 0)
{
    auto chunk = [](std::string &out, const char *type, const std::string &data) {
        putbe32(out, uint32_t(data.size()));
        std::string body = type + data;
        out += body;
        putbe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()))));
    };
    std::string out("\x89PNG\r\n\x1A\n", 8), header, raw;
    putbe32(header, W);
    putbe32(header, H);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    for (int y = 0; y < H; ++y) {
        raw += '\0';
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                raw += char(pixel(x, y, c, shade));
    }
    uLongf packedsize = compressBound(uLong(raw.size()));
    std::string packed(packedsize, '\0');
    compress(reinterpret_cast<Bytef *>(&packed[0]), &packedsize, reinterpret_cast<const Bytef *>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedsize);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

inline std::string jpeg(int shade = 0)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = W;
    cinfo.image_height = H;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char row[W * 3];
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = pixel(x, y, c, shade);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char *>(buffer), size);
    std::free(buffer);
    return out;
}

// 24 bits a pixel, bottom row first, rows padded to four bytes.
inline std::string bmp(int shade = 0)
{
    const int rowbytes = (W * 3 + 3) / 4 * 4;
    std::string out = "BM";
    put32(out, uint32_t(54 + rowbytes * H));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, W);
    put32(out, H);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, uint32_t(rowbytes * H));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = H - 1; y >= 0; --y) {
        for (int x = 0; x < W; ++x)
            for (int c = 2; c >= 0; --c)
                out += char(pixel(x, y, c, shade));
        out.append(size_t(rowbytes - W * 3), '\0');
    }
    return out;
}

// A 1 x 1 picture of one colour of a two-colour table.
inline std::string gif(bool trailer = true)
{
    std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    out += std::string("\xFF\x00\x00\x00\x00\x00", 6);
    out += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);          // graphic control
    out += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // the picture
    out += std::string("\x02\x02\x44\x01\x00", 5);                      // its coded pixels
    if (trailer) out += ';';
    return out;
}

// A tenth of a second of a 440 Hz tone, 16 bits mono at 8000 Hz.
inline std::string wav()
{
    const int samples = 800;
    std::string out = "RIFF";
    put32(out, uint32_t(36 + samples * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 8000);
    put32(out, 16000);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(samples * 2));
    for (int i = 0; i < samples; ++i) {
        // A sawtooth is enough of a tone and needs no floating point.
        const int v = int((long(i) * 440 * 65536 / 8000) % 65536) / 4 - 8192;
        put16(out, unsigned(int16_t(v)));
    }
    return out;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono: 417 bytes each), after an ID3 tag
// when asked for.
inline std::string mp3(int frames = 8, bool tag = true)
{
    std::string out;
    if (tag) {
        std::string body("TIT2\x00\x00\x00\x05\x00\x00\x00"
                         "tone",
                         15);
        out = std::string("ID3\x03\x00\x00\x00\x00\x00", 9) + char(body.size()) + body;
    }
    for (int i = 0; i < frames; ++i) {
        std::string frame("\xFF\xFB\x90\xC0", 4);
        frame.resize(417, '\0');
        out += frame;
    }
    return out;
}

} // namespace mediabytes
