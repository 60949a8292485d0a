// The mmCIF reader: the first data block's first model into the same records the PDB reader
// fills. The atom table is converted while it is parsed; the few small categories the molecule
// needs besides it are kept whole and turned into records at the end.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "molecule/Molecule.h"
#include "molecule/ParallelFor.h"
#include "molecule/readers/CifAssemblies.h"
#include "molecule/readers/CifAtomSite.h"
#include "molecule/readers/CifParser.h"
#include "molecule/readers/CifStructure.h"

namespace {

// Ids up to this many read as they are, whatever the file's size: as many slots as a PDB file's
// five-digit serials can ask for.
constexpr int64_t kFreeSlots = 100'000;
// Beyond them, a file may have this many slots per atom.
constexpr int64_t kSlotsPerAtom = 4;

constexpr std::string_view kAtomSite = "_atom_site.";
// Only a predicted model's file carries per-residue confidence scores; their values are read
// from the atoms' B-factor column, where such files repeat them.
constexpr std::string_view kLocalConfidence = "_ma_qa_metric_local.";

class CifMoleculeHandler : public CCifHandler {
public:
    CifMoleculeHandler(const CAminoAcidTable& residues)
        : atoms_(residues, chains_), atomPairs_(kAtomSite, CCifAtomSite::Items()) {}

    bool OnBlock(std::string_view) override { return blocks_++ == 0; }

    void OnItem(std::string_view tag, const CifValue& value) override {
        predicted_ = predicted_ || IsOfCategory(tag, kLocalConfidence);
        // A table of one row is written as tag-value pairs, _atom_site of a one-atom file too.
        if (IsOfCategory(tag, kAtomSite)) {
            atomPairsSeen_ = true;
            Check(atomPairs_.AddPair(ItemOf(tag, kAtomSite), value), tag);
            return;
        }
        if (CCifTable* table = KeptTable(tag)) {
            Keep([&] { return table->AddPair(ItemOf(tag, category_), value); }, tag);
        }
    }

    void OnLoopStart() override {
        loop_ = Loop::kNone;
        table_ = nullptr;
        first_ = true;
    }

    void OnLoopTag(std::string_view tag) override {
        predicted_ = predicted_ || IsOfCategory(tag, kLocalConfidence);
        if (first_) {
            first_ = false;
            if (IsOfCategory(tag, kAtomSite)) {
                if (atoms_.HasColumns() || atomPairsSeen_) {
                    throw CifError{"the block has two _atom_site tables"};
                }
                loop_ = Loop::kAtoms;
            } else if ((table_ = KeptTable(tag)) != nullptr) {
                loop_ = Loop::kTable;
                table_->StartLoop();
            }
        }
        if (loop_ == Loop::kAtoms) {
            atoms_.AddColumn(ItemOf(tag, kAtomSite));
        } else if (loop_ == Loop::kTable) {
            Keep([&] { return table_->AddLoopColumn(ItemOf(tag, category_)); }, tag);
        }
    }

    void OnLoopValue(size_t column, const CifValue& value) override {
        if (loop_ == Loop::kAtoms) {
            if (!checked_) {
                atoms_.CheckColumns();
                checked_ = true;
            }
            atoms_.AddValue(column, value);
        } else if (loop_ == Loop::kTable) {
            Keep(
                [&] {
                    table_->AddLoopValue(column, value);
                    return true;
                },
                {});
        }
    }

    void OnLoopEnd() override {
        loop_ = Loop::kNone;
        table_ = nullptr;
    }

    // After the parse: a one-atom table given as pairs goes the same way as a loop's row.
    void Finish() {
        if (!atomPairsSeen_) {
            return;
        }
        if (atoms_.HasColumns()) {
            throw CifError{"the block has two _atom_site tables"};
        }
        for (size_t c = 0; c < atomPairs_.Columns(); ++c) {
            atoms_.AddColumn(atomPairs_.Item(c));
        }
        atoms_.CheckColumns();
        for (size_t c = 0; c < atomPairs_.Columns(); ++c) {
            const std::string_view v = atomPairs_.Get(0, {atomPairs_.Item(c)});
            atoms_.AddValue(c, CifValue{v, v.empty()});
        }
    }

