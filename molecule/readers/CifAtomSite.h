// The _atom_site table of an mmCIF file, turned into atom fields row by row while it is read:
// only the columns the molecule uses are looked at, and no row is kept as text. Names follow
// the PDB file's meaning: the author's atom, residue and chain names and residue numbers (auth_
// columns) where the file has them, the label_ columns otherwise; group_PDB says HETATM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "molecule/Assembly.h"
#include "molecule/ChainCodes.h"
#include "molecule/ResidueCache.h"
#include "molecule/readers/CifParser.h"
#include "molecule/readers/PdbBlock.h"

class CAminoAcidTable;

// The atom as a _struct_conn partner names it: its asym unit, residue, insertion code and atom
// name, hashed; the alternate location beside it.
struct CifAtomKey {
    uint64_t hash = 0;
    int32_t serial = 0;
    char altId = 0;  // 0 when the atom has none
};

uint64_t CifAtomKeyHash(std::string_view asym, std::string_view seq, std::string_view insertion,
                        std::string_view atom);

class CCifAtomSite {
public:
    // Atoms per block: the blocks are placed into their slots side by side.
    static constexpr size_t kAtomsPerBlock = size_t{1} << 16;

    CCifAtomSite(const CAminoAcidTable& residues, CChainCodes& chains);

    // The columns the table is read for, by item name in lower case; the others are passed over.
    static std::span<const std::string_view> Items();

    // The next column of the table, by its item name in lower case (after "_atom_site.").
    // Throws CifError when the item is one of Items() and there already.
    void AddColumn(std::string_view item);
    // Throws CifError when a column the molecule needs is missing.
    void CheckColumns() const;
    // Throws CifError when an atom's id, or the id the serial rule gives it, is past kMaxSerial.
    void AddValue(size_t column, const CifValue& value);

    // The blocks read so far, with their atoms, C-alphas and waters; serials already follow
    // the serial rule.
    std::vector<PdbBlock>& Blocks() { return blocks_; }
    const std::vector<CifAtomKey>& Keys() const { return keys_; }
    int32_t HighestSerial() const { return highest_; }
    size_t AtomCount() const { return atoms_; }
    bool HasColumns() const { return !roles_.empty(); }

    // The rows of the models after the first, by model number in the order first met; their
    // ids follow the serial rule within each model.
    struct LaterModel {
        std::string name;
        PdbBlock atoms;
        int32_t highest = 0;
    };
    std::vector<LaterModel>& LaterModels() { return laterModels_; }
    // The label_asym_id chains of the first model, in the order first met, with the chain
    // names the atoms keep and the serials they hold; empty without a label_asym_id column.
    std::vector<AssemblyChainLabel>& ChainLabels() { return labels_; }

private:
    enum class Role : uint8_t {
        kIgnore,
        kGroup,
        kId,
        kAuthAtom,
        kLabelAtom,
        kAltId,
        kAuthComp,
        kLabelComp,
        kAuthAsym,
        kLabelAsym,
        kAuthSeq,
        kLabelSeq,
        kInsertion,
        kX,
        kY,
        kZ,
        kModel,
        kBFactor,
        kCount
    };
    // A short text copied out of the read buffer; longer ones are cut (no name the molecule
    // keeps is longer than 3 characters, chain names than 4).
    struct Text {
        char c[15] = {};
        uint8_t n = 0;
        bool present = false;  // given and not null
        std::string_view View() const { return {c, n}; }
    };

    void EndRow();
    void AddLaterRow(std::string_view model);
    // The row's atom fields, C-alpha or water and HETATM count into block.
    const PdbAtomFields& AddAtom(PdbBlock& block, int32_t serial);
    void NoteLabel(std::string_view label, std::string_view author, int32_t serial);
    std::string_view Pick(Role preferred, Role fallback) const;

    CResidueCache residues_;
    CChainCodes& chains_;
    std::vector<Role> roles_;
    bool has_[static_cast<size_t>(Role::kCount)] = {};
    Text text_[static_cast<size_t>(Role::kCount)];
    float x_ = 0, y_ = 0, z_ = 0;
    uint16_t bFactor_ = 0;  // hundredths, see BFactor.h
    int32_t id_ = 0;        // 0 when null
    std::string firstModel_;
    bool modelSeen_ = false;
    std::vector<PdbBlock> blocks_;
    std::vector<LaterModel> laterModels_;
    size_t lastLaterModel_ = 0;  // the last later row's model
    std::vector<CifAtomKey> keys_;
    int32_t highest_ = 0;
    size_t atoms_ = 0;
    std::vector<AssemblyChainLabel> labels_;
    std::unordered_map<std::string, size_t> labelPlaces_;  // places in labels_
    size_t lastLabel_ = SIZE_MAX;                          // the last row's place in labels_
};
