// Reading a file in stretches on several threads must give exactly what reading it line after
// line gives, whatever the stretch size: seams fall inside lines, line ends, long lines and
// models.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

void ExpectSameAtom(const AtomRecord& a, const AtomRecord& b, size_t slot) {
    // Names the slot in every failure below. The ASSERT macros leave this function only, so the
    // caller goes on to the next slot.
    SCOPED_TRACE(slot);
    ASSERT_EQ(a.serial, b.serial);
    // For an empty slot the serial is all that has to agree; its other fields are not compared.
    if (a.serial == 0) {
        return;
    }
    ASSERT_STREQ(a.element, b.element);
    ASSERT_STREQ(a.residueName, b.residueName);
    ASSERT_EQ(a.chainId, b.chainId);
    ASSERT_EQ(a.residueNumber, b.residueNumber);
    // Comparing bits is stricter than comparing values: 0.0 and -0.0 count as different, and a NaN
    // equals another with the same bits. The other float fields are treated alike.
    ASSERT_EQ(std::bit_cast<uint32_t>(a.position.x), std::bit_cast<uint32_t>(b.position.x));
    ASSERT_EQ(std::bit_cast<uint32_t>(a.position.y), std::bit_cast<uint32_t>(b.position.y));
    ASSERT_EQ(std::bit_cast<uint32_t>(a.position.z), std::bit_cast<uint32_t>(b.position.z));
    ASSERT_EQ(a.color, b.color);
    ASSERT_EQ(std::bit_cast<uint32_t>(a.vdwRadius), std::bit_cast<uint32_t>(b.vdwRadius));
    ASSERT_EQ(std::bit_cast<uint32_t>(a.charge), std::bit_cast<uint32_t>(b.charge));
    ASSERT_EQ(a.bondCount, b.bondCount);
    ASSERT_EQ(0, std::memcmp(a.bonds, b.bonds, sizeof a.bonds));
}

template <typename T>
void ExpectSameRecords(const std::vector<T>& a, const std::vector<T>& b, const char* what) {
    // Has to be fatal, because the loop uses the size of a to index b as well.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(a[i] == b[i]) << what << " " << i;
    }
}

// Compares the stored counts as well as the lists, since a count could be wrong while its list is
// right.
void ExpectSameMolecule(const CMolecule& a, const CMolecule& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.compound, b.compound);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.slotCount, b.slotCount);
    EXPECT_EQ(a.hetAtomCount, b.hetAtomCount);
    EXPECT_EQ(a.sheetCount, b.sheetCount);
    EXPECT_EQ(a.helixCount, b.helixCount);
    EXPECT_EQ(a.turnCount, b.turnCount);
    EXPECT_EQ(a.cAlphaCount, b.cAlphaCount);
    EXPECT_EQ(a.waterCount, b.waterCount);
    // Stops here on a difference, as the loop would otherwise read past the end of the shorter
    // list.
    ASSERT_EQ(a.atoms.size(), b.atoms.size());
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        ExpectSameAtom(a.atoms[i], b.atoms[i], i);
    }
    ExpectSameRecords(a.sheets, b.sheets, "sheets");
    ExpectSameRecords(a.helices, b.helices, "helices");
    ExpectSameRecords(a.turns, b.turns, "turns");
    ExpectSameRecords(a.cAlphas, b.cAlphas, "cAlphas");
    ExpectSameRecords(a.waters, b.waters, "waters");
}

// Ways to read that must all agree with reading line after line.
const PdbReadOptions kWays[] = {
    {.threads = 4, .blockBytes = 97},     // a seam in nearly every line
    {.threads = 3, .blockBytes = 1000},   // seams next to line ends of every kind
    {.threads = 8, .blockBytes = 4096},   // long lines across several stretches
    {.threads = 2, .blockBytes = 65536},  //
    {},                                   // as ReadPdb chooses
};

