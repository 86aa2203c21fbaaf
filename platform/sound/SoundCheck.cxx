#include "SoundCheck.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{

// The name of a kind of sound the player has a decoder for but a card does not take, by the bytes
// it starts with; null for bytes of no such kind.
const char *othersound(const char *bytes, size_t size)
{
    auto starts = [&](const char *sig) {
        const size_t n = std::strlen(sig);
        return size >= n && std::memcmp(bytes, sig, n) == 0;
    };
    if (starts("FORM")) return "an AIFF sound";
    if (starts("Crea")) return "a VOC sound";
    if (starts("OggS")) return "an Ogg sound";
    if (starts("fLaC")) return "a FLAC sound";
    if (starts("MThd")) return "a MIDI file";
    return nullptr;
}

// The two kinds a card takes, as the player's loader tells them by their first bytes: a RIFF or
// WAVE start goes to its Wave reader, an ID3 tag or an mp3 frame start to its mp3 decoder.
bool wavestart(const unsigned char *p, size_t size)
{
    return size >= 4 && (std::memcmp(p, "RIFF", 4) == 0 || std::memcmp(p, "WAVE", 4) == 0);
}
bool mp3start(const unsigned char *p, size_t size)
{
    return size >= 4 && (std::memcmp(p, "ID3", 3) == 0 || (p[0] == 0xFF && (p[1] & 0xFE) == 0xFA));
}

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks the chunks of Wave bytes and gives each chunk's length as at most the bytes that follow
// its header, through cut (with the length's offset and the bytes there); false when no chunk
// claims more than that.
template <class Cut> bool cutchunks(const unsigned char *bytes, size_t size, Cut cut)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0) return false;
    bool any = false;
    auto held = [&](size_t at) {
        const uint64_t claimed = le32(bytes + at), there = size - at - 4;
        if (claimed <= there) return claimed;
        cut(at, uint32_t(there));
        any = true;
        return there;
    };
    held(4);
    for (uint64_t at = 12; at + 8 <= size;) {
        const uint64_t length = held(size_t(at) + 4);
        at += 8 + length + (length & 1);
    }
    return any;
}

// The reader allocates what a chunk claims before it finds the bytes missing (four gigabytes for
// a header's word): a chunk is read as what it holds, as the player plays a cut file. The bytes
// are copied only when a chunk claims more than there is.
const void *heldchunks(const void *data, size_t size, std::string &copy)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    if (!cutchunks(bytes, size, [](size_t, uint32_t) {})) return data;
    copy.assign(static_cast<const char *>(data), size);
    cutchunks(bytes, size, [&copy](size_t at, uint32_t there) {
        for (int i = 0; i < 4; i++)
            copy[at + size_t(i)] = char((there >> (8 * i)) & 0xff);
    });
    return copy.data();
}

// SDL's Wave reader, the one the player's loader hands Wave bytes to, with the conversion to the
// player's output that follows it. Needs no audio device.
int wavedecodes(const void *data, size_t size, std::string &error)
{
    std::string copy;
    SDL_RWops *src = SDL_RWFromConstMem(heldchunks(data, size, copy), int(size));
    if (!src) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec spec;
    Uint8 *buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(src, 1, &spec, &buffer, &length)) {
        error = SDL_GetError();
        return 0;
    }
    SDL_FreeWAV(buffer);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, 44100) < 0) {
        error = SDL_GetError();
        return 0;
    }
    return 1;
}

// The bytes as the mp3 decoder reads them.
struct sMemoryStream {
    const unsigned char *data;
    size_t size;
    size_t at;
};

mpg123_ssize_t memoryread(void *handle, void *into, size_t count)
{
    sMemoryStream *s = static_cast<sMemoryStream *>(handle);
    const size_t n = std::min(count, s->size - s->at);
    std::memcpy(into, s->data + s->at, n);
    s->at += n;
    return mpg123_ssize_t(n);
}

off_t memoryseek(void *handle, off_t offset, int whence)
{
    sMemoryStream *s = static_cast<sMemoryStream *>(handle);
    const long long base = whence == SEEK_CUR   ? (long long)s->at
                           : whence == SEEK_END ? (long long)s->size
                                                : 0;
    const long long to = base + (long long)offset;
    if (to < 0) return -1;
    s->at = size_t(std::min<long long>(to, (long long)s->size));
    return off_t(s->at);
}

void memoryclose(void *) {}

// The mp3 decoder the player's loader uses, set up as the loader sets it up (every rate, mono or
// stereo, every sample format): the loader takes the sound when the decoder finds its format.
int mp3decodes(const void *data, size_t size)
{
    static std::once_flag started;
    static int ready = MPG123_ERR;
    std::call_once(started, [] { ready = mpg123_init(); });
    if (ready != MPG123_OK) return 0;
    int result = MPG123_OK;
    mpg123_handle *decoder = mpg123_new(nullptr, &result);
    if (!decoder) return 0;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    sMemoryStream stream{static_cast<const unsigned char *>(data), size, 0};
    result = mpg123_replace_reader_handle(decoder, memoryread, memoryseek, memoryclose);
    if (result == MPG123_OK) result = mpg123_format_none(decoder);
    if (result == MPG123_OK) {
        const long *rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO,
                          MPG123_ENC_SIGNED_8 | MPG123_ENC_UNSIGNED_8 | MPG123_ENC_SIGNED_16 |
                              MPG123_ENC_UNSIGNED_16 | MPG123_ENC_SIGNED_32 | MPG123_ENC_FLOAT_32);
        result = mpg123_open_handle(decoder, &stream);
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (result == MPG123_OK) result = mpg123_getformat(decoder, &rate, &channels, &encoding);
    mpg123_close(decoder);
    mpg123_delete(decoder);
    return result == MPG123_OK ? 1 : 0;
}

// This thread's run of checks, if any.
thread_local CSoundCheckHold *currenthold = nullptr;

// SDL keeps a block of its own (its error text) for every thread that called it, freed only for
// the threads it made itself: a check run on a worker lets go of it when done.
void letgoofthread()
{
    SDL_TLSCleanup();
}

} // namespace

CSoundCheckHold::CSoundCheckHold() : outer_(currenthold)
{
    currenthold = this;
}

CSoundCheckHold::~CSoundCheckHold()
{
    currenthold = outer_;
    if (!currenthold) letgoofthread();
}

int playablesound(const void *data, size_t size, std::string &kind, std::string &why)
{
    kind.clear();
    why.clear();
    if (size == 0) {
        why = "is empty";
        return 0;
    }
    if (size > size_t(0x7fffffff)) {
        why = "is larger than the sound player reads";
        return 0;
    }
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    std::string error;
    if (wavestart(bytes, size)) {
        if (wavedecodes(data, size, error))
            kind = "wav";
        else
            why = "starts as a Wave sound but the sound player cannot play it (" + error + ")";
    } else if (mp3start(bytes, size)) {
        // Bytes in which the decoder finds no mp3 frame are no sound at all (a text after "ID3").
        if (mp3decodes(data, size)) kind = "mp3";
    } else if (const char *other = othersound(static_cast<const char *>(data), size)) {
        why = std::string("is ") + other + "; cards take Wave and mp3 sounds only";
    }
    if (!currenthold) letgoofthread();
    return kind.empty() ? 0 : 1;
}
