// The cells of the bitmap font "Data/Gfx/Charset.bmp": 8 x 9 pixel glyphs in rows of 40,
// starting with the space (code 32) in the top-left cell. The font has no lower-case glyphs.
#pragma once

#include <optional>

#include "platform/graphics/GraphicsTypes.h"

class IDirectDrawSurface7;
struct TextureEntry;

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 9;
constexpr int kGlyphsPerRow = 40;
constexpr int kFirstGlyphCode = 32;
constexpr const char* kCharsetImageName = "Data/Gfx/Charset.bmp";

// The source rectangle of the glyph of character c in a font image imageHeight pixels high;
// none for a character outside the font (below 32, 128 or above, or in a row the image does not
// have). Such a character still takes its 8-pixel cell in a text.
std::optional<RECT> GlyphCell(char c, int imageHeight);
// The character the font shows for c: lower-case letters become capitals.
char FontCharacter(char c);

// Writes text into surface with the glyphs of font (the loaded font image), one glyph every
// kGlyphWidth pixels from the top-left corner (x, y). Without a font image nothing is drawn.
void DrawFontText(const TextureEntry* font, IDirectDrawSurface7* surface, int x, int y,
                  const char* text);
