// The main camera with its head light, the fixed overlay camera and the indicator cube drawn
// through it, against the recording display fake.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "render/Model.h"
#include "tests/world/WorldTestRig.h"
#include "world/Camera.h"
#include "world/HudCamera.h"
#include "world/HudLayout.h"
#include "world/IndicatorCube.h"

namespace {

class Cameras : public worldtest::WorldTestRig {
protected:
    // The device has to be running before a test builds a CCamera, because that constructor
    // already sends its view and light to the device.
    void SetUp() override {
        WorldTestRig::SetUp();
        StartDevice();
    }
    FakeDirect3DDevice& Device() { return *fake_.Device(); }
    // Reads back what the fake device holds as the program's own matrix type. The bit cast
    // compiles only while both types have the same size and are trivially copyable.
    Mat4 DeviceTransform(D3DTRANSFORMSTATETYPE which) {
        return std::bit_cast<Mat4>(Device().Transform(which));
    }
};

// Compares bits, not values: 0.0 and -0.0 count as different, and so does the last digit of
// rounding. It suits matrices that were copied or computed by the same steps; ExpectNearIdentity
// serves the others.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectNearIdentity(const Mat4& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    }
}

TEST_F(Cameras, TheMainCameraSetsItsViewAndAHeadLightAlongTheViewingDirection) {
    // From (3, 4, 0) to the origin the direction is (-3, -4, 0), which divided by its length 5
    // gives the (-0.6, -0.8, 0) expected of the light. No Update is called: the constructor alone
    // must set the view and the light.
    CCamera camera(Vec3{3.0f, 4.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}, 0.0f);
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), camera.view));
    EXPECT_TRUE(SameMatrix(camera.view, Mat4LookAt(camera.eye, camera.target, camera.up, 0.0f)));
    // The light sits at index 0. This must be an ASSERT, because at(0) below throws if the light
    // was not set.
    ASSERT_EQ(Device().Lights().count(0), 1u);
    const FakeLight& head = Device().Lights().at(0);
    EXPECT_TRUE(head.enabled);
    EXPECT_EQ(head.light.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_NEAR(head.light.dvDirection.x, -0.6f, 1e-6f);
    EXPECT_NEAR(head.light.dvDirection.y, -0.8f, 1e-6f);
    EXPECT_EQ(head.light.dvDirection.z, 0.0f);
    EXPECT_EQ(head.light.dcvAmbient.r, 0.2f);
    EXPECT_EQ(head.light.dcvDiffuse.g, 1.0f);
    EXPECT_EQ(head.light.dcvSpecular.b, 0.2f);
}

TEST_F(Cameras, AnUpdateFollowsTheMovedCamera) {
    CCamera camera(Vec3{0.0f, 0.0f, -200.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
    // Changing the public fields moves the camera; the following Update has to rebuild the view
    // from them and pass view and light on to the device.
    camera.eye = Vec3{0.0f, 40.0f, 400.0f};
    camera.target = Vec3{0.0f, 0.0f, 600.0f};
    EXPECT_TRUE(camera.Update());
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), camera.view));
    // Target minus eye is (0, 0 - 40, 600 - 400), so after normalizing y is about -0.196 and z
    // about 0.981.
    const Vec3 direction = Vec3Normalize(Vec3{0.0f, -40.0f, 200.0f});
    EXPECT_FLOAT_EQ(Device().Lights().at(0).light.dvDirection.y, direction.y);
    EXPECT_FLOAT_EQ(Device().Lights().at(0).light.dvDirection.z, direction.z);
}

TEST_F(Cameras, TheInverseViewRotationUndoesTheViewsTurn) {
    CCamera camera(Vec3{10.0f, 20.0f, 30.0f}, Vec3{-5.0f, 2.0f, 7.0f}, Vec3{0.0f, 1.0f, 0.0f},
                   0.0f);
    Mat4 rotation = camera.view;
    // The view's translation stands in its fourth row. With it cleared, only the turn is left, and
    // multiplying that by its inverse must give the identity, up to rounding.
    rotation._41 = rotation._42 = rotation._43 = 0.0f;
    ExpectNearIdentity(Mat4Multiply(camera.inverseViewRotation, rotation));
    EXPECT_EQ(camera.inverseViewRotation._41, 0.0f);
    EXPECT_EQ(camera.inverseViewRotation._43, 0.0f);
}

