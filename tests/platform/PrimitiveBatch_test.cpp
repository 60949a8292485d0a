// Unrolling strips, fans and line strips into lists: winding, first vertex, bad indices.
#include "platform/qt/PrimitiveBatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Appends arrays of all-zero vertices to a PrimitiveBatch and compares the index list it builds
// with one written out by hand. Only indices, counts and return values are looked at, so the
// vertex contents do not matter and nothing is drawn. The parameterised cases each make one append
// to an empty batch; the plain tests cover repeated draws, bad indices, mixed kinds and an unknown
// type.
struct Vertex32 {
    float v[8];
};

// Eight floats make 32 bytes, the size of one vertex in both D3DFVF_VERTEX and D3DFVF_LVERTEX, so
// the same array serves either format.
std::vector<Vertex32> Vertices(int n) {
    return std::vector<Vertex32>(static_cast<size_t>(n));
}

struct UnrollCase {
    const char* name;
    D3DPRIMITIVETYPE type;
    int vertexCount;
    // When set, each primitive's first vertex goes to the end of its group with the winding kept:
    // triangle (0, 1, 2) is listed as (1, 2, 0), line (0, 1) as (1, 0).
    bool lastVertexProvokes;
    std::vector<uint32_t> expected;
};

class Unroll : public ::testing::TestWithParam<UnrollCase> {};

TEST_P(Unroll, GivesListsWithTheSameWindingAndFirstVertex) {
    const UnrollCase& c = GetParam();
    PrimitiveBatch batch;
    batch.SetLastVertexProvokes(c.lastVertexProvokes);
    const auto v = Vertices(c.vertexCount);
    // Append must succeed even when the vertices make no whole primitive, as with a strip of two;
    // the list then just stays empty.
    ASSERT_TRUE(
        batch.Append(c.type, D3DFVF_LVERTEX, v.data(), static_cast<DWORD>(v.size()), nullptr, 0));
    EXPECT_EQ(batch.Indices(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Unroll,
    ::testing::Values(
        // The odd strip triangle (1, 2, 3) runs the other way: listed (1, 3, 2).
        UnrollCase{"strip", D3DPT_TRIANGLESTRIP, 5, false, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        UnrollCase{"strip_last", D3DPT_TRIANGLESTRIP, 4, true, {1, 2, 0, 3, 2, 1}},
        UnrollCase{"fan", D3DPT_TRIANGLEFAN, 5, false, {1, 2, 0, 2, 3, 0, 3, 4, 0}},
        UnrollCase{"list_drops_partial", D3DPT_TRIANGLELIST, 7, false, {0, 1, 2, 3, 4, 5}},
        UnrollCase{"line_strip", D3DPT_LINESTRIP, 4, false, {0, 1, 1, 2, 2, 3}},
        UnrollCase{"line_list_last", D3DPT_LINELIST, 5, true, {1, 0, 3, 2}},
        UnrollCase{"points", D3DPT_POINTLIST, 3, false, {0, 1, 2}},
        UnrollCase{"strip_too_short", D3DPT_TRIANGLESTRIP, 2, false, {}}),
    [](const ::testing::TestParamInfo<UnrollCase>& p) { return std::string(p.param.name); });

TEST(PrimitiveBatch, ConsecutiveDrawsShareOneListWithOffsetIndices) {
    PrimitiveBatch batch;
    const auto v = Vertices(4);
    batch.Append(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, v.data(), 4, nullptr, 0);
    batch.Append(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, v.data(), 4, nullptr, 0);
    EXPECT_EQ(batch.VertexCount(), 8u);
    // The second strip's indices are shifted by the four vertices already held, and its odd
    // triangle is swapped afresh: (1, 3, 2) becomes (5, 7, 6).
    EXPECT_EQ(batch.Indices(), (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
}

TEST(PrimitiveBatch, IndicesPastTheVerticesDropOnlyTheirPrimitive) {
    PrimitiveBatch batch;
    const auto v = Vertices(3);
    // 3 is the first index past the three vertices.
    const uint16_t indices[] = {0, 1, 1, 3, 1, 7, 2, 0, 65535, 2};
    // Read in pairs, (0, 1) and (2, 0) stay, while (1, 3), (1, 7) and (65535, 2) each name a
    // missing vertex and go.
    batch.Append(D3DPT_LINELIST, D3DFVF_LVERTEX, v.data(), 3, indices, 10);
    EXPECT_EQ(batch.Indices(), (std::vector<uint32_t>{0, 1, 2, 0}));
}

TEST(PrimitiveBatch, AcceptsOnlyTheSameKindWhileNotEmpty) {
    PrimitiveBatch batch;
    EXPECT_TRUE(batch.Accepts(PrimitiveClass::kLines, D3DFVF_VERTEX, 4));
    const auto v = Vertices(4);
    batch.Append(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, v.data(), 4, nullptr, 0);
    EXPECT_TRUE(batch.Accepts(PrimitiveClass::kTriangles, D3DFVF_VERTEX, 4));
    EXPECT_FALSE(batch.Accepts(PrimitiveClass::kLines, D3DFVF_VERTEX, 4));
    EXPECT_FALSE(batch.Accepts(PrimitiveClass::kTriangles, D3DFVF_LVERTEX, 4));
    // Class and format match here, so it is the count that refuses: four vertices held plus
    // kFlushVertices more exceed the limit.
    EXPECT_FALSE(batch.Accepts(PrimitiveClass::kTriangles, D3DFVF_VERTEX,
                               static_cast<DWORD>(PrimitiveBatch::kFlushVertices)));
}

TEST(PrimitiveBatch, UnknownTypeIsRefused) {
    PrimitiveBatch batch;
    const auto v = Vertices(3);
    EXPECT_FALSE(
        batch.Append(static_cast<D3DPRIMITIVETYPE>(99), D3DFVF_VERTEX, v.data(), 3, nullptr, 0));
    EXPECT_TRUE(batch.Empty());
}

}  // namespace
