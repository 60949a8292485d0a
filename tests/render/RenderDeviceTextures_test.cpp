// The texture cache and image table of the render device against the fake display: lookups,
// sizes within the device's limits, transparent texels in 16 and 32 bits, full tables, missing
// or foreign resources, failures of the display calls, and redrawing after lost surfaces.
#include <gtest/gtest.h>

#include "platform/fake/FakeGraphicsSystem.h"
#include "platform/fake/FakeSurface.h"
#include "platform/fake/FakeWindow.h"
#include "render/RenderDevice.h"
#include "render/ResourceArchive.h"
#include "tests/render/ResourceFixtures.h"

using fixtures::Bytes;
using fixtures::Resource;

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;  // the top-left pixel of the test's "TransCol.bmp"
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kOrange = 0xFF8000;

// One row: black, magenta, orange.
Bytes MarkingPicture() {
    // One texel for each outcome of the marking: black becomes visible, the transparent colour is
    // keyed out, and orange has to stay as it is.
    return fixtures::WriteRgbBmp(3, 1, [](int x, int) {
        constexpr uint32_t c[3] = {kBlack, kMagenta, kOrange};
        return c[x];
    });
}

// Magenta at the top left; the bottom row (stored first) is green.
Bytes TransCol() {
    // Since a bitmap's bottom row is stored first, a reader that took the first stored pixel as
    // the top left would get green instead of magenta.
    return fixtures::WriteRgbBmp(
        2, 2, [](int x, int y) { return y == 0 && x == 0 ? kMagenta : 0x00FF00u; });
}

// Red = column, green = row, never black.
Bytes CoordinatePicture(int32_t width, int32_t height) {
    // Each texel tells which source pixel it came from, for widths and heights up to 256. The
    // constant blue of 0x80 keeps pixel (0, 0) from being black, which the marking would change.
    return fixtures::WriteRgbBmp(width, height, [](int x, int y) {
        return static_cast<uint32_t>((x << 16) | (y << 8) | 0x80);
    });
}

