// The device contract (DirectDraw.h) checked on both implementations with the same cases: the
// recording fake and the OpenGL device. A case that passes on one and fails on the other is a
// place where a test against the fake would say something untrue about the real program.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "GlTestRig.h"
#include "platform/fake/FakeDirect3DDevice.h"
#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeSurface.h"
#include "platform/fake/FakeWindow.h"
#include "platform/graphics/DeviceDefaults.h"
#include "platform/qt/QtDirectDraw.h"

namespace {

constexpr DWORD kSize = 64;

// Only a format whose flags are exactly DDPF_ZBUFFER is taken, so one that also carries a stencil
// flag is passed over. Cancelling stops the enumeration before a later match can overwrite the
// first. When nothing matches, the caller's format is left as it was.
HRESULT TakeFirstPlainDepth(DDPIXELFORMAT* format, void* context) {
    if (format->dwFlags != DDPF_ZBUFFER)
        return D3DENUMRET_OK;
    *static_cast<DDPIXELFORMAT*>(context) = *format;
    return D3DENUMRET_CANCEL;
}

// The fake display objects made with the calls the render device makes in a window.
class FakeSide {
public:
    static constexpr const char* kName = "Fake";

    // Each step needs the objects made before it, so the first failure returns with ok_ still
    // false. The pointers not reached stay null, which the destructor relies on.
    explicit FakeSide(bool withDepth) {
        if (Failed(system_.DirectDrawCreateEx(nullptr, &directDraw_, IID_IDirectDraw7)))
            return;
        directDraw_->SetCooperativeLevel(&window_, DDSCL_NORMAL);
        DDSURFACEDESC2 back;
        back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        // Direct3D 7 accepts a surface as a render target only when it was created with the
        // 3DDEVICE capability.
        back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        back.dwWidth = back.dwHeight = kSize;
        if (Failed(directDraw_->CreateSurface(&back, &backBuffer_)) ||
            Failed(directDraw_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d_)))) {
            return;
        }
        if (withDepth) {
            DDSURFACEDESC2 z;
            z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
            z.dwWidth = z.dwHeight = kSize;
            // The callback writes the chosen format straight into the description that
            // CreateSurface gets next.
            d3d_->EnumZBufferFormats(IID_IDirect3DHALDevice, TakeFirstPlainDepth,
                                     &z.ddpfPixelFormat);
            // The depth surface has to hang on the back buffer before the device is created, since
            // a new device starts with ZENABLE on or off according to it.
            if (Failed(directDraw_->CreateSurface(&z, &zBuffer_)) ||
                Failed(backBuffer_->AddAttachedSurface(zBuffer_))) {
                return;
            }
        }
        ok_ = Succeeded(d3d_->CreateDevice(IID_IDirect3DHALDevice, backBuffer_, &device_));
    }
    // Handles a half-built side as well, by skipping what is null. The body runs before the
    // members are destroyed, so system_ and window_ are still there while the objects are
    // released.
    ~FakeSide() {
        for (auto* s : {zBuffer_, backBuffer_})
            if (s)
                s->Release();
        if (device_)
            device_->Release();
        if (d3d_)
            d3d_->Release();
        if (directDraw_)
            directDraw_->Release();
    }

    bool Ok() const { return ok_; }
    IDirect3DDevice7* Device() { return device_; }
    void Lose() { system_.LoseSurfaces(); }
    void Restore() {
        for (auto* s : {backBuffer_, zBuffer_})
            if (s)
                s->Restore();
    }
    // Forgetting the earlier draws here is what makes DrewSomething speak only of the draws made
    // after this call.
    void StartPicture() {
        system_.Device()->ClearDraws();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    // Whether the draws kept since StartPicture would put anything on the screen.
    bool DrewSomething() {
        // Judged by the counts of each recorded draw, not by pixels: four vertices with an index
        // count of 0 put nothing on the screen, and four vertices without indices do. Where the
        // vertices lie and what colour they have plays no part.
        for (const FakeDraw& d : system_.Device()->Draws()) {
            if (d.vertexCount > 0 && (!d.indexed || d.indexCount > 0))
                return true;
        }
        return false;
    }

private:
    FakeGraphicsSystem system_;
    FakeWindow window_{static_cast<int32_t>(kSize), static_cast<int32_t>(kSize)};
    IDirectDraw7* directDraw_ = nullptr;
    IDirectDrawSurface7* backBuffer_ = nullptr;
    IDirectDrawSurface7* zBuffer_ = nullptr;
    IDirect3D7* d3d_ = nullptr;
    IDirect3DDevice7* device_ = nullptr;
    bool ok_ = false;
};

