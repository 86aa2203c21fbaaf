// What a file's whole content is: each picture and sound kind a card takes is recognised by the
// structure of the file, not by its first bytes. JPEG and PNG pictures are decoded by their
// libraries; BMP, GIF, mp3 and Wave files are walked header by header and block by block.
#include "MediaImport.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace
{

uint32_t le16(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t le32(const unsigned char *p)
{
    return le16(p) | le16(p + 2) << 16;
}

// ---- JPEG: decoded by libjpeg (at an eighth of its size, which still reads every coefficient).

struct sJpegError {
    jpeg_error_mgr mgr;
    jmp_buf back;
};

[[noreturn]] void jpegfail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<sJpegError *>(cinfo->err)->back, 1);
}

void jpegquiet(j_common_ptr) {}

bool isjpeg(const unsigned char *data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
    jpeg_decompress_struct cinfo;
    sJpegError error;
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegfail;
    error.mgr.output_message = jpegquiet;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // A picture that would need more than this to decode is no card's picture either.
    cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, row, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- PNG: decoded by libpng, row by row, every pass of an interlaced picture.

struct sPngRead {
    const unsigned char *data;
    size_t size, at;
    png_bytep row;
};

void pngread(png_structp png, png_bytep out, png_size_t length)
{
    sPngRead *in = static_cast<sPngRead *>(png_get_io_ptr(png));
    if (length > in->size - in->at) png_error(png, "ends early");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

[[noreturn]] void pngfail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngquiet(png_structp, png_const_charp) {}

bool ispng(const unsigned char *data, size_t size)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngfail, pngquiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    sPngRead in{data, size, 0, nullptr};
    if (!info || setjmp(png_jmpbuf(png))) {
        if (in.row) png_free(png, in.row);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, pngread);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    in.row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, in.row, nullptr);
    png_read_end(png, nullptr);
    png_free(png, in.row);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- GIF: the header, the screen descriptor and its colour table, then every block up to the
// trailer: extensions and pictures, each with its colour table and its chain of data blocks.

// Steps over a chain of data blocks (each a length byte, the last one 0); the bytes they hold in
// total in *held. False when the chain runs past the end.
bool skipblocks(const unsigned char *data, size_t size, size_t &at, size_t *held = nullptr)
{
    size_t total = 0;
    for (;;) {
        if (at >= size) return false;
        const size_t n = data[at++];
        if (n == 0) break;
        if (n > size - at) return false;
        at += n;
        total += n;
    }
    if (held) *held = total;
    return true;
}

bool isgif(const unsigned char *data, size_t size)
{
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return false;
    if (le16(data + 6) == 0 || le16(data + 8) == 0) return false;
    size_t at = 13;
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    int pictures = 0;
    while (at < size) {
        const unsigned char block = data[at++];
        if (block == 0x3B) return pictures > 0; // the trailer
        if (block == 0x21) {
            if (at >= size) return false;
            ++at; // the extension's label
            if (!skipblocks(data, size, at)) return false;
        } else if (block == 0x2C) {
            if (size - at < 9) return false;
            if (le16(data + at + 4) == 0 || le16(data + at + 6) == 0) return false;
            const unsigned char flags = data[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            if (at >= size) return false;
            const unsigned codesize = data[at++];
            size_t held = 0;
            if (codesize < 2 || codesize > 8 || !skipblocks(data, size, at, &held) || held == 0) return false;
            ++pictures;
        } else {
            return false;
        }
    }
    // Many writers leave the trailer off; a decoder shows what came before it.
    return pictures > 0 && at == size;
}

// ---- BMP: the file header and the picture header agree with each other and with the file.

bool isbmp(const unsigned char *data, size_t size)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    if (le32(data + 2) != size) return false; // the size it states is its own
    const uint32_t offset = le32(data + 10), header = le32(data + 14);
    int64_t width, height;
    uint32_t planes, depth, compression = 0;
    if (header == 12) {
        width = le16(data + 18);
        height = int16_t(le16(data + 20));
        planes = le16(data + 22);
        depth = le16(data + 24);
    } else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
               header == 124) {
        if (size < 14 + size_t(header)) return false;
        width = int32_t(le32(data + 18));
        height = int32_t(le32(data + 22));
        planes = le16(data + 26);
        depth = le16(data + 28);
        compression = le32(data + 30);
    } else {
        return false;
    }
    if (planes != 1 || width <= 0 || height == 0) return false;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
    if (offset < 14 + header || offset > size) return false;
    switch (compression) {
    case 0: { // rows of pixels, each padded to four bytes, all of them in the file
        const int64_t rowbytes = (width * depth + 31) / 32 * 4;
        const int64_t rows = height < 0 ? -height : height;
        return rowbytes * rows <= int64_t(size - offset);
    }
    case 1:
        return depth == 8 && offset < size; // run-length coded, 8 bits
    case 2:
        return depth == 4 && offset < size; // run-length coded, 4 bits
    case 3:
        return (depth == 16 || depth == 32) && offset < size; // colour masks
    default:
        return false;
    }
}

