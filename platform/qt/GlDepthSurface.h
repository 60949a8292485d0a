// A z-buffer surface: a depth (or depth-stencil) renderbuffer that becomes the depth of the
// back buffer's framebuffer when it is attached to it.
#pragma once

#include <memory>

#include "platform/graphics/MemorySurface.h"
#include "platform/qt/GlContext.h"

class GlDepthSurface : public MemorySurface {
public:
    GlDepthSurface(std::shared_ptr<GlContext> context, DWORD width, DWORD height,
                   const DDPIXELFORMAT& format);

    // The renderbuffer for the current context, made on first use. The context must be current.
    unsigned int Renderbuffer();
    bool HasStencil() const { return stencil_; }
    int DepthBits() const { return depthBits_; }
    HRESULT Restore() override;

protected:
    ~GlDepthSurface() override;

private:
    std::shared_ptr<GlContext> context_;
    bool stencil_;
    int depthBits_;
    unsigned int internalFormat_;
    unsigned int renderbuffer_ = 0;
    uint64_t renderbufferGeneration_ = 0;
};
