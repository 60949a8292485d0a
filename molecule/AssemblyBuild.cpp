// The copies of an assembly, made from the deposited unit.
#include "molecule/AssemblyBuild.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "molecule/Assembly.h"
#include "molecule/Molecule.h"
#include "molecule/readers/PdbBlock.h"

namespace {

// The unit's atoms one part takes: rank[serial] is the atom's place in the copy (-1: not
// taken), serials the taken serials in file order.
struct PartAtoms {
    std::vector<int32_t> rank;
    std::vector<int32_t> serials;
    // Has one entry more than the unit has C-alphas, the last being the total taken.
    std::vector<int32_t> cAlphasBefore;   // by unit C-alpha index: taken C-alphas before it
    std::unordered_set<uint32_t> chains;  // ChainKey of every taken C-alpha
    int64_t hetAtoms = 0;
};

// Marks the atoms first and numbers them afterwards, so a chain named twice or runs that overlap
// still take each atom once, and the order is the unit's, not that of the part's chain list.
PartAtoms Select(const CMolecule& unit, const AssemblyPart& part) {
    PartAtoms p;
    std::vector<bool> taken(unit.atoms.size(), false);
    const auto take = [&](int32_t first, int32_t last) {
        // The 64-bit counter can step past a last of INT32_MAX without overflowing. Runs are
        // clipped to the slots there are, and slot 0 is left out.
        for (int64_t s = std::max(first, 1); s <= last && s < static_cast<int64_t>(taken.size());
             ++s) {
            // A slot whose serial is 0 holds no atom and stays untaken.
            taken[static_cast<size_t>(s)] = unit.atoms[static_cast<size_t>(s)].serial != 0;
        }
    };
    if (!unit.ChainLabels().empty()) {
        // mmCIF: the parts name label_asym_id chains, whose atoms the reader listed.
        for (const std::string& name : part.chains) {
            for (const AssemblyChainLabel& label : unit.ChainLabels()) {
                if (label.label == name) {
                    for (const auto& [first, last] : label.serialRuns) {
                        take(first, last);
                    }
                }
            }
        }
    } else {
        // PDB text: the chain letters the atoms carry, in every run of the letter.
        bool letter[256] = {};
        for (const std::string& name : part.chains) {
            // An atom carries a single letter, so a name of another length matches nothing here.
            if (name.size() == 1) {
                letter[static_cast<unsigned char>(name[0])] = true;
            }
        }
        for (size_t s = 1; s < unit.atoms.size(); ++s) {
            const AtomRecord& a = unit.atoms[s];
            taken[s] = a.serial != 0 && letter[static_cast<unsigned char>(a.chainId)];
        }
    }
    p.rank.assign(unit.atoms.size(), -1);
    for (size_t s = 1; s < taken.size(); ++s) {
        if (taken[s]) {
            p.rank[s] = static_cast<int32_t>(p.serials.size());
            p.serials.push_back(static_cast<int32_t>(s));
        }
    }
    p.cAlphasBefore.assign(unit.cAlphas.size() + 1, 0);
    for (size_t i = 0; i < unit.cAlphas.size(); ++i) {
        const CAlphaRecord& c = unit.cAlphas[i];
        const bool in = c.atomSerial > 0 && static_cast<size_t>(c.atomSerial) < taken.size() &&
                        taken[static_cast<size_t>(c.atomSerial)];
        // A running count: with C-alphas taken, not taken, taken it reads 0, 1, 1, 2. CopyRecords
        // uses it to turn a unit position into one within the copy.
        p.cAlphasBefore[i + 1] = p.cAlphasBefore[i] + (in ? 1 : 0);
        if (in) {
            p.chains.insert(ChainKey(c.chainId, c.chain));
        }
    }
    // Which atoms were HETATM records is not kept per atom. Waters are (the reader lists
    // them), so a part has its own waters and, of the unit's other HETATM atoms, the share of
    // the unit's other atoms it takes.
    int64_t unitAtoms = 0;
    for (const AtomRecord& a : unit.atoms) {
        unitAtoms += a.serial != 0 ? 1 : 0;
    }
    int64_t takenWaters = 0;
    for (int32_t w : unit.waters) {
        takenWaters +=
            w > 0 && static_cast<size_t>(w) < taken.size() && taken[static_cast<size_t>(w)];
    }
    const int64_t waters = static_cast<int64_t>(unit.waters.size());
    const int64_t otherHet = std::max<int64_t>(int64_t{unit.hetAtomCount} - waters, 0);
    const int64_t others = unitAtoms - waters;
    const int64_t takenOthers = static_cast<int64_t>(p.serials.size()) - takenWaters;
    // Adding others / 2 rounds the share to the nearest whole: 10 other HETATM atoms, with 50 of
    // 200 other atoms taken, give (500 + 100) / 200 = 3. A unit of nothing but waters has others
    // at 0 and skips the division.
    p.hetAtoms = std::min<int64_t>(takenWaters, unit.hetAtomCount) +
                 (others > 0 ? (otherHet * takenOthers + others / 2) / others : 0);
    return p;
}

Vec3 Moved(const AssemblyTransform& t, const Vec3& p) {
    const auto row = [&](int r) {
        // Worked out in double and narrowed once at the end, so that large translations lose no
        // more than the final float must.
        return static_cast<float>(t.m[r][0] * p.x + t.m[r][1] * p.y + t.m[r][2] * p.z + t.m[r][3]);
    };
    return {row(0), row(1), row(2)};
}

// Every chain of every copy gets an identity of its own.
class CopyChains {
public:
    // The copy number fills the upper 32 bits and the key the lower, so no two pairs collide.
    // Asking again for the same pair returns the identity given before, which is how C-alphas,
    // helices and sheets of one copied chain agree; next_ moves on only when a pair is new.
    uint32_t For(size_t copy, uint32_t key) {
        const auto [it, added] = ids_.try_emplace((uint64_t{copy} << 32) | key, next_);
        next_ += added ? 1 : 0;
        return it->second;
    }

private:
    std::unordered_map<uint64_t, uint32_t> ids_;
    uint32_t next_ = kFirstChainIdentity;
};

template <typename Record>
void CopyRecords(const std::vector<Record>& unit, const PartAtoms& part, size_t copy,
                 int32_t cAlphaBase, CopyChains& chains, std::vector<Record>& out) {
    // A record is copied when the chain it starts in has at least one taken C-alpha; the chain it
    // ends in is not checked.
    for (const Record& r : unit) {
        const uint32_t first = ChainKey(r.firstChainId, r.firstChain);
        if (!part.chains.contains(first)) {
            continue;
        }
        Record c = r;
        c.firstChain = chains.For(copy, first);
        c.lastChain = chains.For(copy, ChainKey(r.lastChainId, r.lastChain));
        // A negative count is treated as 0 and one past the end as the whole unit, so the lookup
        // stays inside the table.
        const size_t before = std::min(static_cast<size_t>(std::max(r.cAlphasBefore, 0)),
                                       part.cAlphasBefore.size() - 1);
        // If 7 C-alphas precede the record in the unit and 4 of them are taken, a copy whose
        // C-alphas begin at 100 gets 104.
        c.cAlphasBefore = cAlphaBase + part.cAlphasBefore[before];
        out.push_back(c);
    }
}

// The copies gather here while the molecule is still being read as the unit; it is replaced only
// once all of them are done.
struct Built {
    std::vector<AtomRecord> atoms;
    std::vector<CAlphaRecord> cAlphas;
    std::vector<int32_t> waters;
    std::vector<HelixRecord> helices;
    std::vector<SheetRecord> sheets;
    std::vector<TurnRecord> turns;
    int64_t hetAtoms = 0;
};

void BuildCopy(const CMolecule& unit, const PartAtoms& part, const AssemblyTransform& t,
               size_t copy, CopyChains& chains, Built& b) {
    // Slot 0 is already there, so the first copy starts at 1; if it has 500 atoms, the second
    // starts at 501.
    const int32_t base = static_cast<int32_t>(b.atoms.size());  // the copy's first serial
    // Turns a unit serial into the copy's, or -1 when it is out of range or its atom is not in the
    // part. Bonds, C-alphas and waters all go through it.
    const auto moved = [&](int32_t serial) {
        const int32_t r = serial > 0 && static_cast<size_t>(serial) < part.rank.size()
                              ? part.rank[static_cast<size_t>(serial)]
                              : -1;
        return r < 0 ? -1 : base + r;
    };
    for (int32_t serial : part.serials) {
        AtomRecord a = unit.atoms[static_cast<size_t>(serial)];
        a.serial = base + part.rank[static_cast<size_t>(serial)];
        a.position = Moved(t, a.position);
        // CONECT bonds stay within the copy; one to an atom the part does not take is dropped.
        int32_t kept = 0;
        int32_t dropped = 0;
        for (int32_t& partner : a.bonds) {
            if (partner != -1) {
                partner = moved(partner);
                (partner == -1 ? dropped : kept) += 1;
            }
        }
        // The count may exceed the partners listed, and that surplus is kept: a count of 4 with
        // three partners, one of them dropped, gives max(2, 4 - 1) = 3. A negative count is passed
        // on unchanged.
        a.bondCount = a.bondCount < 0 ? a.bondCount : std::max(kept, a.bondCount - dropped);
        b.atoms.push_back(a);
    }
    // Taken before this copy's C-alphas are appended, since the helix and sheet records below
    // count from the copy's first one.
    const int32_t cAlphaBase = static_cast<int32_t>(b.cAlphas.size());
    for (const CAlphaRecord& c : unit.cAlphas) {
        const int32_t serial = moved(c.atomSerial);
        if (serial != -1) {
            CAlphaRecord copied = c;
            copied.atomSerial = serial;
            copied.chain = chains.For(copy, ChainKey(c.chainId, c.chain));
            b.cAlphas.push_back(copied);
        }
    }
    for (int32_t w : unit.waters) {
        if (const int32_t serial = moved(w); serial != -1) {
            b.waters.push_back(serial);
        }
    }
    CopyRecords(unit.helices, part, copy, cAlphaBase, chains, b.helices);
    CopyRecords(unit.sheets, part, copy, cAlphaBase, chains, b.sheets);
    // Turns name no chain: every copy has the unit's.
    b.turns.insert(b.turns.end(), unit.turns.begin(), unit.turns.end());
    b.hetAtoms += part.hetAtoms;
}

std::string Known(const std::vector<Assembly>& assemblies) {
    return assemblies.empty() ? "it defines no assembly"
                              : "its assemblies are " + AssembliesSummary(assemblies);
}

}  // namespace

