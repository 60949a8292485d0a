#include "layers/BackboneLayer.h"

#include <cstdint>

#include "layers/ColoredVertex.h"
#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

CBackboneLayer::CBackboneLayer(const CMolecule& molecule) {
    const int32_t count = layers::CAlphaCount(molecule);
    hasCAlphas_ = count > 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const CAlphaRecord& a = molecule.cAlphas[static_cast<size_t>(i)];
        const CAlphaRecord& b = molecule.cAlphas[static_cast<size_t>(i) + 1];
        // Widened: residue numbers far apart must not wrap round to a difference of one.
        const int64_t step = int64_t{b.residueNumber} - int64_t{a.residueNumber};
        if (step != 1 && step != -1)
            continue;
        const AtomRecord* atomA = layers::CAlphaAtom(molecule, i);
        const AtomRecord* atomB = layers::CAlphaAtom(molecule, i + 1);
        if (!atomA || !atomB)
            continue;
        vertices_.push_back(layers::ColoredVertex(atomA->position, a.color));
        vertices_.push_back(layers::ColoredVertex(atomB->position, b.color));
    }
}

void CBackboneLayer::Draw(CRenderDevice& device) const {
    IDirect3DDevice7* d3d = device.device;
    if (!hasCAlphas_ || !d3d)
        return;
    d3d->SetTexture(0, nullptr);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    static constexpr LitVertex kNoVertex{};
    device.DrawLitLineList(vertices_.empty() ? &kNoVertex : vertices_.data(),
                           static_cast<DWORD>(vertices_.size()));
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