// ---- mp3: after an ID3 tag of the size it states, frame after frame, each where the one before
// says it ends, all of the same stream kind; a tag of the older kind or another at the end.

struct sMpegFrame {
    unsigned length = 0, kind = 0; // kind: version, layer and sample rate bits
};

bool mpegframe(const unsigned char *p, sMpegFrame &frame)
{
    static const unsigned short rates[2][3][15] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const unsigned samplerates[3] = {44100, 48000, 32000};
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const unsigned version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3; // version 1 and layer 0 are reserved
    const unsigned rateindex = p[2] >> 4, srindex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || rateindex == 0 || rateindex == 15 || srindex == 3) return false;
    const unsigned layerindex = 3 - layer; // 0 layer I, 1 layer II, 2 layer III
    const unsigned bitrate = rates[version == 3 ? 0 : 1][layerindex][rateindex] * 1000u;
    const unsigned samplerate = samplerates[srindex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    if (layerindex == 0)
        frame.length = (12 * bitrate / samplerate + padding) * 4;
    else if (layerindex == 2 && version != 3)
        frame.length = 72 * bitrate / samplerate + padding;
    else
        frame.length = 144 * bitrate / samplerate + padding;
    frame.kind = (p[1] & 0x1E) << 2 | srindex;
    return frame.length >= 4;
}

bool ismp3(const unsigned char *data, size_t size)
{
    size_t at = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        if (data[3] < 2 || data[3] > 4 || data[4] == 0xFF) return false;
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80) return false;
        at = 10 + (size_t(data[6]) << 21 | size_t(data[7]) << 14 | size_t(data[8]) << 7 | size_t(data[9]));
        if (data[3] == 4 && (data[5] & 0x10)) at += 10; // a footer
        if (at >= size) return false;
    }
    int frames = 0;
    unsigned kind = 0;
    while (at < size) {
        const size_t left = size - at;
        if ((left == 128 && std::memcmp(data + at, "TAG", 3) == 0) ||
            (left >= 32 && std::memcmp(data + at, "APETAGEX", 8) == 0) ||
            (left >= 11 && std::memcmp(data + at, "LYRICSBEGIN", 11) == 0))
            break;
        sMpegFrame frame;
        if (left < 4 || !mpegframe(data + at, frame)) return false;
        if (frames > 0 && frame.kind != kind) return false;
        kind = frame.kind;
        // The last frame may be cut short, as a cut file has it.
        if (frame.length > left) return frames >= 2;
        at += frame.length;
        ++frames;
    }
    return frames >= 2;
}

// ---- Wave: a RIFF file of the form WAVE whose chunks lie inside it, a format chunk that
// describes a sound, and the data chunk after it.

bool iswav(const unsigned char *data, size_t size)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    const uint64_t end = uint64_t(le32(data + 4)) + 8;
    if (end > size) return false;
    bool format = false;
    for (uint64_t at = 12; at + 8 <= end;) {
        const unsigned char *chunk = data + at;
        const uint64_t length = le32(chunk + 4);
        if (at + 8 + length > end) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return false;
            const uint32_t tag = le16(chunk + 8), channels = le16(chunk + 10), rate = le32(chunk + 12),
                           bytespersec = le32(chunk + 16), align = le16(chunk + 20), bits = le16(chunk + 22);
            if (channels == 0 || rate == 0 || align == 0) return false;
            switch (tag) {
            case 1: // PCM: its block and byte rate follow from the rest
                if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
                if (align != channels * bits / 8 || bytespersec != rate * align) return false;
                break;
            case 3:      // floating point
            case 0xFFFE: // extensible
                if (bits == 0 || align != channels * ((bits + 7) / 8)) return false;
                break;
            case 2:
            case 6:
            case 7:
            case 0x11:
                break; // ADPCM, A-law, mu-law, IMA ADPCM
            default:
                return false;
            }
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return format;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

} // namespace

std::string mediaformatof(const unsigned char *data, size_t size)
{
    if (isjpeg(data, size)) return "jpg";
    if (ispng(data, size)) return "png";
    if (isbmp(data, size)) return "bmp";
    if (isgif(data, size)) return "gif";
    if (iswav(data, size)) return "wav";
    if (ismp3(data, size)) return "mp3";
    return std::string();
}