void ExpectEveryWayAgrees(const std::string& path) {
    CMolecule reference;
    // Without a good reference there is nothing to compare with, so a failure here ends the check
    // before any other way is tried.
    ASSERT_TRUE(reference.ReadPdb(path, {.lineByLine = true})) << reference.lastError;
    for (const PdbReadOptions& way : kWays) {
        SCOPED_TRACE(testing::Message()
                     << "threads " << way.threads << " block " << way.blockBytes);
        CMolecule m;
        ASSERT_TRUE(m.ReadPdb(path, way)) << m.lastError;
        ExpectSameMolecule(m, reference);
    }
}

// A file of every kind of line the reader meets, in odd forms, with mixed line ends.
std::string MessyFile(uint32_t seed, bool withModels) {
    // One seed gives one sequence of numbers, so a failing seed can be run again. Any added or
    // removed call of pick changes everything generated after it.
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* names[] = {"CA", "N", "1HB", "OD1", "HG", "C", "O", "FE", "CA1", "HOH1"};
    const char* residues[] = {"ALA", "HOH", "GLY", "hoh", "WAT", "LYS", "CYS"};
    const char* ends[] = {"\n", "\r\n", "\r"};
    std::string text;
    int serial = 0;
    for (int k = 0; k < 3000; ++k) {
        std::string line;
        // Values 8 to 19 fall to the default case, so about 12 in 20 lines are atoms, some 1800 of
        // the 3000.
        switch (pick(20)) {
            case 0:
                line = "TITLE    " + std::to_string(k) + " PART OF A LONG TITLE " +
                       std::string(static_cast<size_t>(pick(60)), 'T');
                break;
            case 1:
                line = k % 2 ? "COMPND   2 PROTEIN" : "AUTHOR    A.N. AUTHOR";
                break;
            case 2:
                // The first number lies between 10000 and 59999, so it has five digits and follows
                // CONECT without a blank. Splitting the line at blanks would not find it.
                line = "CONECT" + std::to_string(10000 + pick(50000)).substr(0, 5) + "    " +
                       std::to_string(pick(9)) + "    " + std::to_string(pick(300));
                break;
            case 3:
                line = "SHEET    1   A 2 LYS A   " + std::to_string(pick(99)) + "  GLY A  " +
                       std::to_string(pick(999)) + "  -1";
                break;
            case 4:
                line = "HELIX    1   1 SER A   " + std::to_string(pick(99)) + "  ALA A   " +
                       std::to_string(pick(999)) + "  1                                  " +
                       std::to_string(pick(30));
                break;
            case 5:
                line = "TURN     1 T1 GLY A  " + std::to_string(pick(99)) + "  ASN A  " +
                       std::to_string(pick(99));
                break;
            case 6:
                // One time in four a line of 3000 to 11999 bytes, longer than the small stretches;
                // otherwise 0 to 3 blanks, which includes the empty line.
                line = pick(4) == 0 ? std::string(static_cast<size_t>(3000 + pick(9000)), 'x')
                                    : std::string(static_cast<size_t>(pick(4)), ' ');
                break;
            case 7:
                line = "REMARK " + std::string(static_cast<size_t>(pick(1500)), 'r');
                break;
            default: {
                // Serials that climb, wrap, repeat, go blank or back.
                const int choice = pick(10);
                // One choice in ten each writes 0, repeats the last serial or goes back by 5; the
                // other seven climb by 1 to 3. Going back can make the number negative, and the
                // line then gets 0 while serial itself keeps its value.
                serial = choice == 0   ? 0
                         : choice == 1 ? serial
                         : choice == 2 ? serial - 5
                                       : serial + 1 + pick(3);
                line = AtomLine({.record = pick(5) == 0 ? "HETATM" : "ATOM",
                                 .serial = std::max(serial, 0),
                                 .name = names[pick(10)],
                                 .residue = residues[pick(7)],
                                 .chain = pick(6) == 0 ? ' ' : 'A',
                                 .residueNumber = pick(400) - 5,
                                 .x = static_cast<float>(pick(200000) - 100000) / 7.0f,
                                 .y = static_cast<float>(pick(2000)) / 3.0f,
                                 .z = -static_cast<float>(pick(20000)) / 9.0f});
                // Removes the line end written by AtomLine, because the loop adds one of its own
                // choice.
                line.pop_back();
                if (pick(8) == 0) {
                    // The new length is anything from 0 to the full line, so the cut can fall
                    // inside a field or leave an empty line.
                    line.resize(static_cast<size_t>(pick(static_cast<int>(line.size()) + 1)));
                }
                if (pick(40) == 0) {
                    // The remainder keeps the index inside the line. For an empty line it is 0,
                    // which overwrites the string's terminator with the same NUL, and that is
                    // allowed.
                    line[static_cast<size_t>(pick(static_cast<int>(line.size()) + 1)) %
                         std::max<size_t>(line.size(), 1)] = '\0';
                }
                if (pick(30) == 0) {
                    // Added after the cut above, so the digits may continue a shortened line into
                    // its number fields or merely lengthen a whole one.
                    line += std::string(static_cast<size_t>(pick(2000)), '7');
                }
                break;
            }
        }
        // Replaces whatever was made for this line, which leaves 499 further lines after the end
        // of the model.
        if (withModels && k == 2500) {
            line = "ENDMDL";
        }
        // An empty line ended by "\n" after a line ended by "\r" puts the two bytes side by side,
        // so a "\r\n" may also come from two generated lines.
        text += line + ends[pick(3)];
    }
    return text;
}

