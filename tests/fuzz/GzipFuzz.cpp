// Fuzz target: the gzip unpacking on the way into the readers, on arbitrary bytes behind the
// gzip magic, with a small limit on what may be unpacked. Whatever the bytes, the read ends with
// a molecule or a reason; when zlib on its own unpacks the bytes as one member followed by
// nothing or by bytes that begin no other member (which the reader ignores), the read must give
// what reading the unpacked text gives. The sanitizers catch any read or write outside a buffer.
#include <zlib.h>
#include <cstdint>
#include <string>

#include "molecule/Molecule.h"
#include "tests/fuzz/MoleculeChecks.h"

using namespace fuzz;

namespace {

constexpr size_t kLimit = size_t{1} << 20;

// The first member of packed unpacked by zlib alone; false unless it ends within the limit and
// what follows it begins no other member.
bool UnpackWhole(const std::string& packed, std::string& text) {
    z_stream z{};
    Check(inflateInit2(&z, 15 + 16) == Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char out[16384];
    int r = Z_OK;
    while (r == Z_OK && text.size() <= kLimit) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        r = inflate(&z, Z_NO_FLUSH);
        text.append(out, sizeof out - z.avail_out);
        if (r == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    const bool another = z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b;
    const bool whole = r == Z_STREAM_END && !another && text.size() <= kLimit;
    inflateEnd(&z);
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static MemoryFile packedFile("gzip_fuzz");
    static MemoryFile textFile("gzip_fuzz_text");
    const std::string packed = "\x1f\x8b" + std::string(reinterpret_cast<const char*>(bytes), size);
    packedFile.Write(packed.data(), packed.size());

    static CMolecule& fromPacked = *NewMolecule().release();
    static CMolecule& fromText = *NewMolecule().release();
    const bool read = fromPacked.ReadPdb(packedFile.Path(), {.unpackLimit = kLimit});
    Check(read || !fromPacked.lastError.empty());
    if (read)
        CheckRead(fromPacked);
    std::string text;
    if (UnpackWhole(packed, text)) {
        textFile.Write(text.data(), text.size());
        const bool textRead = fromText.ReadPdb(textFile.Path());
        // An unpacked text that is itself packed is unpacked again, with its own limit.
        if (!(text.size() >= 2 && text[0] == '\x1f' && text[1] == '\x8b')) {
            Check(textRead == read);
            Check(!read || Same(fromPacked, fromText));
        }
    }
    return 0;
}
