// One sound file to play, or one recording to make, through SDL audio and SDL_mixer.
//
// Playback: open() closes what the object held (a file or a recording, also when the new file then
// fails to open) and decodes a wav or mp3 file, play() starts it from the beginning and returns at
// once, stop() halts it, length() says how long it is, close() frees it. Recording: newrecording()
// sets up a mono or stereo 8- or 16-bit PCM buffer, record() captures from the default input device
// until stop(), erase() drops what was captured, save() writes it as a WAV file, and play() without
// an opened file plays what was captured.
//
// A sound shown long before it is played (a card's sound button) is opened with openlater()
// instead: it reads only the file's header, and the first play() decodes the file on a thread of
// its own, as it decodes a recording's samples. The sound starts when poll(), asked on the caller's thread
// while decoding() holds, finds it decoded; a file that does not decode is told by poll() then. close() gives
// its memory back.
//
// Results are 1 for success and 0 for failure; error() then says why in a sentence for the user
// (no audio device, a file that cannot be read, an unsupported type). The audio device is opened
// at the first open() of any object and stays open until the last object is destroyed. An object
// is used by one thread (the program's by the window's); objects on several threads share the
// device and SDL's audio safely. The capture callback runs on SDL's audio thread and only appends
// to the buffer under a lock.
#pragma once

#include <cstdint>
#include <memory>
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
    // Opens path for a later play without decoding it: 1 when it is a readable wav or mp3 file (the
    // length of a Wave sound is its header's), 0 with error() otherwise.
    int openlater(const std::string &path);
    // A play waits for its sound to be decoded; poll() then starts it.
    int decoding() const { return job_ != nullptr && playwhendone_; }
    // Takes what the decoding thread made and starts the waiting play: 2 while the sound is still
    // being decoded, 1 when it plays (or nothing waited), 0 when it cannot be decoded or played
    // (error() says why).
    int poll();
    // How many sounds were decoded by any player so far (a sound read whole, a recording played).
    static long decodes();
    // How many decoded sounds are held now, by players and by decoding threads; how many threads
    // of the players run (decoding a sound, or giving a long one's memory back).
    static long decodedheld();
    static long decodesrunning();
    // While held, the decoding threads of later plays wait before they read their files (tests: to
    // act while a sound is being decoded).
    static void holddecodes(bool on);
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
    int isopen() const { return chunk_ != nullptr || !later_.empty(); }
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

    // Opened with openlater(): the file decoded by the first play, and its length by its header.
    std::string later_;
    long headerms_ = 0;
    struct sDecodeJob;
    std::shared_ptr<sDecodeJob> job_;
    bool playwhendone_ = false;
    // Decodes later_, or wav (a Wave file in memory) when later_ is empty, on a thread of its own.
    void startdecode(std::string wav);
    int openfile(const std::string &path, bool decode);
    void dropdecode();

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
