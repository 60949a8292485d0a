// The residue table: entries of "AminoAcids.ini" and the exact lookup by residue code.
#include "config/AminoAcidTable.h"

#include <string_view>

#include "config/KeyedLine.h"
#include "config/TableFile.h"

namespace {

enum AminoAcidKey { kCode, kSymbol, kName, kProperty, kColor };

// The keys in recognition order, matching the enum.
constexpr std::string_view kKeys[] = {"CODE", "SYMBOL", "NAME", "PROPERTY", "COLOR"};

bool HasWord(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// "POLAR" counts only where it is not the end of "NONPOLAR": a nonpolar residue is not polar.
bool HasPolar(std::string_view text) {
    constexpr std::string_view kPolar = "POLAR";
    constexpr std::string_view kNon = "NON";
    for (size_t at = text.find(kPolar); at != std::string_view::npos;
         at = text.find(kPolar, at + 1)) {
        if (at < kNon.size() || text.substr(at - kNon.size(), kNon.size()) != kNon) {
            return true;
        }
    }
    return false;
}

// text is already upper case, so the words are found regardless of how the file spelt them.
uint32_t PropertyBits(std::string_view text) {
    uint32_t bits = 0;
    if (HasWord(text, "NONPOLAR")) {
        bits |= kPropertyNonpolar;
    }
    if (HasPolar(text)) {
        bits |= kPropertyPolar;
    }
    if (HasWord(text, "BASIC")) {
        bits |= kPropertyBasic;
    }
    if (HasWord(text, "ACIDIC")) {
        bits |= kPropertyAcidic;
    }
    return bits;
}

// The slot answering for code, or nullptr. An empty code matches nothing, not the first slot
// the file left unfilled.
const AminoAcidEntry* Find(const CAminoAcidTable& table, const std::string& code) {
    if (code.empty()) {
        return nullptr;
    }
    for (const AminoAcidEntry& e : table.entries) {
        if (e.code == code) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

bool CAminoAcidTable::Load(const std::string& path) {
    for (AminoAcidEntry& e : entries) {
        e = AminoAcidEntry{};
    }
    const auto apply = [this](std::string_view text, int slot) {
        AminoAcidEntry& e = entries[slot];
        switch (keyed::FindKey(text, kKeys)) {
            case kCode:
                keyed::WordValue(text, e.code);
                break;
            case kSymbol:
                keyed::WordValue(text, e.symbol);
                break;
            case kName:
                keyed::WordValue(text, e.name);
                break;
            case kProperty:
                e.property = PropertyBits(text);
                break;
            case kColor:
                keyed::ColorValue(text, e.color);
                break;
            default:
                break;
        }
    };
    int closed = 0;
    return ReadTableFile(path, kCapacity, apply, closed);
}

uint32_t CAminoAcidTable::GetColor(const std::string& code) const {
    const AminoAcidEntry* e = Find(*this, code);
    return e != nullptr ? e->color : kNotFoundColor;
}

uint32_t CAminoAcidTable::GetProperty(const std::string& code) const {
    const AminoAcidEntry* e = Find(*this, code);
    return e != nullptr ? e->property : 0;
}
