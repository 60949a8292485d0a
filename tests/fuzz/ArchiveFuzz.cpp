// Fuzz target: the archive directory reader on arbitrary bytes. Whatever it accepts must
// describe entries that lie inside the input.
#include <cstdlib>
#include <sstream>
#include <string>

#include "render/ResourceArchive.h"

namespace {

// Unlike assert, this still stops the process when NDEBUG is defined, and the fuzzer records the
// abort as a crash with its input.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    CResourceArchive archive;
    if (!archive.ReadDirectory(in)) {
        // A refused directory must leave nothing half read.
        Check(!archive.loaded && archive.entries.empty() && archive.entryCount == 0);
        return 0;
    }
    Check(archive.entryCount >= 0 &&
          static_cast<size_t>(archive.entryCount) == archive.entries.size());
    Check(archive.header.size() == CResourceArchive::kHeaderBytes);
    for (const ArchiveEntry& e : archive.entries) {
        Check(!e.name.empty() && e.name.size() <= CResourceArchive::kMaxNameLength);
        Check(e.name.find('\\') == std::string::npos);
        Check(e.offset >= 0 && e.size >= 0);
        // The sign check has to come first, since a negative value would turn huge in the cast.
        // Casting before adding avoids signed overflow in the sum.
        Check(static_cast<size_t>(e.offset) + static_cast<size_t>(e.size) <= size);
        // Any index will do, so an entry whose name appears twice may resolve to the other one.
        Check(archive.FindEntry(e.name) >= 0);
    }
    Check(archive.FindEntry("no such entry, longer than any name can be in this archive......."
                            "......") == -1);
    return 0;
}
