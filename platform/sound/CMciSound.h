// One sound file to play, or one recording to make, through SDL audio and SDL_mixer.
//
// Playback: open() closes what the object held (a file or a recording, also when the new file then
// fails to open) and decodes a wav or mp3 file, play() starts it from the beginning and returns at
// once, stop() halts it, length() says how long it is, close() frees it. Recording: newrecording()
// sets up a mono or stereo 8- or 16-bit PCM buffer, record() captures from the default input device
// until stop(), erase() drops what was captured, save() writes it as a WAV file, and play() without
// an opened file plays what was captured.
//
// Results are 1 for success and 0 for failure; error() then says why in a sentence for the user
// (no audio device, a file that cannot be read, an unsupported type). The audio device is opened
// at the first open() of any object and stays open until the last object is destroyed. GUI thread
// only; the capture callback runs on SDL's audio thread and only appends to the buffer under a lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

class CMciSound
{
  public:
    CMciSound();
    ~CMciSound();
    CMciSound(const CMciSound &) = delete;
    CMciSound &operator=(const CMciSound &) = delete;

    int open(const std::string &path);
    int play();
    int stop();
    int close();
    // Length of the opened sound (or of the recording) in milliseconds; 0 when there is none.
    long length();

    int newrecording(const std::string &name, int channels, int bitspersample, unsigned samplespersec);
    int record();
    int erase();
    int save(const std::string &target);

    // "mpegvideo" for a name holding ".mp3", "waveaudio" for one holding ".wav" (letter case aside,
    // ".mp3" tested first), "none" otherwise.
    static std::string devicetype(const std::string &name);
    void setfile(const std::string &name) { file_ = name; }
    const std::string &file() const { return file_; }
    const std::string &error() const { return error_; }
    int isopen() const { return chunk_ != nullptr; }
    int isplaying() const;
    int isrecording() const { return capture_ != 0; }
    // Bytes of samples captured so far (0 when the recording never started).
    size_t recordedbytes();
    // The most bytes of samples a recording keeps (whole frames; 0 = no bound). Samples captured
    // beyond it are dropped and recordfull() says so, until erase().
    void recordlimit(size_t bytes) { limit_ = bytes; }
    size_t recordlimit() const { return limit_; }
    bool recordfull();

  private:
    std::string file_;
    std::string error_;
    Mix_Chunk *chunk_ = nullptr;
    // From a successful open or new recording to the next close: a closed sound neither plays nor
    // has a length, also when captured samples are left.
    bool open_ = false;
    int channel_ = -1;
    bool holdsdevice_ = false;

    // Recording.
    uint32_t capture_ = 0;
    int channels_ = 1, bits_ = 16;
    unsigned rate_ = 22050;
    std::mutex lock_;
    std::vector<unsigned char> samples_;
    size_t limit_ = 0;
    bool full_ = false;

    int fail(const std::string &why);
    int acquiredevice();
    void releasedevice();
    static void capturecallback(void *self, unsigned char *stream, int len);
};
