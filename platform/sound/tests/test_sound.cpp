// The sound player and recorder against SDL's dummy audio driver (set for every test program), with
// sound files written by the tests themselves.
#include "CMciSound.h"
#include "SoundCheck.h"
#include "ToneFile.h"
#include "testsupport/EnvSetting.h"
#include "testsupport/SoundThreadsEnd.h"
#include "testsupport/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

// Every test ends the players' threads and lets go of the device before it returns.
class Sound : public ::testing::Test
{
    SoundThreadsEnd ends;
};

// A tone of the given length; "" when it cannot be written.
std::string tone(const std::string &name, double seconds)
{
    std::string path = programtempdir() + "/" + name;
    return tonefile::write(path, seconds) ? path : std::string();
}

// An mp3 of silent frames (MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo): each frame is the
// 4-byte header and zero side information and data, 417 bytes, and lasts 1152 samples.
std::string silentmp3(const std::string &name, int frames)
{
    std::string path = programtempdir() + "/" + name;
    std::string frame(417, '\0');
    frame[0] = char(0xff), frame[1] = char(0xfb), frame[2] = char(0x90), frame[3] = char(0x00);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return "";
    for (int i = 0; i < frames; i++)
        fwrite(frame.data(), 1, frame.size(), f);
    fclose(f);
    return path;
}

// Records until the recording holds at least bytes of samples (at most 30 s: the silent driver
// captures in real time, and a busy machine's audio thread may start late), then stops.
bool recorduntil(CMciSound &r, size_t bytes)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (r.recordedbytes() < bytes && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.stop();
    return r.recordedbytes() >= bytes;
}

TEST_F(Sound, DeviceTypes)
{
    EXPECT_EQ(CMciSound::devicetype("Song.MP3"), "mpegvideo");
    EXPECT_EQ(CMciSound::devicetype("take.wav"), "waveaudio");
    EXPECT_EQ(CMciSound::devicetype("a.wav.mp3"), "mpegvideo");
    EXPECT_EQ(CMciSound::devicetype("notes.txt"), "none");
}

TEST_F(Sound, LengthOfWavAndMp3)
{
    // 57 frames of 1152 samples at 44.1 kHz: 1489 ms.
    for (std::string path : {tone("tone one.wav", 1.489), silentmp3("silence.mp3", 57)}) {
        ASSERT_FALSE(path.empty());
        CMciSound s;
        ASSERT_TRUE(s.open(path)) << s.error();
        EXPECT_NEAR(s.length(), 1489, 30) << path;
        EXPECT_TRUE(s.play()) << s.error();
        EXPECT_TRUE(s.isplaying());
        EXPECT_TRUE(s.stop());
        EXPECT_FALSE(s.isplaying());
        s.close();
        EXPECT_EQ(s.length(), 0);
        EXPECT_FALSE(s.play());
        EXPECT_FALSE(s.isplaying());
        EXPECT_EQ(s.file(), path);
    }
}

