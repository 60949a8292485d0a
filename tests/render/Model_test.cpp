// CModel: the ".n3d" layout read through the archive, damaged files refused without reading
// outside the resource, and the two draw passes as the fake device records them.
#include "render/Model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/tools/ModelFixtures.h"

namespace {

bool SameVertex(const UnlitVertex& a, const UnlitVertex& b) {
    return std::memcmp(&a, &b, sizeof(UnlitVertex)) == 0;
}

// Batch sizes and material indices are chosen to expose mix-ups: the first group has 3 and then 6
// vertices, and the indices run 1, 0, 1, so a reader that swapped batches or numbered materials by
// batch would not match.
TEST(ModelLoad, ReadsGroupsBatchesAndMaterialsInFileOrder) {
    N3dModel source;
    source.groups.push_back({7, {{TestTriangles(1, 1.0f), 1}, {TestTriangles(2, 10.0f), 0}}});
    source.groups.push_back({-3, {{TestTriangles(1, 20.0f), 1}}});
    source.materials.push_back(TestMaterial(0.0f));
    source.materials.push_back(TestMaterial(0.5f, 0, "unused.bmp"));
    TestArchive archive(TestArchiveName());
    archive.AddModel("Two.n3d", WriteN3d(source));
    archive.Open();

    CModel model;
    ASSERT_TRUE(model.Load("Two.n3d")) << model.error;
    // These counts are asserted, not just expected, because the loops below use them to index both
    // the model and the source.
    ASSERT_EQ(model.groupCount, 2);
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_EQ(model.groups[0]->value, 7);
    EXPECT_EQ(model.groups[1]->value, -3);
    for (int g = 0; g < 2; ++g) {
        const ModelGroup& group = *model.groups[g];
        ASSERT_EQ(group.batchCount, static_cast<int32_t>(source.groups[g].batches.size()));
        for (size_t b = 0; b < group.batches.size(); ++b) {
            const ModelBatch& batch = group.batches[b];
            const N3dBatch& expected = source.groups[g].batches[b];
            ASSERT_EQ(batch.vertexCount, static_cast<int32_t>(expected.vertices.size()));
            for (size_t v = 0; v < expected.vertices.size(); ++v) {
                EXPECT_TRUE(SameVertex(batch.vertices[v], expected.vertices[v])) << g << b << v;
            }
            EXPECT_EQ(batch.materialIndex, expected.materialIndex);
            // Materials follow the groups in the file, so a batch's pointer can be resolved only
            // once both parts are read. It points into model.materials, which owns the object, and
            // is valid no longer than that.
            EXPECT_EQ(batch.material, model.materials[expected.materialIndex].get());
        }
    }
    const ModelMaterial& second = *model.materials[1];
    // A different channel is checked in each colour, so a reader that is off by one float, or
    // takes the three colours in another order, gets at least one of them wrong.
    EXPECT_FLOAT_EQ(second.colors.ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(second.colors.diffuse.b, 0.6f);
    EXPECT_FLOAT_EQ(second.colors.specular.r, 0.7f);
    EXPECT_FLOAT_EQ(second.transparency, 0.5f);
    EXPECT_EQ(second.textureName, "unused.bmp");
    EXPECT_EQ(second.texture, nullptr);  // flag 0: no texture is asked for
    // The slot just past materialCount stays null, so the fixed-size table can be told apart from
    // its filled part.
    EXPECT_EQ(model.materials[2], nullptr);
}

// The archive is open and holds another model, so it is the lookup of the name that fails here,
// not a missing or empty archive.
TEST(ModelLoad, MissingResourceFails) {
    TestArchive archive(TestArchiveName());
    archive.AddModel("Other.n3d", WriteN3d(OneBatchModel(TestMaterial(0.0f))));
    archive.Open();
    CModel model;
    EXPECT_FALSE(model.Load("Missing.n3d"));
    EXPECT_EQ(model.groupCount, 0);
}

// Without a loaded archive resources are plain files under the current directory, as bitmaps.
TEST(ModelLoad, WithoutAnArchiveReadsThePlainFile) {
    // A TestArchive left over from an earlier test would send Load to the archive instead of the
    // disk, so the test stops here if one is still set.
    ASSERT_EQ(theArchive, nullptr);
    const std::string name = "PlainFile_" + TestArchiveName(".n3d");
    std::filesystem::create_directories("Data/n3d");
    {
        // The inner block closes the stream, which flushes it, before Load opens the same file.
        // Binary mode keeps bytes equal to a newline from being translated on Windows.
        std::ofstream out("Data/n3d/" + name, std::ios::binary);
        out << WriteN3d(OneBatchModel(TestMaterial(0.0f), 2));
    }
    CModel model;
    EXPECT_TRUE(model.Load(name)) << model.error;
    EXPECT_EQ(model.groupCount, 1);
    std::filesystem::remove("Data/n3d/" + name);
    // With the file gone the same call fails, which shows that the first load came from the disk
    // and that Load keeps no copy under the name.
    EXPECT_FALSE(model.Load(name));
}

// The archive holds the model cut short and, right behind it, a resource with exactly the
// missing bytes: a reader that is not bounded by the entry's size would load it.
TEST(ModelLoad, NeverReadsIntoTheNextResource) {
    const std::string whole = WriteN3d(OneBatchModel(TestMaterial(0.0f), 2));
    // Materials come last in the layout, so the ten missing bytes belong to the material part. The
    // group has already been parsed when the data runs out, and the zero counts below show that it
    // is dropped again.
    const size_t cut = whole.size() - 10;
    TestArchive archive(TestArchiveName());
    archive.AddModel("Cut.n3d", whole.substr(0, cut));
    archive.Add("Data/n3d/Tail.bin", whole.substr(cut));
    archive.Open();
    CModel model;
    EXPECT_FALSE(model.Load("Cut.n3d"));
    EXPECT_EQ(model.groupCount, 0);
    EXPECT_EQ(model.materialCount, 0);
}

// The model has two groups and a material with a texture name, so the cut falls in turn inside
// counts, vertices, colours and the name itself.
TEST(ModelLoad, EveryShortenedFileFails) {
    N3dModel source = OneBatchModel(TestMaterial(0.0f, 1, "tex.bmp"));
    source.groups.push_back({1, {{TestTriangles(1), 0}}});
    const std::string whole = WriteN3d(source);
    CModel model;
    ASSERT_TRUE(model.Read(whole)) << model.error;
    for (size_t length = 0; length < whole.size(); ++length) {
        // The view ends early, but the rest of the file still lies behind it in memory. A reader
        // that ignored the view's length would find valid data there and return true, so this
        // catches an overrun without needing a crash.
        EXPECT_FALSE(model.Read(std::string_view(whole).substr(0, length))) << length;
        EXPECT_EQ(model.groupCount, 0) << length;
        EXPECT_EQ(model.materialCount, 0) << length;
    }
}

// Bytes of a file, field by field.
struct FileBytes {
    // The fields are written by hand so that a count can disagree with the data after it. The
    // order is group count; per group its value and batch count; per batch the vertex count,
    // vertices and material index; then the material count and the materials.
    ByteWriter out;
    // The comma operator writes the value and then yields *this, so the calls can be chained in
    // file order.
    FileBytes& Int(int32_t v) { return out.PutInt32(v), *this; }
    FileBytes& Floats(int n, float v = 0.5f) {
        for (int i = 0; i < n; ++i) out.PutFloat(v);
        return *this;
    }
    // A vertex is eight floats, 32 bytes, so Vertices(5) writes 160 bytes.
    FileBytes& Vertices(int n) { return Floats(8 * n); }
    // Colours, transparency 0, then the texture flag and name length given.
    FileBytes& MaterialHead(int32_t flag, int32_t nameLength) {
        // Twelve floats are three colours of four channels. With the transparency, the flag and
        // the name length the head is 60 bytes; the name's bytes would follow and are left to the
        // caller.
        return Floats(12).Floats(1, 0.0f).Int(flag).Int(nameLength);
    }
    std::string Bytes() const { return out.Bytes(); }
};

// The title also becomes the test's name, with other characters turned into underscores, so two
// titles must still differ after that change.
struct DamagedCase {
    const char* what;
    std::string bytes;
};

class DamagedModel : public ::testing::TestWithParam<DamagedCase> {};

// A good model is read first, so that groups and materials exist which the failing read has to
// clear. The slots are checked as well as the counts, because a zero count alone would not show an
// object left behind in the table.
TEST_P(DamagedModel, FailsAndKeepsNothing) {
    CModel model;
    ASSERT_TRUE(model.Read(WriteN3d(OneBatchModel(TestMaterial(0.0f)))));  // something to lose
    EXPECT_FALSE(model.Read(GetParam().bytes));
    EXPECT_FALSE(model.error.empty());
    EXPECT_EQ(model.groupCount, 0);
    EXPECT_EQ(model.materialCount, 0);
    for (const auto& group : model.groups) EXPECT_EQ(group, nullptr);
    for (const auto& material : model.materials) EXPECT_EQ(material, nullptr);
}

// Multiplied by the 32 bytes of a vertex this no longer fits in 32 bits: the low half of the
// product is -32 when taken as signed. A size check done in 32 bits would therefore let such a
// count pass.
constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

// Negative counts are followed by the fields a complete file would have. A reader whose loop
// simply ran zero times for -1 would go on, find a material count of 0 and accept the file. In
// "vertices beyond the data", 6 vertices need 192 bytes, but 160 bytes of vertices and two
// integers, 168 in all, are left.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedModel,
    ::testing::Values(
        DamagedCase{"empty", ""}, DamagedCase{"65 groups", FileBytes().Int(65).Bytes()},
        DamagedCase{"negative groups", FileBytes().Int(-1).Int(0).Bytes()},
        DamagedCase{"negative batches", FileBytes().Int(1).Int(0).Int(-2).Int(0).Bytes()},
        DamagedCase{"more batches than bytes", FileBytes().Int(1).Int(0).Int(kHuge).Int(0).Bytes()},
        DamagedCase{"negative vertices",
                    FileBytes().Int(1).Int(0).Int(1).Int(-3).Int(0).Int(0).Bytes()},
        DamagedCase{"vertices beyond the data",
                    FileBytes().Int(1).Int(0).Int(1).Int(6).Vertices(5).Int(0).Int(0).Bytes()},
        DamagedCase{"vertex count near the int limit",
                    FileBytes().Int(1).Int(0).Int(1).Int(kHuge).Vertices(1).Int(0).Int(0).Bytes()},
        DamagedCase{"33 materials", FileBytes().Int(0).Int(33).Bytes()},
        DamagedCase{"negative materials", FileBytes().Int(0).Int(-1).Bytes()},
        DamagedCase{"name beyond the data", FileBytes().Int(0).Int(1).MaterialHead(1, 9).Bytes()},
        DamagedCase{"name length near the int limit",
                    FileBytes().Int(0).Int(1).MaterialHead(1, kHuge).Bytes()},
        DamagedCase{"negative name length", FileBytes().Int(0).Int(1).MaterialHead(1, -1).Bytes()},
        DamagedCase{"no material count", FileBytes().Int(0).Bytes()},
        DamagedCase{"second material missing",
                    FileBytes().Int(0).Int(2).MaterialHead(0, 0).Bytes()}),
    [](const ::testing::TestParamInfo<DamagedCase>& testCase) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "65
        // groups" becomes "65_groups".
        std::string name = testCase.param.what;
        for (char& c : name) {
            // std::isalnum is undefined for negative values other than EOF, and a plain char may
            // be negative, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// Groups without batches are valid, so the group table can be filled cheaply. The one batch sits
// in the last group and names the last material, which tests the top index of both tables at once.
TEST(ModelLoad, TakesTheLargestCountsAllowed) {
    N3dModel source;
    for (int g = 0; g < CModel::kMaxGroups; ++g) source.groups.push_back({g, {}});
    for (int m = 0; m < CModel::kMaxMaterials; ++m) source.materials.push_back(TestMaterial(0.0f));
    source.groups.back().batches.push_back({TestTriangles(1), CModel::kMaxMaterials - 1});
    CModel model;
    ASSERT_TRUE(model.Read(WriteN3d(source))) << model.error;
    EXPECT_EQ(model.groupCount, CModel::kMaxGroups);
    EXPECT_EQ(model.materialCount, CModel::kMaxMaterials);
    EXPECT_EQ(model.groups[CModel::kMaxGroups - 1]->batches[0].material,
              model.materials[CModel::kMaxMaterials - 1].get());
}

// ---- drawing ---------------------------------------------------------------------------------

class ModelDraw : public ::testing::Test {
protected:
    // Loads source through a fresh archive.
    void Load(const N3dModel& source, CModel& model) {
        // Anything else a test needs in the archive, such as a bitmap, has to be added before this
        // helper is called, because the archive is opened here. A failed ASSERT leaves just the
        // helper; the test body carries on.
        archive_.AddModel("M.n3d", WriteN3d(source));
        archive_.Open();
        ASSERT_TRUE(model.Load("M.n3d")) << model.error;
    }
    // The pass is a member function pointer, so both passes go through the same steps. Draws and
    // log are emptied first, which leaves the calls of this one pass, and the draws are returned
    // by value, so a later call does not change them.
    std::vector<FakeDraw> DrawsOf(void (CModel::*pass)() const, const CModel& model) {
        target_.Device().ClearDraws();
        target_.Log().Clear();
        (model.*pass)();
        return target_.Device().Draws();
    }

    // Members are destroyed in reverse order, so the archive goes before the render target. The
    // models are locals of the test bodies and are gone before either.
    FakeRenderTarget target_;
    TestArchive archive_{TestArchiveName()};
};

// Both flags may be false: such a material is drawn by neither pass.
struct PassCase {
    float transparency;
    bool opaque;
    bool transparent;
};

class ModelPass : public ModelDraw, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ModelPass, TransparencyChoosesThePass) {
    CModel model;
    Load(OneBatchModel(TestMaterial(GetParam().transparency), 2), model);
    const std::vector<FakeDraw> opaque = DrawsOf(&CModel::DrawOpaque, model);
    const std::vector<FakeDraw> transparent = DrawsOf(&CModel::DrawTransparent, model);
    EXPECT_EQ(opaque.size(), GetParam().opaque ? 1u : 0u);
    EXPECT_EQ(transparent.size(), GetParam().transparent ? 1u : 0u);
    // At most one of the two lists has a draw in these cases, so this picks the one to inspect; if
    // both are empty the loop does not run. Two triangles give the six vertices, and that count is
    // asserted before memcmp reads them.
    for (const FakeDraw& draw : opaque.empty() ? transparent : opaque) {
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.fvf, D3DFVF_VERTEX);
        ASSERT_EQ(draw.vertexCount, 6u);
        EXPECT_EQ(std::memcmp(draw.vertices.data(), model.groups[0]->batches[0].vertices.data(),
                              6 * sizeof(UnlitVertex)),
                  0);
    }
}

// A material is opaque when its transparency equals zero and transparent when it is above zero.
// -0.0f equals zero, and 1e-7f is already transparent because there is no tolerance. -1.0f and NaN
// meet neither condition; comparisons of NaN with zero are false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelPass,
    ::testing::Values(PassCase{0.0f, true, false}, PassCase{-0.0f, true, false},
                      PassCase{0.5f, false, true}, PassCase{1e-7f, false, true},
                      PassCase{-1.0f, false, false}, PassCase{std::nanf(""), false, false}));

