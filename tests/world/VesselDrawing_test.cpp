// What the vessel and its bubbles draw, against the recording display fake: the model's two
// passes, the information texts, the speed bar through the overlay camera with the states it
// sets and restores, a missing model, and bubbles turned towards the camera.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/ModelFixtures.h"
#include "tests/world/VesselTestRig.h"

namespace {

// Runs single passes of the vessel and its bubbles on the fake device and checks the recorded
// draws, transforms, render states and head-up texts. VesselDrawing puts known states on the
// device first, and its Pass wraps Draw or DrawBlended in a scene; draws pile up in the device
// until ClearDraws, texts in the list until ClearHudTexts. Models come from a test archive that
// has to be opened before GetModel, a tick or Build looks for them. SceneVessel repeats the
// essentials with the vessel that Build puts into a whole scene.
std::vector<LitVertex> LitVertices(const FakeDraw& draw) {
    std::vector<LitVertex> vertices(draw.vertexCount);
    // The bytes are taken as they are, so the draw must be in the D3DFVF_LVERTEX format; other
    // formats have another vertex layout.
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(LitVertex));
    return vertices;
}

class VesselDrawing : public vesseltest::VesselRig {
protected:
    void SetUp() override {
        VesselRig::SetUp();
        StartDevice();
        // The main camera's view on the device, as a frame starts.
        MainCamera->Update();
        // These values differ from the ones the speed bar draws with, so both a missing change and
        // a missing restore show up in the tests.
        fake_.Device()->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
        fake_.Device()->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
        fake_.Device()->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
        fake_.Log().Clear();
    }
    FakeDirect3DDevice& Device() { return *fake_.Device(); }
    Mat4 DeviceTransform(D3DTRANSFORMSTATETYPE which) {
        return std::bit_cast<Mat4>(Device().Transform(which));
    }
    // One pass of the vessel inside a scene, as the frame runs it.
    void Pass(bool blended) {
        Device().BeginScene();
        if (blended)
            vessel_->DrawBlended();
        else
            vessel_->Draw();
        Device().EndScene();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const HudText* t : HudTexts) {
            if (t)
                texts.push_back(std::to_string(t->x) + "," + std::to_string(t->y) + " " + t->text);
        }
        return texts;
    }
};

bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(VesselDrawing, TheInformationTextsAtTheTopLeft) {
    Pass(false);
    const std::vector<std::string> expected = {
        "0,0 -Explorer-",
        "0,16 Camera #1",
        "0,32 Pos x: 0.00  Pos y: 0.00  Pos z: 600.00",
        "0,48 Rot x: 0.00  Rot y: 0.00  Rot z: 0.00",
        "0,64 Scale x: 0.50  Scale y: 0.50  Scale z: 0.50",
    };
    EXPECT_EQ(Texts(), expected);

    ClearHudTexts();
    // The number shown is CameraMode plus one.
    CameraMode = 1;
    vessel_->position = Vec3{-1.5f, 2.25f, 612.5f};
    // The arc sines of the quaternion's components: half the angle of a turn about one axis.
    vessel_->orientation = QuatFromAxisAngle(1.0f, Vec3{0.0f, 1.0f, 0.0f});
    vessel_->scale = Vec3{1.0f, 0.05f, 12.75f};
    Pass(false);
    const std::vector<std::string> moved = {
        "0,0 -Explorer-",
        "0,16 Camera #2",
        "0,32 Pos x: -1.50  Pos y: 2.25  Pos z: 612.50",
        "0,48 Rot x: 0.00  Rot y: 0.50  Rot z: 0.00",
        "0,64 Scale x: 1.00  Scale y: 0.05  Scale z: 12.75",
    };
    EXPECT_EQ(Texts(), moved);
}

TEST_F(VesselDrawing, WithoutInformationNoTextsButTheSpeedBarStays) {
    ShowInfo = false;
    Pass(false);
    EXPECT_TRUE(Texts().empty());
    Pass(true);
    EXPECT_EQ(Device().Draws().size(), 1u);
}

