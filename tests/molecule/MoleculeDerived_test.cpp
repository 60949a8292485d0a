// What Load derives: centring, distance bonds, unbonded marks and sheet and helix ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "molecule/TextureSource.h"
#include "tests/molecule/BondSettings.h"
#include "tests/molecule/PdbFixtures.h"

namespace {

using fixtures::Atom;
using fixtures::AtomLine;
using fixtures::TempFile;

using Settings = fixtures::BondSettings;

// Returns void because ASSERT_TRUE needs a void function. A failed load therefore leaves this
// helper only, and the calling test runs on with whatever the molecule holds.
void LoadText(CMolecule& m, const std::string& text) {
    TempFile file(text);
    Settings settings;
    ASSERT_TRUE(m.Load(file.path(), settings.get(), nullptr)) << m.lastError;
}

std::string Lines(const std::vector<Atom>& atoms) {
    std::string text;
    for (const Atom& a : atoms) {
        text += AtomLine(a);
    }
    return text;
}

// Collects the used entries of the bond array in stored order, skipping the -1 that marks a free
// one. The entries are serials, which are also the indices into atoms, so a test can compare them
// with the serials it wrote. bondCount is not consulted, which lets the tests check the two
// separately.
std::vector<int32_t> Partners(const AtomRecord& a) {
    std::vector<int32_t> out;
    for (int32_t b : a.bonds) {
        if (b != -1) {
            out.push_back(b);
        }
    }
    return out;
}

struct DistanceCase {
    float distance;
    bool bonded;
};

class BondDistance : public testing::TestWithParam<DistanceCase> {};

// bondCount tells three states apart: 1 for the earlier atom, which stores the bond; 0 for the
// later one, which stores nothing but is named by the other; -1 for an atom that neither stores a
// bond nor is named in one.
TEST_P(BondDistance, LimitsAreInclusive) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"},
                       {.serial = 2, .name = "N", .x = GetParam().distance}}));
    EXPECT_EQ(Partners(m.atoms[1]).size(), GetParam().bonded ? 1u : 0u);
    EXPECT_EQ(m.atoms[1].bondCount, GetParam().bonded ? 1 : -1);
    EXPECT_EQ(m.atoms[2].bondCount, GetParam().bonded ? 0 : -1);
}

// PDB coordinates carry three decimals, so 1.901 is the nearest distance above the upper limit
// that a file can express.
INSTANTIATE_TEST_SUITE_P(Cases, BondDistance,
                         testing::Values(DistanceCase{1.9f, true}, DistanceCase{0.8f, true},
                                         DistanceCase{1.5f, true}, DistanceCase{1.95f, false},
                                         DistanceCase{1.901f, false}, DistanceCase{0.79f, false},
                                         DistanceCase{0.0f, false}));

// Engine.ini may carry any lower limit: one of zero or below keeps even coincident atoms.
TEST(FindBonds, LowerLimitOfZeroOrBelowExcludesNoPair) {
    for (const float minimum : {0.0f, -1.0f}) {
        // The empty temporary file is there for its directory, which gives the settings a path.
        // Both limits are then assigned by hand, so the test does not rest on the values the
        // settings start with.
        TempFile dir("");
        EngineSettings settings(dir.dir() + "/Engine.ini");
        settings.MOLECULE_MAX_BONDDISTANCE = 1.9f;
        settings.MOLECULE_MIN_BONDDISTANCE = minimum;
        TempFile file(Lines({{.serial = 1, .name = "C"},
                             {.serial = 2, .name = "N", .x = 0.5f},
                             {.serial = 3, .name = "O", .x = 0.0f}}));
        CMolecule m;
        ASSERT_TRUE(m.Load(file.path(), settings, nullptr)) << m.lastError;
        // Atoms 1 and 3 share one position. Their distance of 0 passes a lower limit of 0 because
        // the limit is inclusive, and passes -1 as well; atom 2 at 0.5 would fail the 0.8 used
        // elsewhere.
        EXPECT_EQ(Partners(m.atoms[1]), (std::vector<int32_t>{2, 3})) << minimum;
    }
}

