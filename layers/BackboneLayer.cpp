/*
 * Builds the C-alpha trace as a line list and draws the parts of it that are in view. The
 * constructor and Recolour both go through ForEachJoinedPair, so the same molecule yields the same
 * pairs in the same order and vertex positions in the list need no lookup. Draw relies on that
 * order too: it works out a chunk's vertex range from the chunk's index alone.
 */
#include "layers/BackboneLayer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "layers/AtomColours.h"
#include "layers/ColoredVertex.h"
#include "layers/LayerAtoms.h"
#include "molecule/Molecule.h"
#include "render/RenderDevice.h"

namespace {

// Calls joined(a, b, atomA, atomB) for every pair of successive C-alphas the trace joins, in
// order.
template <typename Joined>
void ForEachJoinedPair(const CMolecule& molecule, Joined joined) {
    const int32_t count = layers::CAlphaCount(molecule);
    for (int32_t i = 0; i + 1 < count; ++i) {
        const CAlphaRecord& a = molecule.cAlphas[static_cast<size_t>(i)];
        const CAlphaRecord& b = molecule.cAlphas[static_cast<size_t>(i) + 1];
        // Widened: residue numbers far apart must not wrap round to a difference of one.
        const int64_t step = int64_t{b.residueNumber} - int64_t{a.residueNumber};
        // Numbers 5 then 6 join, and so do 6 then 5; a repeated number or a gap such as 5 then 7
        // breaks the trace.
        if (step != 1 && step != -1)
            continue;
        const AtomRecord* atomA = layers::CAlphaAtom(molecule, i);
        const AtomRecord* atomB = layers::CAlphaAtom(molecule, i + 1);
        if (!atomA || !atomB)
            continue;
        joined(a, b, *atomA, *atomB);
    }
}

}  // namespace

CBackboneLayer::CBackboneLayer(const CMolecule& molecule) {
    hasCAlphas_ = layers::CAlphaCount(molecule) > 0;
    ForEachJoinedPair(molecule, [this](const CAlphaRecord& a, const CAlphaRecord& b,
                                       const AtomRecord& atomA, const AtomRecord& atomB) {
        if (LineCount() % kChunkLines == 0)
            chunks_.emplace_back();
        chunks_.back().Add(atomA.position);
        chunks_.back().Add(atomB.position);
        vertices_.push_back(layers::ColoredVertex(atomA.position, a.color));
        vertices_.push_back(layers::ColoredVertex(atomB.position, b.color));
    });
}

void CBackboneLayer::Recolour(const CMolecule& molecule, const CAtomColours& colours) {
    size_t v = 0;
    ForEachJoinedPair(molecule, [&](const CAlphaRecord& a, const CAlphaRecord& b,
                                    const AtomRecord& atomA, const AtomRecord& atomB) {
        // Keeps the writes inside the list should the molecule now yield more pairs than at
        // construction.
        if (v + 2 > vertices_.size())
            return;
        vertices_[v++].color = colours.OfCAlpha(a, atomA);
        vertices_[v++].color = colours.OfCAlpha(b, atomB);
    });
}

void CBackboneLayer::Draw(CRenderDevice& device, const CullingChoice& culling) const {
    IDirect3DDevice7* d3d = device.device;
    if (!hasCAlphas_ || !d3d)
        return;
    // Stretches of chunks that can show, as [first, end) vertex ranges.
    std::vector<std::pair<size_t, size_t>> stretches;
    const CViewCulling view(d3d, culling, CViewCulling::Blending::kOpaque);
    if (view.Active()) {
        for (size_t k = 0; k < chunks_.size(); ++k) {
            if (!view.Sees(chunks_[k]))
                continue;
            // Two vertices per line put chunk k at vertex 64k. The last chunk may be short: with
            // 40 lines, chunk 1 runs from 64 to 80, not 128.
            const size_t first = k * kChunkLines * 2;
            const size_t end = std::min(vertices_.size(), first + kChunkLines * 2);
            // Neighbouring visible chunks merge into one call: chunks 0, 1 and 3 give [0, 128) and
            // [192, 256).
            if (!stretches.empty() && stretches.back().second == first)
                stretches.back().second = end;
            else
                stretches.emplace_back(first, end);
        }
    }
    d3d->SetTexture(0, nullptr);
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    if (!view.Active() || (stretches.size() == 1 && stretches[0].first == 0 &&
                           stretches[0].second == vertices_.size())) {
        static constexpr LitVertex kNoVertex{};
        // data() of an empty vector may be null, so an empty trace passes a real vertex with a
        // count of zero.
        device.DrawLitLineList(vertices_.empty() ? &kNoVertex : vertices_.data(),
                               static_cast<DWORD>(vertices_.size()));
    } else {
        for (const auto& [first, end] : stretches)
            device.DrawLitLineList(&vertices_[first], static_cast<DWORD>(end - first));
    }
    // Lighting is left on whatever it was before, and the texture stays unset.
    d3d->SetRenderState(D3DRENDERSTATE_LIGHTING, 1);
}
