// The header of the WAV files the sound recorder writes.
#pragma once

#include <cstdint>
#include <string>

// The 44-byte header of a PCM WAV file ("RIFF", "WAVE", "fmt " of 16 bytes, "data") for datasize
// bytes of samples. Block alignment = bits * channels / 8; bytes per second = alignment * rate.
std::string wavheader(int channels, int bitspersample, unsigned samplespersec, uint32_t datasize);
