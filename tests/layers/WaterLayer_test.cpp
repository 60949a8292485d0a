// The water layer against the recording device: the angle test, the squares facing the
// camera whatever the molecule's turn, and the states around them.
#include "layers/WaterLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layers/MoleculeLayers.h"
#include "tests/layers/LayerFixtures.h"

namespace {

using fixtures::VerticesOf;

constexpr float kPi = 3.14159265f;

class WaterLayerTest : public fixtures::FakeDeviceTest {
protected:
    // The camera at the origin looking down +z, as the layer sees it.
    CameraView camera_{Vec3{0, 0, 0}, Vec3{0, 0, 10}, Mat4Identity()};
};

TEST_F(WaterLayerTest, DrawsOnlyAtomsWithinTheAngle) {
    const struct {
        float degrees;
        bool drawn;
    } cases[] = {{0, true}, {36, true}, {37, false}, {90, false}, {180, false}};
    for (const auto& c : cases) {
        d3d().ClearDraws();
        fixtures::MoleculeMaker m;
        const float a = c.degrees * kPi / 180.0f;
        m.Water(1, {50.0f * std::sin(a), 0.0f, 50.0f * std::cos(a)});
        CMoleculeLayers layers(m.molecule, device());
        layers.DrawWater(Mat4Identity(), QuatIdentity(), camera_);
        EXPECT_EQ(d3d().Draws().size(), c.drawn ? 1u : 0u) << c.degrees << " degrees";
    }
}

TEST_F(WaterLayerTest, CallStreamKeepsTheCullModeAndTheTexture) {
    fixtures::MoleculeMaker m;
    m.Water(1, {0, 0, 20});
    m.Water(2, {0, 0, -20});  // behind the eye
    m.Water(3, {1, 0, 30});
    d3d().SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    log().Clear();
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawWater(Mat4Identity(), QuatIdentity(), camera_);
    const std::vector<std::string> expected = {
        "GetRenderState(CULLMODE)",
        "SetRenderState(CULLMODE, 1)",
        "SetRenderState(LIGHTING, 0)",
        "SetTexture(0, null)",  // the molecule has no water texture here
        "DrawPrimitive(TRIANGLESTRIP, 0x1e2, 4, 0x0)",
        "DrawPrimitive(TRIANGLESTRIP, 0x1e2, 4, 0x0)",
        "SetRenderState(CULLMODE, 2)",
        "SetRenderState(LIGHTING, 1)",
    };
    EXPECT_EQ(LayerCalls(), expected);
    // Corners in strip order, white, with the texture's corners.
    const auto v = VerticesOf<LitVertex>(d3d().Draws()[0]);
    const float corners[4][4] = {
        {-0.5f, 0.5f, 0, 0}, {-0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, corners[k][0]);
        EXPECT_FLOAT_EQ(v[k].y, corners[k][1]);
        EXPECT_FLOAT_EQ(v[k].z, 20.0f);
        EXPECT_FLOAT_EQ(v[k].tu, corners[k][2]);
        EXPECT_FLOAT_EQ(v[k].tv, corners[k][3]);
        EXPECT_EQ(v[k].color, 0x00FFFFFFu);
        EXPECT_EQ(v[k].specular, 0u);
    }
}

TEST_F(WaterLayerTest, SquaresFaceTheCameraWhateverTheTurn) {
    // The molecule turned and scaled by 3 and moved in front of a camera that looks along a
    // slant: in the world every square must lie across the viewing direction, side 3.
    const Quat orientation = QuatNormalize(QuatFromAxisAngle(0.9f, Vec3{0.3f, 1.0f, -0.2f}));
    const Mat4 world =
        Mat4Multiply(Mat4Multiply(Mat4Translation(Vec3{5, -4, 60}), Mat4Scaling(Vec3{3, 3, 3})),
                     Mat4FromQuat(orientation));
    const Vec3 eye{2, 3, -10}, target{5, -4, 60};
    Mat4 view = Mat4LookAt(eye, target, Vec3{0, 1, 0}, 0.0f);
    view._41 = view._42 = view._43 = 0.0f;
    const CameraView camera{eye, target, Mat4Inverse(view)};
    fixtures::MoleculeMaker m;
    m.Water(1, {0.5f, -0.25f, 1.0f});
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawWater(world, orientation, camera);
    ASSERT_EQ(d3d().Draws().size(), 1u);
    const auto v = VerticesOf<LitVertex>(d3d().Draws()[0]);
    Vec3 w[4];
    for (int k = 0; k < 4; ++k) w[k] = Vec3TransformPoint(fixtures::PositionOf(v[k]), world);
    const Vec3 viewDir = Vec3Normalize(Vec3Sub(target, eye));
    const Vec3 across = Vec3Sub(w[2], w[0]);  // along the top edge
    const Vec3 down = Vec3Sub(w[1], w[0]);    // along the left edge
    EXPECT_NEAR(Vec3Dot(across, viewDir), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(down, viewDir), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3Length(across), 3.0f, 1e-4f);
    EXPECT_NEAR(Vec3Length(down), 3.0f, 1e-4f);
    // Centred on the atom.
    const Vec3 centre = Vec3Scale(Vec3Add(w[0], w[3]), 0.5f);
    const Vec3 atom = Vec3TransformPoint(Vec3{0.5f, -0.25f, 1.0f}, world);
    EXPECT_NEAR(Vec3Length(Vec3Sub(centre, atom)), 0.0f, 1e-4f);
}

TEST_F(WaterLayerTest, NoWaterTouchesNothing) {
    fixtures::MoleculeMaker m;
    m.Atom(1, {0, 0, 5});
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawWater(Mat4Identity(), QuatIdentity(), camera_);
    EXPECT_TRUE(log().Calls().empty());
}

TEST_F(WaterLayerTest, WorldWithoutValueDrawsNoSquare) {
    // A NaN scale in the settings makes a NaN world matrix: no direction, no square.
    fixtures::MoleculeMaker m;
    m.Water(1, {0, 0, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CMoleculeLayers layers(m.molecule, device());
    layers.DrawWater(Mat4Scaling(Vec3{nan, nan, nan}), QuatIdentity(), camera_);
    EXPECT_TRUE(d3d().Draws().empty());
    EXPECT_EQ(d3d().RenderState(D3DRENDERSTATE_LIGHTING), 1u);
}

}  // namespace