TEST(FindBonds, DiagonalAtTheLimitIsBonded) {
    // 1.9 along the diagonal of a cube: the limit is tested on the distance, not its square.
    const float side = 1.9f / std::sqrt(3.0f);
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"},
                       {.serial = 2, .name = "N", .x = side, .y = side, .z = side}}));
    // The expectation is worked out from the loaded positions because the text rounds them: 1.9 /
    // sqrt(3) is about 1.09697, three decimals make it 1.097, and that diagonal is about 1.90006.
    // The test thus asks that FindBonds agrees with the distance actually stored.
    const Vec3 d = Vec3Sub(m.atoms[2].position, m.atoms[1].position);
    EXPECT_EQ(Partners(m.atoms[1]).size(), Vec3Length(d) <= 1.9f ? 1u : 0u);
}

// A residue difference of one stays within the search, otherwise the chain would fall apart
// between residues 7 and 8.
TEST(FindBonds, PeptideBondToTheNextResidueIsFound) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C", .residueNumber = 7},
                       {.serial = 2, .name = "N", .residueNumber = 8, .x = 1.33f}}));
    EXPECT_EQ(Partners(m.atoms[1]), (std::vector<int32_t>{2}));
}

TEST(FindBonds, ScanStopsAtTheFirstAtomTwoResiduesOn) {
    // Atom 3 is close to atom 1 and only one residue away, but the scan from atom 1 has
    // already stopped at atom 2 of residue 12.
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C", .residueNumber = 10},
                       {.serial = 2, .name = "SG", .residueNumber = 12, .x = 1.5f},
                       {.serial = 3, .name = "N", .residueNumber = 11, .y = 1.5f}}));
    // Atoms 2 and 3 are both 1.5 from atom 1, so distance alone would bond them. They are about
    // 2.12 from each other, beyond the limit, and the search does not look back, so atom 1 ends up
    // marked.
    EXPECT_TRUE(Partners(m.atoms[1]).empty());
    EXPECT_EQ(m.atoms[1].bondCount, -1);
}

// Atoms are stored at the index of their serial, so slots 2 to 49 are empty here. The scan has to
// step over them instead of taking one for a change of chain or residue.
TEST(FindBonds, EmptySlotsDoNotStopTheScan) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"}, {.serial = 50, .name = "N", .x = 1.5f}}));
    EXPECT_EQ(Partners(m.atoms[1]), (std::vector<int32_t>{50}));
}

TEST(FindBonds, AtomsOfTwoChainsAreNeverBonded) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C", .chain = 'A'},
                       {.serial = 2, .name = "N", .chain = 'B', .x = 1.2f},
                       {.serial = 3, .name = "O", .chain = 'A', .y = 1.2f}}));
    EXPECT_TRUE(Partners(m.atoms[1]).empty());  // the chain change also ended the scan
    // Atoms 2 and 3 are about 1.70 apart, within the limit, so it is the chain difference that
    // keeps this list empty.
    EXPECT_TRUE(Partners(m.atoms[2]).empty());
}

// A hydrogen starts no search, and the search from a heavy atom looks at later atoms only. The
// order in the file therefore decides: N at serial 2 picks up serial 3 but not serial 1, though
// both are 1.0 away.
TEST(FindBonds, HydrogenBeforeItsHeavyAtomStaysUnbonded) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "H"},
                       {.serial = 2, .name = "N", .x = 1.0f},
                       {.serial = 3, .name = "HN", .x = 2.0f}}));
    EXPECT_EQ(m.atoms[1].bondCount, -1);
    EXPECT_EQ(Partners(m.atoms[2]), (std::vector<int32_t>{3}));  // the one after it is bonded
    EXPECT_EQ(m.atoms[3].bondCount, 0);                          // named by atom 2 only
}

