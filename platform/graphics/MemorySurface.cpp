/*
 * Implements a drawing surface in ordinary memory, with 16- or 32-bit pixels and all copying done
 * by the processor. Blt and BltFast read with PixelAt, convert between depths and write with
 * SetPixelAt, then announce the change once through PixelsChanged. Lock hands out a raw address
 * instead and blocks further locks and copies until Unlock, which makes the announcement. A lost
 * surface refuses Lock, copies and Flip until Restore. Surfaces adopted into the flip chain belong
 * to this one, whereas those added with AddAttachedSurface are merely referenced.
 */
#include "platform/graphics/MemorySurface.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsZBuffer(const DDSCAPS2& caps) {
    return (caps.dwCaps & DDSCAPS_ZBUFFER) != 0;
}

// Clips a source rectangle to the source surface; false when nothing is left.
bool ClipToSurface(RECT& r, DWORD width, DWORD height) {
    // Clipping (-5, 0, 10, 10) to an 8 x 8 surface leaves (0, 0, 8, 8). A rectangle wholly outside
    // ends up with its edges crossed or equal, which the final test reports as nothing left.
    r.left = std::max<int32_t>(r.left, 0);
    r.top = std::max<int32_t>(r.top, 0);
    r.right = std::min<int32_t>(r.right, static_cast<int32_t>(width));
    r.bottom = std::min<int32_t>(r.bottom, static_cast<int32_t>(height));
    return r.left < r.right && r.top < r.bottom;
}

RECT WholeSurface(const MemorySurface& s) {
    return RECT{0, 0, static_cast<int32_t>(s.Width()), static_cast<int32_t>(s.Height())};
}

// Converts a pixel between 16- and 32-bit formats; same depth is left alone.
uint32_t ConvertPixel(uint32_t pixel, DWORD fromDepth, DWORD toDepth) {
    if (fromDepth == toDepth)
        return pixel;
    uint8_t r = 0, g = 0, b = 0;
    MemorySurface::UnpackRgb(fromDepth, pixel, &r, &g, &b);
    return MemorySurface::PackRgb(toDepth, r, g, b);
}

}  // namespace

DDPIXELFORMAT RgbPixelFormat(DWORD bitDepth) {
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = bitDepth;
    // 16 bits means 5-6-5, with the extra bit for green. Any other depth gets the 32-bit masks,
    // which leave the top byte unused.
    if (bitDepth == 16) {
        f.dwRBitMask = 0xF800;
        f.dwGBitMask = 0x07E0;
        f.dwBBitMask = 0x001F;
    } else {
        f.dwRBitMask = 0x00FF0000;
        f.dwGBitMask = 0x0000FF00;
        f.dwBBitMask = 0x000000FF;
    }
    return f;
}

MemorySurface::MemorySurface(DWORD width, DWORD height, DWORD bitDepth, DDSCAPS2 caps,
                             const DDPIXELFORMAT* depthFormat)
    : width_(width), height_(height), bitDepth_(bitDepth), pitch_(0), caps_(caps) {
    // A z-buffer takes its depth from the given format and keeps a pitch of 0, which stops
    // EnsurePixels from ever allocating memory for it.
    if (IsZBuffer(caps_)) {
        format_ = depthFormat ? *depthFormat : DDPIXELFORMAT{};
        bitDepth_ = format_.dwZBufferBitDepth;
        return;
    }
    // Must come before the format and pitch, which both follow from the depth; a request for 8 or
    // 24 bits is kept as 32.
    if (bitDepth_ != 16 && bitDepth_ != 32)
        bitDepth_ = 32;
    // A 16-bit row of 3 pixels, for example, needs 6 bytes and gets a pitch of 8.
    format_ = RgbPixelFormat(bitDepth_);
    // Rows start on 4-byte boundaries, as display memory does.
    pitch_ = static_cast<int32_t>((width_ * BytesPerPixel() + 3) & ~3u);
    // The pixels are made when first written or locked (see EnsurePixels).
}

// Does nothing once the pixels exist, so it can be called before each write without erasing
// anything. New pixels are 0, that is black.
void MemorySurface::EnsurePixels() {
    if (pixels_.empty() && pitch_ > 0)
        pixels_.assign(static_cast<size_t>(pitch_) * height_, 0);
}

MemorySurface::~MemorySurface() {
    // Deletes chain members only; attached_ also holds surfaces with other owners, which must not
    // be deleted here.
    for (MemorySurface* s : chain_) delete s;
}

void MemorySurface::Release() {
    // A chain member is deleted by its creator's destructor, so deleting it here would free it
    // twice. Its handle is dead once the creator has been released.
    if (ownedByCreator_)
        return;
    delete this;
}

// Takes ownership, so chainMember must come from new. It goes into chain_ for flipping and
// deletion, and into attached_ so that GetAttachedSurface can find it.
void MemorySurface::AdoptChainSurface(MemorySurface* chainMember) {
    chainMember->ownedByCreator_ = true;
    chain_.push_back(chainMember);
    attached_.push_back(chainMember);
}

