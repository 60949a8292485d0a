#include "world/BitmapFont.h"

std::optional<RECT> GlyphCell(char c, int imageHeight) {
    // Codes 128 and above are negative as signed 8-bit values: outside the font like the
    // control characters.
    const int k = static_cast<signed char>(c) - kFirstGlyphCode;
    if (k < 0)
        return std::nullopt;
    RECT cell;
    cell.left = (k % kGlyphsPerRow) * kGlyphWidth;
    cell.top = (k / kGlyphsPerRow) * kGlyphHeight;
    cell.right = cell.left + kGlyphWidth;
    cell.bottom = cell.top + kGlyphHeight;
    if (cell.bottom > imageHeight)
        return std::nullopt;
    return cell;
}

char FontCharacter(char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c;
}
