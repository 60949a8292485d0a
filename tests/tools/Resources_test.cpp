// The archive the asset generator built: every resource is there and readable by the program's
// own readers, the models show their outside to the default culling with outward normals, the
// font has its cells, and the transparent colour appears in the water texture only around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "render/BitmapFile.h"
#include "render/Model.h"
#include "render/ResourceArchive.h"

namespace {

constexpr char kCharset[] = "Data/Gfx/Charset.bmp";
constexpr char kTransCol[] = "Data/Textures/TransCol.bmp";
constexpr char kWater[] = "Data/Textures/H2O.bmp";
const char* const kModels[] = {"UBoot.n3d", "Blase.n3d", "W\xFCrfel.n3d"};

class ResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(archive_.Open(TESSALINE_RESOURCES)) << archive_.error;
    }
    void SetUp() override { theArchive = &archive_; }
    void TearDown() override { theArchive = nullptr; }

    static CResourceArchive archive_;
};
CResourceArchive ResourcesTest::archive_;

// A 24-bit bitmap's pixels as 0xRRGGBB, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

Pixels ReadPixels(const std::string& name) {
    CBitmapFile bitmap;
    Pixels pixels;
    EXPECT_TRUE(bitmap.Load(name)) << name << ": " << bitmap.error;
    if (bitmap.data.size() < 16)
        return pixels;
    const int bitCount = bitmap.data[14] | (bitmap.data[15] << 8);
    EXPECT_EQ(bitCount, 24) << name;
    EXPECT_GT(bitmap.height, 0) << name << " is stored bottom row first";
    if (bitCount != 24 || bitmap.height <= 0)
        return pixels;
    pixels.width = bitmap.width;
    pixels.height = bitmap.height;
    const size_t rowBytes = (static_cast<size_t>(bitmap.width) * 3 + 3) & ~size_t{3};
    for (int y = 0; y < bitmap.height; ++y) {
        const size_t row = bitmap.bits + static_cast<size_t>(bitmap.height - 1 - y) * rowBytes;
        for (int x = 0; x < bitmap.width; ++x) {
            const uint8_t* p = &bitmap.data.at(row + static_cast<size_t>(x) * 3 + 2) - 2;
            pixels.rgb.push_back((uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
        }
    }
    return pixels;
}

// The colour as a 16-bit RGB565 display would hold it.
uint32_t To565(uint32_t rgb) {
    return ((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F);
}

TEST_F(ResourcesTest, HoldsEveryResourceUnderTheNamesTheProgramAsks) {
    EXPECT_EQ(archive_.header.size(), 18u);
    for (const std::string name : {kCharset, kTransCol, kWater}) {
        EXPECT_GE(archive_.FindEntry(name), 0) << name;
    }
    for (const std::string name : kModels)
        EXPECT_GE(archive_.FindEntry("Data/n3d/" + name), 0) << name;
    // The cube's ü is one byte in the archive, not UTF-8.
    bool cubeFound = false;
    for (const ArchiveEntry& entry : archive_.entries)
        cubeFound |= entry.name == "data/n3d/w\xFCrfel.n3d";
    EXPECT_TRUE(cubeFound);
}

TEST_F(ResourcesTest, EveryModelLoadsWithMaterialsAndTexturesThatExist) {
    bool sawOpaque = false, sawTransparent = false;
    for (const std::string name : kModels) {
        CModel model;
        ASSERT_TRUE(model.Load(name)) << name << ": " << model.error;
        EXPECT_GT(model.groupCount, 0) << name;
        for (int g = 0; g < model.groupCount; ++g) {
            for (const ModelBatch& batch : model.groups[g]->batches) {
                ASSERT_NE(batch.material, nullptr) << name;
                EXPECT_GT(batch.vertexCount, 0) << name;
                EXPECT_EQ(batch.vertexCount % 3, 0) << name;
                const bool transparent = batch.material->transparency > 0.0f;
                EXPECT_TRUE(transparent || batch.material->transparency == 0.0f) << name;
                if (name == "UBoot.n3d")
                    (transparent ? sawTransparent : sawOpaque) = true;
                // The bubble and the cube are only drawn by the transparent pass.
                if (name != "UBoot.n3d") {
                    EXPECT_TRUE(transparent) << name;
                }
            }
        }
        for (int m = 0; m < model.materialCount; ++m) {
            const std::string& texture = model.materials[m]->textureName;
            if (!texture.empty()) {
                CBitmapFile bitmap;
                EXPECT_TRUE(bitmap.Load("Data/Textures/" + texture)) << texture;
            }
        }
    }
    EXPECT_TRUE(sawOpaque);
    EXPECT_TRUE(sawTransparent);
}

struct P {
    double x, y, z;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(P a, P b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P Cross(P a, P b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(P a) {
    return std::sqrt(Dot(a, a));
}

// Every group of the generated models is one closed convex solid. For each triangle, the
// normal of its winding, cross(b - a, c - a), must have all of the solid on its inner side
// (it faces out, so the default culling of counter-clockwise faces keeps it when seen from
// outside), its corner normals must be unit and lean the same way, and every edge must be
// met once in each direction by the triangles around it (no hole, no flipped face).
TEST_F(ResourcesTest, EveryPartIsClosedWoundOutwardsWithOutwardNormals) {
    for (const std::string name : kModels) {
        CModel model;
        ASSERT_TRUE(model.Load(name)) << name;
        for (int g = 0; g < model.groupCount; ++g) {
            std::vector<P> points, normals;
            for (const ModelBatch& batch : model.groups[g]->batches) {
                for (const UnlitVertex& v : batch.vertices) {
                    points.push_back({v.x, v.y, v.z});
                    normals.push_back({v.nx, v.ny, v.nz});
                }
            }
            P centre{0, 0, 0};
            double extent = 0;
            for (const P& p : points) centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
            centre = {centre.x / points.size(), centre.y / points.size(), centre.z / points.size()};
            for (const P& p : points) extent = std::fmax(extent, Length(p - centre));
            const double tolerance = 1e-4 * extent;

            std::map<std::tuple<long, long, long>, int> ids;
            auto id = [&](const P& p) {
                const auto key = std::make_tuple(std::lround(p.x * 100), std::lround(p.y * 100),
                                                 std::lround(p.z * 100));
                return ids.emplace(key, static_cast<int>(ids.size())).first->second;
            };
            std::map<std::pair<int, int>, int> edges;
            int bad = 0;
            for (size_t t = 0; t + 2 < points.size(); t += 3) {
                const P& a = points[t];
                const P face = Cross(points[t + 1] - a, points[t + 2] - a);
                const P n{face.x / Length(face), face.y / Length(face), face.z / Length(face)};
                EXPECT_GT(Dot(n, a - centre), 0.0)
                    << name << " group " << g << " triangle " << t / 3;
                for (const P& p : points) {
                    if (Dot(n, p - a) > tolerance)
                        ++bad;
                }
                for (size_t k = 0; k < 3; ++k) {
                    EXPECT_NEAR(Length(normals[t + k]), 1.0, 1e-4) << name << " group " << g;
                    EXPECT_GT(Dot(normals[t + k], n), 0.0)
                        << name << " group " << g << " triangle " << t / 3;
                    ++edges[{id(points[t + k]), id(points[t + (k + 1) % 3])}];
                }
            }
            EXPECT_EQ(bad, 0) << name << " group " << g << ": points outside a face's plane";
            for (const auto& [edge, count] : edges) {
                const auto back = edges.find({edge.second, edge.first});
                EXPECT_EQ(count, 1) << name << " group " << g;
                EXPECT_TRUE(back != edges.end() && back->second == 1) << name << " group " << g;
            }
        }
    }
}

TEST_F(ResourcesTest, FontHasItsCellsWithLightGlyphsOnBlack) {
    const Pixels font = ReadPixels(kCharset);
    ASSERT_GE(font.width, 320);
    ASSERT_GE(font.height, 27);
    EXPECT_EQ(font.height % 9, 0);
    for (uint32_t c : font.rgb) {
        const bool light =
            ((c >> 16) & 0xFF) >= 160 && ((c >> 8) & 0xFF) >= 160 && (c & 0xFF) >= 160;
        ASSERT_TRUE(c == 0 || light) << std::hex << c;
    }
    auto inked = [&](int code) {
        const int left = (code - 32) % 40 * 8, top = (code - 32) / 40 * 9;
        int count = 0;
        for (int y = top; y < top + 9; ++y) {
            for (int x = left; x < left + 8; ++x) count += font.At(x, y) != 0;
        }
        return count;
    };
    EXPECT_EQ(inked(' '), 0);
    for (int code = 33; code < 127; ++code) EXPECT_GT(inked(code), 0) << static_cast<char>(code);
    // Neighbouring glyphs keep a gap: no ink in a cell's first column or top row.
    for (int y = 0; y < font.height; ++y) {
        for (int x = 0; x < font.width; ++x) {
            if (x % 8 == 0 || y % 9 == 0) {
                EXPECT_EQ(font.At(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(ResourcesTest, TransparentColourSurroundsTheWaterMoleculeAndNothingElse) {
    const Pixels key = ReadPixels(kTransCol);
    ASSERT_FALSE(key.rgb.empty());
    const uint32_t transparent = key.At(0, 0);
    for (uint32_t c : key.rgb) EXPECT_EQ(c, transparent);

    const Pixels water = ReadPixels(kWater);
    ASSERT_FALSE(water.rgb.empty());
    // Flood the transparent colour in from the border: every texel of that colour must be
    // reached, so none of it lies inside the molecule.
    std::vector<bool> background(water.rgb.size(), false);
    std::vector<std::pair<int, int>> todo;
    for (int x = 0; x < water.width; ++x) todo.insert(todo.end(), {{x, 0}, {x, water.height - 1}});
    for (int y = 0; y < water.height; ++y) todo.insert(todo.end(), {{0, y}, {water.width - 1, y}});
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= water.width || y >= water.height)
            continue;
        const size_t i = static_cast<size_t>(y * water.width + x);
        if (background[i] || water.rgb[i] != transparent)
            continue;
        background[i] = true;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int red = 0, lightLeft = 0, lightRight = 0;
    for (int y = 0; y < water.height; ++y) {
        for (int x = 0; x < water.width; ++x) {
            const size_t i = static_cast<size_t>(y * water.width + x);
            const uint32_t c = water.rgb[i];
            if (background[i])
                continue;
            ASSERT_NE(c, transparent) << x << "," << y;
            // Neither the 16-bit display format may fold it into the transparent colour, nor
            // may it be pure black, which the loader turns into another colour.
            ASSERT_NE(To565(c), To565(transparent)) << x << "," << y;
            ASSERT_NE(c & 0xFFFFFF, 0u) << x << "," << y;
            const int r = (c >> 16) & 0xFF, gr = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r > 120 && gr < 80 && b < 80)
                ++red;
            if (r > 150 && gr > 150 && b > 150)
                (x < water.width / 2 ? lightLeft : lightRight)++;
        }
    }
    EXPECT_EQ(water.At(0, 0), transparent);
    EXPECT_GT(red, 200);       // an oxygen ball
    EXPECT_GT(lightLeft, 50);  // and a hydrogen on each side
    EXPECT_GT(lightRight, 50);
}

}  // namespace
