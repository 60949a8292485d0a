/*
 * Draws frames into a framebuffer object or straight into the window's back buffer, and shows
 * them, or reads them back for the CPU. Bind makes that choice once per frame and stores it in
 * toWindow_, which the projection, the read-back and the present then follow. BltFast and Blt only
 * queue sprites; FlushDraws issues them later, as whole text lines where possible and as single
 * quads otherwise. ReadBack and PresentTo flush the pending draws first, so that the picture they
 * use is complete. GL names count only for the context generation they were made in.
 */
#include "platform/qt/GlRenderTarget.h"

#include <QOpenGLFunctions_3_0>
#include <algorithm>

#include "platform/qt/GlDepthSurface.h"
#include "platform/qt/GlTextureSurface.h"
#include "platform/qt/QtPlatformWindow.h"

namespace {

constexpr float kAlphaKeep = 0.5f;  // keyed texels have alpha 0, all others 1

RECT Whole(const MemorySurface& s) {
    return RECT{0, 0, static_cast<int32_t>(s.Width()), static_cast<int32_t>(s.Height())};
}

bool Empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

}  // namespace

GlRenderTarget::GlRenderTarget(std::shared_ptr<GlContext> context, DWORD width, DWORD height,
                               DWORD bitDepth, DDSCAPS2 caps)
    : MemorySurface(width, height, bitDepth, caps),
      context_(std::move(context)),
      textLines_(context_) {
    context_->AddSurface(this);
    context_->AddObserver(this);
}

// The pending draws and both registrations go first, so the context holds no pointer to this
// object while the framebuffer is being deleted.
GlRenderTarget::~GlRenderTarget() {
    context_->DropPending(this);
    context_->RemoveObserver(this);
    context_->RemoveSurface(this);
    DeleteFramebuffer();
}

void GlRenderTarget::SurfaceDestroyed(MemorySurface* surface) {
    // depth_ is a plain pointer, so it must be cleared here. Marking the framebuffer stale makes
    // the next build attach renderbuffer 0 in its place.
    if (surface == depth_) {
        depth_ = nullptr;
        framebufferStale_ = true;
    }
    // The queue refers to its texture by a plain pointer too. Sprites still waiting for a
    // destroyed texture are dropped, not drawn.
    if (surface == spriteSource_) {
        sprites_.clear();
        spriteCells_.clear();
        spriteSource_ = nullptr;
    }
    if (auto* texture = dynamic_cast<GlTextureSurface*>(surface))
        textLines_.Forget(texture);
}

void GlRenderTarget::DeleteFramebuffer() {
    // Names are deleted only in the context generation that made them. In a later one the same
    // numbers could belong to other objects, so they are merely forgotten.
    if (framebuffer_ && framebufferGeneration_ == context_->Generation() &&
        context_->EnsureCurrent()) {
        GlFunctions* gl = context_->Gl();
        // Moves the context off this framebuffer before its name goes, so that its record of the
        // bound framebuffer does not keep a deleted name.
        if (context_->BoundFramebuffer() == framebuffer_)
            context_->BindFramebuffer(0);
        gl->glDeleteFramebuffers(1, &framebuffer_);
        gl->glDeleteRenderbuffers(1, &colorBuffer_);
    }
    framebuffer_ = 0;
    colorBuffer_ = 0;
}

