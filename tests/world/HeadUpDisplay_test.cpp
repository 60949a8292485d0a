// The bitmap font and the head-up text list: which cell each character comes from, how a text
// is laid out glyph by glyph, what happens without a font image, the list's capacity and the
// length of its texts, and the layout positions.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/WorldTestRig.h"
#include "world/HudLayout.h"

namespace {

// The cell is compared only when inFont is true, so cases outside the font leave it as an empty
// rectangle.
struct CellCase {
    const char* name;
    char c;
    bool inFont;
    RECT cell;
};

class GlyphCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(GlyphCells, MapCharactersToTheirCells) {
    const CellCase& c = GetParam();
    // The cell follows from the code minus 32, with 40 cells of 8 by 9 pixels to a row. 'Z' is 90,
    // giving index 58: row 1, column 18, so left is 144 and top is 9.
    const std::optional<RECT> cell = GlyphCell(c.c, worldtest::kFontRows * kGlyphHeight);
    ASSERT_EQ(cell.has_value(), c.inFont);
    // The previous check has shown that an empty result was expected here, and an empty optional
    // must not be dereferenced.
    if (!cell)
        return;
    EXPECT_EQ(cell->left, c.cell.left);
    EXPECT_EQ(cell->top, c.cell.top);
    EXPECT_EQ(cell->right, c.cell.right);
    EXPECT_EQ(cell->bottom, c.cell.bottom);
}

// Codes 127 and 128 stand on either side of the upper limit. '\x80' and '\xFC' are negative where
// char is signed, and have to be refused there as well as where it is unsigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphCells,
    ::testing::Values(CellCase{"space", ' ', true, RECT{0, 0, 8, 9}},
                      CellCase{"A", 'A', true, RECT{264, 0, 272, 9}},
                      CellCase{"Z", 'Z', true, RECT{144, 9, 152, 18}},
                      CellCase{"tilde", '~', true, RECT{112, 18, 120, 27}},
                      CellCase{"tab", '\t', false, RECT{}},
                      CellCase{"code127", '\x7F', true, RECT{120, 18, 128, 27}},
                      CellCase{"code128", '\x80', false, RECT{}},
                      CellCase{"u_umlaut", '\xFC', false, RECT{}}),
    [](const ::testing::TestParamInfo<CellCase>& c) { return std::string(c.param.name); });

TEST(GlyphCellsOfASmallImage, RowsTheImageDoesNotHaveDrawNothing) {
    // An image one glyph high has only row 0. 'A' has index 33 and fits in it; 'Z' has index 58
    // and would need the second row of 40.
    EXPECT_TRUE(GlyphCell('A', kGlyphHeight).has_value());   // row 0
    EXPECT_FALSE(GlyphCell('Z', kGlyphHeight).has_value());  // row 1
}

TEST(FontCharacters, LowerCaseBecomesCapitals) {
    EXPECT_EQ(FontCharacter('a'), 'A');
    EXPECT_EQ(FontCharacter('z'), 'Z');
    EXPECT_EQ(FontCharacter('A'), 'A');
    // '{' comes directly after 'z', so it catches a range that reaches one too far. The last check
    // shows that an accented letter is left as it is.
    EXPECT_EQ(FontCharacter('{'), '{');
    EXPECT_EQ(FontCharacter('\xFC'), '\xFC');
}

class BitmapText : public worldtest::WorldTestRig {
protected:
    void SetUp() override {
        WorldTestRig::SetUp();
        StartDevice();
        world_ = std::make_unique<CWorld>(&window_);
    }
    // The world is released while the device and the window it was given still exist; only then
    // does the rig take those down.
    void TearDown() override {
        world_.reset();
        WorldTestRig::TearDown();
    }
    std::unique_ptr<CWorld> world_;
};

TEST_F(BitmapText, OneColourKeyedGlyphEveryEightPixels) {
    world_->charsetImage = MakeFont();
    world_->DrawText(device_->backBuffer, 10, 20, "Pause");
    const std::vector<worldtest::Glyph> glyphs = BackBufferGlyphs();
    EXPECT_EQ(worldtest::Spelled(glyphs), "PAUSE");
    ASSERT_EQ(glyphs.size(), 5u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // For five letters the left edges are 10, 18, 26, 34 and 42.
        EXPECT_EQ(glyphs[i].x, 10 + 8 * static_cast<int>(i));
        EXPECT_EQ(glyphs[i].y, 20);
    }
    for (const std::string& line : fake_.Log().LinesOf({"BltFast"}))
        EXPECT_NE(line.find("SRCCOLORKEY"), std::string::npos) << line;
}

