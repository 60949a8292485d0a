// Fuzz target: the PDB reader and the steps of a load on arbitrary bytes taken as a PDB file.
// The file is read three ways that must agree exactly: as ReadPdb chooses, in small stretches on
// several threads, and line after line. A file that reads is then centred, bonded (the bonds
// checked against the plain scan from every atom), marked and resolved, and everything a drawing
// user indexes with is checked to lie inside its array. The sanitizers catch any read or write
// outside a buffer.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/support/PlainBonds.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The input lives in a memory file, read through its /proc name like any regular file.
const std::string& InputPath() {
    static const std::string path = [] {
        const int fd = memfd_create("pdb_fuzz", 0);
        Check(fd >= 0);
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void WriteInput(const uint8_t* bytes, size_t size) {
    const int fd = std::stoi(InputPath().substr(std::strlen("/proc/self/fd/")));
    Check(ftruncate(fd, 0) == 0);
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        Check(n > 0);
        done += static_cast<size_t>(n);
    }
}

// Field by field: the padding of an empty slot is not part of the molecule.
bool SameAtoms(const std::vector<AtomRecord>& a, const std::vector<AtomRecord>& b) {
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

bool Same(const CMolecule& a, const CMolecule& b) {
    return a.title == b.title && a.compound == b.compound && a.author == b.author &&
           a.slotCount == b.slotCount && a.hetAtomCount == b.hetAtomCount &&
           a.sheetCount == b.sheetCount && a.helixCount == b.helixCount &&
           a.turnCount == b.turnCount && a.cAlphaCount == b.cAlphaCount &&
           a.waterCount == b.waterCount && SameAtoms(a.atoms, b.atoms) && a.sheets == b.sheets &&
           a.helices == b.helices && a.turns == b.turns && a.cAlphas == b.cAlphas &&
           a.waters == b.waters;
}

bool Occupied(const CMolecule& m, int32_t slot) {
    return slot > 0 && slot < m.slotCount && m.atoms[static_cast<size_t>(slot)].serial == slot;
}

void CheckRead(const CMolecule& m) {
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
}

void CheckLoaded(const CMolecule& m) {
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
std::unique_ptr<CMolecule> NewMolecule() {
    const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(back >= 0 && chdir(TESSALINE_DATA_DIR) == 0);
    auto m = std::make_unique<CMolecule>();
    Check(fchdir(back) == 0);
    close(back);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static EngineSettings settings(std::filesystem::temp_directory_path() / "pdb_fuzz_Engine.ini");
    WriteInput(bytes, size);
    const std::string& path = InputPath();

    // The molecules are used again and again: every read must start from an empty molecule.
    static CMolecule& chosen = *NewMolecule().release();
    static CMolecule& lines = *NewMolecule().release();
    static CMolecule& stretches = *NewMolecule().release();
    const bool read = chosen.ReadPdb(path);
    Check(lines.ReadPdb(path, {.lineByLine = true}) == read);
    Check(!read || Same(chosen, lines));
    // Seams everywhere: inside lines, beside every kind of line end, inside long lines.
    const size_t small = 1 + (size == 0 ? 0 : bytes[size / 2] % 97);
    for (const PdbReadOptions& way : {PdbReadOptions{.threads = 4, .blockBytes = small},
                                      PdbReadOptions{.threads = 3, .blockBytes = 1 + size / 3}}) {
        Check(stretches.ReadPdb(path, way) == read);
        Check(!read || Same(stretches, lines));
    }
    if (!read)
        return 0;
    CheckRead(chosen);

    // The rest of the load, with the lower bond limit at its default or at zero, which lets
    // atoms at one place bond.
    settings.MOLECULE_MAX_BONDDISTANCE = 1.9f;
    settings.MOLECULE_MIN_BONDDISTANCE = size % 2 == 0 ? 0.8f : 0.0f;
    chosen.CenterAtoms();
    std::vector<AtomRecord> expected = chosen.atoms;
    reference::PlainBonds(expected, settings.MOLECULE_MAX_BONDDISTANCE,
                          settings.MOLECULE_MIN_BONDDISTANCE);
    chosen.FindBonds(settings);
    Check(SameAtoms(chosen.atoms, expected));
    chosen.MarkUnbondedAtoms();
    chosen.ResolveSheetResidues();
    chosen.ResolveHelixResidues();
    CheckLoaded(chosen);
    return 0;
}
