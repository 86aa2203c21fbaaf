/*
 * Maps pointers to ints in one power-of-two array, probing slot by slot from a hashed start.
 * Single keys are never removed, so the first free slot ends a search.
 */
#include "PointerIndex.h"

void CPointerIndex::clear()
{
    slots.clear();
    used = 0;
}

size_t CPointerIndex::slotof(const void *key) const
{
    // Heap pointers are aligned, so the low bits carry nothing; multiply to spread the rest.
    uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4) * 0x9E3779B97F4A7C15ull;
    // The mask equals a modulo because the capacity is a power of two.
    return size_t(h >> 20) & (slots.size() - 1);
}

void CPointerIndex::reserve(size_t n)
{
    size_t capacity = 16;
    while (capacity < 2 * n)
        capacity *= 2;
    if (capacity > slots.size()) grow(capacity);
}

void CPointerIndex::grow(size_t capacity)
{
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(capacity, Slot{nullptr, 0});
    // insert counts the keys again as they move over.
    used = 0;
    for (const Slot &s : old)
        if (s.key) insert(s.key, s.value);
}

bool CPointerIndex::insert(const void *key, int value)
{
    if (!key) return false;
    // Keeps the table at most half full, so a probe always meets a free slot: with 16 slots the
    // ninth key gives 18 > 16 and doubles it to 32.
    if (2 * (used + 1) > slots.size()) grow(slots.empty() ? 16 : 2 * slots.size());
    for (size_t i = slotof(key);; i = (i + 1) & (slots.size() - 1)) {
        Slot &s = slots[i];
        if (s.key == key) return false;
        if (!s.key) {
            s.key = key;
            s.value = value;
            ++used;
            return true;
        }
    }
}

int CPointerIndex::find(const void *key) const
{
    if (!key || slots.empty()) return -1;
    for (size_t i = slotof(key);; i = (i + 1) & (slots.size() - 1)) {
        const Slot &s = slots[i];
        if (s.key == key) return s.value;
        if (!s.key) return -1;
    }
}
