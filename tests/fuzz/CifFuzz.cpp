// Fuzz target: the mmCIF reader on arbitrary bytes after a "data_" heading, so every input is
// taken for mmCIF. The same text compressed must read alike; a text that reads is then loaded
// with the checks of the PDB target (bonds against the plain scan, every index inside its
// array); a text that does not read must say why. The sanitizers catch any read or write
// outside a buffer.
#include <zlib.h>
#include <cstdint>
#include <filesystem>
#include <string>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/fuzz/MoleculeChecks.h"

using namespace fuzz;

namespace {

std::string Gzip(const std::string& text) {
    z_stream z{};
    Check(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    Check(deflate(&z, Z_FINISH) == Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static EngineSettings settings(std::filesystem::temp_directory_path() / "cif_fuzz_Engine.ini");
    static MemoryFile plainFile("cif_fuzz");
    static MemoryFile packedFile("cif_fuzz_gz");
    const std::string text =
        "data_fuzz\n" + std::string(reinterpret_cast<const char*>(bytes), size);
    plainFile.Write(text.data(), text.size());
    const std::string packed = Gzip(text);
    packedFile.Write(packed.data(), packed.size());

    static CMolecule& plain = *NewMolecule().release();
    static CMolecule& unpacked = *NewMolecule().release();
    const bool read = plain.ReadPdb(plainFile.Path());
    Check(unpacked.ReadPdb(packedFile.Path()) == read);
    if (!read) {
        Check(!plain.lastError.empty() && plain.lastError == unpacked.lastError);
        Check(plain.atoms.empty());
        return 0;
    }
    Check(Same(plain, unpacked));
    CheckRead(plain);
    CheckLoadSteps(plain, settings, size % 2 == 0);
    return 0;
}