TEST_F(Cameras, TheOverlayCameraLeavesTheDeviceAlone) {
    // Starting the device has already filled the log. Cleared here, it can hold only calls made by
    // the overlay camera's constructor.
    fake_.Log().Clear();
    CHudCamera camera(Vec3{0.0f, 0.0f, -100.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(fake_.Log().Lines().empty());
    EXPECT_TRUE(SameMatrix(camera.view, Mat4LookAt(camera.eye, camera.target, camera.up, 0.0f)));
}

// Through the overlay camera and the scene's projection the plane z = 0 has x to the right and
// y up: the cube's corner is lower right, the speed bar's lower left.
TEST_F(Cameras, OverlayPointsLandInTheLowerCorners) {
    // The overlay camera sets nothing on the device, so the test hands over its view, the
    // projection and an identity world itself before projecting points.
    CHudCamera camera(Vec3{0.0f, 0.0f, -100.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
    const D3DMATRIX view = std::bit_cast<D3DMATRIX>(camera.view);
    const D3DMATRIX projection =
        std::bit_cast<D3DMATRIX>(Mat4Perspective(10.0f, -10.0f, 0.75f, 0.8f));
    const D3DMATRIX identity = std::bit_cast<D3DMATRIX>(Mat4Identity());
    device_->device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    device_->device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device_->device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
    const Vec3 cube = device_->ProjectToScreen(kIndicatorCubePosition.x, kIndicatorCubePosition.y,
                                               kIndicatorCubePosition.z);
    const Vec3 bar =
        device_->ProjectToScreen(kSpeedBarOrigin.x, kSpeedBarOrigin.y, kSpeedBarOrigin.z);
    // 320 and 240 are the middle of the 640 by 480 screen, and screen y grows downwards, so a y
    // above 240 lies in the lower half. The loop then makes sure that both points are on the
    // screen at all; their upper edge is already covered by these checks.
    EXPECT_GT(cube.x, 320.0f);
    EXPECT_GT(cube.y, 240.0f);
    EXPECT_LT(bar.x, 320.0f);
    EXPECT_GT(bar.y, 240.0f);
    for (const Vec3& p : {cube, bar}) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LT(p.x, 640.0f);
        EXPECT_LT(p.y, 480.0f);
    }
}

// ---- the indicator cube ---------------------------------------------------------------------

// A one-batch model with a translucent material, drawn by the transparent pass.
class OneBatch : public CModel {
public:
    // Builds the smallest model that leads to one draw call: one group, one batch, one triangle.
    // The vertices stay zero, since the tests look at the calls and not at the picture. Each count
    // is set by hand next to its array and must agree with it.
    OneBatch() {
        materials[0] = std::make_unique<ModelMaterial>();
        materials[0]->transparency = 0.5f;
        materialCount = 1;
        groups[0] = std::make_unique<ModelGroup>();
        ModelBatch batch;
        batch.vertexCount = 3;
        batch.vertices.resize(3);
        // The batch only borrows the material, which the model owns. Copying the batch into the
        // group below copies this pointer, and it stays good as long as the model keeps
        // materials[0].
        batch.material = materials[0].get();
        groups[0]->batches.push_back(batch);
        groups[0]->batchCount = 1;
        groupCount = 1;
    }
};

class IndicatorCube : public Cameras {
protected:
    // The base set-up comes first because the main camera writes to the device while being built.
    // The overlay camera is built second and leaves the main camera's view in place on the device,
    // which the drawing tests expect to find again afterwards.
    void SetUp() override {
        Cameras::SetUp();
        MainCamera = new CCamera(Vec3{0.0f, 0.0f, -200.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        HudCamera = new CHudCamera(Vec3{0.0f, 0.0f, -100.0f}, Vec3{}, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
        ShowInfo = true;
    }
    // The globals own the cameras through raw pointers. They are deleted before the rig is taken
    // down and set to null so that the next test does not find a stale camera.
    void TearDown() override {
        delete MainCamera;
        MainCamera = nullptr;
        delete HudCamera;
        HudCamera = nullptr;
        Cameras::TearDown();
    }
    // The cube holds a pointer to the model, so the model is declared first: members are destroyed
    // in reverse order, and the cube goes before what it points to.
    OneBatch model_;
    CIndicatorCube cube_{&model_, kIndicatorCubePosition, kIndicatorCubeScale};
};

TEST_F(IndicatorCube, SpinsAHundredthOfARadianPerTick) {
    EXPECT_EQ(cube_.rotation.x, 3.1415927f);
    // 315 steps of 0.01 make 3.15, a little beyond pi, which shows that the angle is not wrapped
    // there. The tolerance allows for the rounding that 315 additions gather.
    for (int i = 0; i < 315; ++i) EXPECT_TRUE(cube_.Update());
    EXPECT_NEAR(cube_.rotation.y, 3.15f, 1e-4f);  // just over half a turn
    EXPECT_EQ(cube_.rotation.x, 3.1415927f);
    EXPECT_EQ(cube_.rotation.z, 0.0f);
}

TEST_F(IndicatorCube, IsDrawnThroughTheOverlayCameraWithoutDepthOrLight) {
    // Gives the depth state a known value to be put back to, before the log is cleared, so this
    // call is not among the lines counted below.
    Device().SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
    fake_.Log().Clear();
    EXPECT_TRUE(cube_.DrawBlended());
    const std::vector<std::string> lines =
        fake_.Log().LinesOf({"SetRenderState", "SetTransform", "DrawPrimitive"});
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "SetRenderState(LIGHTING, 0)");
    // A search from the end that is limited to position 0 finds the text only at the very start,
    // so this means "begins with" and leaves the matrix values out.
    EXPECT_EQ(lines[1].rfind("SetTransform(VIEW", 0), 0u);
    EXPECT_EQ(lines[2], "SetRenderState(ZENABLE, 0)");
    EXPECT_EQ(lines[3].rfind("SetTransform(WORLD", 0), 0u);
    EXPECT_EQ(lines[4].rfind("DrawPrimitive", 0), 0u);
    EXPECT_EQ(lines[5], "SetRenderState(ZENABLE, 1)");
    EXPECT_EQ(lines[6].rfind("SetTransform(VIEW", 0), 0u);
    EXPECT_EQ(lines[7], "SetRenderState(LIGHTING, 1)");
    // The main camera's view is back, and the world transform is the cube's.
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), MainCamera->view));
    // The comparison is bit by bit, so the factors and their order have to match the cube's own
    // calculation. No Update has run, so y and z are still 0 and x has its starting half turn.
    Mat4 expected = Mat4RotationZ(0.0f);
    expected = Mat4Multiply(Mat4RotationY(0.0f), expected);
    expected = Mat4Multiply(Mat4RotationX(3.1415927f), expected);
    expected = Mat4Multiply(Mat4Scaling(kIndicatorCubeScale), expected);
    expected = Mat4Multiply(Mat4Translation(kIndicatorCubePosition), expected);
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_WORLD), expected));
}