// The hydrogen test looks at the first letter of the element, so HG starts no search either. The
// oxygen comes later and does not look back, which leaves both atoms marked although 1.5 is within
// the limits.
TEST(FindBonds, MercuryCountsAsHydrogen) {
    CMolecule m;
    LoadText(m,
             Lines({{.record = "HETATM", .serial = 1, .name = "HG", .residue = "HG"},
                    {.record = "HETATM", .serial = 2, .name = "O", .residue = "HG", .x = 1.5f}}));
    EXPECT_EQ(m.atoms[1].bondCount, -1);
    EXPECT_EQ(m.atoms[2].bondCount, -1);
}

TEST(FindBonds, WaterStartsNoSearchAndIsNeverMarked) {
    CMolecule m;
    LoadText(m, Lines({{.record = "HETATM", .serial = 1, .name = "O", .residue = "HOH"},
                       {.record = "HETATM", .serial = 2, .name = "H1", .residue = "HOH", .x = 1.0f},
                       {.record = "HETATM", .serial = 3, .name = "O", .residue = "WAT", .x = 40}}));
    // The water's O and H1 are 1.0 apart and would bond in another residue. Being HOH they get no
    // bond and also no mark, so their count stays 0 instead of turning to -1.
    EXPECT_EQ(m.atoms[1].bondCount, 0);
    EXPECT_EQ(m.atoms[2].bondCount, 0);
    // At x = 40 this atom has no neighbour; the exemption from marking goes by the residue name
    // HOH alone, so WAT is marked like an ordinary atom.
    EXPECT_EQ(m.atoms[3].bondCount, -1);  // not a water by name
}

TEST(FindBonds, FifthBondIsDropped) {
    // Five neighbours 1.5 apart from the centre and more than 1.9 from one another.
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"},
                       {.serial = 2, .name = "N", .x = 1.5f},
                       {.serial = 3, .name = "N", .x = -1.5f},
                       {.serial = 4, .name = "N", .y = 1.5f},
                       {.serial = 5, .name = "N", .y = -1.5f},
                       {.serial = 6, .name = "N", .z = 1.5f}}));
    // An atom has room for four bonds, filled in the order the scan meets its partners. The
    // neighbours are at least 2.12 from one another, so none of them can bond atom 6 in place of
    // the full atom 1, and atom 6 is marked.
    EXPECT_EQ(Partners(m.atoms[1]), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(m.atoms[1].bondCount, 4);
    EXPECT_EQ(m.atoms[6].bondCount, -1);
}

// The search from atom 1 finds atom 2 in reach, but has to look into atom 2's list first: the
// CONECT line already put the bond there, and a second entry would store it twice.
TEST(FindBonds, ConectBondIsNotEnteredAgain) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"}, {.serial = 2, .name = "N", .x = 1.5f}}) +
                    "CONECT    2    1\n");
    EXPECT_TRUE(Partners(m.atoms[1]).empty());  // atom 2 already names atom 1
    EXPECT_EQ(m.atoms[1].bondCount, 0);         // named, so not marked
    EXPECT_EQ(Partners(m.atoms[2]), (std::vector<int32_t>{1}));
}

// CONECT entries take the first places, and the distance search appends behind them without
// clearing the list. Atom 3 is far out of reach and two or more residues on, so only the CONECT
// line can have named it; that is enough to keep it from being marked.
TEST(FindBonds, BondsAddAfterConectEntries) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 1, .name = "C"},
                       {.serial = 2, .name = "N", .x = 1.5f},
                       {.serial = 3, .name = "SG", .residueNumber = 40, .x = 30}}) +
                    "CONECT    1    3\n");
    EXPECT_EQ(Partners(m.atoms[1]), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(m.atoms[1].bondCount, 2);
    EXPECT_EQ(m.atoms[3].bondCount, 0);
}