uint32_t MemorySurface::PackRgb(DWORD bitDepth, uint8_t r, uint8_t g, uint8_t b) {
    // The low bits of each channel are dropped: (255, 128, 0) becomes 0xFC00 in 16 bits and
    // 0x00FF8000 in 32.
    if (bitDepth == 16) {
        return static_cast<uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

void MemorySurface::UnpackRgb(DWORD bitDepth, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) {
    // A 5-bit value of 16 becomes 132, and PackRgb turns 132 back into 16, so a trip through 32
    // bits loses nothing.
    if (bitDepth == 16) {
        // Replicate the high bits into the low ones so full intensity stays 255.
        const uint32_t r5 = (pixel >> 11) & 0x1F, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
        *r = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
        *g = static_cast<uint8_t>((g6 << 2) | (g6 >> 4));
        *b = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
        return;
    }
    *r = static_cast<uint8_t>(pixel >> 16);
    *g = static_cast<uint8_t>(pixel >> 8);
    *b = static_cast<uint8_t>(pixel);
}

uint32_t MemorySurface::PixelAt(DWORD x, DWORD y) const {
    // Pixels not made yet read as 0, just as they would after EnsurePixels, so reading needs no
    // allocation.
    if (pixels_.empty() || x >= width_ || y >= height_)
        return 0;
    const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * pitch_ + x * BytesPerPixel();
    if (bitDepth_ == 16) {
        uint16_t v;
        // Copying the bytes avoids reading the byte buffer through a pointer of another type.
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Writes outside the surface are dropped. PixelsChanged is not called here, which lets a copy
// announce itself once instead of per pixel.
void MemorySurface::SetPixelAt(DWORD x, DWORD y, uint32_t value) {
    if (x >= width_ || y >= height_)
        return;
    EnsurePixels();
    if (pixels_.empty())
        return;
    uint8_t* p = pixels_.data() + static_cast<size_t>(y) * pitch_ + x * BytesPerPixel();
    if (bitDepth_ == 16) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

HRESULT MemorySurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
    desc->dwWidth = width_;
    desc->dwHeight = height_;
    desc->lPitch = pitch_;
    desc->ddpfPixelFormat = format_;
    desc->ddsCaps = caps_;
    desc->dwBackBufferCount = static_cast<DWORD>(chain_.size());
    return DD_OK;
}

HRESULT MemorySurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD /*flags*/) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    if (lost_)
        return DDERR_SURFACELOST;
    if (!HoldsPixels())
        return DDERR_UNSUPPORTED;
    if (locked_)
        return DDERR_SURFACEBUSY;
    RECT r = rect ? *rect : WholeSurface(*this);
    // Unlike the copies, Lock refuses a rectangle that sticks out instead of clipping it, because
    // the caller writes through a raw pointer that nothing checks.
    if (r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(width_) ||
        r.bottom > static_cast<int32_t>(height_) || r.left >= r.right || r.top >= r.bottom) {
        return DDERR_INVALIDPARAMS;
    }
    EnsurePixels();
    // Resets the whole record, so the address and its flag must be set afterwards. The call is
    // virtual, so a subclass's override fills the record. Width, height and pitch describe the
    // full surface even when only a part is locked.
    GetSurfaceDesc(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    // With a pitch of 32 and 4-byte pixels, left 3 and top 2 give an offset of 2 * 32 + 3 * 4 = 76
    // bytes.
    desc->lpSurface = pixels_.data() + static_cast<size_t>(r.top) * pitch_ +
                      static_cast<size_t>(r.left) * BytesPerPixel();
    locked_ = true;
    return DD_OK;
}

HRESULT MemorySurface::Unlock(RECT* /*rect*/) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    // Writes through the locked address go unseen, so a change is assumed on each successful
    // unlock.
    PixelsChanged();
    return DD_OK;
}

HRESULT MemorySurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                               DWORD flags) {
    // The cast gives null both for a null source and for a surface of another kind, so the test
    // below covers both.
    auto* src = dynamic_cast<MemorySurface*>(source);
    if (!src || !HoldsPixels() || !src->HoldsPixels())
        return DDERR_INVALIDPARAMS;
    if (lost_ || src->lost_)
        return DDERR_SURFACELOST;
    if (locked_ || src->locked_)
        return DDERR_SURFACEBUSY;
    EnsurePixels();
    RECT r = srcRect ? *srcRect : WholeSurface(*src);
    if (!ClipToSurface(r, src->width_, src->height_))
        return DD_OK;
    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0 && src->hasColorKey_;
    for (int32_t sy = r.top; sy < r.bottom; ++sy) {
        // Summed in 64 bits so that a huge y cannot wrap round to the top rows. A caller's -5
        // arrives as 4294967291 and copies nothing.
        const int64_t dy = static_cast<int64_t>(y) + (sy - r.top);
        if (dy >= height_)
            break;
        for (int32_t sx = r.left; sx < r.right; ++sx) {
            const int64_t dx = static_cast<int64_t>(x) + (sx - r.left);
            if (dx >= width_)
                break;
            const uint32_t v = src->PixelAt(static_cast<DWORD>(sx), static_cast<DWORD>(sy));
            // Compared before conversion, so the key must be given in the source's own pixel
            // format.
            if (keyed && v == src->colorKey_)
                continue;
            SetPixelAt(static_cast<DWORD>(dx), static_cast<DWORD>(dy),
                       ConvertPixel(v, src->bitDepth_, bitDepth_));
        }
    }
    PixelsChanged();
    return DD_OK;
}

HRESULT MemorySurface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect,
                           DWORD /*flags*/, DDBLTFX* /*fx*/) {
    auto* src = dynamic_cast<MemorySurface*>(source);
    if (!src || !HoldsPixels() || !src->HoldsPixels())
        return DDERR_INVALIDPARAMS;
    if (lost_ || src->lost_)
        return DDERR_SURFACELOST;
    if (locked_ || src->locked_)
        return DDERR_SURFACEBUSY;
    EnsurePixels();
    const RECT d = destRect ? *destRect : WholeSurface(*this);
    RECT s = srcRect ? *srcRect : WholeSurface(*src);
    // Besides refusing empty and reversed rectangles, this keeps dw and dh above 0 for the
    // divisions below.
    if (d.left >= d.right || d.top >= d.bottom || s.left >= s.right || s.top >= s.bottom) {
        return DDERR_INVALIDPARAMS;
    }
    const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
    const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
    // Nearest source pixel for each destination pixel; both rectangles clipped per pixel.
    for (int64_t j = 0; j < dh; ++j) {
        const int64_t dy = d.top + j;
        if (dy < 0 || dy >= height_)
            continue;
        // Integer division rounds down: stretching 2 rows to 4 reads rows 0, 0, 1, 1, and
        // shrinking 4 to 2 reads rows 0 and 2. Scaling uses the unclipped heights, so clipping
        // does not shift the picture.
        const int64_t sy = s.top + j * sh / dh;
        if (sy < 0 || sy >= src->height_)
            continue;
        for (int64_t i = 0; i < dw; ++i) {
            const int64_t dx = d.left + i;
            if (dx < 0 || dx >= width_)
                continue;
            const int64_t sx = s.left + i * sw / dw;
            if (sx < 0 || sx >= src->width_)
                continue;
            const uint32_t v = src->PixelAt(static_cast<DWORD>(sx), static_cast<DWORD>(sy));
            SetPixelAt(static_cast<DWORD>(dx), static_cast<DWORD>(dy),
                       ConvertPixel(v, src->bitDepth_, bitDepth_));
        }
    }
    PixelsChanged();
    return DD_OK;
}