// Names and colour storage are made once per context generation, while the attachments are set
// again on each call. That is how a changed depth surface takes effect without a new colour
// buffer. Leaves the framebuffer bound.
bool GlRenderTarget::BuildFramebuffer() {
    GlFunctions* gl = context_->Gl();
    if (framebufferGeneration_ != context_->Generation()) {
        framebuffer_ = 0;  // names of a lost context
        colorBuffer_ = 0;
    }
    if (!framebuffer_) {
        gl->glGenFramebuffers(1, &framebuffer_);
        gl->glGenRenderbuffers(1, &colorBuffer_);
        framebufferGeneration_ = context_->Generation();
        gl->glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        gl->glRenderbufferStorage(GL_RENDERBUFFER, BitDepth() == 16 ? GL_RGB565 : GL_RGBA8,
                                  static_cast<GLsizei>(Width()), static_cast<GLsizei>(Height()));
        gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    context_->BindFramebuffer(framebuffer_);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffer_);
    const unsigned int depth = depth_ ? depth_->Renderbuffer() : 0;
    const bool stencil = depth_ && depth_->HasStencil();
    // Renderbuffer 0 detaches, so a target without a depth surface loses any earlier attachment.
    // With a stencil, the same renderbuffer serves both attachment points.
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  stencil ? depth : 0);
    complete_ = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Cleared even when the check failed: Bind then returns the stored complete_ as false and does
    // not rebuild until something marks the framebuffer stale or the generation changes.
    framebufferStale_ = false;
    return complete_;
}

// Decides whether the frame can be drawn directly into the window's back buffer, which saves the
// copy at present time. It needs an exposed window, a 32-bit target, equal sizes and a depth
// buffer that is good enough.
bool GlRenderTarget::WindowTakesFrame() {
    auto* window = dynamic_cast<QtPlatformWindow*>(context_->Window());
    if (!window || !window->IsExposedNow() || BitDepth() != 32)
        return false;
    const int w = window->FramebufferWidth(), h = window->FramebufferHeight();
    // The size must also match that of the last present. presentedWidth_ starts at -1, so no frame
    // goes directly to the window before one present has recorded its size, nor does the first
    // frame after a resize.
    if (w != static_cast<int>(Width()) || h != static_cast<int>(Height()) || w != presentedWidth_ ||
        h != presentedHeight_) {
        return false;
    }
    // Without a z-buffer the device tests no depth, so the window's own does not matter.
    if (!depth_)
        return true;
    // The window must offer at least the depth precision of the attached surface: a 16-bit
    // z-buffer is content with 24 window bits, but not the other way round. A stencil rules the
    // window out.
    return !depth_->HasStencil() && context_->WindowDepthBits() >= depth_->DepthBits();
}

bool GlRenderTarget::Bind() {
    if (!context_->EnsureCurrent())
        return false;
    // The choice holds for the rest of the frame. Changing it between two draws would leave part
    // of the picture in each buffer.
    if (!frameOpen_) {
        frameOpen_ = true;
        toWindow_ = WindowTakesFrame();
    }
    if (toWindow_) {
        context_->BindFramebuffer(context_->DefaultFramebuffer());
        return true;
    }
    if (framebufferStale_ || framebufferGeneration_ != context_->Generation() || !framebuffer_) {
        return BuildFramebuffer();
    }
    context_->BindFramebuffer(framebuffer_);
    return complete_;
}

bool GlRenderTarget::ReadBack() {
    // The flush comes before Bind because queued draws belong to the picture, and because issuing
    // them may itself open the frame and set toWindow_.
    context_->FlushPending();
    if (!Bind())
        return false;
    GlFunctions* gl = context_->Gl();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts the row length in pixels, while Pitch is in bytes: 2560 bytes at 4 bytes per pixel
    // give 640. Any padding at the end of a row is thus stepped over.
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, Pitch() / static_cast<int32_t>(BytesPerPixel()));
    gl->glReadBuffer(toWindow_ ? GL_BACK : GL_COLOR_ATTACHMENT0);
    const auto w = static_cast<GLsizei>(Width()), h = static_cast<GLsizei>(Height());
    if (BitDepth() == 16) {
        gl->glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, Pixels());
    } else {
        gl->glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, Pixels());
        // XRGB: the top byte is padding, kept zero so pixel values compare as colours.
        for (DWORD y = 0; y < Height(); ++y) {
            uint8_t* row = Pixels() + static_cast<size_t>(y) * Pitch();
            for (DWORD x = 0; x < Width(); ++x) row[x * 4 + 3] = 0;
        }
    }
    // The pack row length is context state and would skew later reads that expect tightly packed
    // rows.
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (toWindow_) {
        // The window's rows run bottom-up.
        std::vector<uint8_t> swap(static_cast<size_t>(Pitch()));
        // Swaps rows pairwise from the outside in. With 5 rows it exchanges 0 with 4 and 1 with 3,
        // and row 2 stays in place.
        for (DWORD top = 0, bottom = Height() - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = Pixels() + static_cast<size_t>(top) * Pitch();
            uint8_t* b = Pixels() + static_cast<size_t>(bottom) * Pitch();
            std::copy(a, a + Pitch(), swap.data());
            std::copy(b, b + Pitch(), a);
            std::copy(swap.data(), swap.data() + Pitch(), b);
        }
    }
    return true;
}

