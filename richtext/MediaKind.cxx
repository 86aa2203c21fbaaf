#include "MediaKind.h"

#include "PictureFile.h"

#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/MediaStore.h"
#include "common/PictureHeader.h"
#include "platform/FileAccess.h"
#include "platform/sound/SoundCheck.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <unistd.h>

namespace
{

struct sJpegSizeError {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

[[noreturn]] void jpegsizefail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<sJpegSizeError *>(cinfo->err)->back, 1);
}

void jpegsizequiet(j_common_ptr, int) {}

// The size a picture's header states, only to say why the reader refused it; 0 when unknown.
void statedsize(const std::string &bytes, const std::string &kind, long long &w, long long &h)
{
    w = h = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    auto le = [&](size_t at, int n) {
        long long v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | p[at + size_t(i)];
        return v;
    };
    auto be32 = [&](size_t at) {
        return (long long)p[at] << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
    };
    if (kind == "png" && bytes.size() >= 24 && bytes.compare(12, 4, "IHDR") == 0) {
        w = be32(16), h = be32(20);
    } else if (kind == "gif" && bytes.size() >= 10 &&
               (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0)) {
        w = le(6, 2), h = le(8, 2);
    } else if (kind == "bmp" && bytes.size() >= 26) {
        const long long header = le(14, 4);
        if (header != 12 && header != 40 && header != 52 && header != 56 && header != 64 && header != 108 &&
            header != 124)
            return;
        const bool old = header == 12;
        w = old ? le(18, 2) : (long long)int32_t(uint32_t(le(18, 4)));
        h = old ? le(20, 2) : (long long)int32_t(uint32_t(le(22, 4)));
        if (h < 0) h = -h;
    } else if (kind == "jpg") {
        jpeg_decompress_struct cinfo;
        sJpegSizeError error;
        cinfo.err = jpeg_std_error(&error.mgr);
        error.mgr.error_exit = jpegsizefail;
        error.mgr.emit_message = jpegsizequiet;
        jpeg_create_decompress(&cinfo);
        if (!setjmp(error.back)) {
            jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(bytes.size()));
            if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
                w = cinfo.image_width, h = cinfo.image_height;
        }
        jpeg_destroy_decompress(&cinfo);
    }
}

// "a JPEG picture", "an mp3 sound".
std::string akind(const std::string &kind)
{
    return (kind == "mp3" ? "an " : "a ") + mediakindtext(kind);
}

// Why the picture reader gave no picture for bytes of kind.
std::string picturerefusal(const std::string &bytes, const std::string &kind)
{
    long long w, h;
    statedsize(bytes, kind, w, h);
    const long long cap = kind == "gif" ? GIF_MAX_PIXELS : PICTURE_MAX_PIXELS;
    if (w > 0 && h > 0 && (w > cap || h > cap || w * h > cap))
        return "is " + akind(kind) + " of " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels, more than the " + std::to_string(cap) + " pixels a card shows";
    return "starts as " + akind(kind) + " but the picture reader cannot read it";
}

// Writes bytes into the new file path (a private temporary file that nothing else uses, so it is
// neither synced nor replaced as a whole); 1 when all were written.
int writeprivate(const std::string &path, const std::string &bytes)
{
    const int fd = pf_openrewrite(path.c_str(), 0600);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += size_t(put);
    }
    return ::close(fd) == 0 && done == bytes.size() ? 1 : 0;
}

// The picture reader's answer for bytes that start as a picture of kind.
sMediaKind checkpicture(const std::string &bytes, const std::string &kind)
{
    sMediaKind got;
    // The reader of BMP and GIF pictures reads files only: the bytes are put in a private file.
    const std::string temp = newtempfile("check_", "." + kind);
    if (temp.empty() || !writeprivate(temp, bytes)) {
        if (!temp.empty()) pf_removefile(temp.c_str());
        got.why = "cannot be checked: no temporary file can be written";
        return got;
    }
    CFrameBuffer *picture = readpicturefile(temp, kind);
    pf_removefile(temp.c_str());
    if (picture && picture->w() > 0 && picture->h() > 0)
        got.kind = kind;
    else
        got.why = picturerefusal(bytes, kind);
    if (picture) {
        picture->release();
        delete picture;
    }
    return got;
}

} // namespace

std::string wrongkindwhy(const std::string &kind)
{
    const bool sound = kind == "wav" || kind == "mp3";
    return "is " + akind(kind) + (sound ? ", not a picture" : ", not a sound");
}

std::string mediatoolarge()
{
    return "is larger than " + std::string(MEDIA_MAXTEXT) + " (" + std::to_string(MEDIA_MAXBYTES) +
           " bytes), more than a card's picture or sound may be";
}

sMediaKind mediakind(const std::string &bytes, int want)
{
    sMediaKind got;
    if (bytes.empty()) {
        got.why = "is empty";
        return got;
    }
    if ((long long)bytes.size() > MEDIA_MAXBYTES) {
        got.why = mediatoolarge();
        return got;
    }
    const std::string picture = picturesignature(bytes);
    if (!picture.empty()) {
        got = checkpicture(bytes, picture);
    } else if (!playablesound(bytes.data(), bytes.size(), got.kind, got.why)) {
        got.kind.clear();
        if (got.why.empty())
            got.why = want == MEDIA_PICTURE ? "is no picture the program can show"
                      : want == MEDIA_SOUND ? "is no sound the program can play"
                                            : "is no picture or sound the program can show or play";
    }
    if (got && want != MEDIA_ANY && got.sound() != (want == MEDIA_SOUND)) {
        got.why = wrongkindwhy(got.kind);
        got.kind.clear();
    }
    return got;
}

int readmediafile(const std::string &path, std::string &bytes, std::string &why)
{
    bytes.clear();
    why.clear();
    const int64_t size = filesize(path);
    if (size < 0) {
        why = "cannot be read";
        return 0;
    }
    if (size > MEDIA_MAXBYTES) {
        why = mediatoolarge();
        return 0;
    }
    char *buffer = nullptr;
    const int64_t got = readbinfile(path, buffer);
    if (got < 0 || !buffer) {
        why = "cannot be read";
        return 0;
    }
    if (got > MEDIA_MAXBYTES) {
        std::free(buffer);
        why = mediatoolarge();
        return 0;
    }
    bytes.assign(buffer, size_t(got));
    std::free(buffer);
    return 1;
}

std::string kindedname(const std::string &name, const std::string &kind)
{
    const size_t dot = name.rfind('.');
    // A name that is nothing but an extension, or none at all, gets no other: it is no name to keep.
    if (name.empty() || dot == 0) return name;
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // The card's picture reader goes by the bytes and its player by a sound name's extension and
    // then the bytes: a name of the same sort of file is kept as written.
    const bool sound = kind == "wav" || kind == "mp3";
    const bool samesort = sound
                              ? ext == "wav" || ext == "mp3"
                              : ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "bmp" || ext == "gif";
    if (kind.empty() || samesort) return name;
    return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + kind;
}

std::string mediakindtext(const std::string &kind)
{
    if (kind == "jpg") return "JPEG picture";
    if (kind == "png") return "PNG picture";
    if (kind == "bmp") return "BMP picture";
    if (kind == "gif") return "GIF picture";
    if (kind == "wav") return "Wave sound";
    if (kind == "mp3") return "mp3 sound";
    return kind;
}