// Splits 0xRRGGBB into its bytes and packs them for a surface of the given depth, so one expected
// colour serves both 16 and 32 bits.
uint32_t Pack(DWORD depth, uint32_t rgb) {
    return MemorySurface::PackRgb(depth, static_cast<uint8_t>(rgb >> 16),
                                  static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// The entry must not be null. The result is null if its surface is not one of the fake's.
FakeSurface* Fake(const TextureEntry* entry) {
    return dynamic_cast<FakeSurface*>(entry->surface);
}

// Gives the device a display object and a mode directly instead of calling Init, so there is no
// primary, back buffer or 3D device. After Start the display object is therefore the one live
// object, and the texture limits in deviceDesc are whatever a test puts there.
class TextureTest : public ::testing::Test {
protected:
    // Opens an archive of the standard resources plus extra ones and a display of depth bits.
    void Start(DWORD displayDepth, std::vector<Resource> extra = {}) {
        std::vector<Resource> resources = {
            {"TransCol.bmp", Bytes()},  // not a bitmap: the colour must come from the directory
            {"Data/Textures/TransCol.bmp", TransCol()},
            {"Data/Textures/H2O.bmp", MarkingPicture()},
            {"Data/Gfx/Charset.bmp", MarkingPicture()},
            {"Data/Textures/Wide.bmp", CoordinatePicture(100, 60)},
            {"Data/Textures/Tiny.bmp", CoordinatePicture(2, 2)},
            {"Data/Textures/Zip.bmp", fixtures::Text("PK not a bitmap")},
        };
        resources.insert(resources.end(), extra.begin(), extra.end());
        // A failed ASSERT in this helper returns from Start but does not stop the test that called
        // it, so the first failure reported is the one to look at.
        ASSERT_TRUE(archive.Open(dir.Write("Resources.dat", fixtures::WriteArchive(resources))));
        // The device reads its bitmaps through this global pointer. It points at a member of the
        // fixture, so TearDown has to clear it before the fixture goes away.
        theArchive = &archive;
        // Stored straight in the device, which makes Shutdown responsible for releasing it.
        ASSERT_TRUE(
            Succeeded(fake.DirectDrawCreateEx(nullptr, &device.directDraw, IID_IDirectDraw7)));
        // DirectDraw accepts a change of display mode only from an exclusive full screen owner, so
        // this comes before SetDisplayMode.
        ASSERT_TRUE(Succeeded(
            device.directDraw->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)));
        ASSERT_TRUE(Succeeded(device.directDraw->SetDisplayMode(640, 480, displayDepth, 0, 0)));
        // The closing slash is needed, as the directory and the name are simply joined:
        // "Data/Textures/" and "H2O.bmp" give "Data/Textures/H2O.bmp".
        device.textureDirectory = "Data/Textures/";
    }
    // Runs after a failed ASSERT in the test body as well. The count comes after Shutdown, so each
    // test in this file is also a leak test.
    void TearDown() override {
        device.Shutdown();
        theArchive = nullptr;
        EXPECT_EQ(fake.LiveObjects(), 0) << "something made was not released";
    }
    // Counts the filled slots wherever they are, so an entry left behind a gap is noticed too.
    int FilledSlots(TextureEntry* const* table, int n) const {
        int filled = 0;
        for (int i = 0; i < n; ++i) filled += table[i] != nullptr;
        return filled;
    }

    TempDir dir;
    CResourceArchive archive;
    FakeGraphicsSystem fake;
    FakeWindow window{640, 480};
    // Declared last and so destroyed first, while the fake system and the window it works with
    // still exist.
    CRenderDevice device{fake};
};

TEST_F(TextureTest, CacheComparesFullNamesExactly) {
    Start(32);
    TextureEntry* first = device.GetTexture("H2O.bmp");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Data/Textures/H2O.bmp");
    EXPECT_EQ(device.textureTable[0], first);
    // The same pointer shows that the second request was answered from the table and not loaded
    // again.
    EXPECT_EQ(device.GetTexture("H2O.bmp"), first);
    // The archive finds the same bitmap, the cache does not know the name: a second copy.
    TextureEntry* other = device.GetTexture("h2o.BMP");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_NE(other->surface, first->surface);
    EXPECT_EQ(device.textureTable[1], other);
    EXPECT_EQ(device.GetTexture(""), nullptr);
    EXPECT_EQ(FilledSlots(device.textureTable, CRenderDevice::kTextureSlots), 2);
}

TEST_F(TextureTest, TextureSurfaceIsManagedInTheDisplayFormat) {
    Start(16);
    TextureEntry* entry = device.GetTexture("H2O.bmp");
    ASSERT_NE(entry, nullptr);
    FakeSurface* surface = Fake(entry);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->BitDepth(), 16u);
    EXPECT_NE(surface->Caps().dwCaps & DDSCAPS_TEXTURE, 0u);
    EXPECT_NE(surface->Caps().dwCaps2 & DDSCAPS2_TEXTUREMANAGE, 0u);
    EXPECT_TRUE(surface->HasSourceColorKey());
    // Key 0 means that texels of value 0 are not drawn. This is why the marking has to move real
    // black to another value and the transparent colour to 0.
    EXPECT_EQ(surface->SourceColorKey(), 0u);
}

