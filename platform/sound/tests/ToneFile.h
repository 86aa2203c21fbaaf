// A sound fixture made by the test itself: a 440 Hz sine tone as a 16-bit mono PCM WAV file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tonefile
{

inline void put(std::string &s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        s += char((v >> (8 * i)) & 0xff);
}

// Writes `seconds` of tone at `rate` samples per second to `path`; false when it cannot be written.
inline bool write(const std::string &path, double seconds, uint32_t rate = 22050)
{
    const uint32_t samples = uint32_t(seconds * rate + 0.5);
    std::string wav = "RIFF";
    put(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2); // PCM
    put(wav, 1, 2); // mono
    put(wav, rate, 4);
    put(wav, rate * 2, 4);
    put(wav, 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, samples * 2, 4);
    for (uint32_t i = 0; i < samples; i++)
        put(wav, uint32_t(int16_t(12000 * std::sin(2 * M_PI * 440 * i / rate))) & 0xffff, 2);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace tonefile