TEST(ParallelRead, MessyFilesReadAlikeEveryWay) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Seed 2 alone has an ENDMDL line; the other two files count to their last line.
        TempFile file(MessyFile(seed, seed == 2));
        ExpectEveryWayAgrees(file.path());
    }
}

TEST(ParallelRead, SamplesReadAlikeEveryWay) {
    for (const char* name : {"1hpv.pdb", "1tii.pdb", "il2.pdb"}) {
        SCOPED_TRACE(name);
        ExpectEveryWayAgrees(std::string(TESSALINE_DATA_DIR "/PDB/") + name);
    }
}

TEST(ParallelRead, AReusedMoleculeReadsLikeANewOne) {
    // 1tii has sheets and more atoms than il2, which has none: nothing of it may stay.
    const std::string first = TESSALINE_DATA_DIR "/PDB/1tii.pdb";
    const std::string second = TESSALINE_DATA_DIR "/PDB/il2.pdb";
    CMolecule fresh;
    ASSERT_TRUE(fresh.ReadPdb(second)) << fresh.lastError;
    // Both the threaded and the line-by-line read have to clear the old contents, so the reuse is
    // tried with each.
    for (const PdbReadOptions& way : {PdbReadOptions{}, PdbReadOptions{.lineByLine = true}}) {
        CMolecule reused;
        ASSERT_TRUE(reused.ReadPdb(first, way)) << reused.lastError;
        // Makes sure that there is something to leave behind; without sheets from the first file
        // their absence later would show nothing.
        ASSERT_GT(reused.sheetCount, 0);
        ASSERT_TRUE(reused.ReadPdb(second, way)) << reused.lastError;
        ExpectSameMolecule(reused, fresh);
        // These two lists must hold nothing once a read is done, whichever way it went.
        EXPECT_TRUE(reused.atomList.empty() && reused.conectList.empty());
    }
}

TEST(ParallelRead, NothingAfterTheFirstModelCounts) {
    // Stretches after ENDMDL may be read before the one holding it is done; they must not count.
    std::string text = "TITLE     FIRST\n";
    for (int i = 1; i <= 200; ++i) {
        text += AtomLine({.serial = i, .name = "CA"});
    }
    text += "ENDMDL\nTITLE     SECOND\nSHEET    1   A 2 LYS A   1  GLY A   5  -1\n";
    for (int i = 1; i <= 2000; ++i) {
        // The serials start again at 1, so a stretch counted by mistake would overwrite atoms of
        // the first model and also raise the water count and the highest serial.
        text += AtomLine({.serial = i, .name = "O", .residue = "HOH"});
    }
    TempFile file(text);
    CMolecule m;
    // Stretches of 200 bytes put the ENDMDL line far from both ends of the file, with many
    // stretches after it for eight threads to run ahead into.
    ASSERT_TRUE(m.ReadPdb(file.path(), {.threads = 8, .blockBytes = 200}));
    EXPECT_EQ(m.title, "FIRST");
    // Slots are indexed by serial and slot 0 is counted, so the highest serial of 200 gives 201.
    EXPECT_EQ(m.slotCount, 201);
    EXPECT_EQ(m.cAlphaCount, 200);
    EXPECT_EQ(m.waterCount, 0);
    EXPECT_EQ(m.sheetCount, 0);
}

