// The bond search on long runs of atoms with one residue number must enter exactly the bonds,
// in exactly the entry order, that the plain scan from each atom enters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "config/EngineSettings.h"
#include "molecule/Molecule.h"
#include "tests/molecule/PdbFixtures.h"
#include "tests/support/PlainBonds.h"

namespace {

constexpr float kMax = 1.9f;
constexpr float kMin = 0.8f;

struct Layout {
    const char* what;
    int atoms;
    // Residue number and chain of the k-th atom.
    int (*residue)(int k, std::mt19937& random);
    char (*chain)(int k);
    // Where the k-th atom is; null: anywhere in a cube of about 8 cubic angstrom per atom.
    Vec3 (*position)(int k, std::mt19937& random) = nullptr;
    float minDistance = kMin;
};

// A few places, each shared by many atoms; neighbouring places are within bond reach of each
// other, some are too close and some too far.
Vec3 FewPlaces(int, std::mt19937& random) {
    const float places[][3] = {{0, 0, 0},     {1.5f, 0, 0}, {0.3f, 0, 0},   {0, 1.9f, 0},
                               {0, 0, 1.95f}, {40, 40, 40}, {40.8f, 40, 40}};
    const auto& p = places[random() % std::size(places)];
    return {p[0], p[1], p[2]};
}

// Atoms on a 1.5 angstrom square grid in z = 0, and one far above, which stretches the cell box
// far along z.
Vec3 PlaneAndAFarAtom(int k, std::mt19937&) {
    if (k == 1000) {
        return {0.0f, 0.0f, 125758.7f};
    }
    return {static_cast<float>(k % 70) * 1.5f, static_cast<float>(k / 70) * 1.5f, 0.0f};
}

class BondSearch : public testing::TestWithParam<Layout> {};

TEST_P(BondSearch, LongRunsBondLikeThePlainScan) {
    const Layout& layout = GetParam();
    std::mt19937 random(77);
    // About one atom per 8 cubic angstrom: every atom has several within bonding distance, and
    // some have more than four.
    const float side = std::cbrt(8.0f * static_cast<float>(layout.atoms));
    std::uniform_real_distribution<float> coordinate(0.0f, side);
    const char* names[] = {"C", "N", "O", "H", "CA", "HG"};
    CMolecule m;
    m.atoms.resize(static_cast<size_t>(layout.atoms) + 1);
    for (int k = 1; k <= layout.atoms; ++k) {
        if (random() % 50 == 0) {
            continue;  // a gap in the serials
        }
        AtomRecord& a = m.atoms[static_cast<size_t>(k)];
        a.serial = k;
        std::strcpy(a.element, names[random() % 6]);
        std::strcpy(a.residueName, random() % 8 == 0 ? "HOH" : "LIG");
        a.chainId = layout.chain(k);
        a.residueNumber = layout.residue(k, random);
        a.position = layout.position != nullptr
                         ? layout.position(k, random)
                         : Vec3{coordinate(random), coordinate(random), coordinate(random)};
        if (random() % 40 == 0) {
            a.bonds[random() % 4] = k > 1 ? k - 1 : -1;  // as left by a CONECT line
            a.bondCount = 1;
        }
        if (random() % 30 == 0 && k > 1) {
            a.position = m.atoms[static_cast<size_t>(k - 1)].position;  // closer than the minimum
        }
    }
    m.slotCount = static_cast<int32_t>(m.atoms.size());
    std::vector<AtomRecord> expected = m.atoms;
    reference::PlainBonds(expected, kMax, layout.minDistance);

    fixtures::TempFile dir("");
    EngineSettings settings(dir.dir() + "/Engine.ini");
    settings.MOLECULE_MAX_BONDDISTANCE = kMax;
    settings.MOLECULE_MIN_BONDDISTANCE = layout.minDistance;
    m.FindBonds(settings);

    size_t bonds = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(m.atoms[i].bondCount, expected[i].bondCount) << "slot " << i;
        for (int e = 0; e < 4; ++e) {
            ASSERT_EQ(m.atoms[i].bonds[e], expected[i].bonds[e]) << "slot " << i << " entry " << e;
            bonds += expected[i].bonds[e] != -1 ? 1 : 0;
        }
    }
    EXPECT_GT(bonds, 100u);  // the layout really bonds
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BondSearch,
    testing::Values(
        Layout{"one_residue", 6000, [](int, std::mt19937&) { return 7; }, [](int) { return 'A'; }},
        // Enough places for the search to run on several threads.
        Layout{"one_residue_side_by_side", 25000, [](int, std::mt19937&) { return 7; },
               [](int) { return 'A'; }},
        Layout{"two_alternating_residues", 6000, [](int k, std::mt19937&) { return 1 + k % 2; },
               [](int) { return 'A'; }},
        Layout{"long_residues_in_order", 6000, [](int k, std::mt19937&) { return k / 700; },
               [](int) { return 'A'; }},
        Layout{"residues_jumping_about", 6000,
               [](int k, std::mt19937& r) { return k / 500 + static_cast<int>(r() % 3); },
               [](int) { return 'A'; }},
        Layout{"chains_changing", 6000, [](int, std::mt19937&) { return 3; },
               [](int k) { return static_cast<char>('A' + k / 1500 % 2); }},
        Layout{"short_runs_mixed_in", 6000,
               [](int k, std::mt19937&) { return k < 3000 ? k / 5 : 9999; },
               [](int) { return ' '; }},
        Layout{"few_shared_places", 6000, [](int, std::mt19937&) { return 1; },
               [](int) { return 'A'; }, FewPlaces},
        Layout{"few_shared_places_no_lower_limit", 6000, [](int, std::mt19937&) { return 1; },
               [](int) { return 'A'; }, FewPlaces, 0.0f},
        Layout{"plane_and_a_far_atom", 6000, [](int, std::mt19937&) { return 1; },
               [](int) { return 'A'; }, PlaneAndAFarAtom}),
    [](const auto& tp) { return std::string(tp.param.what); });

}  // namespace