HRESULT GlRenderTarget::PresentTo(const RECT& source, const RECT& dest) {
    if (IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // Must precede the frameOpen_ test: flushing sprites binds the target and so opens a frame
    // that would otherwise look as if nothing had been drawn.
    context_->FlushPending();
    if (!frameOpen_) {
        // Nothing was drawn since the last present: the framebuffer object still holds the
        // last picture drawn there.
        frameOpen_ = true;
        toWindow_ = false;
    }
    // A failed Bind is reported as a lost surface only if the context is lost, which tells the
    // caller that Restore is the remedy. Other failures are generic.
    if (!Bind())
        return context_->IsLost() ? DDERR_SURFACELOST : DDERR_GENERIC;
    frameOpen_ = false;  // the next draw starts the next frame
    auto* window = dynamic_cast<QtPlatformWindow*>(context_->Window());
    if (!window || !window->IsExposedNow())
        return DD_OK;  // nowhere to show it
    // Software GL takes a resized window's new size only at a swap: the first frame after a
    // change is shown twice so that the second lands at the right size.
    const bool resized =
        context_->FollowWindowSize(window->FramebufferWidth(), window->FramebufferHeight());
    // WindowTakesFrame compares the next frame against these sizes.
    presentedWidth_ = window->FramebufferWidth();
    presentedHeight_ = window->FramebufferHeight();
    if (toWindow_) {
        const qreal ratio = window->devicePixelRatio();
        auto scale = [ratio](int32_t v) { return static_cast<int>(v * ratio + 0.5); };
        const RECT whole = Whole(*this);
        // A plain swap can show the frame only if the whole target covers the whole window
        // unscaled. The test is made in framebuffer pixels: at a ratio of 2, a dest of 320 by 240
        // matches a 640 by 480 target.
        const bool oneToOne = source.left == 0 && source.top == 0 && source.right == whole.right &&
                              source.bottom == whole.bottom && scale(dest.left) == 0 &&
                              scale(dest.top) == 0 && scale(dest.right) == whole.right &&
                              scale(dest.bottom) == whole.bottom;
        if (oneToOne && !resized) {
            context_->SwapBuffers();
            return DD_OK;
        }
        MoveFrameOffWindow();
    }
    for (int pass = resized ? 2 : 1; pass > 0; --pass) BlitToWindow(*window, source, dest);
    return DD_OK;
}

void GlRenderTarget::MoveFrameOffWindow() {
    toWindow_ = false;
    if (!Bind())
        return;
    GlFunctions* gl = context_->Gl();
    const auto w = static_cast<GLint>(Width()), h = static_cast<GLint>(Height());
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->DefaultFramebuffer());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    gl->glDisable(GL_SCISSOR_TEST);
    // The destination's y runs from h down to 0, which turns bottom-up rows into top-down ones: of
    // 480 rows, source row 479 lands on row 0.
    gl->glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    context_->ForgetBoundFramebuffer();
    context_->BindFramebuffer(framebuffer_);
}

