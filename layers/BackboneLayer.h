// The C-alpha trace of one molecule: a line between every two successive C-alpha records whose
// residue numbers differ by exactly one (either way; the chain is not compared), shaded from
// one residue's colour to the next. Built once, drawn every frame.
#pragma once

#include <cstddef>
#include <vector>

#include "render/Vertex.h"

class CMolecule;
class CRenderDevice;

class CBackboneLayer {
public:
    explicit CBackboneLayer(const CMolecule& molecule);

    // Nothing at all for a molecule without C-alphas; otherwise texture off, lighting off, one
    // line list (also when no pair joins), lighting on.
    void Draw(CRenderDevice& device) const;

    size_t LineCount() const { return vertices_.size() / 2; }

private:
    bool hasCAlphas_ = false;
    std::vector<LitVertex> vertices_;  // two per joined pair
};
