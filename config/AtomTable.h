// Per-element colour, van der Waals radius and charge, read from "Atoms.ini".
#pragma once

#include <cstdint>
#include <string>

struct AtomEntry {
    std::string symbol;      // upper case
    std::string name;        // upper case; kept, read by nothing
    float vdwRadius = 0.0f;  // angstrom
    float charge = 0.0f;     // only its sign and zero-ness matter
    uint32_t color = 0;      // packed 0x00RRGGBB
};

class CAtomTable {
public:
    static constexpr int kCapacity = 100;
    static constexpr uint32_t kNotFoundColor = 0x0000FF00;  // green

    virtual ~CAtomTable() = default;

    // Empties the table and reads the file; each "}" closes one entry. True when read to the end.
    bool Load(const std::string& path);

    // The first entry whose symbol is a prefix of name answers (atom names arrive without digits,
    // so the file's order decides: C before CA makes a C-alpha a carbon).
    uint32_t GetColor(std::string name) const;
    float GetVdwRadius(std::string name) const;
    float GetCharge(std::string name) const;

    int count = 0;
    AtomEntry entries[kCapacity];
};
