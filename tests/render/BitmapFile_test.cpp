// Reading bitmaps through the archive or from plain files, the fields they give, damaged
// bitmaps refused, and drawing onto a surface.
#include "render/BitmapFile.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/MemorySurface.h"
#include "render/ResourceArchive.h"
#include "tests/render/ResourceFixtures.h"

using fixtures::BitmapLayout;
using fixtures::Bytes;
using fixtures::MakeSurface;
using fixtures::Surface;

namespace {

// 2x2, top row red and green, bottom row blue and white.
Bytes Quad(int32_t height = 2) {
    // The colour table has two rows, so only heights 2 and -2 fit. The sign sets the row order in
    // the file: positive is bottom-up, negative top-down.
    return fixtures::WriteRgbBmp(2, height, [](int x, int y) {
        constexpr uint32_t c[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
        return c[y][x];
    });
}

class BitmapTest : public ::testing::Test {
protected:
    // theArchive is a global that points into this fixture, so it is cleared before the member it
    // points to is destroyed.
    void TearDown() override { theArchive = nullptr; }

    // Puts resources into an archive that becomes theArchive.
    void UseArchive(const std::vector<fixtures::Resource>& resources) {
        // The assertion leaves only this helper: if opening fails, theArchive stays unset and the
        // calling test still goes on.
        ASSERT_TRUE(archive.Open(dir.Write("Resources.dat", fixtures::WriteArchive(resources))));
        theArchive = &archive;
    }

    // Declared before the archive and so destroyed after it: the folder outlives the archive
    // opened from a file in it.
    TempDir dir;
    CResourceArchive archive;
};

TEST_F(BitmapTest, LoadsThroughTheArchive) {
    UseArchive({{"TransCol.bmp", Quad()}, {"Data/Gfx/Charset.bmp", Quad(-2)}});
    CBitmapFile bitmap;
    // The resource was stored with capitals and forward slashes, so the lookup has to ignore case
    // and treat both separators alike.
    ASSERT_TRUE(bitmap.Load("data\\gfx\\charset.bmp")) << bitmap.error;
    EXPECT_EQ(bitmap.width, 2);
    EXPECT_EQ(bitmap.height, -2);
    // Offsets count from the info header, because data leaves out the 14-byte file header. A
    // 24-bit bitmap without colour table has its pixels right after the 40-byte info header.
    EXPECT_EQ(bitmap.bits, 40u);
    EXPECT_EQ(bitmap.data.size(), Quad().size() - 14);

    // Drawing stretches 2x2 to 4x4, so each source pixel fills a 2x2 block: (3, 0) lies in the top
    // right block, green, and (1, 3) in the bottom left one, blue.
    const Surface surface = MakeSurface(4, 4, 32);
    ASSERT_TRUE(bitmap.DrawTo(surface.get()));
    EXPECT_EQ(surface->PixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(surface->PixelAt(3, 0), 0x00FF00u);
    EXPECT_EQ(surface->PixelAt(1, 3), 0x0000FFu);
    EXPECT_EQ(surface->PixelAt(2, 2), 0xFFFFFFu);
    EXPECT_FALSE(surface->IsLocked());
}

TEST_F(BitmapTest, PixelStartFollowsColourCountAndMasks) {
    BitmapLayout paletted;
    paletted.bitCount = 4;
    paletted.palette = {0, 0xFFFFFF, 0xFF0000};  // biClrUsed 3
    BitmapLayout fields;
    fields.bitCount = 32;
    fields.compression = BI_BITFIELDS;
    fields.masks[0] = 0xFF0000;
    fields.masks[1] = 0xFF00;
    fields.masks[2] = 0xFF;
    Bytes allColours = fixtures::WriteBmp([] {
        BitmapLayout s;
        s.bitCount = 1;
        s.palette = {0, 0xFFFFFF};
        return s;
    }());
    fixtures::PutU32(allColours, fixtures::kBiClrUsed, 0);  // 0: 2 to the power of the depth
    UseArchive({{"p.bmp", fixtures::WriteBmp(paletted)},
                {"f.bmp", fixtures::WriteBmp(fields)},
                {"a.bmp", allColours}});
    // Each table entry or mask takes 4 bytes: three used colours give 12 although 4 bits could
    // index 16, three masks give 12, and a count of 0 at 1 bit means two colours, 8 bytes.
    const struct {
        const char* name;
        size_t bits;
    } cases[] = {{"p.bmp", 40 + 12}, {"f.bmp", 40 + 12}, {"a.bmp", 40 + 8}};
    for (const auto& c : cases) {
        CBitmapFile bitmap;
        ASSERT_TRUE(bitmap.Load(c.name)) << c.name << ": " << bitmap.error;
        EXPECT_EQ(bitmap.bits, c.bits) << c.name;
    }
}

TEST_F(BitmapTest, WithoutLoadedArchiveReadsPlainFiles) {
    dir.Write("Data/Textures/H2O.bmp", Quad());
    const fixtures::CurrentDirectory cd(dir.Path());
    // An archive object that was never opened must behave like no archive at all, so both rounds
    // read from the disk.
    for (bool unloadedArchive : {false, true}) {
        theArchive = unloadedArchive ? &archive : nullptr;
        CBitmapFile bitmap;
        EXPECT_TRUE(bitmap.Load("Data/Textures/H2O.bmp")) << bitmap.error;
        EXPECT_EQ(bitmap.height, 2);
        EXPECT_FALSE(bitmap.Load("Data/Textures/Missing.bmp"));
    }
}

TEST_F(BitmapTest, MissingAndForeignResourcesAreRefused) {
    Bytes notBm = Quad();
    notBm[0] = 'P';
    notBm[1] = 'K';
    // tiny.bmp has the right signature but ends after it, so the length has to be checked as well
    // as the first two bytes.
    UseArchive({{"pk.bmp", notBm}, {"tiny.bmp", fixtures::Text("BM")}, {"empty.bmp", {}}});
    for (const char* name : {"missing.bmp", "pk.bmp", "tiny.bmp", "empty.bmp"}) {
        CBitmapFile bitmap;
        EXPECT_FALSE(bitmap.Load(name)) << name;
        EXPECT_FALSE(bitmap.error.empty()) << name;
        EXPECT_TRUE(bitmap.data.empty()) << name;
        // Drawing after a failed load must report failure, as there are no headers or pixels to
        // read.
        EXPECT_FALSE(bitmap.DrawTo(MakeSurface(2, 2, 32).get())) << name;
    }
}

TEST_F(BitmapTest, DamagedBitmapsAreRefused) {
    const Bytes good = Quad();  // 24-bit, 2x2: rows of 8 bytes
    // The huge values also catch sums done in 32 bits: 0x40000000 pixels of 24 bits, or as many
    // rows of 8 bytes, wrap round to 0 and would seem to fit. Height 3 needs 24 bytes where 16
    // exist, and one claimed colour moves the pixel start 4 bytes on, leaving 12.
    const struct {
        const char* what;
        size_t at;  // field offset in the file
        uint32_t value;
        bool wide;  // a 32-bit field, else 16-bit
    } fields[] = {
        {"width 0", fixtures::kBiWidth, 0, true},
        {"huge width", fixtures::kBiWidth, 0x40000000, true},
        {"negative width", fixtures::kBiWidth, 0xFFFFFFFE, true},
        {"height 0", fixtures::kBiHeight, 0, true},
        {"huge height", fixtures::kBiHeight, 0x40000000, true},
        {"huge negative height", fixtures::kBiHeight, 0xC0000000, true},
        {"rows beyond the data", fixtures::kBiHeight, 3, true},
        {"bit count 3", fixtures::kBiBitCount, 3, false},
        {"bit count 48", fixtures::kBiBitCount, 48, false},
        {"huge colour count", fixtures::kBiClrUsed, 0xFFFFFFFF, true},
        {"colour count past the pixels", fixtures::kBiClrUsed, 1, true},
        {"run-length coded", fixtures::kBiCompression, 2, true},
    };
    std::vector<fixtures::Resource> resources;
    for (const auto& f : fields) {
        // Every case starts from a fresh copy with one field changed, so a refusal can only come
        // from that field.
        Bytes b = good;
        if (f.wide) {
            fixtures::PutU32(b, f.at, f.value);
        } else {
            // The bit count is 16 bits wide with the compression field right behind it; a 32-bit
            // write would overwrite half of that too.
            fixtures::PutU16(b, f.at, f.value);
        }
        resources.push_back({f.what, b});
    }
    // The lost byte is only padding of the last row, yet rows must be complete up to their 4-byte
    // boundary.
    resources.push_back({"cut in the pixels", Bytes(good.begin(), good.end() - 1)});
    resources.push_back({"cut in the info header", Bytes(good.begin(), good.begin() + 30)});
    // An 8-bit bitmap claiming a full 256-colour table it does not have.
    BitmapLayout indexed;
    indexed.bitCount = 8;
    indexed.palette = {0xFFFFFF};
    Bytes noTable = fixtures::WriteBmp(indexed);
    // With 8 bits a count of 0 means 256 colours, 1024 bytes of table, while the file holds a
    // single entry.
    fixtures::PutU32(noTable, fixtures::kBiClrUsed, 0);
    resources.push_back({"colour table beyond the data", noTable});
    UseArchive(resources);
    for (const auto& r : resources) {
        CBitmapFile bitmap;
        EXPECT_FALSE(bitmap.Load(r.name)) << r.name;
        EXPECT_TRUE(bitmap.data.empty()) << r.name;
    }
}

TEST_F(BitmapTest, PlainFileShorterThanItsHeadersIsRefused) {
    const Bytes good = Quad();
    // 12 bytes end inside the 14-byte file header, before any info header begins.
    dir.Write("cut.bmp", Bytes(good.begin(), good.begin() + 12));
    // Three bytes less removes the last row's two padding bytes and one byte of a pixel.
    dir.Write("rows.bmp", Bytes(good.begin(), good.end() - 3));
    const fixtures::CurrentDirectory cd(dir.Path());
    for (const char* name : {"cut.bmp", "rows.bmp"}) {
        CBitmapFile bitmap;
        EXPECT_FALSE(bitmap.Load(name)) << name;
    }
}

TEST_F(BitmapTest, DrawToFailsWhenTheSurfaceCannotBeLocked) {
    UseArchive({{"TransCol.bmp", Quad()}});
    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.Load("TransCol.bmp"));
    const Surface lost = MakeSurface(2, 2, 32);
    // A lost surface refuses the lock, which DrawTo has to pass on as a failure.
    lost->SetLost(true);
    EXPECT_FALSE(bitmap.DrawTo(lost.get()));
    EXPECT_FALSE(bitmap.DrawTo(nullptr));
    // The same bitmap still draws after the two failed attempts, now converted to 16 bits: blue
    // 0xFF keeps its top five bits, 0x1F.
    const Surface fine = MakeSurface(2, 2, 16);
    EXPECT_TRUE(bitmap.DrawTo(fine.get()));
    EXPECT_EQ(fine->PixelAt(0, 1), 0x001Fu);  // blue in RGB565
}

}  // namespace
