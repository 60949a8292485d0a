// Memory while a molecule is read and loaded: running out of it anywhere is a failure the caller
// can tell from an unreadable file, never an exception or an abort; and what the reader keeps
// for a file follows the atoms found in it, not the file's size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

// This program's operator new: counts allocations and live bytes, and when armed, fails the
// allocation with the given number, or every one from it on.
constexpr size_t kHeader = alignof(std::max_align_t);
std::atomic<bool> armed{false};
std::atomic<bool> failFromThenOn{false};
std::atomic<long> allocations{0};
std::atomic<long> failAt{0};
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* Allocate(size_t size) {
    if (armed && (failFromThenOn ? allocations.fetch_add(1) + 1 >= failAt
                                 : allocations.fetch_add(1) + 1 == failAt)) {
        throw std::bad_alloc();
    }
    void* raw = std::malloc(size + kHeader);
    if (raw == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<size_t*>(raw) = size;
    const size_t now = liveBytes.fetch_add(size) + size;
    for (size_t peak = peakBytes; now > peak && !peakBytes.compare_exchange_weak(peak, now);) {
    }
    return static_cast<char*>(raw) + kHeader;
}

void Free(void* p) {
    if (p != nullptr) {
        void* raw = static_cast<char*>(p) - kHeader;
        liveBytes.fetch_sub(*static_cast<size_t*>(raw));
        std::free(raw);
    }
}

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

// Every kind of record, and one residue long enough to be searched through the cell grid.
std::string EveryKindOfRecord() {
    std::string text =
        "TITLE     A TITLE LONGER THAN SIXTEEN CHARACTERS\nCOMPND    COMPOUND\n"
        "AUTHOR    SOMEONE\nHELIX    1   1 ALA A    1  ALA A    3  1      3\n"
        "SHEET    1   A 2 ALA A   2  ALA A   4  0\nTURN     1 T1 ALA A   1  ALA A   2\n";
    for (int k = 1; k <= 150; ++k) {
        text += AtomLine({.serial = k,
                          .name = k % 5 == 0 ? "CA" : "C",
                          .residue = k % 11 == 0 ? "HOH" : "ALA",
                          .residueNumber = k < 30 ? k / 5 : 99,
                          .x = static_cast<float>(k % 7) * 1.2f,
                          .y = static_cast<float>(k % 5) * 1.3f,
                          .z = static_cast<float>(k / 35)});
    }
    return text + "CONECT    1    2    3\nCONECT  140  141\n";
}

struct Run {
    bool ok = false;
    bool threw = false;
    long asked = 0;  // allocations asked for while armed
};

template <typename Call>
Run Armed(long n, bool fromThenOn, Call call) {
    Run r;
    allocations = 0;
    failAt = n;
    failFromThenOn = fromThenOn;
    armed = true;
    try {
        r.ok = call();
    } catch (...) {
        r.threw = true;
    }
    armed = false;
    r.asked = allocations;
    return r;
}

void ExpectEveryFailureReported(bool fromThenOn) {
    TempFile file(EveryKindOfRecord());
    TempFile dir("");
    const EngineSettings settings(dir.dir() + "/Engine.ini");
    CMolecule reference;
    ASSERT_TRUE(reference.Load(file.path(), settings, nullptr));
    // Loaded whole, and read in small stretches on several threads, so that memory also runs
    // out on a helper thread.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        long failures = 0;
        for (long n = 1;; ++n) {
            CMolecule m;
            std::string path = file.path();  // the caller's copy is not the molecule's business
            const Run r = Armed(n, fromThenOn, [&] {
                return way == 0 ? m.Load(std::move(path), settings, nullptr)
                                : m.ReadPdb(std::move(path), {.threads = 3, .blockBytes = 700});
            });
            ASSERT_FALSE(r.threw) << "allocation " << n;
            if (r.asked < n) {
                break;  // every allocation was made: nothing failed
            }
            if (!r.ok) {
                ++failures;
                ASSERT_EQ(m.lastFailure, CMolecule::Failure::kOutOfMemory) << "allocation " << n;
                EXPECT_EQ(m.lastError, "out of memory");
                EXPECT_TRUE(m.atomList.empty() && m.conectList.empty() && m.sheetList.empty());
                if (way == 1) {
                    EXPECT_TRUE(m.atoms.empty()) << "no array is built";
                }
                // The molecule reads again as if nothing had happened.
                ASSERT_TRUE(m.Load(file.path(), settings, nullptr));
                EXPECT_EQ(m.slotCount, reference.slotCount);
                EXPECT_EQ(m.title, reference.title);
                EXPECT_EQ(m.lastFailure, CMolecule::Failure::kNone);
            }
        }
        EXPECT_GT(failures, 20);  // memory really ran out, at many places
    }
}

TEST(ReadMemory, AFailedAllocationAnywhereIsReportedAsOutOfMemory) {
    ExpectEveryFailureReported(false);
}

TEST(ReadMemory, MemoryRunningOutAnywhereIsReportedAsOutOfMemory) {
    ExpectEveryFailureReported(true);
}

TEST(ReadMemory, AnUnreadableFileIsNotOutOfMemory) {
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb("/nonexistent/x.pdb"));
    EXPECT_EQ(m.lastFailure, CMolecule::Failure::kUnreadable);
    TempFile dir("");
    EXPECT_FALSE(m.ReadPdb(dir.dir()));  // a directory opens but does not read
    EXPECT_EQ(m.lastFailure, CMolecule::Failure::kUnreadable);
}

TEST(ReadMemory, BookkeepingFollowsTheAtomsNotTheFileSize) {
    // A sparse file of 64 MiB in stretches of 256 bytes: a quarter of a million stretches, and
    // only two atoms, at its start and at its end.
    TempFile file(AtomLine({.serial = 1}));
    constexpr off_t kSize = off_t{64} << 20;
    {
        const int fd = open(file.path().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string last = "\n" + AtomLine({.serial = 2});
        ASSERT_EQ(pwrite(fd, last.data(), last.size(), kSize - static_cast<off_t>(last.size())),
                  static_cast<ssize_t>(last.size()));
        close(fd);
    }
    CMolecule m;
    const size_t before = liveBytes;
    peakBytes = before;
    ASSERT_TRUE(m.ReadPdb(file.path(), {.threads = 4, .blockBytes = 256})) << m.lastError;
    EXPECT_EQ(m.slotCount, 3);
    // A record for every stretch at once would be tens of megabytes.
    EXPECT_LT(peakBytes - before, size_t{4} << 20);
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}
