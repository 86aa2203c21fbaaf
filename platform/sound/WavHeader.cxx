/*
 * Builds the header as a byte string, appending the fields in file order, low byte first on any
 * machine.
 */
#include "WavHeader.h"

namespace
{

void put16(std::string &s, unsigned v)
{
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

} // namespace

std::string wavheader(int channels, int bitspersample, unsigned samplespersec, uint32_t datasize)
{
    unsigned align = unsigned(bitspersample * channels / 8);
    std::string h = "RIFF";
    // The RIFF length leaves out the file's first 8 bytes, so 44 - 8 = 36; a datasize above
    // 4294967259 wraps.
    put32(h, 36 + datasize);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, unsigned(channels));
    put32(h, samplespersec);
    put32(h, samplespersec * align);
    put16(h, align);
    put16(h, unsigned(bitspersample));
    h += "data";
    put32(h, datasize);
    return h;
}
