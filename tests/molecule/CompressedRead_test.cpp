// Compressed molecule files (gzip, xz, bzip2) read like their plain text, told by their bytes;
// damaged, cut-short and over-packed ones fail with a reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "molecule/Molecule.h"
#include "molecule/unpacking/UnpackLimit.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/Gzip.h"
#include "tests/support/Pack.h"

namespace {

using fixtures::Gzip;
using fixtures::TempFile;

// Takes the file name with its extension, as in "1tii.pdb"; the bytes it returns are both the text
// the tests pack and the base for damaged copies.
std::string Sample(const std::string& name) {
    return TempDir::Read(TESSALINE_DATA_DIR "/PDB/" + name);
}

// Everything a read fills in, compared field by field.
void ExpectSameMolecule(const CMolecule& a, const CMolecule& b) {
    // An ASSERT in this helper leaves the helper, not the calling test. The counts asserted here
    // come before the loops because those run to the size of a's arrays and index b's with the
    // same i.
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.compound, b.compound);
    EXPECT_EQ(a.author, b.author);
    ASSERT_EQ(a.slotCount, b.slotCount);
    EXPECT_EQ(a.hetAtomCount, b.hetAtomCount);
    EXPECT_EQ(a.sheetCount, b.sheetCount);
    EXPECT_EQ(a.helixCount, b.helixCount);
    EXPECT_EQ(a.turnCount, b.turnCount);
    ASSERT_EQ(a.cAlphaCount, b.cAlphaCount);
    ASSERT_EQ(a.waterCount, b.waterCount);
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        // The first differing field ends the comparison and prints its slot, so atoms shifted by
        // one place give one failure instead of thousands.
        const AtomRecord& x = a.atoms[i];
        const AtomRecord& y = b.atoms[i];
        ASSERT_EQ(x.serial, y.serial) << i;
        ASSERT_STREQ(x.element, y.element) << i;
        ASSERT_STREQ(x.residueName, y.residueName) << i;
        ASSERT_EQ(x.chainId, y.chainId) << i;
        ASSERT_EQ(x.residueNumber, y.residueNumber) << i;
        ASSERT_EQ(x.position.x, y.position.x) << i;
        ASSERT_EQ(x.position.y, y.position.y) << i;
        ASSERT_EQ(x.position.z, y.position.z) << i;
        ASSERT_EQ(x.color, y.color) << i;
        ASSERT_EQ(x.bondCount, y.bondCount) << i;
        // The whole array is compared, entries past bondCount too, so unused entries must hold the
        // same values in both molecules.
        ASSERT_EQ(std::memcmp(x.bonds, y.bonds, sizeof x.bonds), 0) << i;
    }
    for (size_t i = 0; i < a.cAlphas.size(); ++i) {
        ASSERT_EQ(a.cAlphas[i].atomSerial, b.cAlphas[i].atomSerial) << i;
    }
    EXPECT_EQ(a.waters, b.waters);
}

// Plain pointers keep this cheap to copy into test parameters. The name ends up in test names, so
// it must stay made of letters, digits and underscores.
struct Packer {
    const char* name;
    std::string (*pack)(const std::string&);
    const char* suffix;
};

// The order matters: OtherPacker picks xz and bzip2 as elements 1 and 2. A packer put in front of
// them would change which formats that suite covers. The lambdas capture nothing, which lets them
// convert to the function pointer in Packer.
const Packer kPackers[] = {
    {"gzip", [](const std::string& t) { return Gzip(t); }, ".gz"},
    {"xz", [](const std::string& t) { return fixtures::Xz(t); }, ".xz"},
    {"bzip2", [](const std::string& t) { return fixtures::Bzip2(t); }, ".bz2"},
};

// Three samples by three packers give nine tests, and each reads its file under three names.
class PackedSample : public testing::TestWithParam<std::tuple<const char*, Packer>> {};

