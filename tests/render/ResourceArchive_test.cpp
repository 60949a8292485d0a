// The archive directory: lookups by name, reading a resource, plain files without an archive,
// and damaged directories refused without keeping anything.
#include "render/ResourceArchive.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "tests/render/ResourceFixtures.h"

using fixtures::Bytes;
using fixtures::Resource;
using fixtures::Text;

namespace {

// Checks CResourceArchive from opening an archive to reading its bytes, on small archives
// generated for the tests. Open takes in the directory, FindEntry answers a name with an index or
// -1, and OpenEntry leaves a stream at the resource's first byte, with GetEntrySize giving the
// length to read from there. ArchiveTest opens a new six-entry archive before its tests, while the
// damaged directories are all edits of one valid archive.
std::string ReadAll(std::ifstream& file, int32_t size) {
    std::string s(static_cast<size_t>(size), '\0');
    file.read(s.data(), size);
    s.resize(static_cast<size_t>(file.gcount()));
    return s;
}

// The order counts, since the tests expect these positions as indices. UBoot2 stands before UBoot
// so that the prefix "data/n3d/uboot" finds 2 while the full name still finds 3. The empty
// resource comes last, so its offset is the end of the file.
const std::vector<Resource> kResources = {
    {"Data\\Textures\\H2O.bmp", Text("water")},     {"Data/Gfx/Charset.bmp", Text("font glyphs")},
    {"Data/n3d/UBoot2.n3d", Text("second vessel")}, {"Data/n3d/UBoot.n3d", Text("vessel")},
    {"Data/n3d/W\xDCrfel.n3d", Text("cube")},       {"TransCol.bmp", Text("")},
};

class ArchiveTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can rely on an open
    // archive.
    void SetUp() override {
        path = dir.Write("Resources.dat", fixtures::WriteArchive(kResources));
        ASSERT_TRUE(archive.Open(path)) << archive.error;
    }
    TempDir dir;
    std::string path;
    CResourceArchive archive;
};

TEST_F(ArchiveTest, KeepsHeaderAndNormalisedNamesWithOffsets) {
    EXPECT_EQ(archive.header, "TESSALINE RES 1.0 ");
    ASSERT_EQ(archive.entryCount, 6);
    ASSERT_EQ(archive.entries.size(), 6u);
    EXPECT_EQ(archive.entries[0].name, "data/textures/h2o.bmp");
    EXPECT_EQ(archive.entries[4].name, "data/n3d/w\xFCrfel.n3d");
    // header, count, then L, name, S before the first data byte
    EXPECT_EQ(archive.entries[0].offset, 18 + 4 + 4 + 21 + 4);
    EXPECT_EQ(archive.entries[0].size, 5);
    // The first data byte is at 18 + 4 + 4 + 21 + 4 = 51, so the second entry's data starts at 51
    // + 5 + 4 + 20 + 4 = 84.
    EXPECT_EQ(archive.entries[1].offset, archive.entries[0].offset + 5 + 4 + 20 + 4);
}

