// Real pictures and sounds of every kind a card takes, made by the test itself: small, but each a
// file its decoder reads (a PNG and a JPEG from their libraries, the others written field by field
// as their formats lay them out). shade makes pictures of different bytes. Also the forms files of
// those kinds take in the wild (an animated GIF, Wave headers of a stream, ...) and two real
// pictures of 40000 x 40000 pixels, made in a moment from repeated blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

inline void pngchunk(std::string &out, const char *type, const std::string &data)
{
    putbe32(out, uint32_t(data.size()));
    std::string body = type + data;
    out += body;
    putbe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()))));
}

inline std::string png(int shade = 0)
{
    auto chunk = pngchunk;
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

// A baseline JPEG of w x h pixels of the given components (3 RGB, 1 grey) from the library, with
// its standard tables; row(y, out) fills one row.
template <class Row> std::string encodejpeg(int w, int h, int components, Row row)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::string line(size_t(w * components), '\0');
    for (int y = 0; y < h; ++y) {
        row(y, reinterpret_cast<unsigned char *>(&line[0]));
        JSAMPROW rows[1] = {reinterpret_cast<unsigned char *>(&line[0])};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char *>(buffer), size);
    std::free(buffer);
    return out;
}

inline std::string jpeg(int shade = 0)
{
    return encodejpeg(W, H, 3, [shade](int y, unsigned char *row) {
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = pixel(x, y, c, shade);
    });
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

// The Wave tone's samples as an AIFF sound (big-endian, 16 bits mono at 8000 Hz), a kind the
// player's loader reads but a card does not take.
inline std::string aiff()
{
    const std::string wave = wav();
    const std::string samples = wave.substr(44);
    std::string body = "AIFFCOMM";
    putbe32(body, 18);
    body += std::string("\x00\x01", 2);                      // one channel
    putbe32(body, uint32_t(samples.size() / 2));             // frames
    body += std::string("\x00\x10", 2);                      // 16 bits
    body += std::string("\x40\x0B\xFA\x00\0\0\0\0\0\0", 10); // 8000 as an 80-bit float
    body += "SSND";
    putbe32(body, uint32_t(8 + samples.size()));
    putbe32(body, 0);
    putbe32(body, 0);
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        body += samples[i + 1];
        body += samples[i];
    }
    std::string out = "FORM";
    putbe32(out, uint32_t(body.size()));
    return out + body;
}

// The Wave tone's samples as a VOC sound (one block of 8-bit samples at 8000 Hz), another kind the
// loader reads and a card does not take.
inline std::string voc()
{
    const std::string wave = wav();
    std::string out("Creative Voice File\x1A", 20);
    put16(out, 26);
    put16(out, 0x010A);
    put16(out, uint16_t(~0x010A + 0x1234));
    const size_t frames = (wave.size() - 44) / 2;
    out += char(1);
    const uint32_t length = uint32_t(frames + 2);
    out += char(length & 0xFF);
    out += char(length >> 8 & 0xFF);
    out += char(length >> 16 & 0xFF);
    out += char(256 - 1000000 / 8000);
    out += char(0);
    for (size_t i = 0; i < frames; ++i)
        out += char((unsigned char)wave[44 + i * 2 + 1] ^ 0x80);
    out += char(0);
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

// A black-and-white PNG of side x side pixels, all black, whose every byte decodes: the rows are
// compressed as blocks of 1000 rows, each flushed so that it stands alone, and that block repeated.
// 40000 gives a file of 200 KB that a decoder would have to inflate into 200 MB.
inline std::string hugepng(uint32_t side = 40000)
{
    const size_t rowbytes = 1 + (side + 7) / 8, block = 1000;
    // Rows of zeros, compressed so that the result stands alone (no reference to bytes before it).
    auto flushed = [](const std::string &rows) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string packed(deflateBound(&z, uLong(rows.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(rows.data()));
        z.avail_in = uInt(rows.size());
        z.next_out = reinterpret_cast<Bytef *>(&packed[0]);
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FULL_FLUSH);
        packed.resize(packed.size() - z.avail_out);
        deflateEnd(&z);
        return packed;
    };
    const std::string rows(rowbytes * block, '\0'), packed = flushed(rows);
    std::string idat("\x78\x01", 2);
    uLong adler = adler32(0, nullptr, 0);
    const uLong blockadler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(rows.data()), uInt(rows.size()));
    for (uint32_t done = 0; done < side; done += block) {
        if (side - done >= block) {
            idat += packed;
            adler = adler32_combine(adler, blockadler, z_off_t(rows.size()));
            continue;
        }
        // The last block holds the rows that are left.
        const std::string rest(rowbytes * (side - done), '\0');
        idat += flushed(rest);
        adler = adler32(adler, reinterpret_cast<const Bytef *>(rest.data()), uInt(rest.size()));
    }
    idat += std::string("\x01\x00\x00\xFF\xFF", 5); // the last block, stored and empty
    putbe32(idat, uint32_t(adler));
    std::string out("\x89PNG\r\n\x1A\n", 8), header;
    putbe32(header, side);
    putbe32(header, side);
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit grey, deflate, no filter, no interlace
    pngchunk(out, "IHDR", header);
    pngchunk(out, "IDAT", idat);
    pngchunk(out, "IEND", "");
    return out;
}

// A grey baseline JPEG of side x side pixels, all mid grey, every block coded: the headers of an
// 8 x 8 picture from the library with the size set to side, then blocks of no change and an end of
// block each (6 bits with the standard tables, 4 blocks in 3 bytes). 40000 gives 18.75 MB.
inline std::string hugejpeg(uint32_t side = 40000)
{
    const std::string small = encodejpeg(8, 8, 1, [](int, unsigned char *row) { std::memset(row, 128, 8); });
    const size_t sof = small.find("\xFF\xC0"), sos = small.find("\xFF\xDA");
    const size_t scan = sos + 2 + (size_t(uint8_t(small[sos + 2])) << 8 | uint8_t(small[sos + 3]));
    std::string out = small.substr(0, scan);
    for (size_t at : {sof + 5, sof + 7}) {
        out[at] = char(side >> 8);
        out[at + 1] = char(side & 0xFF);
    }
    const size_t blocks = size_t((side + 7) / 8) * ((side + 7) / 8);
    std::string coded("\x28\xA2\x8A", 3);
    while (coded.size() < blocks / 4 * 3)
        coded += coded.substr(0, std::min(coded.size(), blocks / 4 * 3 - coded.size()));
    out += coded;
    out += "\xFF\xD9";
    return out;
}

// An animated GIF of frames 1 x 1 frames, each after its graphic control block, and the trailer.
inline std::string animatedgif(int frames = 3)
{
    std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    out += std::string("\xFF\x00\x00\x00\x00\xFF", 6);
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int i = 0; i < frames; ++i) {
        out += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
        out += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        out += std::string(i % 2 ? "\x02\x02\x4C\x01\x00" : "\x02\x02\x44\x01\x00", 5);
    }
    return out + ";";
}

// The bytes with put written over them from at on.
inline std::string with(std::string bytes, size_t at, const std::string &put)
{
    return bytes.replace(at, put.size(), put);
}

inline std::string le32(uint32_t v)
{
    std::string s;
    put32(s, v);
    return s;
}

} // namespace mediabytes
