// Turns the display choice into a drawing target: display object, display mode or desktop,
// primary surface, back buffer, z-buffer, 3D device and viewport; and releases them again.
#include <string>

#include "render/DisplayEnumerator.h"
#include "render/RenderDevice.h"

// Builds the drawing target step by step, each object made from those before it, and takes it down
// again in Shutdown. Init picks the driver and device records, then makes the display object, the
// surfaces for full screen or window, the z-buffer and the 3D device, keeping each in a member.
// When a step fails, Init returns false and leaves the earlier objects in place, so Shutdown has
// to be called then too; the destructor does not do it.
CRenderDevice* theRenderDevice = nullptr;

namespace {

constexpr const char* kInitFailedText = "DirectDraw Init FAILED";
constexpr const char* kHighColorText = "You need at least High Color Mode";
constexpr const char* kErrorCaption = "ERROR";
constexpr int kMinWindowedBitDepth = 16;

// Carries the result out of the enumeration callback through its context pointer.
struct DepthFormatSearch {
    DDPIXELFORMAT format;
    bool found = false;
};

// Takes the first plain depth format; formats with a stencil part are passed over.
HRESULT ZBufferFormatCallback(DDPIXELFORMAT* format, void* context) {
    auto& search = *static_cast<DepthFormatSearch*>(context);
    // The flags are compared whole rather than tested for one bit: a format with DDPF_ZBUFFER and
    // DDPF_STENCILBUFFER both set is unequal, and the search goes on.
    if (!format || format->dwFlags != DDPF_ZBUFFER)
        return D3DENUMRET_OK;
    search.format = *format;
    search.found = true;
    return D3DENUMRET_CANCEL;
}

// Takes the pointer by reference so that the owner's own copy becomes null and a second Shutdown
// finds nothing to release.
template <typename T>
void ReleaseAndClear(T*& object) {
    if (!object)
        return;
    object->Release();
    object = nullptr;
}

// Deletes the entries as well as their surfaces, so entry pointers handed out earlier must not be
// used afterwards.
void ReleaseEntries(TextureEntry** table, int slots) {
    for (int i = 0; i < slots; ++i) {
        if (!table[i])
            continue;
        ReleaseAndClear(table[i]->surface);
        delete table[i];
        table[i] = nullptr;
    }
}

// The selected driver and device, or null when an index lies outside the filled part of the
// table: the launcher is trusted to choose a filled entry, but a record past the filled ones is
// empty or left over from an earlier enumeration and is never used.
const DisplayDriverInfo* SelectedDriverRecord() {
    if (SelectedDriver < 0 || SelectedDriver >= DisplayDriverCount ||
        SelectedDriver >= kMaxDisplayDrivers) {
        return nullptr;
    }
    return &DisplayDrivers[SelectedDriver];
}

const Direct3DDeviceInfo* SelectedDeviceRecord() {
    const DisplayDriverInfo* driver = SelectedDriverRecord();
    if (!driver || SelectedDevice < 0 || SelectedDevice >= driver->deviceCount ||
        SelectedDevice >= DisplayDriverInfo::kMaxDevices) {
        return nullptr;
    }
    return &driver->devices[SelectedDevice];
}

}  // namespace

CRenderDevice::CRenderDevice(IGraphicsSystem& graphics) : graphics_(graphics) {}

CRenderDevice::~CRenderDevice() = default;