// The centre is the middle of the box, not the mean of the atoms: x runs from -10 to 30, giving
// 10, y from 5 to 7, giving 6, and z from -3 to 1, giving -1. The unused slots between the serials
// must stay out of the box: a y of 0 from one of them would move that centre to 3.5.
TEST(CenterAtoms, CentresTheBoundingBox) {
    CMolecule m;
    LoadText(m, Lines({{.serial = 2, .name = "O", .x = -10, .y = 5, .z = 1},
                       {.serial = 5, .name = "O", .residueNumber = 9, .x = 30, .y = 7, .z = 1},
                       {.serial = 6, .name = "O", .residueNumber = 20, .x = 0, .y = 6, .z = -3}}));
    EXPECT_FLOAT_EQ(m.atoms[2].position.x, -20);
    EXPECT_FLOAT_EQ(m.atoms[5].position.x, 20);
    EXPECT_FLOAT_EQ(m.atoms[6].position.x, -10);
    EXPECT_FLOAT_EQ(m.atoms[2].position.y, -1);
    EXPECT_FLOAT_EQ(m.atoms[5].position.y, 1);
    EXPECT_FLOAT_EQ(m.atoms[5].position.z, 2);
    EXPECT_FLOAT_EQ(m.atoms[6].position.z, -2);
}

TEST(CenterAtoms, NoAtomsLeavesEverythingAlone) {
    CMolecule m;
    LoadText(m, "REMARK nothing\n");
    // Slot 0 exists even when no atom was read. With no atom there is no box, and a centre
    // computed from its starting bounds must not be subtracted.
    EXPECT_FLOAT_EQ(m.atoms[0].position.x, 0.0f);
}

// A residue number with its insertion code, blank for none.
struct Residue {
    int number;
    char insertion = ' ';
};

// Writes an N and a CA for each residue, so n residues use 2n serials and n C-alpha indices;
// callers must leave that much room before the next firstSerial. The initializers run in order, so
// x already sees the raised serial: serial 1 lands at x = 8, serial 2 at 12. Steps of 4 keep the
// atoms beyond bonding distance.
std::string Chain(char chain, int firstSerial, const std::vector<Residue>& residues,
                  const char* record = "ATOM") {
    std::string text;
    int serial = firstSerial;
    for (const Residue& r : residues) {
        text += AtomLine({.record = record,
                          .serial = serial++,
                          .name = "N",
                          .chain = chain,
                          .residueNumber = r.number,
                          .insertion = r.insertion,
                          .x = static_cast<float>(serial * 4)});
        text += AtomLine({.record = record,
                          .serial = serial++,
                          .name = "CA",
                          .chain = chain,
                          .residueNumber = r.number,
                          .insertion = r.insertion,
                          .x = static_cast<float>(serial * 4)});
    }
    return text;
}

// One end of a sheet or helix as its record names it.
struct End {
    char chain;
    int number;
    char insertion = ' ';
};

// PDB records are read by column, so the widths in the format are part of the data. A HELIX record
// has a blank column between the chain and the residue number, which a SHEET record does not have.
std::string HelixLine(int serial, const End& first, const End& last) {
    char line[96];
    std::snprintf(line, sizeof line, "HELIX  %3d %3d ALA %c %4d%c ALA %c %4d%c 1\n", serial, serial,
                  first.chain, first.number, first.insertion, last.chain, last.number,
                  last.insertion);
    return line;
}

std::string SheetLine(int strand, const End& first, const End& last) {
    char line[96];
    std::snprintf(line, sizeof line, "SHEET  %3d   A 2 ALA %c%4d%c ALA %c%4d%c  0\n", strand,
                  first.chain, first.number, first.insertion, last.chain, last.number,
                  last.insertion);
    return line;
}

struct EndsCase {
    const char* what;
    End first;
    End last;
    int32_t wantFirst;  // C-alpha indices; kNoCAlpha for both when nothing is drawn
    int32_t wantLast;
};

