// Building assemblies from the deposited unit: the copies' atoms, chains and secondary
// structure, on a capsid made here and on PDB text whose chains are numbered alike, and the
// requests that cannot be built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/AssemblyBuild.h"
#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/CapsidFixture.h"

namespace {

using fixtures::AtomLine;
using fixtures::TempFile;

// Reads text, builds assembly id and completes the load; the build's error when it fails.
std::string ReadAndBuild(CMolecule& m, const std::string& text, const std::string& id,
                         const std::string& name, size_t memory = PhysicalMemoryBytes()) {
    TempFile file(text, name);
    EXPECT_TRUE(m.ReadPdb(file.path())) << m.lastError;
    std::string error;
    if (!BuildAssembly(m, id, error, memory)) {
        return error.empty() ? "(no words)" : error;
    }
    const EngineSettings settings(file.dir() + "/Engine.ini");
    EXPECT_TRUE(m.CompleteLoad(settings, nullptr));
    return {};
}

TEST(CapsidFixture, TheRotationsFormTheIcosahedralGroup) {
    const auto group = fixtures::IcosahedralRotations();
    ASSERT_EQ(group.size(), 60u);
    for (const auto& r : group) {
        // Rotations: determinant 1.
        const double det = r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) +
                           r[2] * (r[3] * r[7] - r[4] * r[6]);
        EXPECT_NEAR(det, 1.0, 1e-9);
    }
}

TEST(AssemblyBuild, EveryCopyOfTheCapsidHasItsAtomsMovedAndItsOwnHelices) {
    constexpr int kChains = 2;
    constexpr int kResidues = 6;
    constexpr int kUnitAtoms = 4 * kChains * kResidues;
    CMolecule m;
    ASSERT_EQ(ReadAndBuild(m, fixtures::CapsidCif(kChains, kResidues), "1", "capsid.cif"), "");
    EXPECT_EQ(m.slotCount, 60 * kUnitAtoms + 1);
    EXPECT_EQ(m.cAlphaCount, 60 * kChains * kResidues);
    ASSERT_EQ(m.helixCount, 60 * kChains);
    // Copy g is the unit under rotation g: the copies' first atoms all differ.
    std::set<std::vector<long>> firsts;
    for (int g = 0; g < 60; ++g) {
        const Vec3 p = m.atoms[static_cast<size_t>(g * kUnitAtoms + 1)].position;
        firsts.insert({std::lround(p.x * 10), std::lround(p.y * 10), std::lround(p.z * 10)});
    }
    EXPECT_EQ(firsts.size(), 60u);
    // Each helix lies on its own copy's chain: its C-alphas are the residues of one chain of
    // one copy, and no two helices share them.
    std::set<int32_t> starts;
    for (int32_t k = 0; k < m.helixCount; ++k) {
        const HelixRecord& h = m.helices[static_cast<size_t>(k)];
        ASSERT_NE(h.first, kNoCAlpha) << "helix " << k;
        EXPECT_EQ(h.last - h.first, kResidues - 1) << "helix " << k;
        EXPECT_EQ(h.first % kResidues, 0) << "helix " << k;
        starts.insert(h.first);
    }
    EXPECT_EQ(starts.size(), static_cast<size_t>(m.helixCount));
    // Bonds stay within a copy: the copies stand far apart, and CONECT bonds have no partner
    // outside their own.
    for (size_t s = 1; s < m.atoms.size(); ++s) {
        for (int32_t partner : m.atoms[s].bonds) {
            if (partner > 0) {
                EXPECT_EQ((static_cast<int32_t>(s) - 1) / kUnitAtoms, (partner - 1) / kUnitAtoms);
            }
        }
    }
}

TEST(AssemblyBuild, TheFiveCopiesOfTheSecondAssemblyAreBuiltAndCounted) {
    CMolecule m;
    ASSERT_EQ(ReadAndBuild(m, fixtures::CapsidCif(3, 4), "2", "capsid.cif"), "");
    EXPECT_EQ(m.slotCount, 5 * 48 + 1);
    EXPECT_EQ(m.helixCount, 15);
    EXPECT_EQ(m.cAlphaCount, 60);
}

