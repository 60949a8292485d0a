// The head-up text list: texts the scene objects add while they draw, printed by the scene with
// the bitmap font after the 3D passes. The scene empties it at every tick.
#pragma once

#include <cstdint>

// Fixed capacities: a full list drops further texts; longer texts are cut.
constexpr int kMaxHudTexts = 32;
constexpr int kHudTextSize = 256;  // bytes, the terminating zero included

struct HudText {
    char text[kHudTextSize] = {};  // zero-terminated, at most 255 characters
    int32_t x = 0;                 // left edge of the first glyph, back-buffer pixels
    int32_t y = 0;                 // top edge of the glyphs, back-buffer pixels
};

// Each entry empty or an owned record.
extern HudText* HudTexts[kMaxHudTexts];

// Stores text (its first 255 characters) at the lowest empty entry and returns it; none when
// every entry is taken.
HudText* AddHudText(const char* text, int x, int y);
// Deletes every entry.
void ClearHudTexts();
