// A coloured polygonal tube between two points, one four-vertex strip per face, shaded from the
// start colour to the end colour. The interaction probes draw it in world coordinates.
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"

class CRenderDevice;

// The faces are stepDegrees wide, from 0 while below 360 degrees, so a step that does not divide
// 360 makes the last face overlap the first. A step of 0 or below draws no face. The face
// directions are taken about from itself seen from the origin; when from lies on the tube's
// axis another direction across the axis is taken. Lighting is off while the faces are drawn
// and on afterwards; texture stage 0 is left empty; the cull mode is not touched.
void DrawTube(CRenderDevice& device, const Vec3& from, const Vec3& to, float radius,
              int stepDegrees, uint32_t fromColor, uint32_t toColor);