// Stretches the framebuffer object's picture onto dest and swaps. dest is scaled by the window's
// pixel ratio, then its y is counted from the bottom: at ratio 1.5 and a framebuffer height of
// 720, dest rows 0 to 480 become 720 to 0.
void GlRenderTarget::BlitToWindow(QtPlatformWindow& window, const RECT& source, const RECT& dest) {
    GlFunctions* gl = context_->Gl();
    const int windowHeight = window.FramebufferHeight();
    const qreal ratio = window.devicePixelRatio();
    auto scale = [ratio](int32_t v) { return static_cast<GLint>(v * ratio + 0.5); };
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->DefaultFramebuffer());
    // An enabled scissor test would clip the blit.
    gl->glDisable(GL_SCISSOR_TEST);
    // Framebuffer rows run top-down, the window's bottom-up: the copy flips.
    gl->glBlitFramebuffer(source.left, source.top, source.right, source.bottom, scale(dest.left),
                          windowHeight - scale(dest.top), scale(dest.right),
                          windowHeight - scale(dest.bottom), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The two direct GL binds bypassed context_, so its record of the bound framebuffer no longer
    // holds and must be dropped before BindFramebuffer is used again.
    context_->ForgetBoundFramebuffer();
    context_->BindFramebuffer(context_->DefaultFramebuffer());
    context_->SwapBuffers();
}