TEST(ResolveResidues, EndsNameResiduesOfOneChainRun) {
    // Two chains numbered alike, chain A again for a calcium ion after chain B, a chain with a
    // blank identifier. C-alpha indices: A 10-13 are 0-3, B 10, 11, 11A, 12 are 4-7, the ion 8,
    // the blank chain's 10 and 11 are 9 and 10.
    const std::string atoms = Chain('A', 1, {{10}, {11}, {12}, {13}}) +
                              Chain('B', 20, {{10}, {11}, {11, 'A'}, {12}}) +
                              Chain('A', 40, {{501}}, "HETATM") + Chain(' ', 50, {{10}, {11}});
    // A residue is matched by chain, number and insertion code together: B 11 with a blank code is
    // index 5, while B 11A is 6. Both ends must be found in one run, or both become kNoCAlpha; A
    // 13 and A 501 exist at 3 and 8 but lie in different runs. Ends given backwards are kept as
    // given, 3 and 1, not swapped.
    const EndsCase cases[] = {
        {"chain A", {'A', 11}, {'A', 13}, 1, 3},
        {"chain B, numbered like A", {'B', 11}, {'B', 12}, 5, 7},
        {"insertion code", {'B', 11, 'A'}, {'B', 12}, 6, 7},
        {"insertion code the chain lacks", {'A', 11, 'A'}, {'A', 13}, kNoCAlpha, kNoCAlpha},
        {"first residue without C-alpha", {'A', 5}, {'A', 12}, kNoCAlpha, kNoCAlpha},
        {"last residue without C-alpha", {'B', 12}, {'B', 99}, kNoCAlpha, kNoCAlpha},
        {"ends on two chains", {'A', 12}, {'B', 12}, kNoCAlpha, kNoCAlpha},
        {"last end in the chain's later run", {'A', 13}, {'A', 501}, kNoCAlpha, kNoCAlpha},
        {"within the later run", {'A', 501}, {'A', 501}, 8, 8},
        {"chain without C-alphas", {'C', 10}, {'C', 11}, kNoCAlpha, kNoCAlpha},
        {"blank chain", {' ', 10}, {' ', 11}, 9, 10},
        {"ends in reverse order", {'A', 13}, {'A', 11}, 3, 1},
    };
    std::string text;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const int n = static_cast<int>(k) + 1;
        text += HelixLine(n, cases[k].first, cases[k].last);
        text += SheetLine(n, cases[k].first, cases[k].last);
    }
    CMolecule m;
    // The helix and sheet records stand before the atoms they name, so their ends can be turned
    // into indices only once the atoms have been read.
    LoadText(m, text + "TURN     1 T1 ALA B  11  ALA B  12\n" + atoms);
    // 4 + 4 + 1 + 2: the ion counts too, because its atom is named CA like a C-alpha.
    ASSERT_EQ(m.cAlphaCount, 11);
    // Every record still counts, whether it resolves or not.
    ASSERT_EQ(m.helixCount, static_cast<int32_t>(std::size(cases)));
    ASSERT_EQ(m.sheetCount, static_cast<int32_t>(std::size(cases)));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const EndsCase& c = cases[k];
        EXPECT_EQ(m.helices[k].first, c.wantFirst) << c.what;
        EXPECT_EQ(m.helices[k].last, c.wantLast) << c.what;
        EXPECT_EQ(m.sheets[k].first, c.wantFirst) << c.what;
        EXPECT_EQ(m.sheets[k].last, c.wantLast) << c.what;
    }
    // Turned into indices like the helices, these two would read 5 and 7.
    EXPECT_EQ(m.turns[0].first, 11);  // turns keep their residue numbers
    EXPECT_EQ(m.turns[0].last, 12);
}

// A PDB file that uses chain A again for later copies (two C-alphas each, numbered 10 and 11,
// with chain B between): which copy each helix record lands on, by where the records stand.
struct RepeatCase {
    const char* what;
    std::vector<std::string> pieces;     // "H": a helix A 10-11 here; "A", "B": a copy of it
    std::vector<int32_t> wantFirstEnds;  // each helix's first C-alpha index
};