// The OpenGL objects under the X server of the test run, made with the same calls.
class GlSide {
public:
    static constexpr const char* kName = "Gl";

    explicit GlSide(bool withDepth)
        : rig_(RigOptions{static_cast<int>(kSize), static_cast<int>(kSize), 32, true,
                          withDepth ? 16u : 0u}) {}

    bool Ok() const { return rig_.ok; }
    IDirect3DDevice7* Device() { return rig_.device; }
    // The loss is made at the GL context, which is reached only through the concrete class, hence
    // the cast from the interface.
    void Lose() { dynamic_cast<QtDirectDraw*>(rig_.directDraw)->Context().SimulateLoss(); }
    // The rig has a primary surface besides the two that the fake side restores. The check for
    // null covers a rig without depth.
    void Restore() {
        for (auto* s : {rig_.primary, rig_.backBuffer, rig_.zBuffer})
            if (s)
                s->Restore();
    }
    void StartPicture() { rig_.ClearTo(0); }
    // StartPicture clears to 0, so a single pixel of another colour proves a draw. The mask drops
    // the top byte, which is not part of the colour. A black primitive would go unseen, which is
    // why the tests draw in white.
    bool DrewSomething() {
        for (int y = 0; y < static_cast<int>(kSize); ++y) {
            for (int x = 0; x < static_cast<int>(kSize); ++x) {
                if ((rig_.Pixel(x, y) & 0xFFFFFF) != 0)
                    return true;
            }
        }
        return false;
    }

private:
    GlTestRig rig_;
};

// Every test runs once for each side on a new fixture, and so on a device of its own: no state or
// open scene carries over from one test to the next.
template <typename Side>
class DeviceContract : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs with a null
    // device.
    void SetUp() override {
        ASSERT_TRUE(side.Ok());
        device = side.Device();
        // Plain draws: whatever the winding, unlit, coloured by the vertices.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    }
    Side side{true};
    IDirect3DDevice7* device = nullptr;
};

// Puts the side's name into the test name in place of the type's index, so a failure shows at once
// which implementation broke the contract.
struct SideNames {
    template <typename Side>
    static std::string GetName(int) {
        return Side::kName;
    }
};

using Sides = ::testing::Types<FakeSide, GlSide>;
TYPED_TEST_SUITE(DeviceContract, Sides, SideNames);

// The odd starting value shows up in the caller's comparison if the device reports success without
// writing anything.
DWORD RenderState(IDirect3DDevice7* device, DWORD state) {
    DWORD value = 0xBADC0DE;
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value), D3D_OK);
    return value;
}

