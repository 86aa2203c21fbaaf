#include "CMciSound.h"

#include "SoundDevice.h"
#include "WavHeader.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

// The mixer is opened once for every user of the process and closed when the last one goes.
// SDL's audio is started and ended, and every device of it opened, started and closed, by one
// thread at a time, whichever thread it is (the window's, a player's own, the last to let go):
// SDL counts the audio's users without a lock, and a device opened while another thread starts or
// ends the audio calls into a driver that is not there.
namespace
{
std::mutex device_lock;
int device_users = 0;

// Starts the audio subsystem and the mixer on the driver SDL chooses, or on driver; 1 or 0 with why.
int openmixer(const char *driver, std::string &why)
{
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    int inited = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!inited) {
        why = std::string("No audio device is available: ") + SDL_GetError();
        return 0;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        why = std::string("No audio device is available: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    Mix_Init(MIX_INIT_MP3);
    return 1;
}
} // namespace

int acquiresounddevice(std::string &why, bool silentok)
{
    std::lock_guard<std::mutex> g(device_lock);
    if (device_users == 0) {
        std::string silentwhy;
        // The silent driver only when SDL holds no other audio driver (a recording may run).
        if (!openmixer(nullptr, why) &&
            !(silentok && !SDL_WasInit(SDL_INIT_AUDIO) && openmixer("dummy", silentwhy)))
            return 0;
    }
    device_users++;
    why.clear();
    return 1;
}

void releasesounddevice()
{
    std::lock_guard<std::mutex> g(device_lock);
    if (device_users > 0 && --device_users == 0) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

namespace
{
// Starts the audio and a capture device of want's format, recording at once; its id, or 0 with why.
uint32_t opencapture(const SDL_AudioSpec &want, std::string &why)
{
    std::lock_guard<std::mutex> g(device_lock);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("No audio device is available: ") + SDL_GetError();
        return 0;
    }
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!id) {
        why = std::string("No recording device is available: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(id, 0);
    return id;
}

// Closes a capture device opened by opencapture (waiting for its callback to finish) and lets go
// of the audio it started.
void closecapture(uint32_t id)
{
    std::lock_guard<std::mutex> g(device_lock);
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::atomic<long> decoded{0};
std::atomic<long> held{0};
std::atomic<long> running{0};
std::atomic<bool> decodeshold{false};

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The length in milliseconds that a Wave file's header states (its data bytes over its bytes per
// second, the data cut to what the file holds); 0 for a file that is no Wave sound or states none.
long wavelength(FILE *in, int64_t filesize)
{
    unsigned char head[12];
    if (std::fseek(in, 0, SEEK_SET) != 0 || std::fread(head, 1, 12, in) != 12) return 0;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return 0;
    uint32_t persecond = 0;
    int64_t at = 12;
    for (int chunks = 0; chunks < 64 && at + 8 <= filesize; chunks++) {
        unsigned char c[8];
        if (std::fseek(in, long(at), SEEK_SET) != 0 || std::fread(c, 1, 8, in) != 8) return 0;
        const int64_t size = le32(c + 4);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            unsigned char fmt[12];
            if (size < 12 || std::fread(fmt, 1, 12, in) != 12) return 0;
            persecond = le32(fmt + 8);
        } else if (std::memcmp(c, "data", 4) == 0) {
            const int64_t held = std::min<int64_t>(size, filesize - at - 8);
            if (persecond == 0 || held <= 0) return 0;
            return long(held * 1000 / persecond);
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}
} // namespace

// Frees a decoded sound. A long one (a recording at its bound takes hundreds of megabytes once
// decoded) is given back beside the caller's thread, which would otherwise wait for the memory to
// be unmapped; that thread holds the device while the mixer lets go of it.
static void freesoundchunk(Mix_Chunk *chunk)
{
    if (!chunk) return;
    held--;
    std::string why;
    if (chunk->alen < (1u << 20) || !acquiresounddevice(why)) {
        Mix_FreeChunk(chunk);
        return;
    }
    running++;
    std::thread([chunk] {
        // No channel plays it any more (the player stopped it). Its pages are dropped a slice at
        // a time, so that the window's thread never waits long on the memory map.
        if (chunk->allocated) {
            const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
            uintptr_t from = (uintptr_t(chunk->abuf) + page - 1) / page * page;
            const uintptr_t to = (uintptr_t(chunk->abuf) + chunk->alen) / page * page;
            for (const uintptr_t slice = uintptr_t(8) << 20; from < to; from += slice)
                madvise(reinterpret_cast<void *>(from), std::min<uintptr_t>(slice, to - from), MADV_DONTNEED);
        }
        Mix_FreeChunk(chunk);
        releasesounddevice();
        SDL_TLSCleanup();
        running--;
    }).detach();
}

// A sound decoded beside the caller's thread. The thread owns its half: a job its player let go
// of frees what it decoded itself.
struct CMciSound::sDecodeJob {
    std::mutex lock;
    bool done = false, abandoned = false;
    bool device = false; // the thread's hold on the device, handed to the player
    Mix_Chunk *chunk = nullptr;
    std::string error;
};

long CMciSound::decodes()
{
    return decoded.load();
}

long CMciSound::decodedheld()
{
    return held.load();
}

long CMciSound::decodesrunning()
{
    return running.load();
}

void CMciSound::holddecodes(bool on)
{
    decodeshold = on;
}

Mix_Chunk *loadsoundchunk(SDL_RWops *src)
{
    decoded++;
    if (!src) return nullptr;
    Mix_Chunk *chunk = Mix_LoadWAV_RW(src, 0);
    SDL_RWclose(src);
    if (chunk) held++;
    return chunk;
}

int CMciSound::acquiredevice()
{
    if (holdsdevice_) return 1;
    std::string why;
    if (!acquiresounddevice(why)) return fail(why);
    holdsdevice_ = true;
    return 1;
}

void CMciSound::releasedevice()
{
    if (!holdsdevice_) return;
    holdsdevice_ = false;
    releasesounddevice();
}

CMciSound::CMciSound() {}

CMciSound::~CMciSound()
{
    close();
    releasedevice();
}

int CMciSound::fail(const std::string &why)
{
    error_ = why;
    return 0;
}

std::string CMciSound::devicetype(const std::string &name)
{
    std::string low = name;
    for (char &c : low)
        c = char(std::tolower((unsigned char)c));
    if (low.find(".mp3") != std::string::npos) return "mpegvideo";
    if (low.find(".wav") != std::string::npos) return "waveaudio";
    return "none";
}

int CMciSound::open(const std::string &path)
{
    return openfile(path, true);
}

int CMciSound::openlater(const std::string &path)
{
    return openfile(path, false);
}

int CMciSound::openfile(const std::string &path, bool decode)
{
    file_ = path;
    error_.clear();
    // Whatever the object held before, a file or a recording, is gone: a failed open leaves
    // nothing to play in the new file's place.
    close();
    if (devicetype(path) == "none") return fail("\"" + path + "\" is not a wav or mp3 sound.");
    // Only a regular file is read, and its open never waits (a pipe, a device).
    CPfReadFile file;
    FILE *in = file.open(path) ? file.stream() : nullptr;
    if (!in) return fail("The sound \"" + path + "\" cannot be read: " + file.reason());
    if (!decode) {
        headerms_ = wavelength(in, file.size());
        later_ = path;
        open_ = true;
        return 1;
    }
    if (!acquiredevice()) return 0;
    // The reader is freed by the load; the file stays the door's to close.
    chunk_ = loadsoundchunk(SDL_RWFromFP(in, SDL_FALSE));
    if (!chunk_) return fail("The sound \"" + path + "\" cannot be read: " + Mix_GetError());
    open_ = true;
    return 1;
}

void CMciSound::startdecode(std::string wav)
{
    auto job = std::make_shared<sDecodeJob>();
    job_ = job;
    const std::string path = later_;
    running++;
    std::thread([job, path, wav = std::move(wav)] {
        while (decodeshold)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Mix_Chunk *chunk = nullptr;
        std::string error;
        // The device is opened here too (opening it takes a moment): the thread holds it for the
        // mixer's reading and hands it to its player with the sound.
        const bool device = acquiresounddevice(error) == 1; // error says why when it is not
        if (device && path.empty()) {
            // A recording's own samples, as a Wave file in memory.
            chunk = loadsoundchunk(SDL_RWFromConstMem(wav.data(), int(wav.size())));
            if (!chunk) error = std::string("The recording cannot be played: ") + Mix_GetError();
        } else if (device) {
            CPfReadFile file;
            FILE *in = file.open(path) ? file.stream() : nullptr;
            if (!in)
                error = "The sound \"" + path + "\" cannot be read: " + file.reason();
            else if (!(chunk = loadsoundchunk(SDL_RWFromFP(in, SDL_FALSE))))
                error = "The sound \"" + path + "\" cannot be read: " + Mix_GetError();
        }
        bool keep;
        {
            std::lock_guard<std::mutex> g(job->lock);
            keep = !job->abandoned;
            if (keep) {
                job->chunk = chunk;
                job->error = error;
                job->device = device;
                job->done = true;
            }
        }
        if (!keep) freesoundchunk(chunk);
        if (!keep && device) releasesounddevice();
        SDL_TLSCleanup(); // what SDL keeps for this thread (its error text)
        running--;
    }).detach();
}

void CMciSound::dropdecode()
{
    playwhendone_ = false;
    if (!job_) return;
    Mix_Chunk *chunk = nullptr;
    bool device = false;
    {
        std::lock_guard<std::mutex> g(job_->lock);
        job_->abandoned = true;
        std::swap(chunk, job_->chunk);
        std::swap(device, job_->device);
    }
    job_.reset();
    // The sound is freed while the device is still held: the last one to let go closes the mixer.
    freesoundchunk(chunk);
    if (device) releasesounddevice();
}

int CMciSound::poll()
{
    if (!job_) return 1;
    std::string error;
    {
        std::lock_guard<std::mutex> g(job_->lock);
        if (!job_->done) return 2;
        chunk_ = job_->chunk;
        job_->chunk = nullptr;
        error = job_->error;
        if (job_->device) {
            if (holdsdevice_)
                releasesounddevice();
            else
                holdsdevice_ = true;
        }
        job_->device = false;
    }
    job_.reset();
    const bool play = playwhendone_;
    playwhendone_ = false;
    if (!chunk_) return fail(error);
    if (!play) return 1;
    channel_ = Mix_PlayChannel(-1, chunk_, 0);
    if (channel_ < 0) return fail(std::string("The sound cannot be played: ") + Mix_GetError());
    return 1;
}

int CMciSound::isplaying() const
{
    if (decoding()) return 1;
    return chunk_ && channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
}

int CMciSound::play()
{
    if (!open_) return fail("No sound is open.");
    if (!chunk_ && !later_.empty()) {
        // Decoded beside the caller's thread; poll() starts it.
        stop();
        if (!job_) startdecode(std::string());
        playwhendone_ = true;
        return 1;
    }
    if (!chunk_ && recordedbytes() > 0) {
        // A recording plays from its own samples, converted by the mixer like a file, beside the
        // caller's thread as a file opened for later is.
        stop();
        if (!job_) {
            std::string wav;
            {
                std::lock_guard<std::mutex> g(lock_);
                wav = wavheader(channels_, bits_, rate_, uint32_t(samples_.size()));
                wav.append(samples_.begin(), samples_.end());
            }
            startdecode(std::move(wav));
        }
        playwhendone_ = true;
        return 1;
    }
    if (!chunk_) return fail(error_.empty() ? "No sound is open." : error_);
    stop();
    channel_ = Mix_PlayChannel(-1, chunk_, 0);
    if (channel_ < 0) return fail(std::string("The sound cannot be played: ") + Mix_GetError());
    return 1;
}

int CMciSound::stop()
{
    if (capture_) {
        closecapture(capture_);
        capture_ = 0;
    }
    playwhendone_ = false; // a sound still being decoded is kept for the next play
    if (isplaying()) Mix_HaltChannel(channel_);
    channel_ = -1;
    return 1;
}

int CMciSound::close()
{
    stop();
    dropdecode();
    later_.clear();
    headerms_ = 0;
    open_ = false;
    freesoundchunk(chunk_);
    chunk_ = nullptr;
    return 1;
}

long CMciSound::length()
{
    if (!open_) return 0;
    if (chunk_) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
        long long frame = (long long)channels * (SDL_AUDIO_BITSIZE(format) / 8);
        if (frame <= 0) return 0;
        return long((long long)chunk_->alen / frame * 1000 / freq);
    }
    if (!later_.empty()) return headerms_;
    std::lock_guard<std::mutex> g(lock_);
    long long frame = (long long)channels_ * (bits_ / 8);
    if (samples_.empty() || frame <= 0 || rate_ == 0) return 0;
    return long((long long)samples_.size() / frame * 1000 / rate_);
}

int CMciSound::newrecording(const std::string &name, int channels, int bitspersample, unsigned samplespersec)
{
    close();
    file_ = name;
    error_.clear();
    if ((channels != 1 && channels != 2) || (bitspersample != 8 && bitspersample != 16) ||
        samplespersec < 1000 || samplespersec > 192000)
        return fail("Unsupported recording format.");
    channels_ = channels;
    bits_ = bitspersample;
    rate_ = samplespersec;
    open_ = true;
    return erase();
}

void CMciSound::capturecallback(void *self, unsigned char *stream, int len)
{
    CMciSound *s = static_cast<CMciSound *>(self);
    std::lock_guard<std::mutex> g(s->lock_);
    size_t take = size_t(len);
    if (s->limit_) {
        // Whole frames only, so that a recording cut at the bound still plays.
        const size_t frame = size_t(s->channels_ * s->bits_ / 8);
        const size_t room = s->limit_ / frame * frame;
        const size_t left = s->samples_.size() < room ? room - s->samples_.size() : 0;
        if (take >= left) {
            take = left;
            s->full_ = true;
        }
    }
    s->samples_.insert(s->samples_.end(), stream, stream + take);
}

int CMciSound::record()
{
    if (capture_) return 1;
    SDL_AudioSpec want{};
    want.freq = int(rate_);
    want.format = bits_ == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = Uint8(channels_);
    want.samples = 1024;
    want.callback = capturecallback;
    want.userdata = this;
    std::string why;
    capture_ = opencapture(want, why);
    if (!capture_) return fail(why);
    return 1;
}

size_t CMciSound::recordedbytes()
{
    std::lock_guard<std::mutex> g(lock_);
    return samples_.size();
}

bool CMciSound::recordfull()
{
    std::lock_guard<std::mutex> g(lock_);
    return full_;
}

int CMciSound::erase()
{
    std::lock_guard<std::mutex> g(lock_);
    samples_.clear();
    full_ = false;
    return 1;
}

int CMciSound::save(const std::string &target)
{
    std::string data;
    {
        std::lock_guard<std::mutex> g(lock_);
        data.assign(samples_.begin(), samples_.end());
    }
    std::string wav = wavheader(channels_, bits_, rate_, uint32_t(data.size())) + data;
    CAtomicFile f;
    if (!f.open(target) || !f.write(wav) || !f.commit())
        return fail("The recording cannot be saved as \"" + target + "\".");
    return 1;
}
