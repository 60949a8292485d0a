// Per-residue colour and property bits, read from "AminoAcids.ini".
#pragma once

#include <cstdint>
#include <string>

// Residue property bits.
enum : uint32_t {
    kPropertyPolar = 1,
    kPropertyNonpolar = 2,
    kPropertyAcidic = 4,
    kPropertyBasic = 8,
};

struct AminoAcidEntry {
    std::string code;    // residue name as in PDB files (ALA), upper case
    std::string symbol;  // kept, read by nothing
    std::string name;    // kept, read by nothing
    uint32_t property = 0;
    uint32_t color = 0;  // packed 0x00RRGGBB
};

class CAminoAcidTable {
public:
    static constexpr int kCapacity = 20;
    static constexpr uint32_t kNotFoundColor = 0x0000FF00;  // green

    virtual ~CAminoAcidTable() = default;

    // Empties the table and reads the file; each "}" moves to the next slot.
    bool Load(const std::string& path);

    // Exact, case-sensitive match over all slots, filled or not.
    uint32_t GetColor(const std::string& code) const;
    uint32_t GetProperty(const std::string& code) const;

    AminoAcidEntry entries[kCapacity];
};