HRESULT GlRenderTarget::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) {
    if (IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // The CPU pixels are refreshed from GL before the base class hands them out; without this the
    // caller would read an outdated picture.
    if (!ReadBack())
        return context_->IsLost() ? DDERR_SURFACELOST : DDERR_GENERIC;
    return MemorySurface::Lock(rect, desc, flags);
}

HRESULT GlRenderTarget::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                                DWORD flags) {
    auto* src = dynamic_cast<GlTextureSurface*>(source);
    if (!src)
        return DDERR_UNSUPPORTED;
    if (IsLost() != DD_OK || src->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    if (IsLocked() || src->IsLocked())
        return DDERR_SURFACEBUSY;
    RECT s = srcRect ? *srcRect : Whole(*src);
    s.left = std::max<int32_t>(s.left, 0);
    s.top = std::max<int32_t>(s.top, 0);
    s.right = std::min<int32_t>(s.right, static_cast<int32_t>(src->Width()));
    s.bottom = std::min<int32_t>(s.bottom, static_cast<int32_t>(src->Height()));
    // What falls off the right or bottom edge is cut, as the CPU copy does.
    const int64_t w = std::min<int64_t>(s.right - s.left, static_cast<int64_t>(Width()) - x);
    // Computed in 64 bits because x and y are unsigned: x = 700 on a target 640 wide gives -60 and
    // ends as nothing to draw, instead of wrapping to a huge width.
    const int64_t h = std::min<int64_t>(s.bottom - s.top, static_cast<int64_t>(Height()) - y);
    if (w <= 0 || h <= 0 || Empty(s))
        return DD_OK;
    // Source and destination shrink together, so the copy stays unscaled. A 64-pixel image at x =
    // 600 on a 640-pixel target keeps its first 40 columns in both.
    s.right = s.left + static_cast<int32_t>(w);
    s.bottom = s.top + static_cast<int32_t>(h);
    const RECT d{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
                 static_cast<int32_t>(y + h)};
    // Keying needs both the caller's flag and a colour key set on the source; with only one of
    // them the image is copied opaque.
    QueueSprite(src, s, d, (flags & DDBLTFAST_SRCCOLORKEY) != 0 && src->HasSourceColorKey());
    return DD_OK;
}

HRESULT GlRenderTarget::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect,
                            DWORD /*flags*/, DDBLTFX* /*fx*/) {
    auto* src = dynamic_cast<GlTextureSurface*>(source);
    if (!src)
        return DDERR_UNSUPPORTED;
    if (IsLost() != DD_OK || src->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    if (IsLocked() || src->IsLocked())
        return DDERR_SURFACEBUSY;
    const RECT d = destRect ? *destRect : Whole(*this);
    const RECT s = srcRect ? *srcRect : Whole(*src);
    // Unlike BltFast, where an empty area counts as success, an empty rectangle is an error here.
    // The two rectangles may differ in size, and the quad then stretches.
    if (Empty(d) || Empty(s))
        return DDERR_INVALIDPARAMS;
    // GL clips the quad to the framebuffer; texture coordinates outside the source clamp.
    QueueSprite(src, s, d, false);
    return DD_OK;
}

void GlRenderTarget::QueueSprite(GlTextureSurface* source, const RECT& s, const RECT& d,
                                 bool keyed) {
    // One batch shares a single texture and a single alpha-test setting, so a change of either
    // draws the waiting sprites first. This also keeps the drawing order.
    if (!sprites_.empty() && (source != spriteSource_ || keyed != spriteKeyed_))
        FlushDraws();
    context_->SetPending(this);
    spriteSource_ = source;
    spriteKeyed_ = keyed;
    const float tw = static_cast<float>(source->Width());
    const float th = static_cast<float>(source->Height());
    // Texel edges become fractions of the texture: columns 64 to 128 of a 256-wide texture give u
    // from 0.25 to 0.5.
    const float u0 = static_cast<float>(s.left) / tw, u1 = static_cast<float>(s.right) / tw;
    const float v0 = static_cast<float>(s.top) / th, v1 = static_cast<float>(s.bottom) / th;
    const float x0 = static_cast<float>(d.left), x1 = static_cast<float>(d.right);
    const float y0 = static_cast<float>(d.top), y1 = static_cast<float>(d.bottom);
    // Corners go round the quad, top left, top right, bottom right, bottom left, as GL_QUADS
    // expects.
    const float quad[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, u0, v1};
    sprites_.insert(sprites_.end(), quad, quad + 16);
    spriteCells_.emplace_back(s, d);
}

void GlRenderTarget::FlushDraws() {
    // Bind comes before any state is set because it may settle toWindow_, which the projection
    // below depends on. If either bind fails, the queue is discarded, not kept for another try.
    if (sprites_.empty() || !spriteSource_ || !Bind() || !spriteSource_->Bind()) {
        sprites_.clear();
        spriteCells_.clear();
        return;
    }
    GlFunctions* gl = context_->Gl();
    context_->SetStateOwner(this);
    // 2D copies ignore every 3D state; the device re-applies its own afterwards.
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_FOG);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_COLOR_SUM);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (spriteKeyed_) {
        gl->glEnable(GL_ALPHA_TEST);
        gl->glAlphaFunc(GL_GREATER, kAlphaKeep);
    } else {
        gl->glDisable(GL_ALPHA_TEST);
    }
    const auto w = static_cast<GLsizei>(Width()), h = static_cast<GLsizei>(Height());
    gl->glViewport(0, 0, w, h);
    gl->glDepthRange(0.0, 1.0);
    // Sprite positions are target pixels. glOrtho takes bottom before top, so y = 0 maps to clip y
    // +1 in the window and to -1 in the framebuffer object; both are the picture's top row.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    // y grows with the row, as in the picture, whichever way the rows run.
    if (toWindow_)
        gl->glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    else
        gl->glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glDisableClientState(GL_NORMAL_ARRAY);
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!DrawSpritesAsLines(*gl)) {
        // The attempt at lines may have bound another texture, so the sprites' own is bound again
        // before its sampling is set.
        spriteSource_->Bind();
        spriteSource_->SetSampling(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
        DrawQuads(*gl, sprites_);
    }
    sprites_.clear();
    spriteCells_.clear();
}

// Each vertex is four floats, hence the stride of 16 bytes and the division by 4: 32 floats are 8
// vertices, or two quads. The pointers address client memory, so no array buffer may be bound and
// the vector must stay unchanged until the draw call returns.
void GlRenderTarget::DrawQuads(GlFunctions& gl, const std::vector<float>& quads) {
    gl.glVertexPointer(2, GL_FLOAT, 16, quads.data());
    gl.glTexCoordPointer(2, GL_FLOAT, 16, quads.data() + 2);
    gl.glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size() / 4));
}

