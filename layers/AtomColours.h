// What colour the bond lines and the backbone give each atom: by element (the atom table's
// colours, the residue table's on the backbone), by chain, by B-factor, or by the confidence of
// a predicted model. The ribbons keep their sheet and helix colours in every mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CMolecule;
struct AtomRecord;
struct CAlphaRecord;

enum class ColourMode : uint8_t { kElement, kChain, kBFactor, kConfidence };

// What a run starts in: a predicted model's confidence, everything else by element.
ColourMode StartColourMode(bool predictedModel);
// The mode after mode in the C key's cycle: element, chain, B-factor, then confidence where the
// file is a predicted model, and round again.
ColourMode NextColourMode(ColourMode mode, bool predictedModel);
// "ELEMENT", "CHAIN", "B-FACTOR", "CONFIDENCE".
std::string_view ColourModeName(ColourMode mode);

// Twelve colours told apart also with the common kinds of colour blindness: the Okabe-Ito
// colours, white in place of their black (the background is dark), and four of Paul Tol's.
constexpr size_t kChainPaletteSize = 12;
extern const std::array<uint32_t, kChainPaletteSize> kChainPalette;

// The B-factor ramp, t from 0 (the file's lowest B-factor, pure blue) to 1 (its highest, pure
// red), straight through the colours between; t outside [0, 1] takes the nearer end.
uint32_t BFactorRampColour(float t);

// The confidence bands of a predicted model (pLDDT, 0-100): very high above 90 (#0053D6),
// confident above 70 up to 90 (#65CBF3), low above 50 up to 70 (#FFDB13), very low at 50 and
// below (#FF7D45). A value on an edge takes the lower band.
uint32_t ConfidenceColour(float plddt);

// One mode's colours for one molecule; what the mode needs of the whole molecule (the chains
// in the order they first appear, the B-factor range) is worked out once, at construction.
class CAtomColours {
public:
    CAtomColours(const CMolecule& molecule, ColourMode mode);

    ColourMode Mode() const { return mode_; }
    // The colour of an occupied atom slot in the bond lines.
    uint32_t OfAtom(const AtomRecord& atom) const;
    // The colour of a C-alpha in the backbone: by element it is the residue's colour.
    uint32_t OfCAlpha(const CAlphaRecord& cAlpha, const AtomRecord& atom) const;
    // The palette entry of a chain letter: chains in the order their first atom comes in the
    // slots take the entries in turn, wrapping after the twelfth.
    size_t ChainEntry(char chainId) const { return chainEntry_[static_cast<uint8_t>(chainId)]; }

private:
    ColourMode mode_;
    std::array<uint8_t, 256> chainEntry_{};
    // By B-factor and confidence: the colour of every packed B-factor, so that an atom's
    // colour is one look-up however many atoms there are.
    std::vector<uint32_t> byBFactor_;
};
