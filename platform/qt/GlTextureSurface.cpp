/*
 * Mirrors a surface held in CPU memory into a GL texture on demand. Lock, BltFast, Blt and
 * SetColorKey first flush queued draws and then let MemorySurface do the work. Nothing is uploaded
 * at that point: Bind compares the pixel generation with the one last uploaded and converts
 * through ToRgba when they differ. SetSampling acts on the bound texture, so it comes after Bind.
 */
#include "platform/qt/GlTextureSurface.h"

#include <QOpenGLFunctions_3_0>

#include "platform/qt/GlRenderTarget.h"

namespace {

// A render target read as a source must show what was drawn into it, not a stale mirror.
void SyncSource(IDirectDrawSurface7* source) {
    // The cast gives null for other surface types and for a null source, so those pass through
    // untouched.
    if (auto* target = dynamic_cast<GlRenderTarget*>(source))
        target->ReadBack();
}

}  // namespace

GlTextureSurface::GlTextureSurface(std::shared_ptr<GlContext> context, DWORD width, DWORD height,
                                   DWORD bitDepth, DDSCAPS2 caps)
    : MemorySurface(width, height, bitDepth, caps), context_(std::move(context)) {
    context_->AddSurface(this);
}

GlTextureSurface::~GlTextureSurface() {
    // The context was given a bare pointer to this surface in the constructor, so it is taken back
    // before the object goes away.
    context_->RemoveSurface(this);
    if (texture_ && textureGeneration_ == context_->Generation() && context_->EnsureCurrent()) {
        context_->Gl()->glDeleteTextures(1, &texture_);
    }
}

void GlTextureSurface::ToRgba(const MemorySurface& surface, std::vector<uint8_t>* rgba) {
    const DWORD w = surface.Width(), h = surface.Height(), depth = surface.BitDepth();
    rgba->resize(static_cast<size_t>(w) * h * 4);
    const bool keyed = surface.HasSourceColorKey();
    // At 32 bits only the colour bits take part; the top byte is undefined padding.
    const uint32_t mask = depth == 16 ? 0xFFFFu : 0xFFFFFFu;
    // The key is masked like the texels. At 32 bits a texel 0xFF00FF00 matches the key 0x0000FF00,
    // since both reduce to 0x00FF00.
    const uint32_t key = surface.SourceColorKey() & mask;
    uint8_t* out = rgba->data();
    for (DWORD y = 0; y < h; ++y) {
        for (DWORD x = 0; x < w; ++x) {
            const uint32_t v = surface.PixelAt(x, y);
            MemorySurface::UnpackRgb(depth, v, &out[0], &out[1], &out[2]);
            out[3] = keyed && (v & mask) == key ? 0 : 255;
            out += 4;
        }
    }
}

bool GlTextureSurface::Bind() {
    GlFunctions* gl = context_->Gl();
    if (!gl)
        return false;
    if (texture_ && textureGeneration_ != context_->Generation()) {
        texture_ = 0;  // belonged to a context that is gone
        uploaded_ = false;
    }
    if (!texture_) {
        gl->glGenTextures(1, &texture_);
        textureGeneration_ = context_->Generation();
        uploaded_ = false;
        // A new texture has GL's default parameters. No GL value equals -1, so the next
        // SetSampling sets all of them.
        minFilter_ = magFilter_ = wrap_ = -1;
    }
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    if (!uploaded_ || uploadedPixels_ != Generation()) {
        ToRgba(*this, &staging_);
        // Other code may have left different unpack settings. The staging rows are tightly packed,
        // and a row length of 0 means exactly the width given.
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const auto w = static_cast<GLsizei>(Width()), h = static_cast<GLsizei>(Height());
        // Storage that already exists is only refilled. When uploaded_ is false, as after a new
        // texture name or a colour key change, the image is specified anew.
        if (uploaded_) {
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                                staging_.data());
        } else {
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             staging_.data());
        }
        uploaded_ = true;
        uploadedPixels_ = Generation();
    }
    return true;
}

// The remembered values are right only while the parameters of this texture are changed here and
// nowhere else. One wrap mode serves both directions.
void GlTextureSurface::SetSampling(int minFilter, int magFilter, int wrap) {
    GlFunctions* gl = context_->Gl();
    if (minFilter != minFilter_) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        minFilter_ = minFilter;
    }
    if (magFilter != magFilter_) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        magFilter_ = magFilter;
    }
    if (wrap != wrap_) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        wrap_ = wrap;
    }
}

// A surface that has no GL texture skips the flush.
void GlTextureSurface::BeforeTexelsChange() {
    if (texture_)
        context_->FlushPending();
}

// The flush happens whatever the flags say, so also for a lock that only reads.
HRESULT GlTextureSurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) {
    BeforeTexelsChange();
    return MemorySurface::Lock(rect, desc, flags);
}

HRESULT GlTextureSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                                  DWORD flags) {
    BeforeTexelsChange();
    SyncSource(source);
    return MemorySurface::BltFast(x, y, source, srcRect, flags);
}

HRESULT GlTextureSurface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect,
                              DWORD flags, DDBLTFX* fx) {
    BeforeTexelsChange();
    SyncSource(source);
    return MemorySurface::Blt(destRect, source, srcRect, flags, fx);
}

HRESULT GlTextureSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    BeforeTexelsChange();
    const HRESULT hr = MemorySurface::SetColorKey(flags, key);
    uploaded_ = false;  // the alpha of the copy follows the key
    return hr;
}

HRESULT GlTextureSurface::Restore() {
    // When the context cannot be recovered, the surface is left as it was and
    // MemorySurface::Restore is not reached.
    if (!context_->Recover())
        return DDERR_GENERIC;
    // The texels are uploaded again at the next Bind even if their generation has not moved.
    uploaded_ = false;
    return MemorySurface::Restore();
}