bool GlRenderTarget::DrawSpritesAsLines(GlFunctions& gl) {
    // A single cell that does not fit sends the whole batch down the quad path. Drawing waits
    // until each line has its place, so a false return leaves no half-drawn text behind.
    for (const auto& [s, d] : spriteCells_) {
        if (!GlTextLines::Fits(s, d))
            return false;
    }
    textLines_.Begin();
    lineQuads_.clear();
    const float aw = static_cast<float>(GlTextLines::kAtlasWidth);
    const float ah = static_cast<float>(GlTextLines::kRowHeight * GlTextLines::kRows);
    size_t first = 0;
    while (first < spriteCells_.size()) {
        // A line: copies of the same height that follow each other on one row.
        const RECT& start = spriteCells_[first].second;
        size_t end = first + 1;
        int32_t right = start.right;
        while (end < spriteCells_.size()) {
            const RECT& d = spriteCells_[end].second;
            // A cell joins only if it starts exactly where the last one ended. Cells spanning
            // 10-18, 18-27 and 30-38 on one row make a line from 10 to 27 and a second one from
            // 30.
            if (d.left != right || d.top != start.top || d.bottom != start.bottom ||
                !GlTextLines::FitsLine(d.right - start.left))
                break;
            right = d.right;
            ++end;
        }
        lineCells_.clear();
        for (size_t k = first; k < end; ++k) lineCells_.push_back(spriteCells_[k].first);
        // The result is used as the line's top row in the atlas, in texels. A negative one
        // abandons the whole batch to the quad path.
        const int row = textLines_.Place(spriteSource_, lineCells_);
        if (row < 0)
            return false;
        const float x0 = static_cast<float>(start.left), x1 = static_cast<float>(right);
        const float y0 = static_cast<float>(start.top), y1 = static_cast<float>(start.bottom);
        // A line starts at the atlas's left edge and is as wide there as on screen, so its pixel
        // width over the atlas width is the right-hand u.
        const float u1 = static_cast<float>(right - start.left) / aw;
        const float v0 = static_cast<float>(row) / ah;
        const float v1 = static_cast<float>(row + start.bottom - start.top) / ah;
        const float quad[16] = {x0, y0, 0.0f, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, 0.0f, v1};
        lineQuads_.insert(lineQuads_.end(), quad, quad + 16);
        first = end;
    }
    if (!textLines_.Bind())
        return false;
    DrawQuads(gl, lineQuads_);
    return true;
}

HRESULT GlRenderTarget::AddAttachedSurface(IDirectDrawSurface7* attached) {
    auto* depth = dynamic_cast<GlDepthSurface*>(attached);
    if (!depth)
        return DDERR_INVALIDPARAMS;
    const HRESULT hr = MemorySurface::AddAttachedSurface(attached);
    if (Failed(hr))
        return hr;
    // Sprites already queued are drawn with the old attachments before the depth surface changes.
    context_->FlushPending();
    depth_ = depth;
    framebufferStale_ = true;
    // Building now lets a framebuffer the driver refuses fail the set-up, not the first frame.
    if (context_->IsCreated() && !Bind())
        return DDERR_GENERIC;
    return DD_OK;
}

HRESULT GlRenderTarget::Restore() {
    // The context must be usable again before anything is reset; if recovery fails, the surface is
    // left as it was.
    if (!context_->Recover())
        return DDERR_GENERIC;
    // Sprites from before the loss are dropped. With the frame closed, the next Bind decides
    // afresh where to draw.
    sprites_.clear();
    spriteCells_.clear();
    framebufferStale_ = true;
    frameOpen_ = false;
    toWindow_ = false;
    return MemorySurface::Restore();
}