TEST_F(VesselDrawing, TheSpeedBarIsDrawnThroughTheOverlayCameraWithLightZBufferAndCullingOff) {
    vessel_->speed = 2.0f;
    // The restoring calls fail, so the device keeps the states the bar was drawn with.
    fake_.Log().FailCall("Device.SetRenderState", DDERR_GENERIC, 4, 3);
    fake_.Log().FailCall("Device.SetTransform", DDERR_GENERIC, 4, 1);
    Pass(true);
    ASSERT_EQ(Device().Draws().size(), 1u);
    const FakeDraw& bar = Device().Draws()[0];
    EXPECT_EQ(bar.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(bar.fvf, D3DFVF_LVERTEX);
    EXPECT_EQ(bar.texture, nullptr);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_LIGHTING), 0u);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_ZENABLE), D3DZB_FALSE);
    // A negative speed mirrors the strip to the left and so reverses its winding. With culling on,
    // the bar would vanish in one of the two directions.
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_CULLMODE), D3DCULL_NONE);
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), HudCamera->view));
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_WORLD),
                           Mat4Translation(Vec3{-38.0f, -32.0f, 0.0f})));

    // Ten units long at the default top speed, from black to green.
    const std::vector<LitVertex> v = LitVertices(bar);
    // The bar is 5 units long per unit of speed, so 2.0 gives 10. Its corners alternate between
    // bottom and top, as a strip of two triangles needs, and only the last two move with the
    // speed.
    ASSERT_EQ(v.size(), 4u);
    const float xs[] = {0.0f, 0.0f, 10.0f, 10.0f};
    const float ys[] = {0.0f, 2.0f, 0.0f, 2.0f};
    const D3DCOLOR colors[] = {0x000000, 0x000000, 0x00FF00, 0x00FF00};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, xs[i]) << i;
        EXPECT_EQ(v[i].y, ys[i]) << i;
        EXPECT_EQ(v[i].z, 0.0f) << i;
        EXPECT_EQ(v[i].color, colors[i]) << i;
        EXPECT_EQ(v[i].specular, 0u) << i;
        EXPECT_EQ(v[i].tu, 0.0f) << i;
        EXPECT_EQ(v[i].tv, 0.0f) << i;
    }
}

TEST_F(VesselDrawing, AfterTheBarTheStatesAndTheViewAreBack) {
    vessel_->speed = -0.5f;
    Pass(true);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_CULLMODE), D3DCULL_CW);
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), MainCamera->view));
    // Backwards: red, growing to the left.
    const std::vector<LitVertex> v = LitVertices(Device().Draws().at(0));
    // -0.5 * 5 = -2.5: the same scale as forwards, with the sign kept.
    EXPECT_EQ(v[2].x, -2.5f);
    EXPECT_EQ(v[3].x, -2.5f);
    EXPECT_EQ(v[2].color, 0xFF0000u);
    EXPECT_EQ(v[0].color, 0x000000u);
}

TEST_F(VesselDrawing, TheModelsOpaqueBatchesInTheFirstPassItsGlassInTheSecond) {
    TestArchive archive(TestArchiveName());
    N3dModel model = OneBatchModel(TestMaterial(0.0f), 2);
    model.materials.push_back(TestMaterial(0.5f));
    // Index 1 is the translucent material just added. The batch sizes tell the passes apart: two
    // opaque triangles give 6 vertices, one of glass gives 3.
    model.groups[0].batches.push_back({TestTriangles(1), 1});
    archive.AddModel("UBoot.n3d", WriteN3d(model));
    archive.Open();
    vessel_->model = GetModel("UBoot.n3d");
    ASSERT_NE(vessel_->model, nullptr);
    Ticks(1);  // turns nothing, moves nothing: world is the start transform

    Pass(false);
    ASSERT_EQ(Device().Draws().size(), 1u);
    EXPECT_EQ(Device().Draws()[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(Device().Draws()[0].vertexCount, 6u);
    // Mat4Multiply applies its right factor first: the model is scaled, then moved. The other way
    // round the position would be scaled as well.
    const Mat4 expectedWorld =
        Mat4Multiply(Mat4Translation(vessel_->position), Mat4Scaling(vessel_->scale));
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_WORLD), expectedWorld));
    Device().ClearDraws();

    Pass(true);
    ASSERT_EQ(Device().Draws().size(), 2u);  // the glass, then the speed bar
    EXPECT_EQ(Device().Draws()[0].vertexCount, 3u);
    EXPECT_EQ(Device().Draws()[1].type, D3DPT_TRIANGLESTRIP);
}

TEST_F(VesselDrawing, TheWorldTurnsWithTheOrientationBeforeScalingAndMoving) {
    vessel_->orientation = QuatFromAxisAngle(1.5707964f, Vec3{0.0f, 1.0f, 0.0f});
    vessel_->speed = 0.0f;
    Ticks(1);
    // The model's nose (+z) points along forward, 0.5 units per model unit, at the position.
    const Vec3 nose = Vec3TransformPoint(Vec3{0.0f, 0.0f, 10.0f}, vessel_->world);
    EXPECT_NEAR(nose.x, vessel_->position.x + 5.0f * vessel_->forward.x, 1e-4f);
    EXPECT_NEAR(nose.z, vessel_->position.z + 5.0f * vessel_->forward.z, 1e-4f);
    // A tick that ignored the orientation would leave both nose and forward along z and still pass
    // the two checks above. This one demands the quarter turn, to either side.
    EXPECT_NEAR(std::fabs(vessel_->forward.x), 1.0f, 1e-5f);
}