// One, two and three triangles give 3, 6 and 9 vertices, so the count in each logged draw names
// its batch. The order must be that of the file and not sorted by material, although the first and
// third batches share one.
TEST_F(ModelDraw, BatchesDrawInFileOrderWithTheirOwnMaterial) {
    N3dModel source;
    source.groups.push_back({0, {{TestTriangles(1), 1}, {TestTriangles(2), 0}}});
    source.groups.push_back({1, {{TestTriangles(3), 1}}});
    source.materials.push_back(TestMaterial(0.0f));
    N3dMaterial red = TestMaterial(0.0f);
    red.colors.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    source.materials.push_back(red);
    CModel model;
    Load(source, model);

    target_.Log().Clear();
    model.DrawOpaque();
    EXPECT_EQ(
        target_.Log().LinesOf({"SetTexture", "SetMaterial", "DrawPrimitive"}),
        (std::vector<std::string>{
            "SetTexture(0, null)", "SetMaterial()", "DrawPrimitive(TRIANGLELIST, 0x112, 3, 0x0)",
            "SetTexture(0, null)", "SetMaterial()", "DrawPrimitive(TRIANGLELIST, 0x112, 6, 0x0)",
            "SetTexture(0, null)", "SetMaterial()", "DrawPrimitive(TRIANGLELIST, 0x112, 9, 0x0)"}));
    // The last batch's material, built from its colours with MakeMaterial.
    const D3DMATERIAL7& set = target_.Device().Material();
    // Only the diffuse colour was changed to red, so ambient and specular still have the values
    // TestMaterial gives them.
    EXPECT_FLOAT_EQ(set.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(set.diffuse.g, 0.0f);
    EXPECT_FLOAT_EQ(set.ambient.b, 0.3f);
    EXPECT_FLOAT_EQ(set.specular.g, 0.8f);
    EXPECT_FLOAT_EQ(set.power, 1.0f);
}

// A file without groups is valid, unlike one with a negative count: it loads, and its material is
// kept though nothing uses it.
TEST_F(ModelDraw, ZeroGroupsLoadAndDrawNothing) {
    N3dModel source;
    source.materials.push_back(TestMaterial(0.0f));
    CModel model;
    Load(source, model);
    EXPECT_EQ(model.groupCount, 0);
    EXPECT_TRUE(DrawsOf(&CModel::DrawOpaque, model).empty());
    EXPECT_TRUE(DrawsOf(&CModel::DrawTransparent, model).empty());
    EXPECT_EQ(target_.Log().Count("SetMaterial"), 0);
}

// A batch naming a material the file does not have is kept but belongs to no pass; the rest of
// the model loads and draws.
TEST_F(ModelDraw, MaterialIndexOutsideTheMaterialsIsDrawnByNeitherPass) {
    // With one material, index 1 is the first one past the end and -1 lies below the start. Both
    // give a null material pointer, which each pass skips. The 9 vertices drawn are those of the
    // third batch, the one with a valid index.
    N3dModel source;
    source.groups.push_back(
        {0, {{TestTriangles(1), 1}, {TestTriangles(2), -1}, {TestTriangles(3), 0}}});
    source.materials.push_back(TestMaterial(0.5f));
    CModel model;
    Load(source, model);
    EXPECT_EQ(model.groups[0]->batches[0].material, nullptr);
    EXPECT_EQ(model.groups[0]->batches[1].material, nullptr);
    EXPECT_TRUE(DrawsOf(&CModel::DrawOpaque, model).empty());
    const std::vector<FakeDraw> drawn = DrawsOf(&CModel::DrawTransparent, model);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertexCount, 9u);
}

