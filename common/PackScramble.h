// How the resource pack stores its bytes. Every byte of a unit (an entry, the catalogue or the
// length trailer) is combined with a key that depends only on the byte's position inside that unit,
// so a unit reads the same wherever it lies in the file and can be copied block by block.
// The combination is an exclusive or: the same call stores and restores a byte. The pack builder
// in tools/ and the reader here both use this header, so they cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

inline unsigned char packkey(uint64_t pos)
{
    uint32_t x = uint32_t(pos) * 2654435761u + uint32_t(pos >> 32) * 40503u + 0x9E37u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return static_cast<unsigned char>(x ^ (x >> 8));
}

// Stores or restores n bytes in place; firstpos is the unit position of p[0].
inline void packscramble(unsigned char* p, size_t n, uint64_t firstpos)
{
    for (size_t i = 0; i < n; i++)
        p[i] ^= packkey(firstpos + i);
}
