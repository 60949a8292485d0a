// The bitmap font of the head-up texts: cells of 8 x 9 pixels, 40 to a row, the first cell
// holding code 32. Light glyphs on black, which is the font image's transparent colour.
#pragma once

#include "tools/assets/RgbImage.h"

constexpr int kGlyphCellWidth = 8;
constexpr int kGlyphCellHeight = 9;
constexpr int kGlyphCellsPerRow = 40;
constexpr int kFirstGlyphCode = 32;
constexpr int kGlyphRows = 3;  // codes 32..151; 127 and above are blank

// The whole font sheet, 320 x 27 pixels.
RgbImage MakeCharsetImage();
// Whether the glyph of code has its pixel (x, y) set; x 0..4, y 0..7 (row 7 is the descender).
bool GlyphPixel(int code, int x, int y);
