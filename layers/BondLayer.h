// The bond lines and the crosses of unbonded atoms of one molecule, built once from its atom
// slots (a loaded molecule does not change) and handed to the device every frame.
//
// Each atom that stores bonds gets a vertex of its own and one vertex per partner, in slot order,
// and each bond an index pair into them. Indices are 16-bit, so the vertices are cut into runs
// of at most 65,536, each drawn with its own indexed call; an atom's vertices never straddle two
// runs. A partner that names no occupied slot (beyond the slots, or an empty one) is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Vertex.h"

class CMolecule;
class CRenderDevice;

class CBondLayer {
public:
    static constexpr size_t kMaxRunVertices = 65536;  // what a 16-bit index reaches
    static constexpr float kCrossHalfLength = 0.1f;   // molecule units (angstrom)

    explicit CBondLayer(const CMolecule& molecule);

    // Texture off and lighting off, the crosses one call each, the bond runs, lighting on.
    void Draw(CRenderDevice& device) const;

    struct Run {
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };
    const std::vector<Run>& Runs() const { return runs_; }
    size_t CrossCount() const { return crosses_.size() / 6; }

private:
    std::vector<LitVertex> vertices_;
    std::vector<uint16_t> indices_;  // relative to their run's first vertex
    std::vector<Run> runs_;
    std::vector<LitVertex> crosses_;  // six per unbonded atom
};