HRESULT MemorySurface::Flip(IDirectDrawSurface7* /*target*/, DWORD /*flags*/) {
    if (lost_)
        return DDERR_SURFACELOST;
    // Only a surface that has adopted a chain member can flip, and it exchanges with the first
    // one. The swap trades whole buffers without converting, so both must have the same size and
    // depth.
    if (chain_.empty())
        return DDERR_UNSUPPORTED;
    // Front and back exchange their contents.
    std::swap(pixels_, chain_.front()->pixels_);
    PixelsChanged();
    chain_.front()->PixelsChanged();
    return DD_OK;
}

HRESULT MemorySurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) {
    if (!caps || !attached)
        return DDERR_INVALIDPARAMS;
    for (IDirectDrawSurface7* s : attached_) {
        auto* m = dynamic_cast<MemorySurface*>(s);
        // Every requested bit must be present, extra ones do not matter, and the first match in
        // order of attachment wins. A request of 0 matches the first MemorySurface attached.
        if (m && (m->caps_.dwCaps & caps->dwCaps) == caps->dwCaps) {
            *attached = s;
            return DD_OK;
        }
    }
    *attached = nullptr;
    return DDERR_NOTFOUND;
}

HRESULT MemorySurface::AddAttachedSurface(IDirectDrawSurface7* attached) {
    if (!attached || attached == this)
        return DDERR_INVALIDPARAMS;
    if (std::find(attached_.begin(), attached_.end(), attached) != attached_.end()) {
        return DDERR_INVALIDPARAMS;
    }
    // Ownership stays with the caller, who still has to release the surface.
    attached_.push_back(attached);
    return DD_OK;
}

HRESULT MemorySurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    // An exact comparison, so DDCKEY_SRCBLT combined with any other bit is refused.
    if (flags != DDCKEY_SRCBLT)
        return DDERR_UNSUPPORTED;
    // A null key removes the current one. The separate flag is needed because 0, black, is itself
    // a valid key.
    hasColorKey_ = key != nullptr;
    colorKey_ = key ? key->dwColorSpaceLowValue : 0;
    return DD_OK;
}

HRESULT MemorySurface::SetClipper(IDirectDrawClipper* clipper) {
    // Only the pointer is stored; the copies above do not consult it.
    clipper_ = clipper;
    return DD_OK;
}

HRESULT MemorySurface::IsLost() {
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT MemorySurface::Restore() {
    // Only the flag is cleared; the pixels keep what they held before the loss.
    lost_ = false;
    return DD_OK;
}
