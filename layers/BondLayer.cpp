#include "layers/BondLayer.h"

#include "layers/ColoredVertex.h"
#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

CBondLayer::CBondLayer(const CMolecule& molecule) {
    const size_t slots = layers::SlotCount(molecule);
    Run run;
    for (size_t i = 0; i < slots; ++i) {
        const AtomRecord& atom = molecule.atoms[i];
        if (atom.serial == 0)
            continue;
        if (atom.bondCount == -1) {
            const Vec3 p = atom.position;
            const float d = kCrossHalfLength;
            for (const Vec3& end :
                 {Vec3{p.x + d, p.y, p.z}, Vec3{p.x - d, p.y, p.z}, Vec3{p.x, p.y + d, p.z},
                  Vec3{p.x, p.y - d, p.z}, Vec3{p.x, p.y, p.z + d}, Vec3{p.x, p.y, p.z - d}}) {
                crosses_.push_back(layers::ColoredVertex(end, atom.color));
            }
            continue;
        }
        if (atom.bondCount <= 0)
            continue;
        const AtomRecord* partners[4];
        size_t partnerCount = 0;
        for (int32_t serial : atom.bonds) {
            if (serial == -1)
                continue;
            if (const AtomRecord* partner = layers::OccupiedAtom(molecule, serial))
                partners[partnerCount++] = partner;
        }
        if (partnerCount == 0)
            continue;
        if (run.vertexCount + 1 + partnerCount > kMaxRunVertices) {
            runs_.push_back(run);
            run = Run{vertices_.size(), 0, indices_.size(), 0};
        }
        const auto a = static_cast<uint16_t>(run.vertexCount);
        vertices_.push_back(layers::ColoredVertex(atom.position, atom.color));
        for (size_t k = 0; k < partnerCount; ++k) {
            vertices_.push_back(layers::ColoredVertex(partners[k]->position, partners[k]->color));
            indices_.push_back(a);
            indices_.push_back(static_cast<uint16_t>(run.vertexCount + 1 + k));
        }
        run.vertexCount += 1 + partnerCount;
        run.indexCount += 2 * partnerCount;
    }
    // A molecule without bonds still makes its one (empty) indexed call.
    runs_.push_back(run);
}

void CBondLayer::Draw(CRenderDevice& device) const {
    IDirect3DDevice7* d3d = device.device;
    if (!d3d)
        return;
    d3d->SetTexture(0, nullptr);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    for (size_t k = 0; k < crosses_.size(); k += 6) device.DrawLitLineList(&crosses_[k], 6);
    // Pointers stay valid for an empty run: the device reads nothing through them.
    static constexpr LitVertex kNoVertex{};
    static constexpr uint16_t kNoIndex = 0;
    for (const Run& run : runs_) {
        const LitVertex* v = run.vertexCount > 0 ? &vertices_[run.firstVertex] : &kNoVertex;
        const uint16_t* i = run.indexCount > 0 ? &indices_[run.firstIndex] : &kNoIndex;
        device.DrawLitIndexedLineList(v, static_cast<DWORD>(run.vertexCount), i,
                                      static_cast<DWORD>(run.indexCount));
    }
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