bool CRenderDevice::Init(IPlatformWindow* targetWindow, int targetWidth, int targetHeight,
                         int targetBitDepth, bool targetWindowed) {
    window = targetWindow;
    width = targetWidth;
    height = targetHeight;
    bitDepth = targetBitDepth;
    windowed = targetWindowed;

    const auto fail = [this](const char* text) {
        if (window)
            window->ShowMessageBox(text, kErrorCaption);
        return false;
    };
    const DisplayDriverInfo* driver = SelectedDriverRecord();
    const Direct3DDeviceInfo* deviceInfo = SelectedDeviceRecord();
    if (!driver || !deviceInfo)
        return fail(kInitFailedText);
    const DWORD w = static_cast<DWORD>(width);
    const DWORD h = static_cast<DWORD>(height);

    // Only the display object is reused. The other pointers are filled without a test, so a second
    // Init needs a Shutdown first or it would lose the old objects.
    if (!directDraw) {
        lastResult =
            graphics_.DirectDrawCreateEx(driver->guidPointer, &directDraw, IID_IDirectDraw7);
        if (Failed(lastResult))
            return fail(kInitFailedText);
    }

    if (!windowed) {
        // Exclusive access must come first: changing the display mode and flipping both depend on
        // it.
        lastResult = directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        lastResult = directDraw->SetDisplayMode(w, h, static_cast<DWORD>(bitDepth), 0, 0);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        // The flags ask for a whole flip chain in one call, so the back buffer is fetched from the
        // primary below and not created on its own.
        desc.ddsCaps.dwCaps =
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        desc.dwBackBufferCount = 1;
        lastResult = directDraw->CreateSurface(&desc, &primary);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        DDSCAPS2 backCaps;
        backCaps.dwCaps = DDSCAPS_BACKBUFFER;
        lastResult = primary->GetAttachedSurface(&backCaps, &backBuffer);
        if (Failed(lastResult))
            return fail(kInitFailedText);
    } else {
        lastResult = directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        lastResult = directDraw->CreateSurface(&desc, &primary);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        // The desktop decides the depth here, not bitDepth. A failed query yields 0 and is refused
        // like an 8-bit desktop, while 16 passes.
        if (GetSurfaceBitDepth(primary) < kMinWindowedBitDepth)
            return fail(kHighColorText);
        lastResult = directDraw->CreateClipper(0, &clipper);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        lastResult = clipper->SetHWnd(0, window);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        // The clipper follows the window and keeps the blits of Present out of other windows that
        // cover it.
        lastResult = primary->SetClipper(clipper);
        if (Failed(lastResult))
            return fail(kInitFailedText);
        // No pixel format: the back buffer takes the desktop's.
        DDSURFACEDESC2 backDesc;
        backDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        backDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        backDesc.dwWidth = w;
        backDesc.dwHeight = h;
        lastResult = directDraw->CreateSurface(&backDesc, &backBuffer);
        if (Failed(lastResult))
            return fail(kInitFailedText);
    }

    // Without the 3D interface there is nothing to say beyond the failed start.
    void* object = nullptr;
    lastResult = directDraw->QueryInterface(IID_IDirect3D7, &object);
    if (Failed(lastResult) || !object)
        return false;
    direct3D = static_cast<IDirect3D7*>(object);

    const GUID deviceGuid = deviceInfo->desc.deviceGUID;
    DepthFormatSearch search;
    lastResult = direct3D->EnumZBufferFormats(deviceGuid, ZBufferFormatCallback, &search);
    // The flag is tested and not lastResult, because an enumeration can succeed without offering a
    // plain depth format.
    if (!search.found)
        return fail(kInitFailedText);
    DDSURFACEDESC2 zDesc;
    zDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    zDesc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
    zDesc.dwWidth = w;
    zDesc.dwHeight = h;
    zDesc.ddpfPixelFormat = search.format;
    lastResult = directDraw->CreateSurface(&zDesc, &zBuffer);
    if (Failed(lastResult))
        return fail(kInitFailedText);

    // The depth buffer must be attached before the device is created on the back buffer, as the
    // device takes it up at creation.
    lastResult = backBuffer->AddAttachedSurface(zBuffer);
    if (Failed(lastResult))
        return fail(kInitFailedText);

    lastResult = direct3D->CreateDevice(deviceGuid, backBuffer, &device);
    if (Failed(lastResult))
        return fail(kInitFailedText);

    // GetTexture clamps its texture sizes to the limits stored here, so textures belong after this
    // point.
    lastResult = device->GetCaps(&deviceDesc);

    D3DVIEWPORT7 viewport;
    viewport.dwX = 0;
    viewport.dwY = 0;
    viewport.dwWidth = w;
    viewport.dwHeight = h;
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    lastResult = device->SetViewport(&viewport);
    if (Failed(lastResult))
        return fail(kInitFailedText);
    return true;
}

// Releases roughly in reverse order of creation: textures and device before the surfaces they use,
// the display object last. Null members are skipped, so it can also follow an Init that stopped
// halfway.
void CRenderDevice::Shutdown() {
    ReleaseEntries(textureTable, kTextureSlots);
    ReleaseEntries(imageTable, kImageSlots);
    ReleaseAndClear(device);
    ReleaseAndClear(direct3D);
    ReleaseAndClear(clipper);
    ReleaseAndClear(zBuffer);
    ReleaseAndClear(backBuffer);
    ReleaseAndClear(primary);
    ReleaseAndClear(directDraw);
}

// Returns 0 for a null surface or a failed query, which callers can tell from a real depth. The
// query overwrites lastResult.
int CRenderDevice::GetSurfaceBitDepth(IDirectDrawSurface7* surface) {
    if (!surface)
        return 0;
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_PIXELFORMAT;
    lastResult = surface->GetSurfaceDesc(&desc);
    if (Failed(lastResult))
        return 0;
    return static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
}

SurfaceSize CRenderDevice::GetSurfaceSize(IDirectDrawSurface7* surface) {
    if (!surface)
        return SurfaceSize{};
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    lastResult = surface->GetSurfaceDesc(&desc);
    if (Failed(lastResult))
        return SurfaceSize{};
    return SurfaceSize{static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight)};
}