// A Wave header's data length stated against what the file holds: the length a sound button shows
// before the sound is decoded is that of the samples there, and the check (which decodes the file
// in memory) asks for no more memory than the file's size. The lengths are the claims' words. A
// file whose chunks claim no more than they hold is played too: the check takes what the player
// plays.
TEST_F(Sound, AWaveHeaderCountsOnlyTheBytesTheFileHolds)
{
    // SDL takes its memory through these: the largest request of a check is its cost. (The player's
    // threads ask for memory too.)
    static std::atomic<size_t> largest{0};
    static SDL_malloc_func sdlmalloc;
    static SDL_calloc_func sdlcalloc;
    static SDL_realloc_func sdlrealloc;
    static SDL_free_func sdlfree;
    SDL_GetMemoryFunctions(&sdlmalloc, &sdlcalloc, &sdlrealloc, &sdlfree);
    struct Restore {
        ~Restore() { SDL_SetMemoryFunctions(sdlmalloc, sdlcalloc, sdlrealloc, sdlfree); }
    } restore;
    struct Asked {
        static size_t note(size_t n)
        {
            size_t most = largest;
            while (n > most && !largest.compare_exchange_weak(most, n)) {
            }
            return n;
        }
    };
    SDL_SetMemoryFunctions([](size_t n) { return sdlmalloc(Asked::note(n)); },
                           [](size_t k, size_t n) {
                               Asked::note(k * n);
                               return sdlcalloc(k, n);
                           },
                           [](void *p, size_t n) { return sdlrealloc(p, Asked::note(n)); },
                           [](void *p) { sdlfree(p); });

    // A Wave sound of held bytes whose data chunk claims claimed; chunks stand between its format
    // and its data.
    auto wave = [](uint32_t claimed, uint32_t held, const std::string &chunks = "") {
        std::string w = "RIFF";
        tonefile::put(w, uint32_t(36 + chunks.size() + held), 4);
        w += "WAVEfmt ";
        tonefile::put(w, 16, 4);
        tonefile::put(w, 1, 2);     // PCM
        tonefile::put(w, 1, 2);     // mono
        tonefile::put(w, 22050, 4); // 44100 bytes a second
        tonefile::put(w, 44100, 4);
        tonefile::put(w, 2, 2);
        tonefile::put(w, 16, 2);
        w += chunks + "data";
        tonefile::put(w, claimed, 4);
        return w + std::string(held, '\x10');
    };
    // A LIST chunk of an odd length, 15 bytes (a title of three), and the pad byte that follows it.
    std::string list = "LIST";
    tonefile::put(list, 15, 4);
    list += "INFOINAM";
    tonefile::put(list, 3, 4);
    list += std::string("Hi\0", 3) + '\0';
    auto fromfile = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const struct {
        const char *name;
        std::string bytes;
        long ms;
        bool played = false; // opened by the player as well
    } rows[] = {
        {"whole", wave(22050, 22050), 500, true},
        {"claims 2 GB", wave(0x80000000u, 22050), 500},
        {"claims the largest word", wave(0xFFFFFFFFu, 22050), 500},
        {"claims a second, holds a quarter", wave(44100, 11025), 250},
        {"claims a quarter, holds a half", wave(11025, 22050), 250, true},
        // Found by fuzzing: a RIFF length of 0 and 400 bytes at 16000 bytes a second claiming
        // 4,245,488,016.
        {"the corpus's cut file",
         fromfile(std::string(TESSARIN_SOURCE_DIR) +
                  "/fuzz/corpus/fuzz_mediakinds/wav_data_longer_than_file"),
         25},
        {"an odd LIST chunk with its pad byte before the data", wave(22050, 22050, list), 500, true},
        {"the data chunk's header as the file's last 8 bytes, claiming 4 GB", wave(0xFFFFFFFFu, 0), 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GE(row.bytes.size(), 44u);
        const std::string path = programtempdir() + "/header.wav";
        {
            std::ofstream out(path, std::ios::binary);
            out << row.bytes;
        }
        CMciSound s;
        ASSERT_EQ(s.openlater(path), 1) << s.error();
        EXPECT_NEAR(s.length(), row.ms, 1);
        largest = 0;
        std::string kind, why;
        EXPECT_EQ(playablesound(row.bytes.data(), row.bytes.size(), kind, why), 1) << why;
        EXPECT_EQ(kind, "wav");
        EXPECT_LE(largest.load(), 4 * row.bytes.size() + 65536)
            << "the check asked for memory the file does not hold";
        if (row.played) {
            CMciSound player;
            EXPECT_EQ(player.open(path), 1) << player.error();
            EXPECT_NEAR(player.length(), row.ms, 1);
        }
    }
}

TEST_F(Sound, FailuresSayWhy)
{
    CMciSound s;
    EXPECT_FALSE(s.open(programtempdir() + "/notes.txt"));
    EXPECT_NE(s.error().find("not a wav or mp3"), std::string::npos);
    EXPECT_FALSE(s.open(programtempdir() + "/missing.wav"));
    EXPECT_NE(s.error().find("cannot be read"), std::string::npos);
    EXPECT_FALSE(s.play());
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.close()); // closing what never opened changes nothing
}