TEST_F(ArchiveTest, FindsEntriesWhateverTheCaseAndSeparator) {
    // Prefix matching goes one way: a query may be shorter than the stored name, but one that runs
    // past it (".old") or starts in its middle ("Textures/...") gives -1.
    const struct {
        const char* query;
        int index;
    } cases[] = {
        {"Data\\Textures\\H2O.bmp", 0},
        {"data/textures/h2o.bmp", 0},
        {"DATA/TEXTURES/H2O.BMP", 0},
        {"Data/Gfx\\Charset.bmp", 1},
        {"Data/n3d/UBoot.n3d", 3},
        {"Data/n3d/W\xFCrfel.n3d", 4},  // the program's spelling, single-byte lower-case u umlaut
        {"Data/n3d/W\xDCrfel.n3d", 4},
        {"transcol.bmp", 5},
        // The leading part of a name finds the first entry that starts with it.
        {"Data/Gfx/", 1},
        {"data/n3d/uboot", 2},
        {"Data/Textures/H2O.bmp.old", -1},
        {"Textures/H2O.bmp", -1},
        {"Data/Textures/Missing.bmp", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(archive.FindEntry(c.query), c.index) << c.query;
    }
}

TEST_F(ArchiveTest, OpensResourcesAtTheirFirstByteSideBySide) {
    std::ifstream vessel, font;
    ASSERT_TRUE(archive.OpenEntry("data/n3d/uboot.n3d", vessel));
    ASSERT_TRUE(archive.OpenEntry("DATA/GFX/CHARSET.BMP", font));
    EXPECT_EQ(archive.GetEntrySize("data/n3d/uboot.n3d", vessel), 6);
    // The font is read between opening the vessel and reading it, so a file position shared by the
    // two streams would spoil the second read.
    EXPECT_EQ(ReadAll(font, archive.GetEntrySize("Data/Gfx/Charset.bmp", font)), "font glyphs");
    EXPECT_EQ(ReadAll(vessel, 6), "vessel");
    // A stream that was open already is reopened at the new resource.
    ASSERT_TRUE(archive.OpenEntry("Data/Textures/H2O.bmp", vessel));
    EXPECT_EQ(ReadAll(vessel, 5), "water");
}

TEST_F(ArchiveTest, EmptyResourceAndMissingNames) {
    std::ifstream file;
    ASSERT_TRUE(archive.OpenEntry("TransCol.bmp", file));
    EXPECT_EQ(archive.GetEntrySize("TransCol.bmp", file), 0);
    // The stream is still open on TransCol.bmp here, so the missing name must fail by itself and
    // not report the earlier resource's size of 0.
    EXPECT_FALSE(archive.OpenEntry("Data/Textures/Missing.bmp", file));
    EXPECT_EQ(archive.GetEntrySize("Data/Textures/Missing.bmp", file), -1);
}

TEST_F(ArchiveTest, ArchiveFileGoneAfterOpenFailsTheRead) {
    // The name is in the directory already read and the resource is empty, so only the missing
    // file can make OpenEntry fail.
    std::filesystem::remove(path);
    std::ifstream file;
    EXPECT_FALSE(archive.OpenEntry("TransCol.bmp", file));
}

TEST(Archive, ZeroEntriesOpensAndEveryLookupFails) {
    TempDir dir;
    CResourceArchive archive;
    ASSERT_TRUE(archive.Open(dir.Write("Resources.dat", fixtures::WriteArchive({}))));
    // An empty archive still counts as loaded, unlike a missing one, which leaves names to be
    // opened as plain files.
    EXPECT_TRUE(archive.loaded);
    EXPECT_EQ(archive.entryCount, 0);
    std::ifstream file;
    for (const char* name : {"TransCol.bmp", "Data/Gfx/Charset.bmp", "x"}) {
        EXPECT_EQ(archive.FindEntry(name), -1);
        EXPECT_FALSE(archive.OpenEntry(name, file));
        EXPECT_EQ(archive.GetEntrySize(name, file), -1);
    }
}

TEST(Archive, WithoutArchiveNamesArePlainFiles) {
    TempDir dir;
    dir.Write("Data/Gfx/Charset.bmp", Text("plain font"));
    // Declared after dir and so destroyed first: the old working directory is back before the
    // folder is removed.
    const fixtures::CurrentDirectory cd(dir.Path());
    CResourceArchive archive;
    EXPECT_FALSE(archive.Open("Resources.dat"));  // missing
    EXPECT_FALSE(archive.loaded);
    std::ifstream file;
    ASSERT_TRUE(archive.OpenEntry("Data/Gfx/Charset.bmp", file));
    EXPECT_EQ(archive.GetEntrySize("Data/Gfx/Charset.bmp", file), 10);
    EXPECT_EQ(ReadAll(file, 10), "plain font");
    EXPECT_FALSE(archive.OpenEntry("Data/Gfx/charset.bmp", file));  // the file system decides
    EXPECT_EQ(archive.GetEntrySize("Data/Gfx/charset.bmp", file), -1);
}

// ---- damaged directories ------------------------------------------------------------------

Bytes ValidArchive() {
    // The result is 47 bytes long: the second entry is empty, and its size field at 43 to 46 ends
    // the file.
    return fixtures::WriteArchive({{"a.bmp", Text("abc")}, {"b", Text("")}});
}

// Offsets into ValidArchive: count 18, first L 22, first name 26, first S 31, data 35,
// second L 38, second name 42, second S 43.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

// Each edit aims at one check. A second name length of 60 is under the limit of 79, but 42 + 60
// runs past byte 47. A second data size of 1 fails because its data would start at 47, the very
// end. Cutting to 38 bytes leaves the first entry whole and the promised second one absent.
const Damage kDamages[] = {
    {"shorter than the header", [](Bytes& b) { b.resize(10); }},
    {"no entry count", [](Bytes& b) { b.resize(20); }},
    {"negative count", [](Bytes& b) { fixtures::PutU32(b, 18, 0xFFFFFFFF); }},
    {"count larger than the file holds", [](Bytes& b) { fixtures::PutU32(b, 18, 0x7FFFFFFF); }},
    {"count one too many", [](Bytes& b) { fixtures::PutU32(b, 18, 3); }},
    {"name length 0", [](Bytes& b) { fixtures::PutU32(b, 22, 0); }},
    {"name length 80", [](Bytes& b) { fixtures::PutU32(b, 22, 80); }},
    {"negative name length", [](Bytes& b) { fixtures::PutU32(b, 22, 0xFFFFFFFB); }},
    {"name beyond the file", [](Bytes& b) { fixtures::PutU32(b, 38, 60); }},
    {"negative data size", [](Bytes& b) { fixtures::PutU32(b, 31, 0x80000000); }},
    {"data beyond the file", [](Bytes& b) { fixtures::PutU32(b, 43, 1); }},
    {"ends inside a name", [](Bytes& b) { b.resize(29); }},
    {"ends before a data size", [](Bytes& b) { b.resize(33); }},
    {"ends inside the data", [](Bytes& b) { b.resize(36); }},
    {"ends before the second entry", [](Bytes& b) { b.resize(38); }},
};

TEST(Archive, DamagedDirectoryIsRefusedAndNothingKept) {
    TempDir dir;
    const std::string good = dir.Write("good.dat", ValidArchive());
    for (const Damage& d : kDamages) {
        Bytes bytes = ValidArchive();
        d.apply(bytes);
        CResourceArchive archive;
        // Opening a good archive first gives the failed Open something to clear; on a new object
        // the checks for emptiness would prove little.
        ASSERT_TRUE(archive.Open(good));
        EXPECT_FALSE(archive.Open(dir.Write("damaged.dat", bytes))) << d.what;
        EXPECT_FALSE(archive.loaded) << d.what;
        EXPECT_TRUE(archive.entries.empty()) << d.what;
        EXPECT_EQ(archive.entryCount, 0) << d.what;
        EXPECT_FALSE(archive.error.empty()) << d.what;
        EXPECT_EQ(archive.FindEntry("a.bmp"), -1) << d.what;
    }
}

TEST(Archive, NameOf79BytesAndTrailingBytesAreAccepted) {
    // 79 is the longest name accepted; the damage table has 80 refused.
    const std::string longName(79, 'N');
    Bytes bytes = fixtures::WriteArchive({{longName, Text("x")}});
    bytes.push_back(0);  // stray byte after the last entry: nothing refers to it
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    CResourceArchive archive;
    ASSERT_TRUE(archive.ReadDirectory(in)) << archive.error;
    EXPECT_EQ(archive.FindEntry(longName), 0);
}

}  // namespace

namespace {

// Names are single-byte Windows-1252 text: lower case, forward slashes, whatever the query used.
TEST(ArchiveNames, NormalisedToLowerCaseAndForwardSlashes) {
    // The distance between cases varies: 0x8A, 0x8C and 0x8E move up by 0x10, 0x9F goes to 0xFF,
    // and 0xC0 and 0xDE move up by 0x20. A single offset for all bytes above 0x7F would therefore
    // fail.
    const struct {
        const char* name;
        const char* normalised;
    } cases[] = {
        {"Data\\N3D\\UBoot.n3d", "data/n3d/uboot.n3d"},
        {"W\xDCrfel.n3d", "w\xFCrfel.n3d"},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"\xC0\xDE\xD7\xDF", "\xE0\xFE\xD7\xDF"},  // the multiplication sign and sharp s stay
        {"already/lower.bmp", "already/lower.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CResourceArchive::NormalizeName(c.name), c.normalised) << c.name;
    }
}

}  // namespace
