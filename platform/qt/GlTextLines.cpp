/*
 * Keeps lines of glyphs in one shared texture, a line to a row, so that each can be drawn from a
 * single place. Begin starts a new flush number; Place then looks for a row whose key matches and,
 * on a miss, has Compose overwrite the row unused longest. Bind selects the texture for the quads.
 * Place and Bind both go through EnsureTexture, which starts again with empty rows when the
 * context generation has changed.
 */
#include "platform/qt/GlTextLines.h"

#include <QOpenGLFunctions_3_0>
#include <algorithm>
#include <cstring>

#include "platform/qt/GlTextureSurface.h"

GlTextLines::GlTextLines(std::shared_ptr<GlContext> context)
    : context_(std::move(context)), rows_(kRows) {}

GlTextLines::~GlTextLines() {
    // A texture name belongs to the context that made it. After a context change the same number
    // may name another texture, so it is deleted only while the generations match.
    if (texture_ && textureGeneration_ == context_->Generation() && context_->EnsureCurrent())
        context_->Gl()->glDeleteTextures(1, &texture_);
}

bool GlTextLines::Fits(const RECT& cell, const RECT& dest) {
    const int32_t w = cell.right - cell.left, h = cell.bottom - cell.top;
    return w > 0 && h > 0 && h <= kRowHeight && w <= kAtlasWidth && dest.right - dest.left == w &&
           dest.bottom - dest.top == h;
}

void GlTextLines::Begin() {
    ++flush_;
}

bool GlTextLines::EnsureTexture() {
    GlFunctions* gl = context_->Gl();
    if (texture_ && textureGeneration_ == context_->Generation())
        return true;
    // A new context: the old name and every row are gone with it.
    texture_ = 0;
    for (Row& row : rows_) row = Row{};
    gl->glGenTextures(1, &texture_);
    if (!texture_)
        return false;
    textureGeneration_ = context_->Generation();
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, kRowHeight * kRows, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter of GL reads mipmaps. With level 0 alone the texture would count
    // as incomplete, so a filter without mipmaps must be set.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Begin must have run before the first call: flush_ and lastUse both start at 0, and a row whose
// lastUse equals flush_ is not replaced. For the same reason one flush holds at most kRows
// different lines, and a further one gets -1.
int GlTextLines::Place(GlTextureSurface* source, const std::vector<RECT>& cells) {
    if (!EnsureTexture())
        return -1;
    std::vector<int32_t> key;
    key.reserve(4 + cells.size() * 4);
    const uint64_t generation = source->Generation();
    key.push_back(static_cast<int32_t>(reinterpret_cast<uintptr_t>(source) & 0x7FFFFFFF));
    key.push_back(static_cast<int32_t>(generation & 0x7FFFFFFF));
    key.push_back(source->HasSourceColorKey() ? 1 : 0);
    key.push_back(static_cast<int32_t>(source->SourceColorKey()));
    for (const RECT& c : cells) key.insert(key.end(), {c.left, c.top, c.right, c.bottom});
    // A row with this line, or else the row unused longest (never one placed in this flush:
    // its quad is still to be drawn).
    int oldest = -1;
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        if (row.key == key) {
            row.lastUse = flush_;
            return r * kRowHeight;
        }
        if (row.lastUse != flush_ &&
            (oldest < 0 || row.lastUse < rows_[static_cast<size_t>(oldest)].lastUse))
            oldest = r;
    }
    if (oldest < 0)
        return -1;
    Compose(source, cells, oldest);
    ++composed_;
    rows_[static_cast<size_t>(oldest)] = Row{std::move(key), flush_};
    // Row 3, for example, starts at texel y = 48.
    return oldest * kRowHeight;
}

void GlTextLines::Compose(GlTextureSurface* source, const std::vector<RECT>& cells, int row) {
    if (rgbaOf_ != source || rgbaGeneration_ != source->Generation() || sourceRgba_.empty()) {
        GlTextureSurface::ToRgba(*source, &sourceRgba_);
        rgbaOf_ = source;
        rgbaGeneration_ = source->Generation();
    }
    int32_t width = 0, height = 0;
    for (const RECT& c : cells) {
        width += c.right - c.left;
        height = std::max(height, c.bottom - c.top);
    }
    // The zero fill leaves transparent texels below cells shorter than the tallest one.
    line_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const size_t sourceRow = static_cast<size_t>(source->Width()) * 4;
    int32_t x = 0;
    for (const RECT& c : cells) {
        const size_t bytes = static_cast<size_t>(c.right - c.left) * 4;
        for (int32_t y = c.top; y < c.bottom; ++y) {
            const uint8_t* from =
                sourceRgba_.data() + static_cast<size_t>(y) * sourceRow + c.left * 4;
            uint8_t* to = line_.data() + (static_cast<size_t>(y - c.top) * width + x) * 4;
            std::memcpy(to, from, bytes);
        }
        x += c.right - c.left;
    }
    GlFunctions* gl = context_->Gl();
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row * kRowHeight, width, height, GL_RGBA,
                        GL_UNSIGNED_BYTE, line_.data());
}

bool GlTextLines::Bind() {
    if (!EnsureTexture())
        return false;
    context_->Gl()->glBindTexture(GL_TEXTURE_2D, texture_);
    return true;
}

void GlTextLines::Forget(const GlTextureSurface* source) {
    if (rgbaOf_ == source) {
        rgbaOf_ = nullptr;
        sourceRgba_.clear();
    }
    // Row keys hold the source only as a number mixed into the key, so every row is dropped, and
    // lines of other sources are composed again when next placed.
    for (Row& row : rows_) row = Row{};
}
