// Archive entries' assemblies, as gemmi reads the same files (gemmi grep of the mmCIF tables;
// gemmi convert of the PDB files, which turns REMARK 350 into those tables): Debian's
// python-biopython-doc ships them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "molecule/Molecule.h"

namespace {

const std::filesystem::path kEntries = "/usr/share/doc/python-biopython-doc/Tests/PDB";

struct EntryCase {
    const char* file;
    const char* row;     // the Info row
    const char* chains;  // the first part's chains, joined by commas
};

class ArchiveAssemblies : public testing::TestWithParam<EntryCase> {};

// A rotation read into the wrong places is, in general, no rotation.
bool IsRotation(const AssemblyTransform& t) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) {
                dot += t.m[i][k] * t.m[j][k];
            }
            if (std::abs(dot - (i == j ? 1.0 : 0.0)) > 1e-4) {
                return false;
            }
        }
    }
    return true;
}

TEST_P(ArchiveAssemblies, ReadAsGemmiReadsThem) {
    const std::filesystem::path path = kEntries / GetParam().file;
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is missing: scripts/deps.sh installs python-biopython-doc";
    }
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(path.string())) << m.lastError;
    EXPECT_EQ(AssembliesSummary(m.Assemblies()), GetParam().row);
    ASSERT_FALSE(m.Assemblies().empty());
    ASSERT_FALSE(m.Assemblies()[0].parts.empty());
    std::string chains;
    for (const std::string& c : m.Assemblies()[0].parts[0].chains) {
        chains += (chains.empty() ? "" : ",") + c;
    }
    EXPECT_EQ(chains, GetParam().chains);
    for (const Assembly& a : m.Assemblies()) {
        for (const AssemblyPart& p : a.parts) {
            for (const AssemblyTransform& t : p.transforms) {
                EXPECT_TRUE(IsRotation(t));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ArchiveAssemblies,
    testing::Values(EntryCase{"1A7G.cif.gz", "1 (dimeric, 2 copies)", "A,B,C,D"},
                    EntryCase{"1A8O.cif.gz", "1 (dimeric, 2 copies)", "A,B"},
                    EntryCase{"1AS5.cif.gz", "1 (monomeric, 1 copy)", "A"},
                    EntryCase{"1LCD.cif.gz", "1 (trimeric, 1 copy)", "A,B,C,D,E,F,G"},
                    EntryCase{"2BEG.cif.gz", "1 (pentameric, 1 copy)", "A,B,C,D,E"},
                    EntryCase{"2OFG.cif.gz", "1 (monomeric, 1 copy)", "A"},
                    EntryCase{"2XHE.cif.gz", "1 (dimeric, 1 copy)", "A,B,C,D"},
                    EntryCase{"3JQH.cif.gz", "1 (24-meric, 24 copies)", "A,B"},
                    EntryCase{"4CUP.cif.gz", "1 (dimeric, 2 copies)", "A,B,C,D,E,F"},
                    EntryCase{"4ZHL.cif.gz", "1 (dimeric, 1 copy)", "A,B,C,D"},
                    EntryCase{"1A8O.pdb.gz", "1 (dimeric, 2 copies)", "A"},
                    EntryCase{"2XHE.pdb.gz", "1 (dimeric, 1 copy)", "A,B"},
                    EntryCase{"7DDO.pdb.gz", "1 (dimeric, 1 copy)", "A,C"},
                    EntryCase{"2n0n_M1.pdb.gz", "1 (monomeric, 1 copy)", "A"}),
    [](const testing::TestParamInfo<EntryCase>& p) {
        std::string name = p.param.file;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The 24 operators of a helical entry, each in its place: operators 13 and 24 as gemmi grep gives
// their matrix[i][j] and vector[i].
TEST(ArchiveAssemblies, HelicalEntrysOperatorsInTheirPlaces) {
    const std::filesystem::path path = kEntries / "3JQH.cif.gz";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is missing: scripts/deps.sh installs python-biopython-doc";
    }
    CMolecule m;
    ASSERT_TRUE(m.ReadPdb(path.string())) << m.lastError;
    ASSERT_EQ(m.Assemblies().size(), 1u);
    const std::vector<AssemblyTransform>& t = m.Assemblies()[0].parts.at(0).transforms;
    ASSERT_EQ(t.size(), 24u);
    AssemblyTransform op13{{{0, -1, 0, 17.085}, {1, 0, 0, 17.085}, {0, 0, 1, 0}}};
    AssemblyTransform op24{{{0, 1, 0, -17.085}, {-1, 0, 0, 17.085}, {0, 0, 1, -36.72}}};
    EXPECT_EQ(t[12], op13);
    EXPECT_EQ(t[23], op24);
    // Each label the assembly names holds atoms of the chains the atoms keep.
    for (const char* label : {"A", "B"}) {
        bool found = false;
        for (const AssemblyChainLabel& c : m.ChainLabels()) {
            found = found || (c.label == label && !c.serialRuns.empty() && !c.author.empty());
        }
        EXPECT_TRUE(found) << label;
    }
}

// A file without assembly tables has none.
TEST(ArchiveAssemblies, EntriesWithoutThemHaveNone) {
    for (const char* file : {"1MOM_min.cif", "4Q9R_min.cif", "1LCD.pdb.gz", "header.pdb"}) {
        const std::filesystem::path path = kEntries / file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is missing: scripts/deps.sh installs python-biopython-doc";
        }
        CMolecule m;
        if (m.ReadPdb(path.string())) {
            EXPECT_TRUE(m.Assemblies().empty()) << file;
        }
    }
}

}  // namespace