TEST_F(Sound, NoAudioDeviceIsAClearError)
{
    std::string path = tone("short.wav", 0.2);
    ASSERT_FALSE(path.empty());
    const char *old = getenv("SDL_AUDIODRIVER");
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    {
        CMciSound s;
        EXPECT_FALSE(s.open(path));
        EXPECT_NE(s.error().find("No audio device"), std::string::npos);
    }
    if (old)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A machine without sound output still tells a sound from other bytes: the check decodes on the
// silent driver, as the player's loader would, while the player itself says it has no device.
TEST_F(Sound, TheCheckNeedsNoLoudspeaker)
{
    std::string path = tone("check.wav", 0.2);
    ASSERT_FALSE(path.empty());
    std::string wav;
    {
        std::ifstream in(path, std::ios::binary);
        wav.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const char *old = getenv("SDL_AUDIODRIVER");
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    std::string kind, why;
    EXPECT_EQ(playablesound(wav.data(), wav.size(), kind, why), 1) << why;
    EXPECT_EQ(kind, "wav");
    EXPECT_EQ(why, "");
    const std::string text = "<html>busy</html>\n";
    EXPECT_EQ(playablesound(text.data(), text.size(), kind, why), 0);
    EXPECT_EQ(kind, "");
    EXPECT_EQ(why, "");
    {
        CMciSound s;
        EXPECT_FALSE(s.open(path));
        EXPECT_NE(s.error().find("No audio device"), std::string::npos) << s.error();
    }
    if (old)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(Sound, RecordingSavesAWavOfWhatWasCaptured)
{
    CMciSound r;
    EXPECT_FALSE(r.newrecording("take", 3, 16, 44100));
    ASSERT_TRUE(r.newrecording("take", 1, 16, 22050));
    if (!r.record()) GTEST_SKIP() << r.error();
    ASSERT_TRUE(recorduntil(r, 22050 * 2 / 4)); // a quarter of a second
    EXPECT_GT(r.length(), 0);
    std::string out = programtempdir() + "/take.wav";
    ASSERT_TRUE(r.save(out)) << r.error();
    long recorded = r.length();
    CMciSound p;
    ASSERT_TRUE(p.open(out)) << p.error();
    EXPECT_NEAR(p.length(), recorded, 50);
    // Closed, the recording has no length and does not play until the next open, though its
    // samples stay.
    r.close();
    EXPECT_EQ(r.length(), 0);
    EXPECT_FALSE(r.play());
    EXPECT_FALSE(r.isplaying());
    EXPECT_GT(r.recordedbytes(), 0u);
    ASSERT_TRUE(r.newrecording("take2", 1, 16, 22050));
    r.erase();
    EXPECT_EQ(r.length(), 0);
    EXPECT_FALSE(r.save(programtempdir() + "/no/such/folder/x.wav"));
}

// Opening a file on an object that has just recorded leaves it with that file or with nothing: a
// failed open never leaves the recording behind to be played in its place.
TEST_F(Sound, OpenAfterARecordingGivesTheFileOrNothing)
{
    // Long: it still plays when a busy machine comes back to look.
    const std::string wav = tone("after recording.wav", 5);
    ASSERT_FALSE(wav.empty());
    const struct {
        std::string path;
        bool opens;
        long length;
    } rows[] = {
        {programtempdir() + "/notes.txt", false, 0},
        {programtempdir() + "/missing.wav", false, 0},
        {wav, true, 5000},
    };
    // Opened at once or for a later play (decoded by the play, on a thread of its own).
    for (const bool later : {false, true})
        for (const auto &row : rows) {
            SCOPED_TRACE(row.path + (later ? ", opened for later" : ""));
            CMciSound s;
            ASSERT_TRUE(s.newrecording("take", 1, 16, 22050));
            if (!s.record()) GTEST_SKIP() << s.error();
            ASSERT_TRUE(recorduntil(s, 22050 * 2 / 5));
            ASSERT_GT(s.length(), 0);
            EXPECT_EQ(later ? s.openlater(row.path) : s.open(row.path), row.opens ? 1 : 0);
            EXPECT_NEAR(s.length(), row.length, 30);
            EXPECT_EQ(s.play(), row.opens ? 1 : 0);
            EXPECT_EQ(s.isplaying(), row.opens ? 1 : 0);
            if (later && row.opens) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (s.poll() == 2 && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EXPECT_EQ(s.poll(), 1) << s.error();
                EXPECT_EQ(s.isplaying(), 1);
                EXPECT_NEAR(s.length(), row.length, 30);
            }
            s.stop();
        }
}

} // namespace

namespace
{

// Recording through SDL's dummy driver, whose capture device delivers silence in real time: the
// saved file is a mono 16-bit WAV at the chosen rate whose length is the time recorded.
TEST_F(Sound, RecordingAtEachRateHasTheRightFormatAndLength)
{
    for (unsigned rate : {11025u, 22050u, 44100u}) {
        CMciSound r;
        ASSERT_TRUE(r.newrecording("take", 1, 16, rate));
        // The time recorded bounds what was captured from above; the test waits for the half
        // second it needs, however late a busy machine delivers it.
        auto start = std::chrono::steady_clock::now();
        if (!r.record()) GTEST_SKIP() << r.error();
        ASSERT_TRUE(recorduntil(r, rate * 2 / 2)) << rate;
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string out = programtempdir() + "/take" + std::to_string(rate) + ".wav";
        ASSERT_TRUE(r.save(out)) << r.error();
        FILE *f = fopen(out.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        unsigned char h[44];
        ASSERT_EQ(fread(h, 1, 44, f), 44u);
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fclose(f);
        auto le32 = [&](int at) {
            return unsigned(h[at]) | unsigned(h[at + 1]) << 8 | unsigned(h[at + 2]) << 16 |
                   unsigned(h[at + 3]) << 24;
        };
        EXPECT_EQ(le32(24), rate);
        EXPECT_EQ(le32(28), rate * 2);
        EXPECT_EQ(h[22], 1);
        EXPECT_EQ(h[34], 16);
        EXPECT_EQ(long(le32(40)), size - 44);
        double seconds = double(size - 44) / (rate * 2);
        EXPECT_GE(seconds, 0.5) << rate;
        EXPECT_LE(seconds, took + 0.15) << rate;
        // The recording plays before it is saved, and the file opens as a sound of that length.
        EXPECT_TRUE(r.play()) << r.error();
        EXPECT_NEAR(r.length(), seconds * 1000, 30);
        r.close();
        CMciSound p;
        ASSERT_TRUE(p.open(out)) << p.error();
        EXPECT_NEAR(p.length(), seconds * 1000, 30);
    }
}

// Waits until poll() has an answer for a play started on the player; that answer.
int polled(CMciSound &s)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int got;
    while ((got = s.poll()) == 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return got;
}

// The sound device met from several threads at once, as the window's thread meets the players'
// own: on one thread a recording started, played and started again at once, saved and opened (the
// device records one at a time); on another cards' sounds decoded on threads of their own and let
// go of before or after they are ready (their threads then let go of the device last, and a long
// sound's samples are given back on a thread of their own); on a third a short sound opened,
// played and closed again and again, so that the device is opened and closed all the while. No
// open, recording or play is refused, nothing crashes, and once the players are gone their
// threads have ended and the device is let go (in the sanitizer build: nothing leaks).
// TESSARIN_SOUND_ROUNDS sets the rounds of each thread.
TEST_F(Sound, ThreadsRecordPlayAndLetGoAtOnce)
{
    // A card's sound long enough that its decoded samples are given back on a thread of their own,
    // and a beep.
    const std::string card = tone("card.wav", 6.5), beep = tone("beep.wav", 0.05);
    ASSERT_FALSE(card.empty());
    ASSERT_FALSE(beep.empty());
    const int rounds = int(envsetting("TESSARIN_SOUND_ROUNDS", 30));
    std::atomic<bool> recording{true};
    auto recorder = [&recording, rounds] {
        const std::string take = programtempdir() + "/take.wav";
        for (int round = 0; round < rounds; round++) {
            SCOPED_TRACE("recording, round " + std::to_string(round));
            CMciSound rec;
            // Record pressed twice at once, a few times.
            for (int quick = 0; quick < 4; quick++) {
                EXPECT_TRUE(rec.newrecording("quick", 1, 16, 11025) && rec.record()) << rec.error();
                rec.stop();
            }
            if (!rec.newrecording("take", 1, 16, 44100) || !rec.record()) {
                ADD_FAILURE() << "the recording was refused: " << rec.error();
                continue;
            }
            EXPECT_TRUE(recorduntil(rec, 1)) << "nothing was recorded";
            // The take played, and kept.
            EXPECT_EQ(rec.play(), 1) << rec.error();
            EXPECT_TRUE(rec.save(take)) << rec.error();
            if (round % 3 == 1) {
                EXPECT_EQ(polled(rec), 1) << rec.error();
            }
            if (round % 3 == 0) {
                // Recording again right after the take was played.
                if (rec.newrecording("again", 1, 16, 22050) && rec.record())
                    EXPECT_TRUE(recorduntil(rec, 1)) << "nothing was recorded again";
                else
                    ADD_FAILURE() << "the second recording was refused: " << rec.error();
            }
            CMciSound saved;
            EXPECT_EQ(saved.open(take), 1) << saved.error();
            EXPECT_EQ(saved.play(), 1) << saved.error();
        }
        recording = false;
        SDL_TLSCleanup(); // what SDL keeps for the thread (its error text)
    };
    // A card's sound, decoded on a thread of its own, or a beep, opened at once: played again and
    // again.
    auto plays = [&recording, rounds](const std::string &sound, bool later) {
        for (int round = 0; round < rounds || recording; round++) {
            SCOPED_TRACE(sound + ", round " + std::to_string(round));
            const auto pause = std::chrono::milliseconds(round * (later ? 11 : 7) % 30);
            CMciSound s;
            EXPECT_EQ(later ? s.openlater(sound) : s.open(sound), 1) << s.error();
            EXPECT_EQ(s.play(), 1) << s.error();
            if (later) {
                // Every other card is let go while its sound is being decoded, or once it is.
                std::this_thread::sleep_for(pause);
                if (round % 2 == 0) {
                    EXPECT_EQ(polled(s), 1) << s.error();
                    EXPECT_EQ(s.error(), "");
                }
            } else {
                // A while without the device: the other threads then open it, or end it, themselves.
                s.close();
                std::this_thread::sleep_for(pause);
            }
        }
        SDL_TLSCleanup();
    };
    std::thread threads[] = {std::thread(recorder), std::thread(plays, card, true),
                             std::thread(plays, beep, false)};
    for (std::thread &t : threads)
        t.join();
}

} // namespace

// Deciding whether bytes are a sound decodes them in memory: it opens no sound device and starts
// nothing else (starting SDL's audio asks the desktop's session bus, and without one it forks a
// helper that can hang the check). Wave and mp3 sounds, damaged ones and other bytes alike.
TEST_F(Sound, TheCheckStartsNoAudio)
{
    auto bytes = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string wav = bytes(tone("nodevice.wav", 0.2)), mp3 = bytes(silentmp3("nodevice.mp3", 8));
    ASSERT_FALSE(wav.empty());
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const struct {
        std::string bytes;
        int plays;
    } rows[] = {
        {wav, 1}, {mp3, 1}, {wav.substr(0, 30), 0}, {mp3.substr(0, 3), 0}, {"<html>busy</html>\n", 0}};
    for (const auto &row : rows) {
        CSoundCheckHold hold;
        std::string kind, why;
        EXPECT_EQ(playablesound(row.bytes.data(), row.bytes.size(), kind, why), row.plays) << why;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the check started the audio for " << row.bytes.size();
    }
}
