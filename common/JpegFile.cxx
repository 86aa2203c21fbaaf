#include "JpegFile.h"

#include "FileUtils.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <jpeglib.h>

namespace
{

// The library passes the error exit only its object; the jump buffer sits right behind the
// standard manager so the exit can find it from the manager pointer.
struct jpegerror {
    jpeg_error_mgr mgr;
    std::jmp_buf ret;
};

// Pictures above this many pixels are refused rather than allocated: a forged header can claim
// 65535 x 65535, and no picture of this program comes near this size.
const unsigned long maxpixels = 64ul * 1024ul * 1024ul;
// The most the library may allocate for one picture: enough for the largest allowed picture in
// any layout; a forged file cannot make it ask for more.
const long maxlibrarymemory = 1024l * 1024l * 1024l;

} // namespace

void jpegerrorexit(jpeg_common_struct *cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    jpegerror *err = reinterpret_cast<jpegerror *>(cinfo->err);
    std::longjmp(err->ret, 1);
}

CFrameBuffer *loadjpegfile(const char *path)
{
    jpeg_decompress_struct cinfo;
    jpegerror err;
    // Everything the error path cleans up must survive the longjmp, hence volatile.
    CFrameBuffer *volatile fb = nullptr;
    unsigned char *volatile row = nullptr;

    // Stored media names may still carry backslashes; they become separators only here.
    CPfReadFile file;
    FILE *fp = file.open(nativepath(path)) ? file.stream() : nullptr;
    if (!fp) {
        std::fprintf(stderr, "can't open %s\n", path);
        return nullptr;
    }
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegerrorexit;
    if (setjmp(err.ret)) {
        jpeg_destroy_decompress(&cinfo);
        if (fb) {
            fb->release();
            delete fb;
        }
        std::free(row);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = maxlibrarymemory;
    jpeg_stdio_src(&cinfo, fp);
    jpeg_read_header(&cinfo, TRUE);
    // The size is checked before decoding starts: a progressive file is read whole into memory of
    // the size its header claims.
    if ((unsigned long)cinfo.image_width * (unsigned long)cinfo.image_height > maxpixels) {
        std::fprintf(stderr, "JPEG picture too large: %ux%u\n", unsigned(cinfo.image_width),
                     unsigned(cinfo.image_height));
        std::longjmp(err.ret, 1);
    }
    jpeg_start_decompress(&cinfo);

    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    const int comps = cinfo.output_components;
    CFrameBuffer *out = new (std::nothrow) CFrameBuffer;
    if (!out) std::longjmp(err.ret, 1);
    fb = out;
    bool allocated = true;
    try {
        out->alloc(w, h, 3);
    } catch (const std::bad_alloc &) {
        allocated = false;
    }
    if (!allocated) std::longjmp(err.ret, 1);
    row = static_cast<unsigned char *>(std::malloc(size_t(w) * size_t(comps > 0 ? comps : 1)));
    if (!row) std::longjmp(err.ret, 1);

    if (comps == 3 || comps == 4 || comps == 1) {
        while (cinfo.output_scanline < cinfo.output_height) {
            unsigned char *dst = out->data() + size_t(cinfo.output_scanline) * out->rowbytes();
            JSAMPROW rows[1] = {comps == 3 ? dst : row};
            if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) std::longjmp(err.ret, 1);
            if (comps == 4) {
                for (int x = 0; x < w; x++) {
                    dst[3 * x] = row[4 * x];
                    dst[3 * x + 1] = row[4 * x + 1];
                    dst[3 * x + 2] = row[4 * x + 2];
                }
            } else if (comps == 1) {
                for (int x = 0; x < w; x++)
                    dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = row[x];
            }
        }
    } else {
        // An unusual component count: no row is read, so finishing below fails and returns NULL.
        out->release();
        delete out;
        fb = nullptr;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return fb;
}

int savejpegfile(const char *path, int quality, int width, int height, const unsigned char *pixels)
{
    if (!pixels || width <= 0 || height <= 0) return 0;
    jpeg_compress_struct cinfo;
    jpegerror err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegerrorexit;
    jpeg_create_compress(&cinfo);

    // Written whole or not at all: nothing that looks like a picture is left behind.
    CAtomicFile out;
    if (!out.open(nativepath(path))) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    // A write error or a size the library refuses comes back here.
    if (setjmp(err.ret)) {
        jpeg_destroy_compress(&cinfo);
        out.abort();
        return 0;
    }
    jpeg_stdio_dest(&cinfo, out.stream());
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<unsigned char *>(pixels + size_t(cinfo.next_scanline) * stride)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return out.commit() ? 1 : 0;
}