// A PDB unit of two chains numbered alike (1-4), each with a helix over all four residues,
// and a biomolecule of three copies of both chains, 40 A apart, and one of chain B only.
std::string AlikeChains() {
    std::string t =
        "HELIX    1   1 ALA A    1  ALA A    4  1\n"
        "HELIX    2   2 ALA B    1  ALA B    4  1\n"
        "REMARK 350 BIOMOLECULE: 1\n"
        "REMARK 350 APPLY THE FOLLOWING TO CHAINS: A,\n"
        "REMARK 350                    AND CHAINS: B\n";
    for (int k = 0; k < 3; ++k) {
        char line[96];
        for (int r = 0; r < 3; ++r) {
            std::snprintf(line, sizeof line,
                          "REMARK 350   BIOMT%d %3d%10.6f%10.6f%10.6f     %10.5f\n", r + 1, k + 1,
                          r == 0 ? 1.0 : 0.0, r == 1 ? 1.0 : 0.0, r == 2 ? 1.0 : 0.0,
                          r == 0 ? 40.0 * k : 0.0);
            t += line;
        }
    }
    t += "REMARK 350 BIOMOLECULE: 2\n"
         "REMARK 350 APPLY THE FOLLOWING TO CHAINS: B\n"
         "REMARK 350   BIOMT1   1  1.000000  0.000000  0.000000        0.00000\n"
         "REMARK 350   BIOMT2   1  0.000000  1.000000  0.000000        0.00000\n"
         "REMARK 350   BIOMT3   1  0.000000  0.000000  1.000000        0.00000\n";
    int serial = 1;
    for (char chain : {'A', 'B'}) {
        for (int r = 1; r <= 4; ++r) {
            t += AtomLine({.serial = serial++,
                           .name = "CA",
                           .chain = chain,
                           .residueNumber = r,
                           .x = 3.8f * static_cast<float>(r),
                           .y = chain == 'A' ? 0.0f : 10.0f});
        }
    }
    return t;
}

TEST(AssemblyBuild, ChainsNumberedAlikeKeepTheirHelicesInEveryCopy) {
    CMolecule m;
    ASSERT_EQ(ReadAndBuild(m, AlikeChains(), "1", "alike.pdb"), "");
    ASSERT_EQ(m.cAlphaCount, 24);
    ASSERT_EQ(m.helixCount, 6);
    // Copy k holds C-alphas 8k to 8k + 7: chain A's four, then chain B's.
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(m.helices[static_cast<size_t>(k)].first, 4 * k) << "helix " << k;
        EXPECT_EQ(m.helices[static_cast<size_t>(k)].last, 4 * k + 3) << "helix " << k;
    }
    // The copies stand 40 A apart along x.
    EXPECT_NEAR(m.atoms[9].position.x - m.atoms[1].position.x, 40.0f, 1e-3f);

    CMolecule b;
    ASSERT_EQ(ReadAndBuild(b, AlikeChains(), "2", "alike.pdb"), "");
    EXPECT_EQ(b.cAlphaCount, 4);
    ASSERT_EQ(b.helixCount, 1);  // chain A's helix has no chain in this assembly
    EXPECT_EQ(b.helices[0].first, 0);
    EXPECT_EQ(b.helices[0].last, 3);
}

struct RefusedCase {
    const char* what;
    std::string text;
    std::string id;
    size_t memory;
    std::string words;  // part of the error
};

TEST(AssemblyBuild, RequestsThatCannotBeBuiltSayWhyAndLeaveTheUnit) {
    const std::string capsid = fixtures::CapsidCif(1, 3);
    std::string badOperator = capsid;
    badOperator.replace(badOperator.find("'(1-60)'"), 8, "'(1-61)'");
    std::string nowhere = AlikeChains();
    nowhere.replace(nowhere.rfind("CHAINS: B\nREMARK 350   BIOMT1"), 9, "CHAINS: Q");
    const RefusedCase cases[] = {
        {"an id the file lacks", capsid, "7", 0,
         "there is no assembly 7: its assemblies are 1 (60-meric, 60 copies); 2 (pentameric, 5 "
         "copies)"},
        {"no assemblies at all", AtomLine({.serial = 1}), "1", 0,
         "there is no assembly 1: it defines no assembly"},
        {"an operator the list lacks", badOperator, "1", 0, "assembly 1 cannot be built: "},
        {"chains the file does not hold", nowhere, "2", 0, "assembly 2 names no chain"},
        {"more than memory allows", capsid, "1", 60 * 12 * kLoadedBytesPerAtom - 1,
         "assembly 1 would hold 720 atoms in 60 copies"},
    };
    for (const RefusedCase& c : cases) {
        CMolecule m;
        const std::string error = ReadAndBuild(
            m, c.text, c.id, c.text == capsid || c.text == badOperator ? "capsid.cif" : "unit.pdb",
            c.memory);
        EXPECT_NE(error.find(c.words), std::string::npos) << c.what << ": " << error;
        // The unit is left as read.
        EXPECT_LE(m.slotCount, 25) << c.what;
    }
}

}  // namespace
