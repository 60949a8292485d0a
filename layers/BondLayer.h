// The bond lines and the crosses of unbonded atoms of one molecule, built once from its atom
// slots (a loaded molecule does not change) and handed to the device every frame.
//
// Each atom that stores bonds gets a vertex of its own and one vertex per partner, in slot order,
// and each bond an index pair into them. Indices are 16-bit, so the vertices are cut into runs
// of at most 65,536, each drawn with its own indexed call; an atom's vertices never straddle two
// runs. A partner that names no occupied slot (beyond the slots, or an empty one) is skipped.
//
// Neighbouring atoms in slot order (a stretch of a chain) also form chunks with a box around
// their lines and crosses. While every chunk can show, a frame draws the runs as above; when
// some cannot (see ViewCulling.h), it draws the crosses and then the lines of the others, a
// chunk a call, in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layers/ViewCulling.h"
#include "render/Vertex.h"

class CMolecule;
class CRenderDevice;

class CBondLayer {
public:
    static constexpr size_t kMaxRunVertices = 65536;  // what a 16-bit index reaches
    static constexpr float kCrossHalfLength = 0.1f;   // molecule units (angstrom)
    static constexpr size_t kChunkAtoms = 48;         // atoms with lines or a cross

    explicit CBondLayer(const CMolecule& molecule);

    // Texture off and lighting off, the crosses one call each, the bond runs, lighting on.
    void Draw(CRenderDevice& device, const CullingChoice& culling = {}) const;

    struct Run {
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };
    const std::vector<Run>& Runs() const { return runs_; }
    size_t CrossCount() const { return crosses_.size() / 6; }

private:
    struct Chunk {
        ChunkBox box;
        size_t firstVertex = 0;  // lines: vertices and indices (from the chunk's first vertex)
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        size_t firstCross = 0;  // crosses: vertices in crosses_
        size_t crossVertices = 0;
    };
    void DrawRuns(CRenderDevice& device) const;
    void DrawChunks(CRenderDevice& device, const std::vector<const Chunk*>& shown) const;

    std::vector<LitVertex> vertices_;
    std::vector<uint16_t> indices_;  // relative to their run's first vertex
    std::vector<Run> runs_;
    std::vector<LitVertex> crosses_;      // six per unbonded atom
    std::vector<uint16_t> chunkIndices_;  // relative to their chunk's first vertex
    std::vector<Chunk> chunks_;
};