// Devices are made here because the fixture's SetUp has already changed CULLMODE and LIGHTING on
// its own. Both depth settings are tried since the starting ZENABLE depends on them.
TYPED_TEST(DeviceContract, NewDeviceHoldsTheDefaultStates) {
    struct Expect {
        const char* name;
        DWORD state;
        DWORD value;
    };
    // The values a new device is known to start with, written out rather than taken from the
    // table, so that a wrong entry in the table shows here.
    for (const bool withDepth : {true, false}) {
        TypeParam fresh(withDepth);
        ASSERT_TRUE(fresh.Ok());
        IDirect3DDevice7* d = fresh.Device();
        // States are plain DWORDs, so the float ones are compared by their bits: 1.0f is expected
        // as 0x3F800000.
        for (const Expect& e : {
                 Expect{"ZENABLE", D3DRENDERSTATE_ZENABLE, withDepth ? D3DZB_TRUE : D3DZB_FALSE},
                 Expect{"ZFUNC", D3DRENDERSTATE_ZFUNC, kCmpLessEqual},
                 Expect{"ZWRITEENABLE", D3DRENDERSTATE_ZWRITEENABLE, 1},
                 Expect{"TEXTUREMAG", D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
                 Expect{"TEXTUREADDRESS", D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_WRAP},
                 Expect{"FOGENABLE", D3DRENDERSTATE_FOGENABLE, 0},
                 Expect{"FOGSTART", D3DRENDERSTATE_FOGSTART, std::bit_cast<DWORD>(0.0f)},
                 Expect{"FOGEND", D3DRENDERSTATE_FOGEND, std::bit_cast<DWORD>(1.0f)},
                 Expect{"FOGDENSITY", kRenderStateFogDensity, std::bit_cast<DWORD>(1.0f)},
                 Expect{"CULLMODE", D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
                 Expect{"LIGHTING", D3DRENDERSTATE_LIGHTING, 1},
                 Expect{"SRCBLEND", D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                 Expect{"DESTBLEND", D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
                 Expect{"ALPHABLENDENABLE", D3DRENDERSTATE_ALPHABLENDENABLE, 0},
                 Expect{"COLORKEYENABLE", D3DRENDERSTATE_COLORKEYENABLE, 0},
             }) {
            EXPECT_EQ(RenderState(d, e.state), e.value) << e.name << " depth " << withDepth;
        }
        // And every other state is what the shared table says.
        DWORD expected[kRenderStateCount];
        FillDefaultRenderStates(expected, withDepth);
        // Runs over every number below the limit, including those that no header names, so the two
        // devices have to agree on these too.
        for (DWORD s = 0; s < kRenderStateCount; ++s)
            EXPECT_EQ(RenderState(d, s), expected[s]) << "state " << s;
    }
}

TYPED_TEST(DeviceContract, RenderStatesComeBackAsTheyWereSet) {
    IDirect3DDevice7* d = this->device;
    struct Set {
        DWORD state;
        DWORD value;
    };
    // The cases cover a float passed as its bits (42.5f is 0x422A0000), a value with all bits set,
    // a number without a name and the last valid one. The device must hand back the same bits and
    // may not reject or adjust them.
    for (const Set& s :
         {Set{D3DRENDERSTATE_FOGEND, std::bit_cast<DWORD>(42.5f)},
          Set{D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
          Set{D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR}, Set{D3DRENDERSTATE_AMBIENT, 0xFFFFFFFF},
          Set{D3DRENDERSTATE_SUBPIXEL, 1}, Set{200, 7},  // a state no header names
          Set{kRenderStateCount - 1, 0x12345678}}) {
        EXPECT_EQ(d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.state), s.value), D3D_OK);
        EXPECT_EQ(RenderState(d, s.state), s.value) << "state " << s.state;
    }
    // The count itself is the first number out of range, one past the last case above. Setting and
    // getting must both refuse it.
    const auto past = static_cast<D3DRENDERSTATETYPE>(kRenderStateCount);
    DWORD value = 0;
    EXPECT_EQ(d->SetRenderState(past, 1), DDERR_INVALIDPARAMS);
    EXPECT_EQ(d->GetRenderState(past, &value), DDERR_INVALIDPARAMS);
    EXPECT_EQ(d->GetRenderState(D3DRENDERSTATE_ZENABLE, nullptr), DDERR_INVALIDPARAMS);
}

TYPED_TEST(DeviceContract, ScenesPairAndDrawsNeedOne) {
    IDirect3DDevice7* d = this->device;
    // Four white vertices spanning -1 to 1 both ways, passed as a strip of two triangles.
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    // Outside a scene even a draw of nothing is refused: the scene is checked first.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, nullptr, 0, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(d->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(d->BeginScene(), D3D_OK);
    // The refused second begin leaves the first scene open: the next EndScene succeeds, and only
    // the one after it finds no scene.
    EXPECT_EQ(d->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(d->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(d->BeginScene(), D3D_OK);  // a closed scene can be begun again
    EXPECT_EQ(d->EndScene(), D3D_OK);
}

// One draw call with the result it must give and whether it may leave a picture. The vertex count
// is separate from the array, so a count can be paired with a null pointer.
struct DrawCase {
    const char* name;
    bool indexed;
    DWORD vertexCount;
    bool nullVertices;
    std::vector<uint16_t> indices;
    // Only the pointer becomes null; the count passed is still indices.size(). With {0, 1, 2} the
    // device gets null and a count of 3, with an empty list null and 0.
    bool nullIndices;
    DWORD fvf;
    D3DPRIMITIVETYPE type;
    HRESULT result;
    bool drawn;
};

// The rules behind the table: an array may be null only when its count is 0, and every index must
// be below the vertex count. With four vertices, index 3 is accepted and index 4 is refused; with
// no vertices even index 0 is refused. A valid call that has nothing to draw succeeds and leaves
// no picture.
const std::vector<DrawCase>& DrawCases() {
    const DWORD lit = D3DFVF_LVERTEX;
    const auto list = D3DPT_TRIANGLELIST;
    static const std::vector<DrawCase> cases{
        {"four vertices", false, 4, false, {}, false, lit, D3DPT_TRIANGLESTRIP, D3D_OK, true},
        {"no vertices", false, 0, false, {}, false, lit, D3DPT_TRIANGLESTRIP, D3D_OK, false},
        {"no vertices, null array", false, 0, true, {}, false, lit, list, D3D_OK, false},
        {"null vertex array", false, 4, true, {}, false, lit, list, DDERR_INVALIDPARAMS, false},
        {"unknown vertex format",
         false,
         4,
         false,
         {},
         false,
         0x4,
         list,
         DDERR_INVALIDPARAMS,
         false},
        {"unknown primitive type",
         false,
         4,
         false,
         {},
         false,
         lit,
         static_cast<D3DPRIMITIVETYPE>(9),
         DDERR_INVALIDPARAMS,
         false},
        {"indices in range", true, 4, false, {0, 1, 2, 2, 1, 3}, false, lit, list, D3D_OK, true},
        {"empty index list", true, 4, false, {}, false, lit, list, D3D_OK, false},
        {"empty null index list", true, 4, false, {}, true, lit, list, D3D_OK, false},
        {"no vertices, no indices, null arrays",
         true,
         0,
         true,
         {},
         true,
         lit,
         D3DPT_LINELIST,
         D3D_OK,
         false},
        {"index at the vertex count",
         true,
         4,
         false,
         {0, 1, 2, 2, 1, 4},
         false,
         lit,
         list,
         DDERR_INVALIDPARAMS,
         false},
        {"index far past the vertices",
         true,
         4,
         false,
         {0, 1, 2, 2, 1, 65535},
         false,
         lit,
         list,
         DDERR_INVALIDPARAMS,
         false},
        {"index into no vertices",
         true,
         0,
         true,
         {0, 0},
         false,
         lit,
         D3DPT_LINELIST,
         DDERR_INVALIDPARAMS,
         false},
        {"null index array with a count",
         true,
         4,
         false,
         {0, 1, 2},
         true,
         lit,
         list,
         DDERR_INVALIDPARAMS,
         false},
    };
    return cases;
}

TYPED_TEST(DeviceContract, DrawsGiveTheContractResultsAndRefusedOnesDrawNothing) {
    IDirect3DDevice7* d = this->device;
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    for (const DrawCase& c : DrawCases()) {
        SCOPED_TRACE(c.name);
        // Needed for each case, or the picture of an earlier successful draw would be taken for
        // this one's.
        this->side.StartPicture();
        ASSERT_EQ(d->BeginScene(), D3D_OK);
        // The array holds four vertices, so no case may ask for more than that.
        const void* vertices = c.nullVertices ? nullptr : quad.data();
        HRESULT hr;
        if (c.indexed) {
            // An empty vector may give a null data(); an empty list here is a real array.
            const uint16_t unused[1] = {0};
            const uint16_t* indices = c.indices.empty() ? unused : c.indices.data();
            hr = d->DrawIndexedPrimitive(c.type, c.fvf, vertices, c.vertexCount,
                                         c.nullIndices ? nullptr : indices,
                                         static_cast<DWORD>(c.indices.size()), 0);
        } else {
            hr = d->DrawPrimitive(c.type, c.fvf, vertices, c.vertexCount, 0);
        }
        // Not fatal, so that the scene is still closed below and the remaining cases run; a scene
        // left open would make the next BeginScene fail.
        EXPECT_EQ(hr, c.result);
        ASSERT_EQ(d->EndScene(), D3D_OK);
        EXPECT_EQ(this->side.DrewSomething(), c.drawn);
    }
}

TYPED_TEST(DeviceContract, LostTargetRefusesScenesClearsAndDrawsUntilRestored) {
    IDirect3DDevice7* d = this->device;
    const auto quad = LitQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    // The scene is opened before the loss so that the draws below get past the scene check and
    // show the error for the loss.
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    this->side.Lose();
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0),
              DDERR_SURFACELOST);
    // An empty draw succeeds on a healthy target, so the loss has to be checked before the
    // shortcut for nothing to draw.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, nullptr, 0, 0),
              DDERR_SURFACELOST);
    EXPECT_EQ(d->EndScene(), D3D_OK);  // the scene begun before the loss still closes

    EXPECT_EQ(d->BeginScene(), DDERR_SURFACELOST);
    // Shows that the refused BeginScene left no scene open, and that a missing scene is reported
    // as such even while the target is lost.
    EXPECT_EQ(d->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);  // no scene was begun
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), DDERR_SURFACELOST);

    this->side.Restore();
    // Restoring a surface does not bring its contents back, so the picture is cleared before it is
    // judged.
    this->side.StartPicture();
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    // The render states from SetUp are not set again; the draw goes ahead with whatever the device
    // kept through the loss.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0), D3D_OK);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    EXPECT_TRUE(this->side.DrewSomething());
}

}  // namespace