TEST_F(VesselDrawing, ABubbleFacesTheCamera) {
    // The eye stands off the z axis and looks at the target at a slant, so a bubble that was not
    // turned at all could not pass as facing the camera.
    MainCamera->eye = Vec3{300.0f, 50.0f, 100.0f};
    MainCamera->target = Vec3{0.0f, 0.0f, 600.0f};
    MainCamera->Update();
    CBubble bubble(nullptr, Vec3{1.0f, 2.0f, 590.0f}, Vec3{0.005f, 0.005f, 0.005f},
                   Vec3{0.0f, 0.1f, 0.0f});
    Device().BeginScene();
    EXPECT_TRUE(bubble.DrawBlended());
    Device().EndScene();
    EXPECT_TRUE(Device().Draws().empty());  // no model: nothing drawn, nothing fails
    const Mat4 world = DeviceTransform(D3DTRANSFORMSTATE_WORLD);
    EXPECT_TRUE(SameMatrix(world, bubble.world));
    // In the camera's frame the bubble is not turned at all, only scaled and moved.
    const Mat4 inView = Mat4Multiply(MainCamera->view, world);
    // The view's rotation and the bubble's must cancel out, which leaves the scale 0.005 on the
    // diagonal and zeros beside it. The tolerance of 1e-6 is small against that scale.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(inView.At(r, c), r == c ? 0.005f : 0.0f, 1e-6f) << r << "," << c;
    }
    EXPECT_EQ(world._41, 1.0f);
    EXPECT_EQ(world._42, 2.0f);
    EXPECT_EQ(world._43, 590.0f);
}

TEST_F(VesselDrawing, AReleasedBubbleDrawsTheBubbleModelsTranslucentParts) {
    TestArchive archive(TestArchiveName());
    archive.AddModel("Blase.n3d", WriteN3d(OneBatchModel(TestMaterial(0.5f), 4)));
    archive.Open();
    // The archive is open before the tick because the bubble takes its model when it is released,
    // here in the first tick.
    Ticks(1);
    std::vector<CBubble*> bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    ASSERT_NE(bubbles[0]->model, nullptr);
    EXPECT_EQ(bubbles[0]->model, GetModel("Blase.n3d"));
    Device().BeginScene();
    bubbles[0]->Draw();  // the base pass draws nothing
    EXPECT_TRUE(Device().Draws().empty());
    bubbles[0]->DrawBlended();
    Device().EndScene();
    ASSERT_EQ(Device().Draws().size(), 1u);
    EXPECT_EQ(Device().Draws()[0].vertexCount, 12u);
}

// ---- the scene's own vessel ------------------------------------------------------------------

class SceneVessel : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        StartInput();
        StartDevice();
        world_ = std::make_unique<CWorld>(&window_);
        world_->charsetImage = MakeFont();
        theWorld = world_.get();
    }
    void TearDown() override {
        scene_.Teardown();
        theWorld = nullptr;
        world_.reset();
        WorldTestRig::TearDown();
    }
    CScene scene_;
    std::unique_ptr<CWorld> world_;
};

TEST_F(SceneVessel, WithoutItsModelTheVesselFliesAndOnlyTheSpeedBarIsDrawn) {
    scene_.Build();
    auto* vessel = dynamic_cast<CVessel*>(SceneObjects[VesselIndex]);
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->model, nullptr);
    fake_.Device()->ClearDraws();
    // Build has turned ShowInfo on, so the vessel adds texts although no font image is given; the
    // frame must still run through. The texts do not count as device draws, which leaves the bar
    // alone.
    scene_.Draw(nullptr);  // the first frame comes before the first tick
    ASSERT_EQ(fake_.Device()->Draws().size(), 1u);
    EXPECT_EQ(fake_.Device()->Draws()[0].type, D3DPT_TRIANGLESTRIP);
    // The key stays down for all ten ticks, so the vessel keeps getting thrust and leaves its
    // start at z = 600.
    Keys({DIK_LSHIFT}, true);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(scene_.Tick());
        scene_.Draw(nullptr);
    }
    EXPECT_GT(vessel->position.z, 600.0f);
    // The comparison is exact: the camera must take its target from the position after the tick's
    // move, or it would lag one step behind.
    EXPECT_EQ(MainCamera->target.z, vessel->position.z);
}

TEST_F(SceneVessel, BuildTakesTheVesselModelFromTheArchive) {
    TestArchive archive(TestArchiveName());
    archive.AddModel("UBoot.n3d", WriteN3d(OneBatchModel(TestMaterial(0.0f))));
    archive.Open();
    scene_.Build();
    auto* vessel = dynamic_cast<CVessel*>(SceneObjects[VesselIndex]);
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->model, GetModel("UBoot.n3d"));
    // Without this check two null pointers would satisfy the comparison above.
    EXPECT_NE(vessel->model, nullptr);
}

}  // namespace
