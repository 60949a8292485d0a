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

    // name is at most 3 characters, zero-terminated. Inline: nearly every call finds its name,
    // and it runs once for every atom.
    const ElementValues& Get(const char (&name)[4]) {
        const uint32_t key = static_cast<uint32_t>(static_cast<unsigned char>(name[0])) |
                             static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
                             static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16;
        Slot& slot = slots_[(key * 2654435761u) >> 24];
        return slot.filled && slot.key == key ? slot.values : Fill(slot, key, name);
    }

private:
    struct Slot {
        uint32_t key = 0;
        bool filled = false;
        ElementValues values;
    };

    // Asks the table for name and keeps the answer in slot.
    const ElementValues& Fill(Slot& slot, uint32_t key, const char (&name)[4]);

    const CAtomTable& table_;
    std::array<Slot, kSlots> slots_{};
};
