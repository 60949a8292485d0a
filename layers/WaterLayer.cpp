#include "layers/WaterLayer.h"

#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

namespace {

struct Corner {
    Vec3 offset;
    float u, v;
};
// Strip order: top left, bottom left, top right, bottom right of a unit square.
constexpr Corner kCorners[4] = {{{-0.5f, 0.5f, 0.0f}, 0.0f, 0.0f},
                                {{-0.5f, -0.5f, 0.0f}, 0.0f, 1.0f},
                                {{0.5f, 0.5f, 0.0f}, 1.0f, 0.0f},
                                {{0.5f, -0.5f, 0.0f}, 1.0f, 1.0f}};
constexpr D3DCOLOR kWhite = 0x00FFFFFF;
// A corner is at most half the square's diagonal from its atom, whichever way it faces.
constexpr float kSquareReach = 0.7072f;

}  // namespace

CWaterLayer::CWaterLayer(const CMolecule& molecule) {
    const int32_t count = layers::WaterCount(molecule);
    hasWaters_ = count > 0;
    for (int32_t k = 0; k < count; ++k) {
        if (const AtomRecord* atom =
                layers::OccupiedAtom(molecule, molecule.waters[static_cast<size_t>(k)])) {
            if (positions_.size() % kChunkWaters == 0)
                chunks_.emplace_back();
            chunks_.back().Add(atom->position, kSquareReach);
            positions_.push_back(atom->position);
        }
    }
}

void CWaterLayer::Draw(CRenderDevice& device, const Mat4& world, const Quat& orientation,
                       const CameraView& camera, IDirectDrawSurface7* texture,
                       const CullingChoice& culling) const {
    IDirect3DDevice7* d3d = device.device;
    if (!hasWaters_ || !d3d)
        return;
    // The squares add their colours: fog past its end hides them only when it is black.
    const CViewCulling view(d3d, culling, CViewCulling::Blending::kAdditive);
    DWORD cullMode = D3DCULL_CCW;
    d3d->GetRenderState(D3DRENDERSTATE_CULLMODE, &cullMode);
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    d3d->SetTexture(0, texture);

    // Undo the molecule's turn (the world matrix will apply it again), then face the camera:
    // a corner c goes to ((c * inverseViewRotation) * undoRotation) + p. The rotation is the
    // same for every square, so the four corner offsets are worked out once.
    const Mat4 undoRotation = Mat4Inverse(Mat4FromQuat(orientation));
    const Mat4 facing = Mat4Multiply(undoRotation, camera.inverseViewRotation);
    Vec3 offsets[4];
    for (int k = 0; k < 4; ++k) offsets[k] = Vec3TransformPoint(kCorners[k].offset, facing);
    const Vec3 viewDir = Vec3Normalize(Vec3Sub(camera.target, camera.eye));
    for (size_t i = 0; i < positions_.size(); ++i) {
        if (i % kChunkWaters == 0 && !view.Sees(chunks_[i / kChunkWaters])) {
            i += kChunkWaters - 1;
            continue;
        }
        const Vec3& p = positions_[i];
        const Vec3 toAtom = Vec3Normalize(Vec3Sub(Vec3TransformPoint(p, world), camera.eye));
        // Written as "not within" so that a direction without a value (NaN) draws nothing.
        if (!(Vec3Dot(toAtom, viewDir) >= kMinCosine))
            continue;
        LitVertex square[4];
        for (int k = 0; k < 4; ++k) {
            square[k].x = offsets[k].x + p.x;
            square[k].y = offsets[k].y + p.y;
            square[k].z = offsets[k].z + p.z;
            square[k].color = kWhite;
            square[k].tu = kCorners[k].u;
            square[k].tv = kCorners[k].v;
        }
        device.DrawLitTriangleStrip(square, 4);
    }
    d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, cullMode);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