TEST(ParallelRead, DuplicateSerialAcrossASeamKeepsTheLaterAtom) {
    const std::string first = AtomLine({.serial = 7, .name = "N"});
    TempFile file(first + AtomLine({.serial = 7, .name = "O"}));
    for (size_t threads : {1, 2}) {
        CMolecule m;
        // A stretch as long as the first line puts the seam exactly between the two atoms. The
        // later one in the file has to win, not the one whose thread finishes last.
        ASSERT_TRUE(m.ReadPdb(file.path(), {.threads = threads, .blockBytes = first.size()}));
        EXPECT_STREQ(m.atoms[7].element, "O");
    }
}

// Each stretch works out its atoms' serials from the highest serial before it alone, so the rule
// must come out as in one pass however the atoms fall into stretches: a stretch whose serials all
// lie below the highest so far, one that catches up with it, and one that repeats it.
struct ChainCase {
    const char* what;
    std::vector<int> written;
    std::vector<int> expected;
};

TEST(ParallelRead, SerialRuleChainsAcrossStretches) {
    // A written serial is kept if it is at least the highest so far, which starts at 0; otherwise
    // the atom gets the highest plus one. For 3, 0, 0, 4, 10, 2 this gives 3, then 4 and 5 for the
    // zeros, 6 because 4 is below 5, then 10, and 11 for the 2. An equal serial is kept, so
    // duplicates remain duplicates.
    const ChainCase cases[] = {
        {"later atom keeps its own", {5, 6, 1, 2, 9}, {5, 6, 7, 8, 9}},
        {"catches up exactly", {5, 6, 1, 2, 8, 8}, {5, 6, 7, 8, 8, 8}},
        {"wrapped", {99998, 99999, 0, 1, 2}, {99998, 99999, 100000, 100001, 100002}},
        {"blank and back", {3, 0, 0, 4, 10, 2}, {3, 4, 5, 6, 10, 11}},
        {"negative and repeated", {-4, 7, 7, 1}, {1, 7, 7, 8}},
        {"behind, then far ahead", {50, 1, 2, 3, 60, 61, 4}, {50, 51, 52, 53, 60, 61, 62}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int serial : c.written) {
            text += AtomLine({.serial = serial, .name = "CA"});
        }
        TempFile file(text);
        // One atom line stands for the length of them all. The stretches below then hold one line,
        // two lines, or three lines less the last byte, which puts that seam just before a line
        // end.
        const size_t line = AtomLine({}).size();
        for (const PdbReadOptions& way :
             {PdbReadOptions{.lineByLine = true}, PdbReadOptions{.threads = 2, .blockBytes = line},
              PdbReadOptions{.threads = 3, .blockBytes = 2 * line},
              PdbReadOptions{.threads = 2, .blockBytes = 3 * line - 1}}) {
            SCOPED_TRACE(testing::Message() << "block " << way.blockBytes);
            CMolecule m;
            ASSERT_TRUE(m.ReadPdb(file.path(), way)) << m.lastError;
            // Every atom is a C-alpha, so the C-alpha list holds every atom's serial in order.
            std::vector<int> got;
            for (const CAlphaRecord& a : m.cAlphas) {
                got.push_back(a.atomSerial);
            }
            EXPECT_EQ(got, c.expected);
            // In each case the last atom also has the highest serial, so one more than it is the
            // number of slots. A new case has to keep to this.
            EXPECT_EQ(m.slotCount, c.expected.back() + 1);
        }
    }
}

}  // namespace