TEST_F(IndicatorCube, AZBufferLeftOffStaysOff) {
    // The opposite of the previous starting state: drawing must put back the value it found, not
    // simply switch depth testing on.
    Device().SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    cube_.DrawBlended();
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_ZENABLE), D3DZB_FALSE);
}

TEST_F(IndicatorCube, WithTheInformationOffNothingIsDrawn) {
    ShowInfo = false;
    // The set-up has already logged calls. An empty log afterwards shows that the switch is tested
    // before any state is touched, and the call still reports success.
    fake_.Log().Clear();
    EXPECT_TRUE(cube_.DrawBlended());
    EXPECT_TRUE(fake_.Log().Lines().empty());
}

TEST_F(IndicatorCube, WithoutAModelTheStatesStillComeBack) {
    // Only the draw may be skipped for a null model. Leaving early, after the states were changed,
    // would let the scene go on with lighting off and the overlay's view.
    CIndicatorCube cube(nullptr, kIndicatorCubePosition, kIndicatorCubeScale);
    EXPECT_TRUE(cube.DrawBlended());
    EXPECT_EQ(Device().Draws().size(), 0u);
    EXPECT_EQ(Device().RenderState(D3DRENDERSTATE_LIGHTING), 1u);
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTRANSFORMSTATE_VIEW), MainCamera->view));
}

}  // namespace