TEST_F(BitmapText, ACharacterOutsideTheFontKeepsItsCell) {
    world_->charsetImage = MakeFont();
    // The text is split in two because a hex escape takes every hex digit that follows: written
    // together, the C would become part of the number. The tab takes x = 8 and '\xFC' takes x = 24
    // without drawing, which puts B at 16 and C at 32.
    world_->DrawText(device_->backBuffer, 0, 0,
                     "A\tB\xFC"
                     "C");
    const std::vector<worldtest::Glyph> glyphs = BackBufferGlyphs();
    EXPECT_EQ(worldtest::Spelled(glyphs), "ABC");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].x, 0);
    EXPECT_EQ(glyphs[1].x, 16);
    EXPECT_EQ(glyphs[2].x, 32);
}

TEST_F(BitmapText, GlyphsLeftOfTheSurfaceAreSkipped) {
    world_->charsetImage = MakeFont();
    // The letters start at -12, -4 and 4. B would still show four of its columns, but a glyph that
    // begins left of the surface is left out whole, not cut.
    world_->DrawText(device_->backBuffer, -12, 5, "ABC");
    const std::vector<worldtest::Glyph> glyphs = BackBufferGlyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].x, 4);
    EXPECT_EQ(worldtest::Spelled(glyphs), "C");
}

TEST_F(BitmapText, WithoutAFontImageTextsAreSkipped) {
    world_->DrawText(device_->backBuffer, 0, 0, "FPS: 0");
    // Covers the second way to have no font: an entry that exists but has no surface. The call
    // before it ran with no entry set.
    TextureEntry empty{kCharsetImageName, nullptr};
    world_->charsetImage = &empty;
    world_->DrawText(device_->backBuffer, 0, 0, "FPS: 0");
    EXPECT_EQ(fake_.Log().Count("BltFast"), 0);
}

TEST_F(BitmapText, BlitFailuresAreIgnored) {
    world_->charsetImage = MakeFont();
    // Fails from the first call onwards. Three logged attempts for three letters show that one
    // failed glyph does not end the text.
    fake_.Log().FailCall("BltFast", DDERR_SURFACELOST, 1, FakeCallLog::kAlways);
    world_->DrawText(device_->backBuffer, 0, 0, "ABC");
    EXPECT_EQ(fake_.Log().Count("BltFast"), 3);
}

class HudTextList : public ::testing::Test {
protected:
    // The list is global, so it is emptied before and after each test to keep entries from leaking
    // into another one.
    void SetUp() override { ClearHudTexts(); }
    void TearDown() override { ClearHudTexts(); }
};

TEST_F(HudTextList, TheThirtyThirdTextIsDropped) {
    for (int i = 0; i < kMaxHudTexts; ++i) {
        HudText* text = AddHudText("line", 0, 16 * i);
        // The returned pointer is the list's own entry, so the caller can change a text in place.
        ASSERT_EQ(text, HudTexts[i]);
        EXPECT_EQ(text->y, 16 * i);
    }
    EXPECT_EQ(AddHudText("one too many", 0, 0), nullptr);
    ClearHudTexts();
    for (HudText* entry : HudTexts) EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(AddHudText("room again", 1, 2), HudTexts[0]);
}

TEST_F(HudTextList, TheLowestEmptyEntryIsTaken) {
    AddHudText("a", 0, 0);
    AddHudText("b", 0, 0);
    // Freed by hand as an owner of the entry would do it. The null is what marks the place as
    // empty; deleting alone would leave a dangling pointer in the list.
    delete HudTexts[0];
    HudTexts[0] = nullptr;
    EXPECT_EQ(AddHudText("c", 0, 0), HudTexts[0]);
}

TEST_F(HudTextList, ALongTextKeepsItsFirst255Characters) {
    std::string text(300, 'x');
    // The two marks sit on either side of the limit: index 254 is the last character kept and
    // index 255 the first one dropped, so keeping one too many or one too few would show.
    text[254] = 'y';
    text[255] = 'z';
    const HudText* entry = AddHudText(text.c_str(), 3, 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->text), text.substr(0, 255));
    EXPECT_EQ(entry->x, 3);
    EXPECT_EQ(entry->y, 4);
}

TEST(HudLayout, PositionsOnA640By480Screen) {
    // 471 is 480 - 9, one glyph row above the lower edge. The pause text starts 18 left of and 6
    // above the middle: 320 - 18 = 302 and 240 - 6 = 234. For 801 by 601 the halves are 400 and
    // 300, giving 382 and 294.
    const POINT autoPilot = AutoPilotTextPosition(640, 480);
    EXPECT_EQ(autoPilot.x, 480);
    EXPECT_EQ(autoPilot.y, 471);
    const POINT pause = PauseTextPosition(640, 480);
    EXPECT_EQ(pause.x, 302);
    EXPECT_EQ(pause.y, 234);
    const POINT fps = FpsTextPosition(480);
    EXPECT_EQ(fps.x, 0);
    EXPECT_EQ(fps.y, 471);
    EXPECT_EQ(LayerListPosition(640).x, 476);
    // Odd sizes halve toward zero.
    EXPECT_EQ(PauseTextPosition(801, 601).x, 382);
    EXPECT_EQ(PauseTextPosition(801, 601).y, 294);
}

}  // namespace
