// Fuzz target: the PDB reader and the steps of a load on arbitrary bytes taken as a PDB file.
// The file is read three ways that must agree exactly: as ReadPdb chooses, in small stretches on
// several threads, and line after line. A file that reads is then centred, bonded (the bonds
// checked against the plain scan from every atom), marked and resolved, and everything a drawing
// user indexes with is checked to lie inside its array. The sanitizers catch any read or write
// outside a buffer.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/fuzz/MoleculeChecks.h"

using namespace fuzz;

namespace {

// The input lives in a memory file, read through its /proc name like any regular file.
MemoryFile& Input() {
    static MemoryFile file("pdb_fuzz");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static EngineSettings settings(std::filesystem::temp_directory_path() / "pdb_fuzz_Engine.ini");
    Input().Write(bytes, size);
    const std::string& path = Input().Path();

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
    // Every model reads alike every way, and each holds what a read may hold; then back to
    // the first, as it was.
    Check(stretches.ModelCount() == lines.ModelCount());
    for (size_t k = 1; k < std::min<size_t>(lines.ModelCount(), 8); ++k) {
        const bool shown = lines.ShowModel(k);
        Check(shown == stretches.ShowModel(k));
        Check(!shown || Same(stretches, lines));
    }
    Check(lines.ShowModel(0) && Same(chosen, lines));
    CheckRead(chosen);

    CheckLoadSteps(chosen, settings, size % 2 == 0);
    return 0;
}
