// CPointerIndex: a flat hash table from card pointers to positions, for lookups in lists of
// 100,000 cards without one heap node per entry. Open addressing with linear probing; the null
// pointer marks a free slot and cannot be a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPointerIndex
{
  public:
    void clear();
    // Makes room for n keys without growing.
    void reserve(size_t n);
    // Adds key with value unless key is present already (the first value stays). False for null.
    bool insert(const void *key, int value);
    // The value of key, or -1.
    int find(const void *key) const;
    size_t size() const { return used; }

  private:
    struct Slot {
        const void *key;
        int value;
    };
    size_t slotof(const void *key) const;
    void grow(size_t capacity);

    std::vector<Slot> slots;
    size_t used = 0;
};
