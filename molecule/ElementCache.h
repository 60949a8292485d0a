// Remembers the element table's answers per atom name while a file is read: a large file has
// millions of atoms but only a few dozen distinct names, and each table lookup is a prefix scan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CAtomTable;

struct ElementValues {
    uint32_t color = 0;
    float vdwRadius = 0.0f;
    float charge = 0.0f;
};

class CElementCache {
public:
    // Direct-mapped: a name that collides replaces the older one, so the cache stays this size
    // whatever the file holds.
    static constexpr size_t kSlots = 256;

    explicit CElementCache(const CAtomTable& table) : table_(table) {}

    // name is at most 3 characters, zero-terminated.
    const ElementValues& Get(const char (&name)[4]);

private:
    struct Slot {
        uint32_t key = 0;
        bool filled = false;
        ElementValues values;
    };

    const CAtomTable& table_;
    std::array<Slot, kSlots> slots_{};
};