// Gives 0 when the system does not tell, which BuildAssembly takes as no limit.
size_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize)
                                     : 0;
}

// Replaces the molecule with the copies of the assembly called id. On false, error says why and
// the molecule is as it was: all checks and allocations for the copies come before the first
// member is overwritten.
bool BuildAssembly(CMolecule& molecule, const std::string& id, std::string& error,
                   size_t memoryBytes) {
    const std::vector<Assembly>& all = molecule.Assemblies();
    const Assembly* assembly = nullptr;
    for (const Assembly& a : all) {
        if (a.id == id) {
            assembly = &a;
            break;
        }
    }
    if (assembly == nullptr) {
        error = "there is no assembly " + id + ": " + Known(all);
        return false;
    }
    const std::string named = "assembly " + assembly->id;
    if (!assembly->error.empty()) {
        error = named + " cannot be built: " + assembly->error;
        return false;
    }
    for (const AssemblyPart& part : assembly->parts) {
        for (size_t k = 0; k < part.transforms.size(); ++k) {
            if (!part.transforms[k].IsFinite()) {
                error = named + " has a transform that is not a finite matrix";
                return false;
            }
        }
    }
    try {
        // Each part is selected once and reused for all its transforms; parts runs parallel to
        // assembly->parts, and the copy loop below relies on the shared index.
        std::vector<PartAtoms> parts;
        int64_t total = 0;
        for (const AssemblyPart& part : assembly->parts) {
            parts.push_back(Select(molecule, part));
            total += static_cast<int64_t>(parts.back().serials.size()) *
                     static_cast<int64_t>(part.transforms.size());
        }
        if (total == 0) {
            error = named + " names no chain that holds atoms in the file";
            return false;
        }
        // The atoms take serials 1 to total, so this bound also has to come before the narrowing
        // of sizes to 32-bit serials in BuildCopy.
        if (total > kMaxSerial - 1) {
            error = named + " would hold " + std::to_string(total) + " atoms, more than the " +
                    std::to_string(kMaxSerial - 1) + " a molecule can number";
            return false;
        }
        // Estimated before anything large is reserved, so that a huge assembly ends in a message
        // instead of exhausting the machine. A memoryBytes of 0 skips the test.
        const double needed = static_cast<double>(total) * kLoadedBytesPerAtom;
        if (memoryBytes != 0 && needed > static_cast<double>(memoryBytes)) {
            error = named + " would hold " + std::to_string(total) + " atoms in " +
                    std::to_string(assembly->Copies()) + " copies, about " +
                    std::to_string(static_cast<int64_t>(needed / (1 << 20))) +
                    " MiB once loaded, more than this machine's " +
                    std::to_string(memoryBytes >> 20) + " MiB of memory";
            return false;
        }
        Built b;
        // Slot 0 stays empty, as in every molecule: serials start at 1.
        b.atoms.reserve(static_cast<size_t>(total) + 1);
        b.atoms.emplace_back();
        CopyChains chains;
        // Runs on across the parts: with 2 and 3 transforms the copies are 0, 1 and then 2, 3, 4.
        // Starting again at 0 for each part would give a chain named by two parts the same
        // identity in both.
        size_t copy = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            for (const AssemblyTransform& t : assembly->parts[p].transforms) {
                BuildCopy(molecule, parts[p], t, copy++, chains, b);
            }
        }
        // From here on there are only moves and counts, nothing that allocates, so the molecule
        // cannot be left half replaced.
        molecule.atoms = std::move(b.atoms);
        // Counts slot 0 as well, so it is one more than the number of atoms.
        molecule.slotCount = static_cast<int32_t>(molecule.atoms.size());
        molecule.hetAtomCount = static_cast<int32_t>(std::min<int64_t>(b.hetAtoms, INT32_MAX));
        molecule.cAlphas = std::move(b.cAlphas);
        molecule.cAlphaCount = static_cast<int32_t>(molecule.cAlphas.size());
        molecule.waters = std::move(b.waters);
        molecule.waterCount = static_cast<int32_t>(molecule.waters.size());
        molecule.helices = std::move(b.helices);
        molecule.helixCount = static_cast<int32_t>(molecule.helices.size());
        molecule.sheets = std::move(b.sheets);
        molecule.sheetCount = static_cast<int32_t>(molecule.sheets.size());
        molecule.turns = std::move(b.turns);
        molecule.turnCount = static_cast<int32_t>(molecule.turns.size());
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Reached from either exception: bad_alloc when memory runs out, length_error when a vector is
    // asked for more than it can ever hold. The partly built copies have been released by then.
    error = "there is not enough memory for the " + std::to_string(assembly->Copies()) +
            " copies of " + named;
    return false;
}
