// The models of a multi-model file: told apart while the read's blocks are joined, kept as
// coordinates alone where their atoms are the first model's, and put in place on demand.
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "molecule/readers/PdbBlock.h"

namespace {

// Where a block stands at a model mark: how many of its atoms, C-alphas, waters and HETATM
// lines come before it.
struct BlockPlace {
    size_t atoms = 0;
    size_t cAlphas = 0;
    size_t waters = 0;
    int32_t hetAtoms = 0;
};

// Appends block's atoms between from and to, with their C-alphas and waters, to model.
void TakeAtoms(const PdbBlock& block, const BlockPlace& from, const BlockPlace& to,
               PdbBlock& model) {
    // Unsigned wraparound is intended: with 10 atoms in model and from.atoms at 100 the difference
    // is -90 modulo 2^32, and adding it to a C-alpha at place 105 still gives 15.
    const uint32_t shift = static_cast<uint32_t>(model.atoms.size() - from.atoms);
    model.atoms.insert(model.atoms.end(), block.atoms.begin() + from.atoms,
                       block.atoms.begin() + to.atoms);
    for (size_t k = from.cAlphas; k < to.cAlphas; ++k) {
        PdbCAlpha c = block.cAlphas[k];
        c.atom += shift;
        model.cAlphas.push_back(c);
    }
    for (size_t k = from.waters; k < to.waters; ++k) {
        model.waters.push_back(block.waters[k] + shift);
    }
    model.hetAtoms += to.hetAtoms - from.hetAtoms;
}

// The same atom, as far as drawing goes: its name, residue and chain.
bool SameAtom(const PdbAtomFields& a, const PdbAtomFields& b) {
    // Serial and position are left out, so a model that numbers its atoms differently can still
    // share the first model's slots.
    return std::memcmp(a.element, b.element, sizeof a.element) == 0 &&
           std::memcmp(a.residueName, b.residueName, sizeof a.residueName) == 0 &&
           a.chainId == b.chainId && a.residueNumber == b.residueNumber;
}

}  // namespace

void CMolecule::StartModelsEmpty() {
    // Swapping with a temporary gives the storage back too, which clear() would not.
    std::vector<Model>().swap(models_);
    modelSlots_ = {};
    shownModel_ = 0;
    centre_ = Vec3{};
    readSheets_ = {};
    readHelices_ = {};
    readConects_ = {};
    bondSettings_.reset();
    laterModels_ = {};
    firstModelEnded_ = false;
    firstModelHasAtoms_ = false;
    endmdlSeen_ = false;
    // SIZE_MAX means that no later model is open to take atoms.
    openModel_ = SIZE_MAX;
}

// Blocks must come in file order, since firstModelEnded_, firstModelHasAtoms_ and openModel_ carry
// over from one to the next: a model begun in one block goes on in the following one. The block
// keeps just its first-model part; atoms of later models are copied to laterModels_.
void CMolecule::SplitModels(PdbBlock& block) {
    BlockPlace start;
    BlockPlace cut;  // the first model's part of the block ends here
    // Taken before the marks are walked, because they may end the first model within this very
    // block.
    const bool allFirst = !firstModelEnded_;
    // Deals with the stretch since the previous mark under the state that held there, so it must
    // run before the mark changes that state. With atoms 0-99, ENDMDL, MODEL, atoms 100-199, the
    // first call sets cut to 100, the second covers an empty stretch and the last one copies 100
    // atoms.
    const auto segment = [&](const BlockPlace& end) {
        if (!firstModelEnded_) {
            firstModelHasAtoms_ = firstModelHasAtoms_ || end.atoms > start.atoms;
            cut = end;
        } else if (openModel_ != SIZE_MAX) {
            TakeAtoms(block, start, end, laterModels_[openModel_]);
        }
        start = end;
    };
    const auto openModel = [this] {
        laterModels_.emplace_back();
        // An index rather than a pointer, as emplace_back may move the models already gathered.
        openModel_ = laterModels_.size() - 1;
    };
    for (const PdbModelMark& m : block.marks) {
        segment({m.atoms, m.cAlphas, m.waters, m.hetAtoms});
        if (!firstModelEnded_) {
            // A MODEL line ends the first model only once it has atoms: the first one opens it.
            if (m.end || firstModelHasAtoms_) {
                firstModelEnded_ = true;
                if (!m.end) {
                    openModel();
                }
            }
        } else if (m.end) {
            openModel_ = SIZE_MAX;  // atoms between ENDMDL and the next MODEL are no model's
        } else {
            openModel();
        }
    }
    // The stretch after the last mark, or the whole block when it has no marks.
    segment({block.atoms.size(), block.cAlphas.size(), block.waters.size(), block.hetAtoms});
    if (!allFirst) {
        cut = {};
    }
    if (cut.atoms < block.atoms.size() || block.marks.size() > 0) {
        block.atoms.resize(cut.atoms);
        block.cAlphas.resize(cut.cAlphas);
        block.waters.resize(cut.waters);
        block.hetAtoms = cut.hetAtoms;
        block.SumUpSerials();
    }
    block.marks = {};
}

