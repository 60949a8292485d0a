/*
 * Holds depth in a GL renderbuffer that is made lazily and tied to one generation of the context.
 * Construction only settles the format; Renderbuffer() allocates the storage, and does so again
 * once the context has been remade, because a name from an older generation means nothing. Restore
 * therefore only has to recover the context before the base surface restores itself.
 */
#include "platform/qt/GlDepthSurface.h"

#include <QOpenGLFunctions_3_0>

namespace {

unsigned int DepthFormatFor(const DDPIXELFORMAT& format, bool stencil) {
    if (stencil)
        return GL_DEPTH24_STENCIL8;
    return format.dwZBufferBitDepth <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
}

DDSCAPS2 DepthCaps() {
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
    return caps;
}

}  // namespace

// stencil_ is declared ahead of depthBits_ and internalFormat_, whose initialisers read it, so the
// member order matters.
GlDepthSurface::GlDepthSurface(std::shared_ptr<GlContext> context, DWORD width, DWORD height,
                               const DDPIXELFORMAT& format)
    : MemorySurface(width, height, 0, DepthCaps(), &format),
      context_(std::move(context)),
      stencil_((format.dwFlags & DDPF_STENCILBUFFER) != 0 && format.dwStencilBitDepth > 0),
      depthBits_(stencil_ || format.dwZBufferBitDepth > 16 ? 24 : 16),
      internalFormat_(DepthFormatFor(format, stencil_)) {
    context_->AddSurface(this);
}

GlDepthSurface::~GlDepthSurface() {
    context_->RemoveSurface(this);
    // A name from an older generation is left alone: the same number may now belong to another
    // object.
    if (renderbuffer_ && renderbufferGeneration_ == context_->Generation() &&
        context_->EnsureCurrent()) {
        context_->Gl()->glDeleteRenderbuffers(1, &renderbuffer_);
    }
}

unsigned int GlDepthSurface::Renderbuffer() {
    GlFunctions* gl = context_->Gl();
    if (!gl)
        return 0;
    if (renderbuffer_ && renderbufferGeneration_ == context_->Generation())
        return renderbuffer_;
    gl->glGenRenderbuffers(1, &renderbuffer_);
    renderbufferGeneration_ = context_->Generation();
    gl->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, internalFormat_, static_cast<GLsizei>(Width()),
                              static_cast<GLsizei>(Height()));
    gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer_;
}

HRESULT GlDepthSurface::Restore() {
    if (!context_->Recover())
        return DDERR_GENERIC;
    return MemorySurface::Restore();
}