TEST_F(TextureTest, SizeIsClampedIntoTheDeviceLimits) {
    // A limit of 0 means no limit. Width and height are clamped separately, so the shape may
    // change: 100x60 with a maximum width of 64 gives 64x60, and 2x2 with minimums of 8 and 4
    // gives 8x4.
    const struct {
        const char* name;
        DWORD minW, maxW, minH, maxH;
        DWORD width, height;
    } cases[] = {
        {"Wide.bmp", 0, 0, 0, 0, 100, 60},     // no limits
        {"Wide.bmp", 0, 64, 0, 0, 64, 60},     // too wide
        {"Wide.bmp", 0, 256, 0, 32, 100, 32},  // too high
        {"Tiny.bmp", 8, 0, 4, 0, 8, 4},        // too small
        {"Tiny.bmp", 1, 2, 1, 2, 2, 2},        // fits
    };
    Start(32);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        device.Shutdown();  // empties the tables and drops the display
        ASSERT_TRUE(
            Succeeded(fake.DirectDrawCreateEx(nullptr, &device.directDraw, IID_IDirectDraw7)));
        ASSERT_TRUE(Succeeded(device.directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL)));
        // Init would fill these from the device's caps, but it is not called here. They must be
        // set before GetTexture, which picks the size while loading, and the tables must be empty,
        // or the second Wide.bmp would come back in its earlier size.
        device.deviceDesc.dwMinTextureWidth = c.minW;
        device.deviceDesc.dwMaxTextureWidth = c.maxW;
        device.deviceDesc.dwMinTextureHeight = c.minH;
        device.deviceDesc.dwMaxTextureHeight = c.maxH;
        TextureEntry* entry = device.GetTexture(c.name);
        ASSERT_NE(entry, nullptr);
        const FakeSurface* surface = Fake(entry);
        ASSERT_EQ(surface->Width(), c.width);
        ASSERT_EQ(surface->Height(), c.height);
        // The whole bitmap is scaled into the texture, nearest pixel.
        const DWORD srcW = c.name[0] == 'W' ? 100 : 2, srcH = c.name[0] == 'W' ? 60 : 2;
        for (DWORD y = 0; y < c.height; ++y) {
            for (DWORD x = 0; x < c.width; ++x) {
                // Whole-number division picks the source pixel. Shrinking 100 to 64, column 63
                // reads 63 * 100 / 64 = 98; stretching 2 to 8, columns 0 to 3 read 0 and columns 4
                // to 7 read 1.
                const uint32_t sx = x * srcW / c.width, sy = y * srcH / c.height;
                ASSERT_EQ(surface->PixelAt(x, y), (sx << 16) | (sy << 8) | 0x80) << x << "," << y;
            }
        }
    }
}

TEST_F(TextureTest, MarksBlackVisibleAndTheTransparentColourBlack) {
    for (DWORD d : {16u, 32u}) {
        SCOPED_TRACE(std::to_string(d) + " bits");
        // The old display and its surfaces go first, then the archive is replaced, and Start opens
        // both again for the next depth. On the first pass there is nothing to release.
        device.Shutdown();
        archive = CResourceArchive();
        Start(d);
        // Has to come before GetTexture, because the texels are marked while the texture loads,
        // with the colour known at that moment.
        device.LoadTransparentColor("TransCol.bmp");
        // The colour is kept in the format of the display, so it can be compared with raw texels.
        ASSERT_EQ(device.transparentColor, Pack(d, kMagenta));
        TextureEntry* entry = device.GetTexture("H2O.bmp");
        ASSERT_NE(entry, nullptr);
        const FakeSurface* s = Fake(entry);
        EXPECT_EQ(s->PixelAt(0, 0), 1u);  // black, kept visible next to black
        EXPECT_EQ(s->PixelAt(1, 0), 0u);  // the transparent colour, keyed out
        EXPECT_EQ(s->PixelAt(2, 0), Pack(d, kOrange));
        // The marking works on a locked surface and has to unlock it again, or later drawing with
        // it would fail.
        EXPECT_FALSE(s->IsLocked());
    }
}

TEST_F(TextureTest, ThirtyTwoBitMarkingLooksAtTheColourBitsOnly) {
    Start(32);
    // Set by hand instead of read from a bitmap, and before the load, so that GetTexture already
    // marks with it.
    device.transparentColor = Pack(32, kMagenta);
    TextureEntry* entry = device.GetTexture("H2O.bmp");
    ASSERT_NE(entry, nullptr);
    FakeSurface* s = Fake(entry);
    // Texels with a high byte set, as a driver may leave them: reloading marks by colour bits.
    s->SetPixelAt(0, 0, 0xFF000000);
    s->SetPixelAt(1, 0, 0xAA000000 | kMagenta);
    EXPECT_EQ(device.GetPixel(s, 1, 0), kMagenta);  // GetPixel drops the high byte too
    ASSERT_TRUE(device.ReloadTexture(entry));
    EXPECT_EQ(s->PixelAt(0, 0), 1u);
    EXPECT_EQ(s->PixelAt(1, 0), 0u);
}