void CMolecule::KeepModels(const std::vector<PdbBlock>& kept) {
    // Done before numbering, so a MODEL without atoms takes no index.
    std::erase_if(laterModels_, [](const PdbBlock& m) { return m.atoms.empty(); });
    if (laterModels_.empty()) {
        return;
    }
    size_t firstCount = 0;
    for (const PdbBlock& b : kept) {
        firstCount += b.atoms.size();
    }
    // Compares atom by atom in file order; the count check first keeps model.atoms[i++] in range.
    const auto sameAtoms = [&](const PdbBlock& model) {
        if (model.atoms.size() != firstCount) {
            return false;
        }
        size_t i = 0;
        for (const PdbBlock& b : kept) {
            for (const PdbAtomFields& a : b.atoms) {
                if (!SameAtom(a, model.atoms[i++])) {
                    return false;
                }
            }
        }
        return true;
    };
    // Index 0 is the first model, so laterModels_[k] becomes models_[k + 1].
    models_.resize(1 + laterModels_.size());
    bool anyOwn = false;
    for (size_t k = 0; k < laterModels_.size(); ++k) {
        PdbBlock& model = laterModels_[k];
        Model& m = models_[k + 1];
        if (sameAtoms(model)) {
            m.positions.reserve(model.atoms.size());
            for (const PdbAtomFields& a : model.atoms) {
                m.positions.push_back(a.position);
            }
        } else {
            m.own = std::make_unique<PdbBlock>();
            m.own->atoms = std::move(model.atoms);
            m.own->cAlphas = std::move(model.cAlphas);
            m.own->waters = std::move(model.waters);
            m.own->hetAtoms = model.hetAtoms;
            anyOwn = true;
        }
        model = PdbBlock();  // given back before the next model is looked at
    }
    laterModels_ = {};
    Model& first = models_[0];
    first.positions.reserve(firstCount);
    // Needed as soon as one later model has its own atoms: showing that one replaces the slots,
    // and the first model's must then be rebuilt from here.
    if (anyOwn) {
        first.own = std::make_unique<PdbBlock>();
        first.own->hetAtoms = hetAtomCount;  // the kept blocks no longer count their own
    }
    for (const PdbBlock& b : kept) {
        for (const PdbAtomFields& a : b.atoms) {
            first.positions.push_back(a.position);
        }
        if (anyOwn) {
            // The 0 for HETATM lines makes TakeAtoms add nothing to the count set above.
            TakeAtoms(b, {}, {b.atoms.size(), b.cAlphas.size(), b.waters.size(), 0}, *first.own);
        }
    }
}

