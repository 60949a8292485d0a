// What of a layer's static geometry can show this frame. Each layer keeps its geometry in
// chunks of neighbouring pieces, in the order it draws them, each with a box around it (built
// once); a frame skips the chunks wholly outside the view volume, and those wholly past the
// fog's end where fog hides them: there a primitive takes the fog colour, which is the
// background colour (opaque layers) or adds nothing (additive layers under black fog).
//
// Only a perspective camera is culled against: a device without one (tools and tests that
// draw without a camera) sees everything, as does a switched-off culling.
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

class IDirect3DDevice7;

struct ChunkBox {
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};

    void Add(const Vec3& p, float margin = 0.0f);
    bool IsEmpty() const { return min.x > max.x; }
};

struct CullingChoice {
    bool enabled = true;
    // The colour the frame was cleared to; fog past its end hides opaque geometry only where
    // the fog has this colour.
    bool backgroundKnown = false;
    uint32_t background = 0;
};

class CViewCulling {
public:
    enum class Blending { kOpaque, kAdditive };

    // Reads the device's world, view and projection transforms and its fog states.
    CViewCulling(IDirect3DDevice7* device, const CullingChoice& choice, Blending blending);

    // Whether anything is culled at all this frame.
    bool Active() const { return active_; }
    // false only when nothing inside box (in the coordinates the world transform takes) can
    // show.
    bool Sees(const ChunkBox& box) const;
    // The most pixels (of the viewport's height) that length, in the coordinates the world
    // transform takes, can span on the screen anywhere inside box; infinite where the box
    // reaches the eye's plane or there is no perspective camera. What the layers draw in less
    // detail when it comes out small; a switched-off culling leaves this as it is, so that the
    // picture is the same with the culling on and off.
    float PixelsAcross(const ChunkBox& box, float length) const;

private:
    bool active_ = false;
    bool perspective_ = false;
    bool fogHides_ = false;
    float fogEnd_ = 0.0f;
    float toClip_[16] = {};        // world x view x projection, row vectors
    float toEye_[16] = {};         // world x view
    float worldScale_ = 1.0f;      // the longest a unit length becomes in eye space
    float pixelsPerSlope_ = 0.0f;  // half the viewport height times the projection's y scale
};
