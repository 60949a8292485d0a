// What the molecule fuzz targets share: the input as a memory file, the molecule compared field
// by field, the load checked against the plain bond search, and the checks that everything a
// drawing user indexes with lies inside its array.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/support/PlainBonds.h"

namespace fuzz {

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

// A memory file, read through its /proc name like any regular file.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd_(memfd_create(name, 0)) {
        Check(fd_ >= 0);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    const std::string& Path() const { return path_; }
    void Write(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        Check(ftruncate(fd_, 0) == 0);
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(done));
            Check(n > 0);
            done += static_cast<size_t>(n);
        }
    }

private:
    int fd_;
    std::string path_;
};

// Field by field: the padding of an empty slot is not part of the molecule.
inline bool SameAtoms(const std::vector<AtomRecord>& a, const std::vector<AtomRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const AtomRecord& x = a[i];
        const AtomRecord& y = b[i];
        if (x.serial != y.serial)
            return false;
        if (x.serial == 0)
            continue;
        if (std::memcmp(x.element, y.element, 4) != 0 ||
            std::memcmp(x.residueName, y.residueName, 4) != 0 || x.chainId != y.chainId ||
            x.residueNumber != y.residueNumber ||
            std::memcmp(&x.position, &y.position, sizeof(Vec3)) != 0 ||
            std::memcmp(&x.vdwRadius, &y.vdwRadius, 4) != 0 ||
            std::memcmp(&x.charge, &y.charge, 4) != 0 || x.color != y.color ||
            x.bondCount != y.bondCount || std::memcmp(x.bonds, y.bonds, sizeof x.bonds) != 0)
            return false;
    }
    return true;
}

inline bool Same(const CMolecule& a, const CMolecule& b) {
    return a.title == b.title && a.compound == b.compound && a.author == b.author &&
           a.slotCount == b.slotCount && a.hetAtomCount == b.hetAtomCount &&
           a.sheetCount == b.sheetCount && a.helixCount == b.helixCount &&
           a.turnCount == b.turnCount && a.cAlphaCount == b.cAlphaCount &&
           a.waterCount == b.waterCount && SameAtoms(a.atoms, b.atoms) && a.sheets == b.sheets &&
           a.helices == b.helices && a.turns == b.turns && a.cAlphas == b.cAlphas &&
           a.waters == b.waters &&
           AssembliesSummary(a.Assemblies()) == AssembliesSummary(b.Assemblies());
}

inline bool Occupied(const CMolecule& m, int32_t slot) {
    return slot > 0 && slot < m.slotCount && m.atoms[static_cast<size_t>(slot)].serial == slot;
}

inline void CheckRead(const CMolecule& m) {
    Check(m.slotCount >= 1 && m.atoms.size() == static_cast<size_t>(m.slotCount));
    Check(m.atoms[0].serial == 0);
    Check(m.cAlphas.size() == static_cast<size_t>(m.cAlphaCount));
    Check(m.waters.size() == static_cast<size_t>(m.waterCount));
    Check(m.sheets.size() == static_cast<size_t>(m.sheetCount));
    Check(m.helices.size() == static_cast<size_t>(m.helixCount));
    Check(m.turns.size() == static_cast<size_t>(m.turnCount));
    for (const CAlphaRecord& c : m.cAlphas) Check(Occupied(m, c.atomSerial));
    for (int32_t w : m.waters) Check(Occupied(m, w));
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        const AtomRecord& a = m.atoms[i];
        Check(a.serial == 0 || a.serial == static_cast<int32_t>(i));
        if (a.serial == 0)
            continue;
        Check(a.element[3] == '\0' && a.residueName[3] == '\0');
        for (int32_t partner : a.bonds) Check(partner == -1 || Occupied(m, partner));
    }
    Check(m.atomList.empty() && m.conectList.empty() && m.sheetList.empty() &&
          m.cAlphaList.empty() && m.waterList.empty());
    // An assembly either can be built, every transform finite, or says why and holds nothing;
    // label chains name atoms that are there.
    for (const Assembly& a : m.Assemblies()) {
        Check(a.error.empty() != a.parts.empty());
        for (const AssemblyPart& p : a.parts) {
            Check(!p.chains.empty() && !p.transforms.empty());
            for (const AssemblyTransform& t : p.transforms) Check(t.IsFinite());
        }
    }
    Check(m.ChainLabels().empty() || !m.Assemblies().empty());
    for (const AssemblyChainLabel& c : m.ChainLabels()) {
        for (const auto& [first, last] : c.serialRuns) {
            Check(first <= last && Occupied(m, first) && Occupied(m, last));
        }
    }
}

inline void CheckLoaded(const CMolecule& m) {
    const auto index = [&](int32_t i) { return i == kNoCAlpha || (i >= 0 && i < m.cAlphaCount); };
    // Both ends resolved or neither, and a resolved element stays within one chain's run.
    const auto oneChain = [&](int32_t first, int32_t last) {
        Check(index(first) && index(last) && (first == kNoCAlpha) == (last == kNoCAlpha));
        if (first == kNoCAlpha)
            return;
        const auto from = m.cAlphas.begin() + std::min(first, last);
        const auto to = m.cAlphas.begin() + std::max(first, last) + 1;
        Check(std::all_of(from, to,
                          [&](const CAlphaRecord& c) { return c.chainId == from->chainId; }));
    };
    for (const SheetRecord& s : m.sheets) oneChain(s.first, s.last);
    for (const HelixRecord& h : m.helices) oneChain(h.first, h.last);
    for (const AtomRecord& a : m.atoms) {
        if (a.serial == 0)
            continue;
        Check(a.bondCount >= -1);
        for (int32_t partner : a.bonds) Check(partner == -1 || Occupied(m, partner));
    }
}

// A molecule with the shipped element and residue tables, which it reads from the current
// directory: the data folder for that moment only, so the fuzzer's own files stay where it was
// started.
inline std::unique_ptr<CMolecule> NewMolecule() {
    const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(back >= 0 && chdir(TESSALINE_DATA_DIR) == 0);
    auto m = std::make_unique<CMolecule>();
    Check(fchdir(back) == 0);
    close(back);
    return m;
}

// The rest of the load on a molecule that read, with the lower bond limit at its default or at
// zero, which lets atoms at one place bond; the bonds are checked against the plain scan.
inline void CheckLoadSteps(CMolecule& m, EngineSettings& settings, bool defaultLimits) {
    settings.MOLECULE_MAX_BONDDISTANCE = 1.9f;
    settings.MOLECULE_MIN_BONDDISTANCE = defaultLimits ? 0.8f : 0.0f;
    m.CenterAtoms();
    std::vector<AtomRecord> expected = m.atoms;
    reference::PlainBonds(expected, settings.MOLECULE_MAX_BONDDISTANCE,
                          settings.MOLECULE_MIN_BONDDISTANCE);
    m.FindBonds(settings);
    Check(SameAtoms(m.atoms, expected));
    m.MarkUnbondedAtoms();
    m.ResolveSheetResidues();
    m.ResolveHelixResidues();
    CheckLoaded(m);
}

}  // namespace fuzz
