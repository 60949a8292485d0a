#include "world/BitmapFont.h"

#include <cstdint>

#include "platform/graphics/DirectDraw.h"
#include "render/TextureEntry.h"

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

void DrawFontText(const TextureEntry* font, IDirectDrawSurface7* surface, int x, int y,
                  const char* text) {
    if (!surface || !text || !font || !font->surface)
        return;
    IDirectDrawSurface7* image = font->surface;
    DDSURFACEDESC2 desc;
    if (Failed(image->GetSurfaceDesc(&desc)))
        return;
    const int imageHeight = static_cast<int>(desc.dwHeight);
    for (int i = 0; text[i] != '\0'; ++i) {
        std::optional<RECT> cell = GlyphCell(FontCharacter(text[i]), imageHeight);
        const int64_t left = static_cast<int64_t>(x) + int64_t{kGlyphWidth} * i;
        // Glyphs left of or above the surface would wrap round as unsigned positions.
        if (!cell || left < 0 || y < 0)
            continue;
        // Failures (a lost surface, which the present step restores) are ignored.
        surface->BltFast(static_cast<DWORD>(left), static_cast<DWORD>(y), image, &*cell,
                         DDBLTFAST_SRCCOLORKEY);
    }
}