TEST_F(TextureTest, ImagesTakeANewSlotEveryCallAndAreNotMarked) {
    Start(16);
    // Set so that a marking would show: it would turn the black texel into 1 and the magenta one
    // into 0, while the checks below expect both unchanged.
    device.transparentColor = Pack(16, kMagenta);
    TextureEntry* a = device.LoadImageSurface("Data/Gfx/Charset.bmp");
    TextureEntry* b = device.LoadImageSurface("Data/Gfx/Charset.bmp");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(device.imageTable[0], a);
    EXPECT_EQ(device.imageTable[1], b);
    EXPECT_EQ(a->name, "Data/Gfx/Charset.bmp");  // no texture directory
    const FakeSurface* s = Fake(a);
    EXPECT_EQ(s->Width(), 3u);
    EXPECT_EQ(s->Height(), 1u);
    EXPECT_NE(s->Caps().dwCaps & DDSCAPS_OFFSCREENPLAIN, 0u);
    EXPECT_EQ(s->PixelAt(0, 0), 0u);
    EXPECT_EQ(s->PixelAt(1, 0), Pack(16, kMagenta));
    // Images are not marked but still carry key 0, so their black pixels are the transparent ones
    // when they are drawn with the key.
    EXPECT_TRUE(s->HasSourceColorKey());
    EXPECT_EQ(s->SourceColorKey(), 0u);
}

