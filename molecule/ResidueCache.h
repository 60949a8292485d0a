// Remembers the residue table's colour and property per residue name while a file is read, so
// each C-alpha does not scan the table twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CAminoAcidTable;

struct ResidueValues {
    uint32_t color = 0;
    uint32_t property = 0;
};

class CResidueCache {
public:
    // Direct-mapped: a colliding name replaces the older one; the size never grows.
    static constexpr size_t kSlots = 64;

    explicit CResidueCache(const CAminoAcidTable& table) : table_(table) {}

    // name is at most 3 characters, zero-terminated.
    const ResidueValues& Get(const char (&name)[4]);

private:
    struct Slot {
        uint32_t key = 0;
        bool filled = false;
        ResidueValues values;
    };

    const CAminoAcidTable& table_;
    std::array<Slot, kSlots> slots_{};
};
