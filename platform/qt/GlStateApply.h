// Turns the device's state into fixed-function GL state, one group at a time. The context must
// be current and the device's framebuffer bound.
#pragma once

#include "platform/qt/DeviceState.h"
#include "platform/qt/GlContext.h"

// The device's projection maps depth to 0..1 and its screen has y down; GL wants -1..1 and
// has y up. Applied once in front of the caller's projection (see GlRenderTarget.h for why y
// is flipped rather than the rows on read-back).
extern const float kDeviceToGlClip[16];
// The same without the y flip, for a target whose rows run bottom-up as GL's do.
extern const float kDeviceToGlClipUpright[16];

void ApplyRaster(GlFunctions& gl, const DeviceState& s);
void ApplyDepth(GlFunctions& gl, const DeviceState& s);
void ApplyBlend(GlFunctions& gl, const DeviceState& s);
void ApplyFog(GlFunctions& gl, const DeviceState& s);
void ApplyLightModel(GlFunctions& gl, const DeviceState& s);
void ApplyMaterial(GlFunctions& gl, const DeviceState& s);
void ApplyTexture(GlFunctions& gl, const DeviceState& s);
void ApplyProjection(GlFunctions& gl, const DeviceState& s);
// Lights are given in world space: they are set under the view transform alone.
void ApplyLights(GlFunctions& gl, const DeviceState& s);
void ApplyModelView(GlFunctions& gl, const DeviceState& s);
void ApplyViewport(GlFunctions& gl, const DeviceState& s);
// Arrays and lighting for one vertex layout: D3DFVF_VERTEX is lit by GL, D3DFVF_LVERTEX
// carries its colours and is drawn unlit, as pre-lit vertices are.
void ApplyVertexFormat(GlFunctions& gl, const DeviceState& s, DWORD fvf);
void SetVertexPointers(GlFunctions& gl, const DeviceState& s, DWORD fvf, const uint8_t* base);