TEST_F(TextureTest, TopDownBitmapsGiveImagesOfTheirRowCount) {
    // A negative height in a bitmap header means that the top row is stored first. The image must
    // have 2 rows, the height without its sign, with red on top.
    Start(32, {{"Data/Gfx/Down.bmp", fixtures::WriteRgbBmp(3, -2, [](int, int y) {
                    return y == 0 ? 0xFF0000u : 0x0000FFu;
                })}});
    TextureEntry* image = device.LoadImageSurface("Data/Gfx/Down.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Fake(image)->Height(), 2u);
    EXPECT_EQ(Fake(image)->PixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(Fake(image)->PixelAt(0, 1), 0x0000FFu);
}

TEST_F(TextureTest, FullTablesGiveNone) {
    std::vector<Resource> many;
    // Runs one past the slot count, so the archive also holds a bitmap for which no slot is left.
    for (int i = 0; i <= CRenderDevice::kTextureSlots; ++i) {
        many.push_back({"Data/Textures/" + std::to_string(i) + ".bmp", CoordinatePicture(1, 1)});
    }
    Start(32, many);
    for (int i = 0; i < CRenderDevice::kTextureSlots; ++i) {
        ASSERT_NE(device.GetTexture(std::to_string(i) + ".bmp"), nullptr) << i;
    }
    // The number must equal kTextureSlots. Then the bitmap exists in the archive, and the result
    // is null because the table is full and not because the resource is missing.
    EXPECT_EQ(device.GetTexture("256.bmp"), nullptr);
    EXPECT_NE(device.GetTexture("17.bmp"), nullptr);  // cached ones are still found

    // One file is enough to fill this table, since each call for an image takes a new slot.
    for (int i = 0; i < CRenderDevice::kImageSlots; ++i) {
        ASSERT_NE(device.LoadImageSurface("Data/Gfx/Charset.bmp"), nullptr) << i;
    }
    EXPECT_EQ(device.LoadImageSurface("Data/Gfx/Charset.bmp"), nullptr);
}

TEST_F(TextureTest, MissingOrForeignResourcesGiveNoneAndLeaveSlotsFree) {
    Start(32);
    // An arbitrary value that no load in this test produces, so a failed LoadTransparentColor that
    // overwrote it would be noticed.
    device.transparentColor = 0x123456;
    // The first name is not in the archive at all. The second is there, but its content is not a
    // bitmap.
    for (const char* name : {"Missing.bmp", "Zip.bmp"}) {
        EXPECT_EQ(device.GetTexture(name), nullptr) << name;
        EXPECT_EQ(device.LoadImageSurface(std::string("Data/Textures/") + name), nullptr) << name;
        device.LoadTransparentColor(name);
        EXPECT_EQ(device.transparentColor, 0x123456u) << name;
    }
    EXPECT_EQ(FilledSlots(device.textureTable, CRenderDevice::kTextureSlots), 0);
    EXPECT_EQ(FilledSlots(device.imageTable, CRenderDevice::kImageSlots), 0);
    // A failed name is not remembered.
    EXPECT_NE(device.GetTexture("H2O.bmp"), nullptr);
    // The failed loads used up no slot, so the first good texture still lands in slot 0.
    EXPECT_EQ(device.textureTable[0]->name, "Data/Textures/H2O.bmp");
}

TEST_F(TextureTest, DisplayCallFailuresGiveNoneWithoutLeaks) {
    // The rows follow the steps of loading a texture. Lock is called twice, first on the temporary
    // surface to draw the bitmap and then on the texture to mark its texels, so the count tells
    // the two apart.
    const struct {
        const char* what;
        const char* call;
        int nth;
        HRESULT result;
    } cases[] = {
        {"the texture", "CreateSurface", 1, DDERR_OUTOFMEMORY},
        {"the temporary surface", "CreateSurface", 2, DDERR_OUTOFMEMORY},
        {"drawing the bitmap", "Lock", 1, DDERR_SURFACEBUSY},
        {"the copy", "BltFast", 1, DDERR_GENERIC},
        {"the marking", "Lock", 2, DDERR_SURFACEBUSY},
    };
    Start(16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Log().ClearFailures();
        // The failure lasts from the nth call on. These results must therefore end the load at
        // once, as a loop that repeated the call would not finish.
        fake.Log().FailCall(c.call, c.result, c.nth, FakeCallLog::kAlways);
        // Each row asks for the same name, which works because a failed load leaves nothing in the
        // cache.
        EXPECT_EQ(device.GetTexture("H2O.bmp"), nullptr);
        EXPECT_EQ(device.textureTable[0], nullptr);
        EXPECT_EQ(fake.LiveObjects(), 1);  // the display object only
    }
    fake.Log().ClearFailures();
    fake.Log().FailCall("CreateSurface", DDERR_OUTOFMEMORY);
    EXPECT_EQ(device.LoadImageSurface("Data/Gfx/Charset.bmp"), nullptr);
    EXPECT_EQ(device.imageTable[0], nullptr);
}

TEST_F(TextureTest, BusyCallsAreRepeated) {
    Start(16);
    device.LoadTransparentColor("TransCol.bmp");
    // Three busy answers and then a success make the four BltFast calls counted below. Both
    // failures are set after the transparent colour is loaded, so that load does not use them up.
    fake.Log().FailCall("BltFast", DDERR_WASSTILLDRAWING, 1, 3);
    // The prefix restricts this to the texture's own lock for the marking. Two busy answers and
    // one success give three calls, and the temporary surface is not affected.
    fake.Log().FailCall("texture1.Lock", DDERR_WASSTILLDRAWING, 1, 2);
    TextureEntry* entry = device.GetTexture("H2O.bmp");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(fake.Log().Count("texture1.BltFast"), 4);
    EXPECT_EQ(fake.Log().Count("texture1.Lock"), 3);
    EXPECT_EQ(Fake(entry)->PixelAt(1, 0), 0u);
    // Reading a single pixel locks the surface too and has to wait in the same way.
    fake.Log().FailCall("Lock", DDERR_WASSTILLDRAWING, 1, 2);
    EXPECT_EQ(device.GetPixel(entry->surface, 2, 0), Pack(16, kOrange));
}

TEST_F(TextureTest, LostDuringTheCopyRestoresAndMarksOnce) {
    Start(16);
    device.LoadTransparentColor("TransCol.bmp");
    // A single loss, so the repeated copy succeeds. The marking must run once over freshly copied
    // texels: on a second pass the 0 of the keyed-out texel would count as black and become 1.
    fake.Log().FailCall("texture1.BltFast", DDERR_SURFACELOST);
    TextureEntry* entry = device.GetTexture("H2O.bmp");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Fake(entry)->RestoreCount(), 1);
    EXPECT_EQ(Fake(entry)->PixelAt(0, 0), 1u);
    EXPECT_EQ(Fake(entry)->PixelAt(1, 0), 0u);  // marked twice it would be 1
    EXPECT_EQ(Fake(entry)->PixelAt(2, 0), Pack(16, kOrange));
}

TEST_F(TextureTest, RestoreRedrawsTexturesAndImages) {
    Start(32);
    device.LoadTransparentColor("TransCol.bmp");
    TextureEntry* texture = device.GetTexture("H2O.bmp");
    TextureEntry* image = device.LoadImageSurface("Data/Gfx/Charset.bmp");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(image, nullptr);
    for (DWORD x = 0; x < 3; ++x) {
        // Grey is in neither bitmap, so the values checked later can only come from a new drawing.
        Fake(texture)->SetPixelAt(x, 0, 0x777777);
        Fake(image)->SetPixelAt(x, 0, 0x777777);
    }
    fake.LoseSurfaces();
    ASSERT_TRUE(device.RestoreSurfaces());
    // Textures are marked again after the redraw, while the image gets its plain pixels back:
    // black stays 0 and magenta keeps its colour.
    EXPECT_EQ(Fake(texture)->PixelAt(0, 0), 1u);
    EXPECT_EQ(Fake(texture)->PixelAt(1, 0), 0u);
    EXPECT_EQ(Fake(image)->PixelAt(0, 0), 0u);
    EXPECT_EQ(Fake(image)->PixelAt(1, 0), kMagenta);
    EXPECT_FALSE(device.ReloadTexture(nullptr));
    EXPECT_FALSE(device.ReloadImage(nullptr));
}

TEST_F(TextureTest, ReloadOfAVanishedResourceFails) {
    Start(32);
    TextureEntry* texture = device.GetTexture("H2O.bmp");
    ASSERT_NE(texture, nullptr);
    // A reload goes back to the archive by the entry's name and keeps no copy of the pixels, so
    // changing the name is enough to make the resource vanish.
    texture->name = "Data/Textures/Missing.bmp";
    EXPECT_FALSE(device.ReloadTexture(texture));
    TextureEntry* image = device.LoadImageSurface("Data/Gfx/Charset.bmp");
    ASSERT_NE(image, nullptr);
    // This resource does exist, but it is not a bitmap, so the reload fails at reading it and not
    // at finding it.
    image->name = "Data/Textures/Zip.bmp";
    EXPECT_FALSE(device.ReloadImage(image));
}

TEST_F(TextureTest, GetPixelReadsTheSurfaceFormatAndStaysInside) {
    for (DWORD d : {16u, 32u}) {
        device.Shutdown();
        archive = CResourceArchive();
        Start(d);
        // An image is used because it is not marked, so magenta is read back as itself and not as
        // 0.
        TextureEntry* image = device.LoadImageSurface("Data/Gfx/Charset.bmp");
        ASSERT_NE(image, nullptr);
        // The picture is 3x1, so column 3 and row 1 are the first outside it. Outside the surface
        // the result is 0, the same as for a black pixel, so a caller cannot tell the two apart by
        // the value.
        const struct {
            int x, y;
            uint32_t value;
        } cases[] = {{2, 0, Pack(d, kOrange)},
                     {1, 0, Pack(d, kMagenta)},
                     {3, 0, 0},
                     {0, 1, 0},
                     {-1, 0, 0},
                     {0, -1, 0}};
        for (const auto& c : cases) {
            EXPECT_EQ(device.GetPixel(image->surface, c.x, c.y), c.value)
                << d << " bits at " << c.x << "," << c.y;
        }
        EXPECT_EQ(device.GetPixel(nullptr, 0, 0), 0u);
    }
}

}  // namespace
