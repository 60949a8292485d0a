// The C-alpha trace of one molecule: a line between every two successive C-alpha records whose
// residue numbers differ by exactly one (either way; the chain is not compared), shaded from
// one residue's colour to the next. Built once, drawn every frame. Successive lines form
// chunks with a box around them; a frame leaves out the chunks that cannot show (see
// ViewCulling.h), drawing what is left as one line list for each unbroken stretch.
#pragma once

#include <cstddef>
#include <vector>

#include "layers/ViewCulling.h"
#include "render/Vertex.h"

class CAtomColours;
class CMolecule;
class CRenderDevice;

class CBackboneLayer {
public:
    // In the residues' colours.
    explicit CBackboneLayer(const CMolecule& molecule);

    // Gives every vertex its C-alpha's colour in colours, walking the C-alphas as the
    // constructor did; molecule must be the one the layer was built from.
    void Recolour(const CMolecule& molecule, const CAtomColours& colours);

    // Nothing at all for a molecule without C-alphas; otherwise texture off, lighting off, one
    // line list (also when no pair joins), lighting on.
    void Draw(CRenderDevice& device, const CullingChoice& culling = {}) const;

    size_t LineCount() const { return vertices_.size() / 2; }

private:
    bool hasCAlphas_ = false;
    static constexpr size_t kChunkLines = 32;

    std::vector<LitVertex> vertices_;  // two per joined pair
    std::vector<ChunkBox> chunks_;     // one per kChunkLines lines, in order
};
