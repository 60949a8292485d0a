// The water display: a textured square facing the camera at every water atom that lies within
// about 36.9 degrees of the viewing direction (cosine 0.8). The atom positions are gathered
// once; which squares are drawn, and where their corners go, is decided every frame. Successive
// waters form chunks with a box around their squares; a frame passes over the chunks that
// cannot show (see ViewCulling.h) without looking at their atoms.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/Mat4.h"
#include "geometry/Quat.h"
#include "geometry/Vec3.h"
#include "layers/CameraView.h"
#include "layers/ViewCulling.h"

class CMolecule;
class CRenderDevice;
class IDirectDrawSurface7;

class CWaterLayer {
public:
    static constexpr float kMinCosine = 0.8f;

    explicit CWaterLayer(const CMolecule& molecule);

    // world: the molecule's world matrix, built from orientation (then scale and translation);
    // texture: the water texture's surface, or none. Cull mode and lighting come back as found
    // and on; the texture stays set.
    void Draw(CRenderDevice& device, const Mat4& world, const Quat& orientation,
              const CameraView& camera, IDirectDrawSurface7* texture,
              const CullingChoice& culling = {}) const;

private:
    bool hasWaters_ = false;
    static constexpr size_t kChunkWaters = 32;

    std::vector<Vec3> positions_;   // molecule coordinates, in the order of the water list
    std::vector<ChunkBox> chunks_;  // one per kChunkWaters positions, in order
};