    CCifAtomSite& Atoms() { return atoms_; }
    CifTables& Tables() { return tables_; }
    // Why the assembly tables could not be read; empty when they could.
    const std::string& AssemblyError() const { return assemblyError_; }
    CChainCodes& Chains() { return chains_; }
    bool Predicted() const { return predicted_; }

private:
    enum class Loop { kNone, kAtoms, kTable };

    CCifTable* KeptTable(std::string_view tag) {
        for (const auto categories : {CifKeptCategories(), CifAssemblyCategories()}) {
            for (const CifKeptCategory& c : categories) {
                if (IsOfCategory(tag, c.prefix)) {
                    category_ = c.prefix;
                    ofAssemblies_ = categories.data() == CifAssemblyCategories().data();
                    return &tables_.try_emplace(c.prefix, c.prefix, c.items).first->second;
                }
            }
        }
        return nullptr;
    }

    static void Check(bool added, std::string_view tag) {
        if (!added) {
            throw CifError{"the tag " + std::string(tag) + " is given twice"};
        }
    }

    // Adds to the table KeptTable last found. A fault in the assembly tables never fails the
    // read, which did not look at them before they were read: the first is kept to be told when
    // an assembly is asked for, and those tables take nothing more.
    template <typename Add>
    void Keep(Add add, std::string_view tag) {
        if (!ofAssemblies_) {
            Check(add(), tag);
            return;
        }
        if (!assemblyError_.empty()) {
            return;
        }
        try {
            if (!add()) {
                assemblyError_ = "the tag " + std::string(tag) + " is given twice";
            }
        } catch (const CifError& e) {
            assemblyError_ = e.message;
        }
    }

    CChainCodes chains_;
    CCifAtomSite atoms_;
    CCifTable atomPairs_;
    bool atomPairsSeen_ = false;
    CifTables tables_;
    std::string_view category_;
    Loop loop_ = Loop::kNone;
    CCifTable* table_ = nullptr;
    bool predicted_ = false;
    bool ofAssemblies_ = false;  // the table KeptTable last found is an assembly table
    std::string assemblyError_;
    bool first_ = false;
    bool checked_ = false;
    int blocks_ = 0;
};

}  // namespace

bool CMolecule::ReadCif(CByteSource& text, std::vector<PdbBlock>& kept, size_t& threads,
                        std::string& error) {
    CifMoleculeHandler handler(aminoAcidTable);
    try {
        if (!ParseCif(text, handler, error)) {
            return false;
        }
        handler.Finish();
    } catch (const CifError& e) {
        error = "not a readable mmCIF file: " + e.message;
        return false;
    }
    CCifAtomSite& atomSite = handler.Atoms();
    const int64_t highest = atomSite.HighestSerial();
    const int64_t atomCount = static_cast<int64_t>(atomSite.AtomCount());
    if (highest > kFreeSlots && highest > kSlotsPerAtom * atomCount + kFreeSlots) {
        error = "its atom ids run up to " + std::to_string(highest) + " for only " +
                std::to_string(atomCount) + " atoms, too far apart to keep each in its slot";
        return false;
    }
    predictedModel = handler.Predicted();
    assemblies_ = ReadCifAssemblies(handler.Tables(), handler.AssemblyError());
    if (!assemblies_.empty()) {
        chainLabels_ = std::move(atomSite.ChainLabels());
    }
    std::vector<PdbBlock>& atomBlocks = atomSite.Blocks();
    std::vector<PdbBlock> blocks(1);
    BuildCifStructure(handler.Tables(), atomSite.Keys(), handler.Chains(), blocks[0]);
    for (PdbBlock& b : atomBlocks) {
        b.SumUpSerials();
        blocks.push_back(std::move(b));
    }
    atomBlocks = {};
    blocks[0].SumUpSerials();
    GatherBlocks(blocks, kept);
    for (CCifAtomSite::LaterModel& m : atomSite.LaterModels()) {
        laterModels_.push_back(std::move(m.atoms));
    }
    threads = std::min(UsableCores(), std::max<size_t>(1, kept.size()));
    return true;
}