bool CMolecule::RebuildFrom(const PdbBlock& own, bool first) {
    std::vector<PdbBlock> blocks(1);
    PdbBlock& b = blocks[0];
    // Copies, so the kept model stays whole and can be shown again.
    b.atoms = own.atoms;
    b.cAlphas = own.cAlphas;
    b.waters = own.waters;
    b.SumUpSerials();
    const int64_t highest = b.serials.HighestAfter(0);
    // Checked before the molecule is touched; the slot count below is taken from this value.
    if (highest > kMaxSerial) {
        return false;
    }
    atoms = {};
    slotCount = static_cast<int32_t>(highest);
    hetAtomCount = own.hetAtoms;
    cAlphaCount = static_cast<int32_t>(b.cAlphas.size());
    waterCount = static_cast<int32_t>(b.waters.size());
    if (!PlaceAtoms(blocks, 1)) {
        return false;
    }
    cAlphas = std::move(cAlphaList);
    waters = std::move(waterList);
    cAlphaList = {};
    waterList = {};
    for (AtomRecord& a : atoms) {
        // Kept coordinates are as read. Shifting by the stored centre instead of centring anew
        // leaves the models where they lie relative to each other.
        a.position -= centre_;
    }
    if (first) {
        conectList = readConects_;
        ApplyConectRecords();
        conectList = {};
    }
    // Fresh copies of the records as read, because resolving overwrites their residue numbers with
    // C-alpha indices that hold for one model only.
    sheets = readSheets_;
    helices = readHelices_;
    if (bondSettings_) {
        // The order matters: marking looks for atoms with no bonds, so it must follow the search,
        // and both resolve steps need the cAlphas set above.
        FindBonds(*bondSettings_);
        MarkUnbondedAtoms();
        ResolveSheetResidues();
        ResolveHelixResidues();
    }
    return true;
}

bool CMolecule::ShowModel(size_t index) {
    if (index >= ModelCount()) {
        return false;
    }
    if (index == shownModel_) {
        return true;
    }
    try {
        const Model& to = models_[index];
        // When neither side has its own atoms, the slots already fit and only positions are
        // rewritten below. KeepModels gives models_[0] its own block whenever any later model has
        // one, so the fallback to it is never null.
        if (to.own || models_[shownModel_].own) {
            if (!RebuildFrom(to.own ? *to.own : *models_[0].own, to.own == nullptr)) {
                atoms = {};
                lastFailure = Failure::kUnreadable;
                lastError = "its model " + std::to_string(index + 1) + " cannot be placed";
                return false;
            }
        }
        if (!to.own) {
            // Same atoms, same slots: the first model's order names the slot of each.
            const size_t n = std::min(to.positions.size(), modelSlots_.size());
            for (size_t i = 0; i < n; ++i) {
                Vec3 p = to.positions[i];
                p -= centre_;
                atoms[static_cast<size_t>(modelSlots_[i])].position = p;
            }
        }
        // Set last, so a failed switch does not record the new index.
        shownModel_ = index;
        return true;
    } catch (const std::bad_alloc&) {
        atoms = {};
        FailForMemory();
        return false;
    } catch (const std::length_error&) {
        atoms = {};
        FailForMemory();
        return false;
    }
}

void CMolecule::KeepShownModelOnly() {
    // The atoms on show remain shifted by this centre, so it outlives the reset.
    const Vec3 centre = centre_;
    StartModelsEmpty();
    centre_ = centre;
}

size_t CMolecule::ModelBytes() const {
    // Capacities rather than sizes, to count reserved memory as well. Just three vectors of each
    // own block are added, the ones KeepModels fills.
    size_t bytes = modelSlots_.capacity() * sizeof(int32_t) + models_.capacity() * sizeof(Model);
    for (const Model& m : models_) {
        bytes += m.positions.capacity() * sizeof(Vec3);
        if (m.own) {
            bytes += sizeof(PdbBlock) + m.own->atoms.capacity() * sizeof(PdbAtomFields) +
                     m.own->cAlphas.capacity() * sizeof(PdbCAlpha) +
                     m.own->waters.capacity() * sizeof(uint32_t);
        }
    }
    return bytes;
}