TEST_P(PackedSample, ReadsLikeThePlainFileWhateverItsName) {
    const auto& [sample, packer] = GetParam();
    const std::string text = Sample(sample);
    CMolecule plain;
    ASSERT_TRUE(plain.ReadPdb(TESSALINE_DATA_DIR "/PDB/" + std::string(sample)));
    // By the bytes: a packed file named .pdb opens as well as one with its packer's suffix.
    for (const std::string& name :
         {std::string("sample.pdb") + packer.suffix, std::string("sample.ent") + packer.suffix,
          std::string("sample.pdb")}) {
        // The third name has no packer's suffix at all, so that read succeeds only if the format
        // is taken from the content.
        TempFile packed(packer.pack(text), name);
        CMolecule m;
        ASSERT_TRUE(m.ReadPdb(packed.path())) << name << ": " << m.lastError;
        ExpectSameMolecule(m, plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, PackedSample,
                         testing::Combine(testing::Values("1tii.pdb", "1hpv.pdb", "il2.pdb"),
                                          testing::ValuesIn(kPackers)),
                         [](const testing::TestParamInfo<std::tuple<const char*, Packer>>& p) {
                             std::string name = std::get<0>(p.param);
                             // A dot is not allowed in a GoogleTest name, so the extension goes:
                             // "1tii.pdb" with gzip becomes "1tii_gzip".
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::get<1>(p.param).name;
                         });

// Covers the formats besides gzip, whose damage cases depend on its own header and trailer layout
// and stand in DamagedGzip.
class OtherPacker : public testing::TestWithParam<Packer> {};

TEST_P(OtherPacker, CutShortDamagedAndOverPackedFail) {
    const std::string packed = GetParam().pack(Sample("1tii.pdb"));
    std::string damaged = packed;
    // XOR with a nonzero value changes each of the 64 bytes, whatever it was. The run starts a
    // third of the way in, past the header, so the format is still recognised and the failure
    // comes from the contents.
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    }
    // A limit of 0 does not mean zero bytes: those cases expect their own reason, not the limit's.
    // Six bytes still hold the whole xz signature, or bzip2's four-byte header and the start of a
    // block, so the file counts as packed and cut short, not as plain text.
    const struct {
        std::string bytes;
        size_t limit;
        const char* says;
    } cases[] = {
        {packed.substr(0, packed.size() / 2), 0, "cut short"},
        {packed.substr(0, 6), 0, "cut short"},
        {damaged, 0, "damaged"},
        {packed, 100000, "unpacks to more than 100000 bytes"},
    };
    for (const auto& c : cases) {
        TempFile file(c.bytes, "bad.pdb");
        CMolecule m;
        EXPECT_FALSE(m.ReadPdb(file.path(), {.unpackLimit = c.limit}));
        EXPECT_NE(m.lastError.find(c.says), std::string::npos) << m.lastError;
        // Half a file may unpack to many good atom lines before the fault shows; none of them may
        // be left in the molecule.
        EXPECT_TRUE(m.atoms.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Packers, OtherPacker, testing::Values(kPackers[1], kPackers[2]),
                         [](const testing::TestParamInfo<Packer>& p) {
                             return std::string(p.param.name);
                         });

// Files that read like a plain sample: its text under a packed name, or packed in several
// streams, or with bytes after the last stream that do not begin another (ignored, as gzip and
// bzip2 ignore them, and never read: a hole of any size costs nothing).
struct LikePlainCase {
    // Turned into the test's name with other characters replaced by underscores, so two cases must
    // differ in their letters or digits.
    std::string what;
    const char* sample;
    // A std::function, since most cases capture their packer, which a plain function pointer
    // cannot do.
    std::function<std::string(const std::string& text)> bytes;
    std::string name;
    off_t hole = 0;  // a sparse hole of this many bytes after the bytes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LikePlainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LikePlainCase& c, std::ostream* out) {
    *out << c.what;
}

// One case of plain text and four for each of three packers: 13 in all.
std::vector<LikePlainCase> LikePlainCases() {
    std::vector<LikePlainCase> cases = {
        {"plain text named gz", "1hpv.pdb", [](const std::string& t) { return t; },
         "looks-packed.pdb.gz"},
    };
    for (const Packer& p : kPackers) {
        // The functions built below run after this one has returned, so they capture a copy of the
        // pointer and not the loop's reference p.
        const auto pack = p.pack;
        const std::string name = std::string("sample.pdb") + p.suffix;
        // What "cat a.gz b.gz" and some compressing tools write: the second half is its own
        // stream, here split inside an atom line.
        cases.push_back({std::string(p.name) + " two streams", "1tii.pdb",
                         [pack](const std::string& t) {
                             // The two parts meet without a gap or overlap: for 1000 bytes, half
                             // is 517, the first stream holds bytes 0 to 516 and the second 517 to
                             // 999.
                             const size_t half = t.size() / 2 + 17;
                             return pack(t.substr(0, half)) + pack(t.substr(half));
                         },
                         name});
        cases.push_back({std::string(p.name) + " zero padding after the last stream", "il2.pdb",
                         [pack](const std::string& t) { return pack(t) + std::string(512, '\0'); },
                         name});
        cases.push_back({std::string(p.name) + " other bytes after the last stream", "il2.pdb",
                         [pack](const std::string& t) { return pack(t) + "not packed data\n"; },
                         name});
        // The bytes are just the packed sample; the test adds the hole once the file is written.
        // off_t is needed before the shift, as 1 << 40 would overflow an int.
        cases.push_back({std::string(p.name) + " a hole of 1 TiB after the last stream", "il2.pdb",
                         [pack](const std::string& t) { return pack(t); }, name, off_t{1} << 40});
    }
    return cases;
}

class LikePlain : public testing::TestWithParam<LikePlainCase> {};

TEST_P(LikePlain, ReadsLikeThePlainSample) {
    const LikePlainCase& c = GetParam();
    TempFile file(c.bytes(Sample(c.sample)), c.name);
    if (c.hole != 0) {
        // truncate with a larger size lengthens the file; the added part reads as zeros and takes
        // no disk space where the file system supports sparse files. The size is the current one
        // plus the hole, so the packed bytes stay whole.
        ASSERT_EQ(truncate(file.path().c_str(), std::filesystem::file_size(file.path()) + c.hole),
                  0);
    }
    CMolecule m, plain;
    ASSERT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    ASSERT_TRUE(plain.ReadPdb(TESSALINE_DATA_DIR "/PDB/" + std::string(c.sample)));
    ExpectSameMolecule(m, plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, LikePlain, testing::ValuesIn(LikePlainCases()),
                         [](const testing::TestParamInfo<LikePlainCase>& p) {
                             std::string name = p.param.what;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have, hence the cast.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

class AnyPacker : public testing::TestWithParam<Packer> {};

TEST_P(AnyPacker, ABombPaddedWithAHoleIsStillRefused) {
    // Streams that pack far better than any structure file, then a hole so large that no bound
    // taken from the file's size would ever stop them: the bound follows the packed bytes taken
    // in, and stops them at its floor.
    const std::string stream = GetParam().pack(std::string(16u << 20, '\n'));
    std::string bytes;
    // With a floor of 256 MiB the <= gives 17 rounds, from 0 to 256 MiB in steps of 16. The
    // streams unpack to 272 MiB together, one stream past the floor.
    for (size_t unpacked = 0; unpacked <= kMinUnpackLimit; unpacked += 16u << 20) {
        bytes += stream;
    }
    // Checks the premise: the packed bytes times the ratio stay below the floor, so the floor is
    // the bound in force. If a packer did worse, the message expected below would name another
    // limit.
    ASSERT_LT(bytes.size() * kMaxUnpackRatio, kMinUnpackLimit);
    TempFile file(bytes, "bomb.pdb");
    // Here the size is absolute: the file becomes 1 TiB long, streams included.
    ASSERT_EQ(truncate(file.path().c_str(), off_t{1} << 40), 0);
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb(file.path()));
    EXPECT_NE(m.lastError.find("unpacks to more than 256 MiB"), std::string::npos) << m.lastError;
    EXPECT_TRUE(m.atoms.empty());
}

INSTANTIATE_TEST_SUITE_P(Packers, AnyPacker, testing::ValuesIn(kPackers),
                         [](const testing::TestParamInfo<Packer>& p) {
                             return std::string(p.param.name);
                         });

struct DamageCase {
    const char* what;
    // Gets the whole packed sample and returns the altered copy, so a case can place its damage
    // counting from either end.
    std::string (*damage)(const std::string& packed);
    const char* says;
};

class DamagedGzip : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedGzip, FailsWithTheReasonAndKeepsNoAtoms) {
    const std::string packed = Gzip(Sample("1tii.pdb"));
    TempFile file(GetParam().damage(packed), "damaged.pdb.gz");
    // Both ways of reading must report the same failure, since each has to notice the end and the
    // state of the packed stream.
    for (const PdbReadOptions& way : {PdbReadOptions{}, PdbReadOptions{.lineByLine = true}}) {
        CMolecule m;
        EXPECT_FALSE(m.ReadPdb(file.path(), way));
        EXPECT_EQ(m.lastFailure, CMolecule::Failure::kUnreadable);
        EXPECT_NE(m.lastError.find(GetParam().says), std::string::npos) << m.lastError;
        // The trailer comes after all the text, so with a missing trailer or wrong checksum the
        // atoms may be complete before the fault is known. They must be dropped all the same.
        EXPECT_TRUE(m.atoms.empty());
    }
}

// The cuts follow the gzip layout: two magic bytes, a header of at least ten bytes, the packed
// data, then an eight-byte trailer with the checksum and the length.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedGzip,
    testing::Values(DamageCase{"cut in the middle",
                               [](const std::string& p) { return p.substr(0, p.size() / 2); },
                               "cut short"},
                    DamageCase{"cut inside the header",
                               [](const std::string& p) { return p.substr(0, 5); }, "cut short"},
                    DamageCase{"only the magic bytes",
                               [](const std::string& p) { return p.substr(0, 2); }, "cut short"},
                    DamageCase{"trailer missing",
                               [](const std::string& p) { return p.substr(0, p.size() - 8); },
                               "cut short"},
                    DamageCase{"checksum wrong",
                               [](const std::string& p) {
                                   std::string d = p;
                                   // The checksum fills the first four of the last eight bytes, so
                                   // the sixth from the end lies inside it. The packed data and
                                   // the length stay right, and only comparing the checksum can
                                   // find this.
                                   d[d.size() - 6] ^= 0x55;
                                   return d;
                               },
                               "damaged"},
                    DamageCase{"bytes overwritten in the middle",
                               [](const std::string& p) {
                                   std::string d = p;
                                   for (size_t i = d.size() / 3; i < d.size() / 3 + 64; ++i) {
                                       d[i] = static_cast<char>(0xff);
                                   }
                                   return d;
                               },
                               "damaged"}),
    [](const testing::TestParamInfo<DamageCase>& p) {
        std::string name = p.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(CompressedRead, UnpackingPastTheLimitStopsWithAMessage) {
    // Blank lines read as nothing, so only the limit can stop this file.
    const std::string text = Sample("il2.pdb") + std::string(3u << 20, '\n');
    // The same file is refused and then read below, so the limit alone makes the difference.
    TempFile file(Gzip(text), "bomb.pdb.gz");
    CMolecule m;
    EXPECT_FALSE(m.ReadPdb(file.path(), {.unpackLimit = 2u << 20}));
    EXPECT_NE(m.lastError.find("unpacks to more than 2 MiB"), std::string::npos) << m.lastError;
    EXPECT_TRUE(m.atoms.empty());
    // Just under the limit it reads.
    CMolecule fits;
    // The limit equals the text's size: reaching it is allowed, and reading fails only beyond it.
    EXPECT_TRUE(fits.ReadPdb(file.path(), {.unpackLimit = text.size()})) << fits.lastError;
}

TEST(CompressedRead, TheLimitFollowsThePackedSizeAboveAFloor) {
    EXPECT_EQ(UnpackLimitFor(0), kMinUnpackLimit);
    EXPECT_EQ(UnpackLimitFor(1000), kMinUnpackLimit);
    // Large enough for the ratio to lift the bound above the floor, yet small enough for the
    // product to fit in size_t.
    const size_t big = size_t{1} << 30;
    EXPECT_EQ(UnpackLimitFor(big), big * kMaxUnpackRatio);
    // Multiplied out, this would wrap round to a wrong, possibly small bound; the result stays at
    // the largest size_t instead.
    EXPECT_EQ(UnpackLimitFor(SIZE_MAX / 2), SIZE_MAX);
}

TEST(CompressedRead, PackedBinaryReadsLikePlainBinary) {
    std::string junk(200000, '\0');
    for (size_t i = 0; i < junk.size(); ++i) {
        // Fixed noise, alike on each run: bits 13 to 20 of the product. i = 0 gives 0 and i = 1
        // gives 187. The leading 0 matters, as no gzip, xz or bzip2 file starts with it, so the
        // plain copy is not taken for a packed one.
        junk[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    TempFile packed(Gzip(junk), "junk.pdb.gz");
    TempFile plain(junk, "junk.pdb");
    CMolecule a, b;
    ASSERT_TRUE(a.ReadPdb(packed.path())) << a.lastError;
    ASSERT_TRUE(b.ReadPdb(plain.path())) << b.lastError;
    ExpectSameMolecule(a, b);
}

// What is not a regular file is refused at once, before anything waits on it.
class NotARegularFile : public testing::TestWithParam<const char*> {};

TEST_P(NotARegularFile, IsRefusedWithoutBlocking) {
    TempFile dir("");
    std::string path = GetParam();
    if (path == "fifo") {
        path = dir.dir() + "/pipe.pdb";
        // Nothing ever opens the writing end, so an ordinary blocking open for reading would hang
        // the test here instead of failing it.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (path == "folder") {
        path = dir.dir();
    }
    for (const PdbReadOptions& way : {PdbReadOptions{}, PdbReadOptions{.lineByLine = true}}) {
        CMolecule m;
        EXPECT_FALSE(m.ReadPdb(path, way));
        EXPECT_NE(m.lastError.find("not a regular file"), std::string::npos) << m.lastError;
        EXPECT_NE(m.lastError.find(path), std::string::npos) << m.lastError;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         testing::Values("/dev/zero", "/dev/null", "fifo", "folder"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             const std::string kind = p.param;
                             // Slashes cannot appear in a test name, so the device paths get names
                             // of their own. kind is a std::string, which makes these comparisons
                             // of text and not of pointers.
                             return kind == "/dev/zero"   ? std::string("DevZero")
                                    : kind == "/dev/null" ? std::string("DevNull")
                                                          : kind;
                         });

TEST(CompressedRead, LinkToARegularFileIsRead) {
    TempFile dir("");
    const std::string link = dir.dir() + "/link.pdb";
    // The check for a regular file has to look at the link's target, not at the link itself.
    ASSERT_EQ(symlink(TESSALINE_DATA_DIR "/PDB/il2.pdb", link.c_str()), 0);
    CMolecule m;
    EXPECT_TRUE(m.ReadPdb(link)) << m.lastError;
    // A file without atoms gives one slot, so this count shows that the sample behind the link was
    // really read.
    EXPECT_EQ(m.slotCount, 2099);
}

}  // namespace