// Identical records are told apart by position. In the joined-file case the second "H" follows a
// copy that already has its record, so it goes to the next copy, at index 4. With copies at 0, 4
// and 8 and no record near the middle one, the last "H" still lands on 8 instead of sliding back
// to 4. When no copy is left over, a header record falls back to the first, and one standing after
// a copy stays on it.
TEST(ResolveResidues, RepeatedChainLettersKeepEachCopysHelix) {
    // C-alpha indices: each copy of A or B holds two, in the order the copies come.
    const RepeatCase cases[] = {
        {"header records, one per copy, in copy order",
         {"H", "H", "H", "A", "B", "A", "B", "A"},
         {0, 4, 8}},
        {"each record after its copy", {"A", "H", "B", "A", "H", "B", "A", "H"}, {0, 4, 8}},
        {"each record before its copy, as in joined files",
         {"H", "A", "B", "H", "A", "B", "H", "A"},
         {0, 4, 8}},
        {"a copy without records between two that have them",
         {"A", "H", "B", "A", "B", "A", "H"},
         {0, 8}},
        {"one header record for three copies: the first", {"H", "A", "B", "A", "B", "A"}, {0}},
        {"more records than copies: the rest share the first",
         {"H", "H", "H", "A", "B", "A"},
         {0, 4, 0}},
        {"a record repeated after one copy stays on it", {"A", "B", "A", "H", "H"}, {4, 4}},
    };
    for (const RepeatCase& c : cases) {
        std::string text;
        int serial = 1;
        int helix = 1;
        for (const std::string& piece : c.pieces) {
            if (piece == "H") {
                text += HelixLine(helix++, {'A', 10}, {'A', 11});
            } else {
                text += Chain(piece[0], serial, {{10}, {11}});
                // Two residues of two atoms each. Without the step a later copy would reuse the
                // serials, and with them the slots, of an earlier one.
                serial += 4;
            }
        }
        CMolecule m;
        LoadText(m, text);
        ASSERT_EQ(m.helixCount, static_cast<int32_t>(c.wantFirstEnds.size())) << c.what;
        for (size_t k = 0; k < c.wantFirstEnds.size(); ++k) {
            EXPECT_EQ(m.helices[k].first, c.wantFirstEnds[k]) << c.what << ", helix " << k;
            // Residues 10 and 11 of one copy have neighbouring indices, so this also checks that
            // both ends landed in the same copy.
            EXPECT_EQ(m.helices[k].last, c.wantFirstEnds[k] + 1) << c.what << ", helix " << k;
        }
    }
}

// The residue exists but has just an N. The ends must become kNoCAlpha and not 0, since 0 is a
// valid C-alpha index.
TEST(ResolveResidues, WithoutCAlphasNothingResolves) {
    CMolecule m;
    LoadText(m, HelixLine(1, {'A', 11}, {'A', 13}) +
                    AtomLine({.serial = 1, .name = "N", .residueNumber = 11}));
    EXPECT_EQ(m.helices[0].first, kNoCAlpha);
    EXPECT_EQ(m.helices[0].last, kNoCAlpha);
}

// Stands in for the texture store: it notes each requested name and hands out a pointer that the
// tests can recognise.
class RecordingTextures : public CTextureSource {
public:
    TextureEntry* GetTexture(const std::string& name) override {
        asked.push_back(name);
        // A non-null marker, the address of the list itself. No TextureEntry lives there, so it
        // may be stored and compared but not read through.
        return reinterpret_cast<TextureEntry*>(&asked);
    }
    std::vector<std::string> asked;
};

TEST(Load, FetchesTheWaterTexture) {
    TempFile file(AtomLine({.serial = 1}));
    Settings settings;
    RecordingTextures textures;
    CMolecule m;
    ASSERT_TRUE(m.Load(file.path(), settings.get(), &textures));
    // Comparing the whole list also checks that the texture is asked for once and that nothing
    // else is.
    EXPECT_EQ(textures.asked, (std::vector<std::string>{"H2O.bmp"}));
    EXPECT_EQ(m.waterTexture, reinterpret_cast<TextureEntry*>(&textures.asked));

    // A null texture source is allowed: the load still succeeds and leaves the pointer null.
    CMolecule without;
    ASSERT_TRUE(without.Load(file.path(), settings.get(), nullptr));
    EXPECT_EQ(without.waterTexture, nullptr);
}

// The file is read first, so a failure must return before the texture is requested, with the
// reason left in lastError.
TEST(Load, FailedReadStopsBeforeAnyStep) {
    Settings settings;
    RecordingTextures textures;
    CMolecule m;
    EXPECT_FALSE(m.Load("/nonexistent/x.pdb", settings.get(), &textures));
    EXPECT_TRUE(textures.asked.empty());
    EXPECT_FALSE(m.lastError.empty());
}

