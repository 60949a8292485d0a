// The element table: entries of "Atoms.ini" and the prefix lookup the PDB reader relies on.
#include "config/AtomTable.h"

#include <string_view>

#include "config/KeyedLine.h"
#include "config/TableFile.h"

namespace {

enum AtomKey { kSymbol, kName, kColor, kVdwRad, kCharge };

// The keys in recognition order, matching the enum.
constexpr std::string_view kKeys[] = {"SYMBOL", "NAME", "COLOR", "VDWRAD", "CHARGE"};

// The entry answering for name, or nullptr. An entry without a symbol is skipped: its empty
// symbol would be a prefix of every name and hide every element listed after it.
const AtomEntry* Find(const CAtomTable& table, const std::string& name) {
    for (int i = 0; i < table.count; ++i) {
        const AtomEntry& e = table.entries[i];
        if (!e.symbol.empty() && name.starts_with(e.symbol)) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

bool CAtomTable::Load(const std::string& path) {
    count = 0;
    for (AtomEntry& e : entries) {
        e = AtomEntry{};
    }
    const auto apply = [this](std::string_view text, int slot) {
        AtomEntry& e = entries[slot];
        switch (keyed::FindKey(text, kKeys)) {
            case kSymbol:
                keyed::WordValue(text, e.symbol);
                break;
            case kName:
                keyed::WordValue(text, e.name);
                break;
            case kColor:
                keyed::ColorValue(text, e.color);
                break;
            case kVdwRad:
                keyed::RealValue(text, e.vdwRadius);
                break;
            case kCharge:
                keyed::RealValue(text, e.charge);
                break;
            default:
                break;
        }
    };
    return ReadTableFile(path, kCapacity, apply, count);
}

uint32_t CAtomTable::GetColor(std::string name) const {
    const AtomEntry* e = Find(*this, name);
    return e != nullptr ? e->color : kNotFoundColor;
}

float CAtomTable::GetVdwRadius(std::string name) const {
    const AtomEntry* e = Find(*this, name);
    return e != nullptr ? e->vdwRadius : 0.0f;
}

float CAtomTable::GetCharge(std::string name) const {
    const AtomEntry* e = Find(*this, name);
    return e != nullptr ? e->charge : 0.0f;
}
