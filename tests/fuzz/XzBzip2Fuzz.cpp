// Fuzz target: the xz and bzip2 unpacking on the way into the readers. The first byte's lowest
// bit picks the packer (0 xz, 1 bzip2); the rest stands behind its magic ("\xfd" "7zXZ\0" or
// "BZh", the block size digit being the rest's first byte), with a small limit on what may be
// unpacked. Whatever the bytes, the read ends with a molecule or a reason; when the library on
// its own unpacks the bytes as one stream followed by nothing or by bytes that begin no other
// stream (which the reader ignores), the read must give what reading the unpacked text gives.
// The sanitizers catch any read or write outside a buffer.
#include <bzlib.h>
#include <lzma.h>
#include <cstdint>
#include <cstring>
#include <string>

#include "molecule/Molecule.h"
#include "tests/fuzz/MoleculeChecks.h"

using namespace fuzz;

namespace {

constexpr size_t kLimit = size_t{1} << 20;
const std::string kXzMagic(
    "\xfd"
    "7zXZ\0",
    6);

bool StartsXz(const std::string& bytes, size_t at) {
    return bytes.size() - at >= kXzMagic.size() && bytes.compare(at, 6, kXzMagic) == 0;
}

bool StartsBzip2(const std::string& bytes, size_t at) {
    return bytes.size() - at >= 4 && bytes.compare(at, 3, "BZh") == 0 && bytes[at + 3] >= '1' &&
           bytes[at + 3] <= '9';
}

// The first stream of packed unpacked by liblzma alone; false unless it ends within the limit
// and what follows it begins no other stream.
bool UnpackXz(const std::string& packed, std::string& text) {
    lzma_stream z = LZMA_STREAM_INIT;
    Check(lzma_stream_decoder(&z, UINT64_MAX, 0) == LZMA_OK);
    z.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    z.avail_in = packed.size();
    uint8_t out[16384];
    lzma_ret r = LZMA_OK;
    while (r == LZMA_OK && text.size() <= kLimit) {
        z.next_out = out;
        z.avail_out = sizeof out;
        r = lzma_code(&z, LZMA_FINISH);
        text.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
    }
    const size_t rest = packed.size() - z.avail_in;
    lzma_end(&z);
    return r == LZMA_STREAM_END && text.size() <= kLimit && !StartsXz(packed, rest);
}

bool UnpackBzip2(const std::string& packed, std::string& text) {
    bz_stream z{};
    Check(BZ2_bzDecompressInit(&z, 0, 0) == BZ_OK);
    z.next_in = const_cast<char*>(packed.data());
    z.avail_in = static_cast<unsigned>(packed.size());
    char out[16384];
    int r = BZ_OK;
    while (r == BZ_OK && text.size() <= kLimit) {
        z.next_out = out;
        z.avail_out = sizeof out;
        r = BZ2_bzDecompress(&z);
        text.append(out, sizeof out - z.avail_out);
        if (r == BZ_OK && z.avail_in == 0 && z.avail_out != 0)
            break;  // wants more input than there is: cut short
    }
    const size_t rest = packed.size() - z.avail_in;
    BZ2_bzDecompressEnd(&z);
    return r == BZ_STREAM_END && text.size() <= kLimit && !StartsBzip2(packed, rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0)
        return 0;
    static MemoryFile packedFile("xz_bzip2_fuzz");
    static MemoryFile textFile("xz_bzip2_fuzz_text");
    const bool bzip2 = (bytes[0] & 1) != 0;
    const std::string packed = (bzip2 ? std::string("BZh") : kXzMagic) +
                               std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    packedFile.Write(packed.data(), packed.size());

    static CMolecule& fromPacked = *NewMolecule().release();
    static CMolecule& fromText = *NewMolecule().release();
    const bool read = fromPacked.ReadPdb(packedFile.Path(), {.unpackLimit = kLimit});
    Check(read || !fromPacked.lastError.empty());
    if (read)
        CheckRead(fromPacked);
    std::string text;
    if (bzip2 ? UnpackBzip2(packed, text) : UnpackXz(packed, text)) {
        textFile.Write(text.data(), text.size());
        const bool textRead = fromText.ReadPdb(textFile.Path());
        // An unpacked text that is itself packed is unpacked again, with its own limit.
        const bool packedAgain = (text.size() >= 2 && text[0] == '\x1f' && text[1] == '\x8b') ||
                                 StartsXz(text, 0) || StartsBzip2(text, 0);
        if (!packedAgain) {
            Check(textRead == read);
            Check(!read || Same(fromPacked, fromText));
        }
    }
    return 0;
}