// The unbonded rule as written: look through every bonded atom for each bondless one.
std::vector<int32_t> UnbondedByDefinition(const CMolecule& m) {
    std::vector<int32_t> out;
    for (const AtomRecord& a : m.atoms) {
        if (a.serial == 0 || std::strcmp(a.residueName, "HOH") == 0 || a.bondCount > 0) {
            continue;
        }
        bool named = false;
        for (const AtomRecord& s : m.atoms) {
            if (s.serial != 0 && s.bondCount > 0) {
                for (int32_t b : s.bonds) {
                    named = named || b == a.serial;
                }
            }
        }
        if (!named) {
            out.push_back(a.serial);
        }
    }
    return out;
}

TEST(MarkUnbondedAtoms, AgreesWithTheQuadraticRuleOnRealFiles) {
    Settings settings;
    for (const char* name : {"1hpv.pdb", "1tii.pdb", "il2.pdb"}) {
        SCOPED_TRACE(name);
        CMolecule m;
        // The steps are called one by one instead of through Load, so that bonds can be removed
        // between the search and the marking.
        ASSERT_TRUE(m.ReadPdb(std::string(TESSALINE_DATA_DIR "/PDB/") + name));
        m.CenterAtoms();
        m.FindBonds(settings.get());
        // Knock out some bonds so that unbonded atoms exist to be found.
        for (size_t i = 0; i < m.atoms.size(); i += 7) {
            // The count and the entries are cleared together, because a bond is described by both.
            // Clearing one atom can also leave its partners unnamed, so more atoms than every
            // seventh slot may become unbonded.
            m.atoms[i].bondCount = 0;
            std::fill(std::begin(m.atoms[i].bonds), std::end(m.atoms[i].bonds), -1);
        }
        // Taken before the marking, so the reference works from the same state that
        // MarkUnbondedAtoms is given.
        const std::vector<int32_t> expected = UnbondedByDefinition(m);
        m.MarkUnbondedAtoms();
        std::vector<int32_t> marked;
        for (const AtomRecord& a : m.atoms) {
            if (a.serial != 0 && a.bondCount == -1) {
                marked.push_back(a.serial);
            }
        }
        // Two empty lists would compare equal and prove nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(marked, expected);
    }
}

TEST(FindBonds, MatchesABruteForcePairSearchOnASortedProtein) {
    // il2 has no waters or CONECT lines and is sorted by chain and residue, so every pair within
    // the limits, in one chain, at most one residue apart and not starting at a hydrogen is a
    // bond.
    Settings settings;
    CMolecule m;
    ASSERT_TRUE(m.Load(TESSALINE_DATA_DIR "/PDB/il2.pdb", settings.get(), nullptr));
    int64_t pairs = 0;
    for (const AtomRecord& a : m.atoms) {
        for (const AtomRecord& b : m.atoms) {
            // Taking b only above a counts a pair once, from its earlier atom, as the search does.
            // It also drops empty slots for b: their serial 0 is below any real a.serial.
            if (a.serial == 0 || a.element[0] == 'H' || b.serial <= a.serial ||
                a.chainId != b.chainId || std::abs(a.residueNumber - b.residueNumber) > 1) {
                continue;
            }
            const float d = Vec3Length(Vec3Sub(a.position, b.position));
            // These limits must equal those in the settings passed to Load, or the two totals
            // drift apart.
            pairs += (d >= 0.8f && d <= 1.9f) ? 1 : 0;
        }
    }
    int64_t stored = 0;
    for (const AtomRecord& a : m.atoms) {
        for (int32_t b : a.bonds) {
            if (b != -1) {
                ++stored;
                EXPECT_GT(b, a.serial);  // a distance bond lives in the earlier atom
            }
        }
    }
    // Guards against a file that yields few or no atoms, where the totals could agree trivially.
    EXPECT_GT(pairs, 1000);
    // An atom with a fifth neighbour in reach would store fewer bonds than the pair count, so
    // equality also shows that no bond was dropped for lack of room.
    EXPECT_EQ(stored, pairs);
}

}  // namespace
