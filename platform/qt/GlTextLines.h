// Text on the back buffer arrives as one copy per glyph, and software GL pays for every small
// quad it sets up. So a row of glyph copies side by side (a line of text) is composed once into
// a row of one shared texture, and drawn as one quad from there, until a line of other glyphs
// (or from changed texels) takes its place. Lines are told apart by what they show: the source,
// its texels' generation and colour key, and the glyph cells in order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/qt/GlContext.h"

class GlTextureSurface;

class GlTextLines {
public:
    static constexpr int kAtlasWidth = 2048;  // 256 glyphs of 8 pixels
    static constexpr int kRowHeight = 16;
    static constexpr int kRows = 64;

    explicit GlTextLines(std::shared_ptr<GlContext> context);
    ~GlTextLines();
    GlTextLines(const GlTextLines&) = delete;
    GlTextLines& operator=(const GlTextLines&) = delete;

    // Whether copies of these cells can be drawn from the shared texture: unstretched, no
    // taller than a row, no line wider than the texture.
    static bool Fits(const RECT& cell, const RECT& dest);
    static bool FitsLine(int32_t width) { return width <= kAtlasWidth; }

    // Begins a flush: rows placed from here on are kept until the next Begin.
    void Begin();
    // The row (texel y of its top) holding cells copied side by side from source, composed now
    // when no row holds them; -1 when the texture cannot be made. The context must be current.
    int Place(GlTextureSurface* source, const std::vector<RECT>& cells);
    // Binds the shared texture for drawing with nearest sampling.
    bool Bind();
    // Lines composed so far (each a row written), for measuring the cache.
    uint64_t Composed() const { return composed_; }
    // A source surface goes away: no row may be taken for a later one at its address.
    void Forget(const GlTextureSurface* source);

private:
    struct Row {
        std::vector<int32_t> key;
        uint64_t lastUse = 0;
    };
    bool EnsureTexture();
    void Compose(GlTextureSurface* source, const std::vector<RECT>& cells, int row);

    std::shared_ptr<GlContext> context_;
    unsigned int texture_ = 0;
    uint64_t textureGeneration_ = 0;
    uint64_t flush_ = 0;
    uint64_t composed_ = 0;
    std::vector<Row> rows_;
    std::vector<uint8_t> sourceRgba_;  // the source's texels as RGBA, for composing
    const GlTextureSurface* rgbaOf_ = nullptr;
    uint64_t rgbaGeneration_ = 0;
    std::vector<uint8_t> line_;
};
