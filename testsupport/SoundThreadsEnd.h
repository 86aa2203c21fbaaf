// What a test that plays or records started ends before the test returns, whatever its assertions
// said: the players' own threads (decoding a sound, giving a long one back) and, unless a player
// outlives the test (the recording dialog's recorder lives as long as the program), SDL's audio
// with its threads, which the last player to go lets go of. Declared before the test's players (a
// fixture's first member), it waits for them once they are gone, as long as a busy machine takes.
#pragma once

#include "platform/sound/CMciSound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class SoundThreadsEnd
{
  public:
    explicit SoundThreadsEnd(bool deviceletgo = true) : deviceletgo_(deviceletgo) {}
    SoundThreadsEnd(const SoundThreadsEnd &) = delete;
    SoundThreadsEnd &operator=(const SoundThreadsEnd &) = delete;
    ~SoundThreadsEnd()
    {
        auto ended = [this] {
            return CMciSound::decodesrunning() == 0 && (!deviceletgo_ || SDL_WasInit(SDL_INIT_AUDIO) == 0);
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(CMciSound::decodesrunning(), 0) << "a player's thread still runs";
        if (deviceletgo_) {
            EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the sound device is still held";
        }
    }

  private:
    const bool deviceletgo_;
};
