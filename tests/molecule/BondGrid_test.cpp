// The bond search's cell grid: atoms at one place become one site, and no layout of the cells
// piles many of them into one bucket, however far apart some atoms lie.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "molecule/BondGrid.h"

namespace {

constexpr float kMax = 1.9f;
// Wider than any cell the grid makes for kMax.
constexpr float kCellSize = 1.9f * 1.01f;

std::vector<AtomRecord> AtomsAt(const std::vector<Vec3>& places) {
    std::vector<AtomRecord> atoms(places.size() + 1);
    for (size_t k = 0; k < places.size(); ++k) {
        atoms[k + 1].serial = static_cast<int32_t>(k + 1);
        atoms[k + 1].position = places[k];
    }
    return atoms;
}

struct Layout {
    const char* what;
    std::vector<Vec3> places;
};

std::vector<Vec3> Plane(int count, float spacing, int axis, float farAway) {
    std::vector<Vec3> places;
    for (int k = 0; k < count; ++k) {
        const float u = static_cast<float>(k % 150) * spacing;
        const float v = static_cast<float>(k / 150) * spacing;
        places.push_back(axis == 0 ? Vec3{0, u, v} : axis == 1 ? Vec3{u, 0, v} : Vec3{u, v, 0});
    }
    Vec3 far;
    (axis == 0 ? far.x : axis == 1 ? far.y : far.z) = farAway;
    places.push_back(far);
    return places;
}

// Cells a power of two apart along one axis: a row-by-row fold of the cells into a table of a
// power-of-two size puts them all into one bucket.
std::vector<Vec3> Line(int count, int axis, float cellsApart) {
    std::vector<Vec3> places;
    for (int k = 0; k < count; ++k) {
        const float t = (static_cast<float>(k) * cellsApart + 0.5f) * kCellSize;
        places.push_back(axis == 0 ? Vec3{t, 0, 0} : axis == 1 ? Vec3{0, t, 0} : Vec3{0, 0, t});
    }
    return places;
}

class BondGridLayout : public testing::TestWithParam<Layout> {};

TEST_P(BondGridLayout, NoBucketHoldsManySites) {
    const std::vector<AtomRecord> atoms = AtomsAt(GetParam().places);
    const CBondGrid grid(atoms, kMax);
    ASSERT_EQ(grid.Sites().size(), GetParam().places.size());
    EXPECT_LE(grid.LargestBucket(), 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BondGridLayout,
    testing::Values(Layout{"plane_z_and_far_atom", Plane(20000, 2.0f, 2, 125758.7f)},
                    Layout{"plane_y_and_far_atom", Plane(20000, 2.0f, 1, 125758.7f)},
                    Layout{"plane_x_and_far_atom", Plane(20000, 2.0f, 0, -125758.7f)},
                    Layout{"line_z_table_apart", Line(8000, 2, 32768.0f)},
                    Layout{"line_y_table_apart", Line(8000, 1, 32768.0f)},
                    Layout{"line_x_cells_apart", Line(8000, 0, 16.0f)}),
    [](const auto& tp) { return std::string(tp.param.what); });

TEST(BondGrid, AtomsAtOnePlaceAreOneSite) {
    // Three places, one of them also given as -0, which is another bit pattern but the same
    // distance from everything: a site of its own does no harm.
    std::vector<Vec3> places;
    for (int k = 0; k < 3000; ++k) {
        places.push_back(k % 3 == 0   ? Vec3{0, 0, 0}
                         : k % 3 == 1 ? Vec3{1.5f, 0, 0}
                                      : Vec3{0, 1, 0});
    }
    places.push_back({-0.0f, 0, 0});
    std::vector<AtomRecord> atoms = AtomsAt(places);
    atoms[5].serial = 0;  // an empty slot belongs to no site
    const CBondGrid grid(atoms, kMax);
    ASSERT_EQ(grid.Sites().size(), 4u);
    size_t slots = 0;
    for (const CBondGrid::Site& site : grid.Sites()) {
        const auto* first = grid.Slots().data() + site.first;
        for (uint32_t k = 0; k < site.count; ++k) {
            const AtomRecord& a = atoms[static_cast<size_t>(first[k])];
            EXPECT_EQ(std::memcmp(&a.position, &site.position, sizeof(Vec3)), 0);
            if (k > 0) {
                EXPECT_LT(first[k - 1], first[k]);  // ascending
            }
        }
        slots += site.count;
        std::vector<const CBondGrid::Site*> near;
        grid.SitesNear(site, near);
        EXPECT_EQ(near.size(), 4u);  // all four lie in neighbouring cells
    }
    EXPECT_EQ(slots, places.size() - 1);
}

}  // namespace
