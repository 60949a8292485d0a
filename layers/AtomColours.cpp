/*
 * Turns a colour mode into a packed 0xRRGGBB colour for an atom. The constructor does the work
 * that needs the whole molecule: chain mode scans the slots for chain letters, while B-factor and
 * confidence modes fill a table with one colour per packed B-factor. OfAtom then only reads a
 * field or a table entry, and OfCAlpha differs from it in element mode alone. The tables are not
 * updated afterwards, so a change of mode or of the molecule's B-factors needs a new object.
 */
#include "layers/AtomColours.h"

#include <algorithm>
#include <cmath>

#include "layers/LayerAtoms.h"
#include "molecule/BFactor.h"
#include "molecule/Molecule.h"

// The order matters: the first chain found takes entry 0, the next entry 1.
const std::array<uint32_t, kChainPaletteSize> kChainPalette = {
    0xE69F00,  // orange
    0x56B4E9,  // sky blue
    0x009E73,  // bluish green
    0xF0E442,  // yellow
    0x0072B2,  // blue
    0xD55E00,  // vermilion
    0xCC79A7,  // reddish purple
    0xFFFFFF,  // white
    0x882255,  // wine
    0x44AA99,  // teal
    0x999933,  // olive
    0xAA4499,  // purple
};

ColourMode StartColourMode(bool predictedModel) {
    return predictedModel ? ColourMode::kConfidence : ColourMode::kElement;
}

ColourMode NextColourMode(ColourMode mode, bool predictedModel) {
    switch (mode) {
        case ColourMode::kElement:
            return ColourMode::kChain;
        case ColourMode::kChain:
            return ColourMode::kBFactor;
        case ColourMode::kBFactor:
            return predictedModel ? ColourMode::kConfidence : ColourMode::kElement;
        case ColourMode::kConfidence:
            break;
    }
    return ColourMode::kElement;
}

std::string_view ColourModeName(ColourMode mode) {
    switch (mode) {
        case ColourMode::kElement:
            return "ELEMENT";
        case ColourMode::kChain:
            return "CHAIN";
        case ColourMode::kBFactor:
            return "B-FACTOR";
        case ColourMode::kConfidence:
            break;
    }
    return "CONFIDENCE";
}

uint32_t BFactorRampColour(float t) {
    // std::clamp would hand a NaN through and lround has no defined result for it, so NaN goes to
    // the blue end.
    const float u = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    // Blue is what red leaves of 255, so the two add up to 255: t = 0.25 gives 63.75, rounded to
    // red 64 and blue 191, or 0x4000BF.
    const auto red = static_cast<uint32_t>(std::lround(255.0f * u));
    return (red << 16) | (255u - red);
}

uint32_t ConfidenceColour(float plddt) {
    // The tests run from the highest band down, so their order matters. A NaN fails all three and
    // lands in the lowest band.
    if (plddt > 90.0f)
        return 0x0053D6;
    if (plddt > 70.0f)
        return 0x65CBF3;
    if (plddt > 50.0f)
        return 0xFFDB13;
    return 0xFF7D45;
}

CAtomColours::CAtomColours(const CMolecule& molecule, ColourMode mode) : mode_(mode) {
    if (mode == ColourMode::kChain) {
        std::array<bool, 256> seen{};
        size_t next = 0;
        const size_t slots = layers::SlotCount(molecule);
        for (size_t i = 0; i < slots; ++i) {
            const AtomRecord& atom = molecule.atoms[i];
            // char may be signed; the cast keeps letters above 127 from becoming negative indices.
            const auto chain = static_cast<uint8_t>(atom.chainId);
            if (atom.serial == 0 || seen[chain])
                continue;
            seen[chain] = true;
            // The remainder makes a thirteenth chain share entry 0 with the first.
            chainEntry_[chain] = static_cast<uint8_t>(next++ % kChainPaletteSize);
        }
    } else if (mode == ColourMode::kBFactor) {
        // The limits start crossed, so without an occupied atom lowest stays above highest and the
        // range below is left at zero.
        uint16_t lowest = UINT16_MAX;
        uint16_t highest = 0;
        const size_t slots = layers::SlotCount(molecule);
        for (size_t i = 0; i < slots; ++i) {
            const AtomRecord& atom = molecule.atoms[i];
            if (atom.serial == 0)
                continue;
            lowest = std::min(lowest, atom.bFactor);
            highest = std::max(highest, atom.bFactor);
        }
        float lowestB = 0.0f;
        float span = 0.0f;  // highest less lowest B-factor
        if (lowest <= highest) {
            lowestB = BFactorValue(lowest);
            span = BFactorValue(highest) - lowestB;
        }
        // One entry for every uint16_t value, so OfAtom can index with any bFactor without a
        // bounds check.
        byBFactor_.resize(size_t{UINT16_MAX} + 1);
        for (size_t b = 0; b < byBFactor_.size(); ++b) {
            // One B-factor throughout tells nothing: the middle of the ramp.
            const float value = BFactorValue(static_cast<uint16_t>(b));
            byBFactor_[b] = BFactorRampColour(span > 0.0f ? (value - lowestB) / span : 0.5f);
        }
    } else if (mode == ColourMode::kConfidence) {
        byBFactor_.resize(size_t{UINT16_MAX} + 1);
        for (size_t b = 0; b < byBFactor_.size(); ++b)
            byBFactor_[b] = ConfidenceColour(BFactorValue(static_cast<uint16_t>(b)));
    }
}

uint32_t CAtomColours::OfAtom(const AtomRecord& atom) const {
    switch (mode_) {
        case ColourMode::kElement:
            return atom.color;
        case ColourMode::kChain:
            return kChainPalette[ChainEntry(atom.chainId)];
        case ColourMode::kBFactor:
        case ColourMode::kConfidence:
            break;
    }
    // The table is filled only in these two modes; in the others it is empty, which is why they
    // return above.
    return byBFactor_[atom.bFactor];
}

uint32_t CAtomColours::OfCAlpha(const CAlphaRecord& cAlpha, const AtomRecord& atom) const {
    return mode_ == ColourMode::kElement ? cAlpha.color : OfAtom(atom);
}