// The material stores the bare file name, and the texture is looked up under "Data/Textures/". The
// bitmap is added before Load because Load opens the archive.
TEST_F(ModelDraw, TexturedMaterialDrawsTheTextureUnderWhite) {
    RgbImage image(4, 4, {200, 100, 50});
    archive_.Add("Data/Textures/Tex.bmp", WriteBmp24(image));
    CModel model;
    Load(OneBatchModel(TestMaterial(0.0f, 1, "Tex.bmp")), model);
    const TextureEntry* texture = model.materials[0]->texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "Data/Textures/Tex.bmp");

    const std::vector<FakeDraw> drawn = DrawsOf(&CModel::DrawOpaque, model);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, texture->surface);
    const D3DMATERIAL7& set = target_.Device().Material();
    // These are the values of MakeWhiteMaterial, not the material's own colours. The texture is
    // multiplied by the lit colour, so the file's colours would tint it.
    EXPECT_FLOAT_EQ(set.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(set.ambient.g, 1.0f);
    EXPECT_FLOAT_EQ(set.specular.b, 0.5f);
}

struct UntexturedCase {
    int32_t flag;
    const char* name;
};

class ModelUntextured : public ModelDraw, public ::testing::WithParamInterface<UntexturedCase> {};

// An empty name, a texture the archive lacks, or flag 0 whatever the name: colours, no texture.
TEST_P(ModelUntextured, DrawsWithItsColours) {
    // The bitmap is present in all the cases, so with flag 0 the missing texture comes from the
    // flag and not from a failed lookup.
    archive_.Add("Data/Textures/Tex.bmp", WriteBmp24(RgbImage(4, 4, {200, 100, 50})));
    CModel model;
    Load(OneBatchModel(TestMaterial(0.0f, GetParam().flag, GetParam().name)), model);
    EXPECT_EQ(model.materials[0]->texture, nullptr);
    const std::vector<FakeDraw> drawn = DrawsOf(&CModel::DrawOpaque, model);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, nullptr);
    // 0.5 is the material's own diffuse green; the white material used under a texture would give
    // 1.0.
    EXPECT_FLOAT_EQ(target_.Device().Material().diffuse.g, 0.5f);
    // With flag 0 it is not enough that the texture goes unused: the empty table shows that it was
    // never loaded.
    if (GetParam().flag == 0) {
        for (const TextureEntry* entry : target_.Render().textureTable) EXPECT_EQ(entry, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelUntextured,
                         ::testing::Values(UntexturedCase{1, ""}, UntexturedCase{1, "Gone.bmp"},
                                           UntexturedCase{-5, ""}, UntexturedCase{0, "Tex.bmp"}));

// This test has no FakeRenderTarget, so there is no device, and both passes must return without
// using one. The assertion also stops the test if an earlier one left its device set.
TEST(ModelDrawWithoutDevice, DrawsNothingAndDoesNotFail) {
    CModel model;
    ASSERT_TRUE(model.Read(WriteN3d(OneBatchModel(TestMaterial(0.0f)))));
    ASSERT_EQ(theRenderDevice, nullptr);
    model.DrawOpaque();
    model.DrawTransparent();
}

}  // namespace
